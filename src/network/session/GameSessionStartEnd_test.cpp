// The battle's start and end on a session of the null connection (and of a loopback
// session of three): the start once every player is ready and the start signal came,
// or the synchronisation wait ran out; the start step's text box and data-file checks;
// the end of battle and what it discards, writes and queues.
#include "app/GameEvent.h"
#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "app/ShellHooks.h"
#include "entity/specs/ShipTableTestSupport.h"
#include "entity/testing/EntityFakes.h"
#include "fx/hud/ScrollText.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "network/session/GameSession.h"
#include "network/session/testing/SessionTestSupport.h"
#include "network/transport/LoopbackNet.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nGameSessionStartEndTest {

namespace {

using nSessionTest::tSessionSetup;

// The top text box's calls.
class tRecordingBox : public tScrollText_Base {
public:
    void mClear() override { fCalls.push_back("clear"); }
    void mAddLine(const char*, const uint32_t*) override {}
    void mAddLine(const char16_t*, const uint32_t*) override {}
    void mDraw(tGLSurface*) override {}
    void mSetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override
    {
        fCalls.push_back("rect " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) +
                         " " + std::to_string(bottom));
    }
    void mSetHoldScale(float v) override { fCalls.push_back("hold " + std::to_string(static_cast<int>(v))); }
    void mUpdateHoldTime() override {}
    std::vector<std::string> fCalls;
};

class tVolumes : public tSoundHook {
public:
    bool mVolumes(int32_t& global, int32_t& music, int32_t& voice) override
    {
        global = 70;
        music = 40;
        voice = 30;
        return true;
    }
};

class tRecordingSettings : public tINIMgr {
public:
    bool mSetInt(const char* section, const char* key, int32_t value) override
    {
        fSet.push_back(std::string(section) + " " + key + " " + std::to_string(value));
        return true;
    }
    std::vector<std::string> fSet;
};

// The battle's set-up side: it notes the teardown and leaves the start and end to the
// session.
class tTearDownBattle : public tSessionBattle {
public:
    void mTearDown(tGameSession&) override { ++fTearDowns; }
    int32_t fTearDowns = 0;
};

// The session of the setup again, with the start's and the end's parts bound.
class StartEnd : public nShipTableTest::tTableTest {
protected:
    void SetUp() override
    {
        nShipTableTest::tTableTest::SetUp();
        tGameStateMgr::ResetForTesting();
        Bind(fSetup);
    }
    void TearDown() override
    {
        tGameStateMgr::ResetForTesting();
        nShipTableTest::tTableTest::TearDown();
    }
    void Bind(tSessionSetup& s)
    {
        tSessionParts parts;
        parts.fNet = &s.fNet;
        parts.fClock = &s.fGameClock;
        parts.fEntities = &s.fEntities;
        parts.fHandlers = &s.fHandlers;
        parts.fChat = &s.fSeams;
        parts.fPlayers = &s.fSeams;
        parts.fScripts = &s.fSeams;
        parts.fBattle = &fBattle;
        parts.fSynchWaitSeconds = [] { return 60; };
        parts.fSettings = &fSettings;
        parts.fSound = &fSound;
        parts.fTopText = &fBox;
        parts.fClientWidth = [] { return 800; };
        parts.fModelSizeChanged = [this] { return fModelSizeChanged; };
        s.fSession = std::make_unique<tGameSession>(std::move(parts));
    }
    static void Ready(tSessionSetup& s)
    {
        tNetMsg_kReadyToStart ready;
        ready.fPlayerId = s.fNet.mLocalPlayer();
        s.fNet.QueueMsg(ready, tNetMsgId::kReadyToStart, -1, -1.0);
    }
    static void Start(tSessionSetup& s) { s.fNet.mQueueMsg(nullptr, nullptr, tNetMsgId::kStartSignal, ~0u, -1.0); }
    // The chat lines shown so far.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const auto& [line, colour] : fSetup.fSeams.fLines)
            lines.push_back(line);
        return lines;
    }
    std::vector<std::string> StartBattle()
    {
        Ready(fSetup);
        Start(fSetup);
        fSetup.fSession->Update();
        fSetup.fSession->Update();
        EXPECT_TRUE(fSetup.fSession->IsSimulationRunning());
        // The chat of the start runs in the next frame.
        fSetup.fSession->DispatchNetMessages();
        std::vector<std::string> lines = Lines();
        fSetup.fSeams.fLines.clear();
        return lines;
    }

    tTearDownBattle fBattle;
    tRecordingSettings fSettings;
    tVolumes fSound;
    tRecordingBox fBox;
    bool fModelSizeChanged = false;
    tSessionSetup fSetup;
};

TEST_F(StartEnd, InALocalGameOneReadyAndTheStartSignalStartTheBattleInEitherOrder)
{
    for (const bool readyFirst : {true, false}) {
        tSessionSetup s;
        Bind(s);
        if (readyFirst)
            Ready(s);
        Start(s);
        if (!readyFirst)
            Ready(s);
        s.fSession->DispatchNetMessages();
        EXPECT_TRUE(s.fSession->IsGameRunning()) << readyFirst;
        EXPECT_FALSE(s.fSession->IsSimulationRunning()) << readyFirst;
        s.fSession->Update();
        EXPECT_TRUE(s.fSession->IsSimulationRunning()) << readyFirst;
    }
    // The start signal alone, or the ready alone, starts nothing.
    for (const bool ready : {true, false}) {
        tSessionSetup s;
        Bind(s);
        ready ? Ready(s) : Start(s);
        s.fSession->Update();
        s.fSession->Update();
        EXPECT_FALSE(s.fSession->IsGameRunning()) << ready;
        EXPECT_FALSE(s.fSession->IsSimulationRunning()) << ready;
    }
}

TEST_F(StartEnd, ThreePlayersWithTwoReadyStartSixtySecondsAfterTheLocalReady)
{
    tSessionSetup s(true);
    s.fHub.mAddEnd()->mJoinSession(nullptr, 0, "");
    Bind(s);
    // The player list the sends go to.
    s.fNet.GetPlayerCount();
    ASSERT_EQ(s.fNet.GetSessionCount(), 3u);
    s.Deliver(1, tNetMsgId::kStartSignal, tNetMsg_kReadyToStart{});
    tNetMsg_kReadyToStart hostReady;
    hostReady.fPlayerId = 1;
    s.Deliver(1, tNetMsgId::kReadyToStart, hostReady);
    s.fSession->DispatchNetMessages();
    EXPECT_TRUE(s.fSession->StartReceived());
    EXPECT_EQ(s.fSession->ReadyCount(), 1);
    EXPECT_FALSE(s.fSession->IsGameRunning());
    // The local ready goes out at a flush of the application clock and runs when it
    // comes back.
    s.fClock.mStep(1000);
    Ready(s);
    for (int32_t frame = 0; frame < 100 && s.fSession->ReadyCount() < 2; ++frame) {
        s.fClock.mStep(10);
        nNetControlTest::gMicros += 10000;
        s.fSession->DispatchNetMessages();
    }
    ASSERT_EQ(s.fSession->ReadyCount(), 2);
    const uint32_t ready = s.fSession->WaitStart();
    EXPECT_EQ(ready, s.fNet.GetNetTime());
    EXPECT_FALSE(s.fSession->IsGameRunning());
    s.fClock.mStep(60000);
    s.fSession->DispatchNetMessages();
    EXPECT_FALSE(s.fSession->IsGameRunning());
    s.fClock.mStep(1);
    s.fSession->DispatchNetMessages();
    EXPECT_TRUE(s.fSession->IsGameRunning());
}

TEST_F(StartEnd, TheStartStepPlacesTheTopBoxAndMarksTheStart)
{
    WriteFighters("h1\nh2\n");
    WriteShips(nShipTableTest::Header({"Race", "Hull Type", "Class"}) + nShipTableTest::Line({"Vehlani", "CA", "A"}));
    ASSERT_TRUE(LoadShips());
    fSetup.fSession->StartStep();
    EXPECT_TRUE(fBox.fCalls.empty());
    fSetup.fGameClock.SecondsSinceStart();
    nNetControlTest::gMicros += 5000000;
    EXPECT_GT(fSetup.fGameClock.SecondsSinceStart(), 4.0);
    EXPECT_TRUE(StartBattle().empty());
    EXPECT_EQ(fBox.fCalls, (std::vector<std::string>{"clear", "rect 210 50 790 300", "hold 25"}));
    EXPECT_LT(fSetup.fGameClock.SecondsSinceStart(), 1.0);
}

// The ship table is told at every start until it is restored, the fighter table at the
// first start after its change, the model-size file whenever it differs.
TEST_F(StartEnd, TheStartAnnouncesDataFilesChangedSinceLaunch)
{
    const std::string header = nShipTableTest::Header({"Race", "Hull Type", "Class", "BPV"});
    const std::string fighters = "h1\nh2\nVehlani F 10 0 Dis1 FA 1 0 x x 0 0 x x 0 0 x x 0 0 x x 0 2 0 0 0 0 4 1 "
                                 "2000 999 1 F f.mod\n";
    WriteFighters(fighters);
    WriteShips(header + nShipTableTest::Line({"Vehlani", "CA", "A", "5"}));
    ASSERT_TRUE(LoadShips());
    const std::string name = fSetup.fNet.FindPlayer(fSetup.fNet.mLocalPlayer())->fName;
    const std::string ships = name + "'s ship or fighter file has been modified since launch (possible cheat).";
    const std::string sizes = name + "'s model size file has been modified since launch (possible cheat).";
    struct tStep {
        const char* fShipBPV;
        bool fFightersChanged;
        bool fModelSizeChanged;
        std::vector<std::string> fLines;
    };
    const tStep steps[] = {
        {"5", false, false, {}},     {"6", false, false, {ships}},       {"6", false, false, {ships}},
        {"5", false, false, {}},     {"5", true, false, {ships}},        {"5", false, false, {}},
        {"5", false, true, {sizes}}, {"6", false, true, {ships, sizes}},
    };
    for (const tStep& step : steps) {
        WriteShips(header + nShipTableTest::Line({"Vehlani", "CA", "A", step.fShipBPV}));
        if (step.fFightersChanged) {
            std::string changed = fighters;
            changed.replace(changed.find(" 2 0 0 0 0 4"), 12, " 3 0 0 0 0 4");
            WriteFighters(changed);
        }
        fModelSizeChanged = step.fModelSizeChanged;
        fSetup.fSession->SetRunning(false);
        EXPECT_EQ(StartBattle(), step.fLines) << step.fShipBPV << step.fFightersChanged << step.fModelSizeChanged;
    }
}

TEST_F(StartEnd, TheEndDiscardsWhatIsDueWritesTheVolumesClearsTheStartAndQueuesItsEvent)
{
    StartBattle();
    ASSERT_TRUE(fSetup.fEntities.AddEntity(new nEntityTest::tProbeEntity(1100)));
    EXPECT_EQ(fSetup.fSession->ReadyCount(), 1);
    fSetup.fNet.mQueueMsg(nullptr, nullptr, tNetMsgId::kEndGame, ~0u, -1.0);
    tNetMsg_kSetTurningAndFiringSpeed rates;
    rates.fTurnRate = 2.0f;
    rates.fChargeRate = 1.0f;
    fSetup.fNet.QueueMsg(rates, tNetMsgId::kSetTurnAndFireSpeed, -1, -1.0);
    fSetup.fSession->DispatchNetMessages();
    EXPECT_EQ(fSetup.fGameClock.GetTurnRate(), 1.0f);
    fSetup.fSession->DispatchNetMessages();
    EXPECT_EQ(fSetup.fGameClock.GetTurnRate(), 1.0f);
    EXPECT_EQ(fSetup.fEntities.FirstEntity(), nullptr);
    EXPECT_EQ(fSettings.fSet,
              (std::vector<std::string>{"Sound GlobalVolume 70", "Sound MusicVolume 40", "Sound VoiceVolume 30"}));
    EXPECT_EQ(fBattle.fTearDowns, 1);
    EXPECT_FALSE(fSetup.fSession->IsSimulationRunning());
    EXPECT_FALSE(fSetup.fSession->IsGameRunning());
    EXPECT_FALSE(fSetup.fSession->StartAllowed());
    EXPECT_EQ(fSetup.fSession->ReadyCount(), 0);
    // The start signal stays received until the next map is selected.
    EXPECT_TRUE(fSetup.fSession->StartReceived());
    tGameEvent event;
    ASSERT_TRUE(tGameStateMgr::GetNextEvent(event));
    EXPECT_EQ(event.fType, tGameSession::kBattleEndedEvent);
    EXPECT_FALSE(tGameStateMgr::GetNextEvent(event));
}

TEST_F(StartEnd, APlayersReadyFlagReachesThePlayerList)
{
    fSetup.fSession->SendPlayerReady(true);
    fSetup.fSession->SendPlayerReady(false);
    fSetup.fSession->DispatchNetMessages();
    EXPECT_EQ(fSetup.fSeams.Take(), (std::vector<std::string>{"ready 1 1", "ready 1 0"}));
}

// The world's network time is the one of its last step: the frame's messages run before
// its step, so a position correction stamped in the sender's step is aged from there, not
// from the time the next frame has reached (which put a remote copy one step ahead).
TEST_F(StartEnd, TheWorldsNetworkTimeIsTheLastStepsUntilTheNextStep)
{
    ASSERT_TRUE(fSetup.fSession->Initialize());
    const tEntityClocks& clocks = *fSetup.fEntities.Services().fClocks;
    EXPECT_EQ(clocks.NetworkMillis(), std::optional<double>(fSetup.fNet.GetNetTime()));
    StartBattle();
    ASSERT_TRUE(fSetup.fSession->IsSimulationRunning());
    fSetup.fSession->Update();
    const uint32_t stepped = fSetup.fNet.GetNetTime();
    EXPECT_EQ(clocks.NetworkMillis(), std::optional<double>(stepped));
    // The next frame's clock, before its step.
    fSetup.fClock.mStep(25);
    fSetup.fNet.mPollNetwork();
    ASSERT_GT(fSetup.fNet.GetNetTime(), stepped);
    EXPECT_EQ(clocks.NetworkMillis(), std::optional<double>(stepped));
    fSetup.fSession->Update();
    EXPECT_EQ(clocks.NetworkMillis(), std::optional<double>(fSetup.fNet.GetNetTime()));
    EXPECT_GT(clocks.NetworkMillis().value_or(0.0), static_cast<double>(stepped));
}

}  // namespace

}  // namespace nGameSessionStartEndTest
