// The battle interface's and overlay's services as the program binds them: linking the
// library binds them; the clocks are the game clock's, the mission answers the script
// manager's, the players those of the network control's local session.
#include "states/battle/ProgramInterfaceServices.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "QvTestPaths.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "app/PauseClock.h"
#include "battle/screen/BattleScreenServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/teams/TeamMgr.h"
#include "missions/MissionCatalogue.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgScript.h"
#include "network/session/BattleSetUp.h"
#include "network/session/GameSession.h"
#include "network/session/SessionProgram.h"
#include "network/transport/NetBase.h"
#include "platform/testing/FolderTestSupport.h"
#include "states/battle/ProgramOverlayServices.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace nProgramInterfaceServicesTest {

namespace {

using tState_Namespace_Tactical::BattleScreenServices;
using tState_Namespace_Tactical::InterfaceServices;
using tState_Namespace_Tactical::OverlayServices;

// The time the real timer reads in these tests, in microseconds. It moves only when a test adds to
// it.
int64_t gMicros = 0;
int64_t FakeMicros()
{
    return gMicros;
}

// The tests work on the program's shared instances, which outlive each of them. The fixture resets
// the timer and the session; other settings, such as the selected mission or the record's ships,
// are put back by the tests that change them.
class ProgramInterfaceServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        gMicros = 1'000'000;
        ResetRealTimer(&FakeMicros);
    }
    void TearDown() override
    {
        NetControl().mCloseSession();
        ResetRealTimer();
    }

    // The program's local game: a session of the direct connection, the local player
    // owning the first id block.
    static int32_t StartLocalSession()
    {
        tNetControl& net = NetControl();
        // A transport set by an earlier test is kept.
        if (net.mTransport() == nullptr)
            net.mSetTransport(&ProcessTransport());
        net.mConnect();
        // The session is opened only if the connection could be selected. Either failure gives -1,
        // which the callers catch by asserting an id above 0.
        if (!net.mSelectConnection(kNetConnectionNull) || !net.mOpenSession())
            return -1;
        // The entity manager learns the player's id before it claims the block, so the block's
        // ids, 1024 among them, belong to the local player.
        EntityMgr().SetPlayer(net.GetLocalPlayerId());
        EntityMgr().ClaimHostBlock();
        return net.GetLocalPlayerId();
    }

    // The frames due on the network control's receive queue: id and body.
    static std::vector<std::pair<uint8_t, std::vector<uint8_t>>> DueFrames()
    {
        std::vector<std::pair<uint8_t, std::vector<uint8_t>>> frames;
        tNetControl& net = NetControl();
        // Polling comes first, so that what has arrived is in the queue before it is emptied. The
        // loop takes out every due message, so a call also serves to clear the queue before a
        // later check.
        net.mPollNetwork();
        uint32_t length = 0;
        while (const uint8_t* data = net.mPopDueMessage(&length)) {
            tNetFrame frame;
            // A message that cannot be read as a frame is left out, so the count covers readable
            // frames only. The body is copied into its own vector and does not depend on the
            // popped message's buffer.
            if (NetReadFrame(std::span<const uint8_t>(data, length), frame))
                frames.emplace_back(frame.fHeader.mId(), std::vector<uint8_t>(frame.fBody.begin(), frame.fBody.end()));
        }
        return frames;
    }
};

TEST_F(ProgramInterfaceServices, LinkingTheLibraryBindsBothServices)
{
    // The cast gives null if some other implementation is bound.
    EXPECT_NE(dynamic_cast<tProgramInterfaceServices*>(&InterfaceServices()), nullptr);
    EXPECT_NE(dynamic_cast<tProgramOverlayServices*>(&OverlayServices()), nullptr);
}

TEST_F(ProgramInterfaceServices, BattleSecondsCountWholeSecondsSinceTheBattleStartedAndGameSecondsTheGameClock)
{
    tGameClock& clock = GameClock();
    clock.MarkStart();
    EXPECT_EQ(InterfaceServices().mBattleSeconds(), 0.0);
    // 3.7 seconds must read as 3, not 4; the 0.3 added next makes exactly 4.0, which must read as
    // 4.
    gMicros += 3'700'000;
    EXPECT_EQ(InterfaceServices().mBattleSeconds(), 3.0);
    gMicros += 300'000;
    EXPECT_EQ(InterfaceServices().mBattleSeconds(), 4.0);

    clock.SetSpeedIndex(tGameClock::kLastSpeed);
    // Game time is advanced by Tick, so the two seconds are placed between two ticks. How much
    // game time they give depends on the speed, so the test asks only for more than 0 and for the
    // clock's own value.
    clock.Tick();
    gMicros += 2'000'000;
    clock.Tick();
    EXPECT_GT(clock.GetGameTime(), 0.0);
    EXPECT_EQ(InterfaceServices().mGameSeconds(), clock.GetGameTime());
}

TEST_F(ProgramInterfaceServices, WithoutALoadedMissionTheMissionAnswersNone)
{
    tState_Namespace_Tactical::tInterfaceServices& services = InterfaceServices();
    // 0 and 1 are empty for want of a mission; 2 and -1 name no part of the briefing at all.
    for (const int32_t index : {0, 1, 2, -1})
        EXPECT_EQ(services.mGetMissionText(index).mLength(), 0) << index;
    EXPECT_EQ(services.mGetMissionType(), 8);
    EXPECT_EQ(services.mGetMissionFlags(), 0u);
}

TEST_F(ProgramInterfaceServices, TheLocalGameIsTheDirectConnectionAndItsShipsAreTheLocalPlayers)
{
    const int32_t local = StartLocalSession();
    ASSERT_GT(local, 0);
    // The network control's team (3) and the player record's (4) differ on purpose: they show that
    // the local team is read from the record and an owner's team from the network control.
    NetControl().SetPlayerTeam(local, 3);
    // 8 is the number of the null connection that StartLocalSession selects.
    EXPECT_EQ(InterfaceServices().mGetConnectionType(), 8);
    EXPECT_EQ(OverlayServices().mGetConnectionType(), 8);
    PlayerRecord().SetPlayerTeam(4);
    EXPECT_EQ(OverlayServices().mGetLocalTeam(), 4);

    std::string name;
    int32_t team = -1;
    ASSERT_TRUE(OverlayServices().mFindOwner(1024, name, team));
    const tNetPlayerEntry* entry = NetControl().FindPlayer(local);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name, entry->fName);
    EXPECT_EQ(team, 3);
    // An id of no player's block has no owner.
    name.clear();
    EXPECT_FALSE(OverlayServices().mFindOwner(-5, name, team));
    EXPECT_TRUE(name.empty());
}

TEST_F(ProgramInterfaceServices, TeamRelationsAreTheSessionsOnceItMadeItsTeams)
{
    // Before the session has made its teams the relation is 0, and it must be 0 again after
    // Shutdown.
    EXPECT_EQ(OverlayServices().mGetRelation(0, 1), 0);
    ASSERT_TRUE(GameSession().Initialize());
    tTeamMgr* teams = GameSession().Teams();
    ASSERT_NE(teams, nullptr);
    teams->GetTeam(0);
    teams->GetTeam(1);
    teams->SetRelation(0, 1, 2);
    EXPECT_EQ(OverlayServices().mGetRelation(0, 1), 2);
    // The reverse direction is compared with the team manager's answer, not with 2, so the test
    // does not decide whether relations are mutual.
    EXPECT_EQ(OverlayServices().mGetRelation(1, 0), teams->GetRelation(1, 0));
    GameSession().Shutdown();
    EXPECT_EQ(OverlayServices().mGetRelation(0, 1), 0);
}

// The readouts' texts are copied out of their looked-up strings before those go.
TEST_F(ProgramInterfaceServices, TheOverlaysLookedUpTextsAreTheStringTables)
{
    // The order of these three matters at the end: they go in reverse, the string manager first,
    // then the registry sandbox, then the folder.
    nPlatform::tTestFolder folder;
    tPart::tRegistrySandbox sandbox;
    tgStrManager strings;
    SetCRTFileRootForTesting(folder.Path());
    // The text on a group's own line is its entry 0 and the lines below it follow from 1. So
    // "speed" is HUD text 0, "text 8" is number 8, and in the second group "weapon" is 0 and
    // "asteroid" 1.
    std::string lines = "|HUDText|speed\n";
    for (int32_t variant = 1; variant <= 8; ++variant)
        lines += "||text " + std::to_string(variant) + "\n";
    lines += "|ShipType|weapon\n||asteroid\n";
    nTestFiles::WriteUtf16(folder / "strings.txt", std::u16string(lines.begin(), lines.end()));
    // The parts are started before the string file is loaded through one of them, and stopped
    // before the sandbox goes.
    tPart::mSelectAll();
    tPart::mStartAll();
    ASSERT_TRUE(tStrManagerPart::Instance()->mLoadFile("strings.txt", false));
    EXPECT_EQ(OverlayServices().mHudText(0), "speed");
    EXPECT_EQ(OverlayServices().mHudText(8), "text 8");
    EXPECT_EQ(OverlayServices().mShipTypeText(1), "asteroid");
    tPart::mStopAll();
}

TEST_F(ProgramInterfaceServices, ScriptEventsGoToTheScriptManagerWhichSendsThemToEveryMachine)
{
    ASSERT_GT(StartLocalSession(), 0);
    // The timer's event (0x20) is the manager's local kind: this machine's script takes it
    // and nothing is sent.
    BattleScreenServices().mPostScriptEvent(0x20, {1, 2, 3, 0, 0}, {});
    EXPECT_TRUE(DueFrames().empty());
    // Deep scan and probe events of the interface.
    for (const int32_t event : {0x100, 0x400}) {
        BattleScreenServices().mPostScriptEvent(event, {1024, 1, 2, 0, 0}, {});
        // Each pass empties the queue, so the one frame found is the event just posted.
        const auto frames = DueFrames();
        ASSERT_EQ(frames.size(), 1u) << event;
        EXPECT_EQ(frames[0].first, tNetMsgId::kScriptEvent);
        tShipSystemsInfo posted;
        ASSERT_NE(tNetMsg::mStreamIn(posted, frames[0].second.data(), frames[0].second.size()), kNetStreamRefused);
        EXPECT_EQ(posted.fKind, event);
        EXPECT_EQ(posted.fInt[0], 1024);
        EXPECT_EQ(posted.fInt[1], 1);
        EXPECT_EQ(posted.fInt[2], 2);
    }
}

TEST_F(ProgramInterfaceServices, TheClockRateIsTheGameClocks)
{
    tGameClock& clock = GameClock();
    for (const int32_t index : {1, 5, tGameClock::kLastSpeed}) {
        clock.SetSpeedIndex(index);
        // Checked first because two rates of 0 would also be equal.
        EXPECT_GT(BattleScreenServices().mReadClockRate(), 0.0f);
        EXPECT_EQ(BattleScreenServices().mReadClockRate(), clock.ReadRate()) << index;
    }
    clock.SetSpeedIndex(1);
}

TEST_F(ProgramInterfaceServices, TheBriefingReadIsTheSelectedMissionsForThePlayersRace)
{
    tMissionScriptMgr& scripts = ProgramScriptManager();
    ASSERT_TRUE(scripts.Parts().fBriefingReader);
    int32_t team = -1;
    int32_t race = -1;
    EXPECT_FALSE(scripts.Parts().fBriefingReader(team, race)) << "no mission selected";
    tMissionCatalogueEntry entry;
    // No such file is needed: the reader answers from the selected entry and the player, without
    // loading the script.
    entry.fFileName = "NoSuchMission.scr";
    entry.fMissionType = 4;
    // The catalogue goes on reading this entry through the pointer: the loop below changes its
    // type without selecting it again, and the answers change. The entry must therefore outlive
    // the selection, which is cleared before the test returns.
    scripts.Catalogue().SelectMission(&entry);
    PlayerRecord().SetRace(2);
    ASSERT_TRUE(scripts.Parts().fBriefingReader(team, race));
    // For type 4 the team is 0 and the race the record's 2. The character below gets team 3 and
    // race 1, so the two sources cannot be confused.
    EXPECT_EQ(team, 0);
    EXPECT_EQ(race, 2);
    // A campaign mission's briefing is the campaign character's.
    {
        // The inner block lets go of the locked character before the reader is called.
        const tLockedPtrGuard<tClientCharacter> character = PlayerRecord().GetLockedCharacter();
        ASSERT_NE(character.Get(), nullptr);
        character->SetTeam(3);
        character->SetRace(1);
    }
    for (const int32_t type : {0, 1}) {
        entry.fMissionType = type;
        ASSERT_TRUE(scripts.Parts().fBriefingReader(team, race));
        EXPECT_EQ(team, 3);
        EXPECT_EQ(race, 1);
    }
    scripts.Catalogue().SelectMission(nullptr);
    PlayerRecord().SetRace(0);
}

TEST_F(ProgramInterfaceServices, APlayerWithoutAShipIsGivenOneByTheSessionAndTheRecordTakesIt)
{
    // Without the session's set-up nothing is asked for.
    InterfaceServices().mSetUpPlayerShip();
    ASSERT_GT(StartLocalSession(), 0);
    SetCRTFileRootForTesting(QV_SAMPLE_DATA_DIR);
    ShipSpecManager().SetProgramFolder(QV_SAMPLE_DATA_DIR);
    // The set-up is handed to the session here; the call at the top of the test ran without one
    // and had nothing to ask.
    GameSession().SetSetUp(&ProgramBattleSetUp());
    ASSERT_TRUE(GameSession().Initialize());
    // The battle runs: its ships are made as their messages come.
    GameSession().SetDeferShipCreation(false);
    tVQXPlayer& record = PlayerRecord();
    // The fleet starts with one ship of a known class and id 0, so an id found there afterwards
    // was given by the set-up.
    record.SetNumOfShips(1);
    record.SetShipClassName("CA-V", 0);
    record.SetShipID(0, 0);
    InterfaceServices().mSetUpPlayerShip();
    const int32_t id = record.GetShipID(0);
    // The new id comes from the local player's block, which starts at 1024.
    EXPECT_GE(id, 1024);
    // The manager already names the player's ship here, although the entity is only made by the
    // dispatch below.
    EXPECT_EQ(EntityMgr().GetPlayerShipID(), id);
    // The creation runs as every machine's does.
    GameSession().DispatchNetMessages();
    ASSERT_NE(EntityMgr().GetPlayerShip(), nullptr);
    EXPECT_EQ(EntityMgr().GetPlayerShip()->fID, id);
    // A ship flies: nothing more is asked for.
    DueFrames();
    // The player's ship now exists, so a second request must leave the queue empty.
    InterfaceServices().mSetUpPlayerShip();
    EXPECT_TRUE(DueFrames().empty());

    // The record takes the player's ship into its fleet (over the program's world, as the
    // session binds it at start-up).
    tVQXPlayerWorld world;
    world.fEntities = &EntityMgr();
    world.fShips = &ShipSpecManager();
    record.SetWorld(world);
    // The fleet is emptied first, so the one ship counted next can only come from the update.
    record.SetNumOfShips(0);
    InterfaceServices().mUpdatePlayerRecordShips();
    ASSERT_EQ(record.GetNumOfShips(), 1u);
    EXPECT_EQ(record.GetShipID(0), id);
    EXPECT_STREQ(record.GetShipClassName(0), "CA-V");
    // A repeated update must not enter the same ship twice.
    InterfaceServices().mUpdatePlayerRecordShips();
    EXPECT_EQ(record.GetNumOfShips(), 1u) << "taken once";

    // The record, session and entity manager live on after this test, so the world, the set-up,
    // the player's ship and the fleet are taken back out of them.
    record.SetWorld(tVQXPlayerWorld{});
    GameSession().SetSetUp(nullptr);
    EntityMgr().SetPlayersShip(-1);
    GameSession().Shutdown();
    record.SetNumOfShips(0);
}

}  // namespace

}  // namespace nProgramInterfaceServicesTest
