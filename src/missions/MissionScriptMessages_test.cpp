/*
 * Sends script messages to a manager that has no module loaded and checks what comes out: texts
 * shown, events and cues raised, messages queued and values stored. The fixture binds the
 * manager's parts to callbacks that append to vectors and to a recording net. Tables of cases run
 * against one manager, so state left by one row is still there for the next. Where a second
 * machine is needed, another manager is built from the same parts.
 */
#include "lockstep/RandomSequence.h"
#include "missions/MissionScriptMgr.h"
#include "missions/testing/RecordingScriptNet.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgScript.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using nScriptHostTest::BodyOf;
using nScriptHostTest::RunMessage;
using nScriptHostTest::tRecordingScriptNet;

// One record serves the three outputs, so a comparison also checks their order. For the officer,
// fColour holds the message kind instead of a colour.
struct tShown {
    std::string fBox;
    std::string fText;
    uint32_t fColour = 0;
    bool operator==(const tShown&) const = default;
};

struct tMessagesFixture : ::testing::Test {
    tMessagesFixture()
    {
        fParts.fNet = &fNet;
        fParts.fContext = &fContext;
        fParts.fTopText = [this](const std::string& text, uint32_t colour) { fShown.push_back({"top", text, colour}); };
        fParts.fBottomText = [this](const std::string& text, uint32_t colour) {
            fShown.push_back({"bottom", text, colour});
        };
        fParts.fOfficerMessage = [this](int32_t kind, const std::string& text) {
            fShown.push_back({"officer", text, static_cast<uint32_t>(kind)});
        };
        // Wrapping the key in angle brackets lets the expected text show which key was looked up.
        fParts.fUIString = [](const char* key) { return std::string("<") + key + ">"; };
        fParts.fGameEvent = [this](int32_t kind, int32_t seconds) { fEvents.emplace_back(kind, seconds); };
        fParts.fSoundCue = [this](int32_t cue) { fCues.push_back(cue); };
        // The manager takes its own copy of the parts: later changes to fParts reach a manager
        // built afterwards, while this one is changed through Parts().
        fManager = std::make_unique<tMissionScriptMgr>(fParts);
    }

    tRecordingScriptNet fNet;
    tScriptContext fContext;
    tScriptMgrParts fParts;
    std::vector<tShown> fShown;
    std::vector<std::pair<int32_t, int32_t>> fEvents;
    std::vector<int32_t> fCues;
    // Declared last, so it is destroyed first, while the net, the context and the vectors its
    // callbacks use still exist.
    std::unique_ptr<tMissionScriptMgr> fManager;
};

using MissionScriptMessagesTest = tMessagesFixture;

TEST_F(MissionScriptMessagesTest, TheStatusShowsItsTextInItsColour)
{
    // 0x10001 carries the bits of 0x10000 and 1 together and shows the failure text, so failure
    // wins over completion. 0x80000 shows nothing, yet its status and result numbers are stored
    // like the others.
    const struct {
        int32_t fStatus;
        std::vector<tShown> fShown;
    } cases[] = {
        {0x80000, {}},
        {0x10001, {{"top", "<MissionFail>", 0xFFFF0000u}}},
        {0x1, {{"top", "<MissionComplete>", 0xFF00FF00u}}},
        {0x100, {{"top", "<MsnIncomp>", 0xFFFF0000u}}},
    };
    for (const auto& c : cases) {
        fShown.clear();
        tNetMsg_kPlayerStatusChange status;
        status.fStatus = c.fStatus;
        status.fVictoryLevel = 3;
        status.fPrestige = 40;
        status.fBonusPrestige = 5;
        EXPECT_TRUE(RunMessage(*fManager, tNetMsgId::kPlayerStatusChange, BodyOf(status)));
        EXPECT_EQ(fShown, c.fShown) << c.fStatus;
        EXPECT_EQ(fManager->GetMissionStatus(), static_cast<uint32_t>(c.fStatus));
        EXPECT_EQ(fManager->GetVictoryLevel(), 3);
        EXPECT_EQ(fManager->GetPrestigeGained(), 40);
        EXPECT_EQ(fManager->GetBonusPrestige(), 5);
    }
    // Status 0 changes nothing.
    tNetMsg_kPlayerStatusChange none;
    none.fVictoryLevel = 9;
    RunMessage(*fManager, tNetMsgId::kPlayerStatusChange, BodyOf(none));
    EXPECT_EQ(fManager->GetVictoryLevel(), 3);
}

TEST_F(MissionScriptMessagesTest, TheEndTakesItsKindDelayAndCueFromTheStatus)
{
    // With no delay in the record (-1), the end takes 8 seconds and cue 26 for 0x10000 and
    // 0x20000, and 4 seconds and cue 27 otherwise; a record delay of 6 replaces the 4. Kind 519
    // comes from mission type 1 or from the top status bit, except with type 3, where 0x80010000
    // gives 518 and is stored as 0x10000.
    const struct {
        uint32_t fStatus;
        int32_t fMissionType;
        int32_t fEndDelay;
        int32_t fKind;
        int32_t fSeconds;
        int32_t fCue;
        uint32_t fStored;
    } cases[] = {
        {0x10000, 2, -1, 518, 8, 26, 0x10000},         {0x1, 2, -1, 518, 4, 27, 0x1},
        {0x80000001u, 2, -1, 519, 4, 27, 0x80000001u}, {0x80010000u, 3, -1, 518, 8, 26, 0x10000},
        {0x20000, 1, -1, 519, 8, 26, 0x20000},         {0x2, 2, 6, 518, 6, 27, 0x2},
    };
    for (const auto& c : cases) {
        fEvents.clear();
        fCues.clear();
        tNetMsg_kPlayerStatusChange status;
        status.fStatus = static_cast<int32_t>(c.fStatus);
        RunMessage(*fManager, tNetMsgId::kPlayerStatusChange, BodyOf(status));
        fManager->GetSetupRecord()->fMissionType = c.fMissionType;
        fManager->GetSetupRecord()->fEndDelay = c.fEndDelay;
        EXPECT_TRUE(RunMessage(*fManager, tNetMsgId::kMissionEnd));
        EXPECT_EQ(fEvents, (std::vector<std::pair<int32_t, int32_t>>{{c.fKind, c.fSeconds}})) << c.fStatus;
        EXPECT_EQ(fCues, std::vector<int32_t>{c.fCue}) << c.fStatus;
        EXPECT_EQ(fManager->GetSetupRecord()->fMissionStatus, c.fStored) << c.fStatus;
    }
}

TEST_F(MissionScriptMessagesTest, ReadyTeamsQueueTheBeginOnceAfterTheLast)
{
    fManager->SetTeamScripted(0, 3);
    fManager->SetTeamHuman(1, 2);
    // 20 is one past the last team, so this call is ignored and leaves no unready team behind.
    fManager->SetTeamScripted(20, 3);
    tNetMsg_kTeamReady ready;
    ready.fTeam = 0;
    RunMessage(*fManager, tNetMsgId::kTeamReady, BodyOf(ready));
    EXPECT_TRUE(fNet.fQueued.empty());
    ready.fTeam = 1;
    RunMessage(*fManager, tNetMsgId::kTeamReady, BodyOf(ready));
    EXPECT_EQ(fNet.Ids(), std::vector<uint8_t>{tNetMsgId::kBeginMission});
    EXPECT_TRUE(RunMessage(*fManager, tNetMsgId::kBeginMission));
    EXPECT_TRUE(fManager->TeamsReadyHandled());
    // The teams in use are still ready at this point; the flag set by the begin message is what
    // stops a second one from being queued.
    RunMessage(*fManager, tNetMsgId::kTeamReady, BodyOf(ready));
    EXPECT_EQ(fNet.fQueued.size(), 1u);
    // A guest ignores ready messages.
    tMissionScriptMgr guest(fParts);
    fNet.fHost = false;
    guest.SetTeamScripted(0, 3);
    ready.fTeam = 0;
    RunMessage(guest, tNetMsgId::kTeamReady, BodyOf(ready));
    EXPECT_FALSE(guest.Team(0).fReady);
    EXPECT_EQ(fNet.fQueued.size(), 1u);
}

TEST_F(MissionScriptMessagesTest, TheDebriefingKeepsTenLines)
{
    for (int32_t i = 0; i < 11; ++i) {
        tNetMsg_kBriefingText line;
        line.fText = tString("Line " + std::to_string(i));
        RunMessage(*fManager, tNetMsgId::kDebriefingMessage, BodyOf(line));
    }
    ASSERT_EQ(fManager->GetDebriefingCount(), 10);
    EXPECT_EQ(fManager->GetDebriefingLine(9), "Line 9");
    RunMessage(*fManager, tNetMsgId::kResetDebriefing);
    EXPECT_EQ(fManager->GetDebriefingCount(), 0);
}

TEST_F(MissionScriptMessagesTest, InGameMessagesGoToTheirBoxAndTheOfficer)
{
    // Kind 4 goes to the top box alone. The others go to the bottom box and then to the officer
    // with a line break added, where kind 7 becomes officer kind 1 while 2 and 0 stay as they are.
    const struct {
        int32_t fKind;
        std::vector<tShown> fShown;
    } cases[] = {
        {4, {{"top", "Hail", 0xFF00FF00u}}},
        {2, {{"bottom", "Hail", 0xFFFFFF00u}, {"officer", "Hail\n", 2}}},
        {7, {{"bottom", "Hail", 0xFFFFFF00u}, {"officer", "Hail\n", 1}}},
        {0, {{"bottom", "Hail", 0xFFFFFF00u}, {"officer", "Hail\n", 0}}},
    };
    for (const auto& c : cases) {
        fShown.clear();
        tNetMsg_kDisplayInGameMessage message;
        message.fText = tString("Hail");
        message.fKind = c.fKind;
        RunMessage(*fManager, tNetMsgId::kDisplayInGameMessage, BodyOf(message));
        EXPECT_EQ(fShown, c.fShown) << c.fKind;
    }
}

TEST_F(MissionScriptMessagesTest, ScriptPrimitivesActOnlyOnDrawingsOfTheTable)
{
    tScriptDrawing drawing;
    drawing.fCount = 200;
    drawing.fStyle = 1;
    fManager->Query(5, &drawing, 0);
    // Writing the same index again reuses its slot; index 128 lies just outside the table and is
    // ignored.
    fManager->Query(5, &drawing, 0);
    fManager->Query(128, &drawing, 0);
    ASSERT_NE(fManager->GetScriptEntity(5), nullptr);
    EXPECT_EQ(fManager->GetScriptEntity(5)->fCount, 128);
    // The rows build on each other: action 2 turns style 1 into 0x4001, action 3 adds 0x8000 to
    // make 0xC001, and the remaining rows, with a bad index, an empty slot or an unknown action,
    // must leave drawing 5 at that value.
    const struct {
        int32_t fAction, fIndex;
        uint32_t fStyle;
    } cases[] = {{2, 5, 0x4001}, {3, 5, 0xC001}, {2, 128, 0xC001}, {2, -1, 0xC001}, {2, 6, 0xC001}, {9, 5, 0xC001}};
    for (const auto& c : cases) {
        tNetMsg_kScriptPrimitive primitive;
        primitive.fAction = c.fAction;
        primitive.fScriptEntity = c.fIndex;
        RunMessage(*fManager, tNetMsgId::kScriptPrimitive, BodyOf(primitive));
        ASSERT_NE(fManager->GetScriptEntity(5), nullptr);
        EXPECT_EQ(fManager->GetScriptEntity(5)->fStyle, c.fStyle) << c.fAction << " " << c.fIndex;
    }
    tNetMsg_kScriptPrimitive remove;
    remove.fAction = 1;
    remove.fScriptEntity = 5;
    RunMessage(*fManager, tNetMsgId::kScriptPrimitive, BodyOf(remove));
    EXPECT_EQ(fManager->GetScriptEntity(5), nullptr);
    // The query's kinds 1 to 3 send the action on the host.
    fManager->Query(7, nullptr, 2);
    ASSERT_EQ(fNet.Ids(), std::vector<uint8_t>{tNetMsgId::kScriptPrimitive});
    EXPECT_EQ(fNet.fQueued[0].fBody, BodyOf(tNetMsg_kScriptPrimitive{2, 7}));
}

TEST_F(MissionScriptMessagesTest, PostingFollowsTheTypesRules)
{
    // Type 32 stays on this machine, so nothing is queued. 0x100000 is addressed to the host,
    // player 1 on this net; the other two go to everyone, recorded as player 0.
    const struct {
        int32_t fType;
        std::vector<uint8_t> fIds;
        int32_t fPlayer;
    } cases[] = {
        {32, {}, 0},
        {0x100000, {tNetMsgId::kScriptEvent}, 1},
        {0x40, {tNetMsgId::kScriptEvent}, 0},
        {1, {tNetMsgId::kScriptEvent}, 0},
    };
    for (const auto& c : cases) {
        fNet.fQueued.clear();
        fManager->PostScriptEvent(c.fType, {1, 2, 3, 4, 5});
        EXPECT_EQ(fNet.Ids(), c.fIds) << c.fType;
        if (!fNet.fQueued.empty()) {
            EXPECT_EQ(fNet.fQueued[0].fPlayer, c.fPlayer) << c.fType;
            EXPECT_EQ(fNet.fQueued[0].fDelay, -1.0);
        }
    }
}

TEST_F(MissionScriptMessagesTest, OnlyTheScriptIdsAreHandled)
{
    for (int id = 0; id < 128; ++id) {
        const bool script =
            id == 58 || (id >= 64 && id <= 79) || id == 81 || (id >= 91 && id <= 93) || id == 102 || id == 103;
        EXPECT_EQ(tMissionScriptMgr::HandlesId(static_cast<uint8_t>(id)), script) << id;
        // No body is passed, so the result tells whether the id belongs to the scripts, not
        // whether an executor found its fields.
        EXPECT_EQ(RunMessage(*fManager, static_cast<uint8_t>(id)), script) << id;
    }
}

TEST_F(MissionScriptMessagesTest, EveryScriptIdHasItsExecutorInAnotherTable)
{
    tNetMsgHandlers handlers;
    fManager->RegisterHandlers(handlers);
    for (int id = 0; id < 128; ++id)
        EXPECT_EQ(handlers.mHas(static_cast<uint8_t>(id)), tMissionScriptMgr::HandlesId(static_cast<uint8_t>(id)))
            << id;
}

TEST_F(MissionScriptMessagesTest, TheRandomCallbackStaysWithinItsBounds)
{
    // Separate states let both sequences yield the same numbers without one advancing the other,
    // as on two machines.
    tCrtState stateA, stateB;
    tCRandomSequence shared(7, 0, &stateA);
    fManager->Parts().fShared = &shared;
    // Equal bounds still take a draw; reversed bounds return the low one before drawing.
    EXPECT_EQ(fManager->Random(5, 5), 5);
    EXPECT_EQ(fManager->Random(9, 2), 9);
    tCRandomSequence again(7, 0, &stateB);
    tMissionScriptMgr other(fParts);
    other.Parts().fShared = &again;
    // Matches the one draw the first manager has taken; without it the rolls below would be one
    // step apart.
    EXPECT_EQ(other.Random(5, 5), 5);
    for (int32_t i = 0; i < 200; ++i) {
        const int32_t roll = fManager->Random(1, 6);
        EXPECT_GE(roll, 1);
        EXPECT_LE(roll, 6);
        EXPECT_EQ(other.Random(1, 6), roll);
    }
    // A host-only path draws the machine's own generator, not the shared one.
    fManager->Parts().fLocalFraction = [] { return 0.999; };
    const uint32_t before = shared.fCurrent;
    int32_t local = 0;
    fManager->RunHostOnly([&] { local = fManager->Random(1, 6); });
    // Six values times 0.999 is 5.994, cut to 5, and 1 + 5 gives 6.
    EXPECT_EQ(local, 6);
    EXPECT_EQ(shared.fCurrent, before);
}

}  // namespace
