// The mission relay on the bench's switch: its procedures for the matcher's push and
// go-play request and the servers' campaign events, its answers, and who may send them.
#include "MetaClient/MetaClientMission/MissionRelayC.h"

#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ChooseMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/PushMatchedMission.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"
#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"
#include "MetaClient/MetaClientMission/AsyncClientMissionProcedures/ClientMissionProcedures.h"
#include "MetaClient/MetaClientMission/MetaClientMissionPanel.h"
#include "MetaClient/MetaClientMission/MetaClientMissionPanelCreator.h"
#include "MetaClient/MetaClientMission/MissionCtrlC.h"
#include "MetaClient/PanelMgrSlots.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "common/Log/LogTestSupport.h"
#include "missions/GameInfo.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"

#include <gtest/gtest.h>

namespace nMissionRelayCTest {

using namespace nMetaClientTest;
using namespace nServerTest;
using namespace nStoredProcedureArguments;

// The id the push asks its answer to be sent under; the tests count what the matcher received by
// it, so an answer under another id would not pass for this one.
constexpr uint32_t kPushAnswerId = 9;

// One mission at hex (4, 5) with one team: alice, character 1, in the team's default slot. The hex
// is what the relay's results must hold afterwards, and the character id is what its answer must
// name.
tMatchedMission RelayMission()
{
    tMatchedMission mission;
    mission.fMissionName = "Errand";
    mission.fHex = tHexPoint(4, 5);
    tPlayingTeamInfo local;
    local.fName = "alice";
    local.fCharacter = nDatabase::tID(1);
    mission.fPlayingTeams = {local};
    return mission;
}

// Runs the relay that the controller singleton makes on the bench's switch, with a fake relay
// standing in as the matcher. Tests send records to the relay's address and read the outcome from
// the controller, the relay's results and what the fake received.
class MissionRelayCTest : public MapPanelFixture {
protected:
    void SetUp() override
    {
        MapPanelFixture::SetUp();
        // The controller outlives a test, so it is reset before the relay is made; otherwise a
        // mission or state left by an earlier test would show up here.
        tMissionCtrlC::ResetInstance();
        fCtrl().CreateRelay();
        ASSERT_NE(fCtrl().GetRelay(), nullptr);
        fBench->Pump();
        fMatcher = &fBench->Fake("MissionMatcher");
    }
    // Undoes process-wide state that the tests change: the controller, the script teams and the
    // character set. The controller is reset while the bench still stands, before the base fixture
    // takes it down.
    void TearDown() override
    {
        tMissionCtrlC::ResetInstance();
        GameInfo().ClearScriptTeams();
        ResetASCIICharacterSet();
        MapPanelFixture::TearDown();
    }
    static tMissionCtrlC& fCtrl() { return tMissionCtrlC::Instance(); }
    tMissionRelayC& Relay() { return *fCtrl().GetRelay(); }
    // Puts a record on the relay's address as if it came from the given sender, then pumps, so
    // that the procedure's effects can be checked on return. The default sender 1 is accepted; the
    // sender test uses 2 and 3 as client origins, which are refused.
    void Send(uint32_t id, const nDataStore::tStreamable& record, uint8_t sender = 1)
    {
        fBench->InjectRecord(*Relay().GetAddress(), id, record, BenchOrigin(sender));
        PumpAll();
    }
    // Without addressed the push carries a null return address, which is how the tests show that
    // nothing is answered when there is nowhere to answer to.
    tPushMatchedMission Push(bool addressed)
    {
        return tPushMatchedMission(addressed ? fMatcher->GetAddress() : tRefPtr<nSwitch::tAddress>(), kPushAnswerId,
                                   RelayMission(), 30000);
    }

    tFakeRelay* fMatcher = nullptr;
};

TEST_F(MissionRelayCTest, APushIsTakenAsHostAndAnsweredWithTheRelaysAddressAndId6)
{
    EXPECT_EQ(Relay().GetUniqueName().GetBytes(), "MissionRelayNameCalice");
    // Id 2 takes the push as host. The same record under id 3, as in the next test, also leads to
    // state 2 but leaves IsHost false.
    Send(2, Push(true));
    EXPECT_EQ(fCtrl().GetState(), 2);
    EXPECT_TRUE(fCtrl().IsHost());
    EXPECT_TRUE(fCtrl().HasMission());
    GameInfo().SetGameType(5);
    // State 2 is entered again once the game type is set, and the countdown is read after that.
    // The push's 30000 reads as 35 and the offer's 14999 as 19, which fits whole thousands plus
    // five: 30 + 5 and 14 + 5.
    fCtrl().SetState(2);
    EXPECT_EQ(fCtrl().GetCountdownB(), 35);
    ASSERT_EQ(fMatcher->Count(kPushAnswerId), 1u);
    tPushMatchedMission::tResponse response;
    ASSERT_TRUE(ReadRecord(fMatcher->Received()[0].fBytes, response));
    EXPECT_TRUE(response.GetAccepted());
    // 6 is the id under which the go-play request is sent to the relay, so the answer tells the
    // matcher where its next message belongs.
    EXPECT_EQ(response.GetReplyMessageID(), 6u);
    ASSERT_TRUE(response.HasValidReplyAddress());
    EXPECT_EQ(*response.GetReplyAddress(), *Relay().GetAddress());
    EXPECT_EQ(response.GetCharacterID().Get(), 1u);
    EXPECT_EQ(Relay().LockResults()->fHex, tHexPoint(4, 5));
    EXPECT_EQ(Relay().RefusedCount(), 0u);
}

TEST_F(MissionRelayCTest, APushWithoutAReturnAddressSendsNothingAndStillStoresTheHex)
{
    Send(3, Push(false));
    EXPECT_EQ(fCtrl().GetState(), 2);
    EXPECT_FALSE(fCtrl().IsHost());
    EXPECT_EQ(fMatcher->Count(), 0u);
    // The hex is kept even though no answer could be sent, so storing it does not depend on the
    // return address.
    EXPECT_EQ(Relay().LockResults()->fHex, tHexPoint(4, 5));
}

TEST_F(MissionRelayCTest, TheGoPlayRequestMovesTheControllerToStateThreeAndMarksTheListedSlots)
{
    Send(3, Push(true));
    // The request lists character 1, the id RelayMission gives alice, so her team at index 0 is
    // the one marked with state 1.
    Send(6, tReadyToPlayRequest(tRefPtr<nSwitch::tAddress>(), 0, 0, {nDatabase::tID(1)}));
    EXPECT_EQ(fCtrl().GetState(), 3);
    EXPECT_TRUE(fCtrl().ArePlayersMissing());
    EXPECT_EQ(fCtrl().GetTeams()[0].fState, 1);
}

// One campaign event and what it must show. fKind and fEmpire go into the event record, while
// fGameType is set in the game info before it is sent.
struct tEventCase {
    uint32_t fKind;
    uint32_t fEmpire;
    int32_t fGameType;
    const char* fScene;  // null: none shown
    bool fLine;
};

class MissionRelayCEvent : public MissionRelayCTest, public testing::WithParamInterface<tEventCase> {};

TEST_P(MissionRelayCEvent, ACampaignEventShowsItsEndSceneAndTheSpacebarLine)
{
    const tEventCase& c = GetParam();
    GameInfo().SetGameType(c.fGameType);
    Send(7, tDisplayCampaignEvent(c.fKind, c.fEmpire));
    std::set<std::string> expected;
    if (c.fScene != nullptr)
        expected.insert(c.fScene);
    // The whole set is compared, so a scene shown in addition to the expected one fails the case
    // as well.
    EXPECT_EQ(fUI.fShown, expected);
    EXPECT_EQ(fMapServices.fChat,
              c.fLine ? std::vector<std::string>{"Hit spacebar to continue... 255"} : std::vector<std::string>{});
}

// The cases vary one value at a time. Kind 2 with empire 3 shows the retire scene, with empire 9
// just the spacebar line. Kind 4 for empire 3 shows a scene under game type 4 and nothing under 5.
// Kind 8 under type 5 shows its scene and the line for empire 2, but nothing for empire 3, whose
// scene needs type 4. Kind 5 shows nothing.
INSTANTIATE_TEST_SUITE_P(Cases, MissionRelayCEvent,
                         testing::Values(tEventCase{2, 3, 5, "P_End_Retire", true}, tEventCase{2, 9, 5, nullptr, true},
                                         tEventCase{4, 3, 5, nullptr, false},
                                         tEventCase{4, 3, 4, "P_End_PlayerDie", false},
                                         tEventCase{8, 2, 5, "S_End_EmpDie", true},
                                         tEventCase{8, 3, 4, "P_End_EmpDie", false},
                                         tEventCase{8, 3, 5, nullptr, false}, tEventCase{5, 3, 5, nullptr, false}));

// Checks the timing on the bench's clock. The first scene is up at once, the second is missing at
// 2999 and present at 3001, and the shutdown has begun after a further 3001. The check between the
// two steps shows that the second scene does not itself close the campaign.
TEST_F(MissionRelayCTest, TheOwnEmpiresDefeatShowsBothDeathScenesOnFrameTimersAndLeavesTheCampaign)
{
    tPanelMgr& manager = EnterAs(4);
    Send(7, tDisplayCampaignEvent(8, 3));
    // Nothing waited: the first scene is up and the procedure is done.
    EXPECT_TRUE(fUI.mIsShown("P_End_EmpDie"));
    EXPECT_FALSE(fUI.mIsShown("P_End_PlayerDie"));
    fBench->Clock().Advance(2999);
    EXPECT_FALSE(fUI.mIsShown("P_End_PlayerDie"));
    fBench->Clock().Advance(2);
    EXPECT_TRUE(fUI.mIsShown("P_End_PlayerDie"));
    EXPECT_FALSE(manager.IsShuttingDown());
    fBench->Clock().Advance(3001);
    EXPECT_TRUE(manager.IsShuttingDown());
}

TEST_F(MissionRelayCTest, TheSpacebarLineIsGermanWithTheLanguageSetting)
{
    // The character set is a process-wide setting that also selects the language; TearDown resets
    // it, or the tests that run later would get German lines.
    SetASCIICharacterSet(1);
    Send(7, tDisplayCampaignEvent(2, 3));
    EXPECT_EQ(fMapServices.fChat, std::vector<std::string>{"Drücken Sie die Leertaste, um fortzufahren... 255"});
}

// A local team (alice) and a computer team, the script's records by team.
class MissionRelayCReport : public MissionRelayCTest {
protected:
    void TearDown() override
    {
        // The script records belong to a process-wide manager, so a record left here would enter
        // the next test's report.
        ProgramScriptManager().ScriptRecords().clear();
        MissionRelayCTest::TearDown();
    }
    // Reads the one report the score fake received under id 2. It returns a value, which rules out
    // gtest's ASSERT macros, so the count is tested again before the first record is touched; on a
    // failure the caller gets a default report.
    tReadyToPlayRequest::tResponse Reported(tFakeRelay& score)
    {
        tReadyToPlayRequest::tResponse report;
        EXPECT_EQ(score.Count(2), 1u);
        if (score.Count(2) == 1)
            EXPECT_TRUE(ReadRecord(score.Received()[0].fBytes, report));
        return report;
    }
    // Adds a computer team in slot 1 beside alice and sends the push under id 2, so the controller
    // is host of a mission with two teams.
    void PushTwoTeams()
    {
        tMatchedMission mission = RelayMission();
        tPlayingTeamInfo computer;
        computer.fName = "raider";
        computer.fSlotIndex = 1;
        computer.fIsComputer = true;
        mission.fPlayingTeams.push_back(computer);
        Send(2, tPushMatchedMission(fMatcher->GetAddress(), kPushAnswerId, mission, 30000));
    }
};

TEST_F(MissionRelayCReport, TheHostsReportCarriesEveryTeamsResultHeldToItsRange)
{
    // The fake takes the data validator's published name, so the controller's report is delivered
    // to it.
    tFakeRelay& score = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kDataValidator).GetBytes());
    PushTwoTeams();
    tScriptResultRecord won;
    won.fTeam = 0;
    won.fWord1 = 1;
    won.fWord2 = 120;
    // Above the range the report allows: 15000 goes in and 9999 is expected as the bonus prestige,
    // while the 120 and 40 beside it pass unchanged.
    won.fWord3 = 15000;
    won.fWord4 = 40;
    won.fMissionName = "Next.scr";
    won.fValue1 = 3;
    won.fValue2 = 4;
    won.fFlag2 = true;
    // Just team 0 has a record. Team 1 must still appear in the report, built from the mission's
    // team list with default values.
    ProgramScriptManager().ScriptRecords() = {won};
    fCtrl().ReportMissionComplete();
    PumpAll();
    // Reporting ends the mission: the controller no longer holds one, although the report still
    // carries the hex that came with the push.
    EXPECT_FALSE(fCtrl().HasMission());
    const tReadyToPlayRequest::tResponse report = Reported(score);
    EXPECT_TRUE(report.GetWasHost());
    EXPECT_EQ(report.GetCharacterID().Get(), 1u);
    const auto& teams = report.GetMissionCompleteResults().fTeamMissionCompleteResults;
    ASSERT_EQ(teams.size(), 2u);
    EXPECT_EQ(teams[0].fTeam, 0);
    EXPECT_EQ(teams[0].fVictoryLevel, 1);
    EXPECT_EQ(teams[0].fPrestige, 120);
    EXPECT_EQ(teams[0].fBonusPrestige, 9999);
    EXPECT_EQ(teams[0].fNextMissionScore, 40);
    EXPECT_EQ(teams[0].fNextMissionTitle, "Next.scr");
    EXPECT_EQ(teams[0].fValueJ, 3);
    EXPECT_EQ(teams[0].fValueK, 4);
    // Without a record of its own: the defaults.
    EXPECT_EQ(teams[1].fTeam, 1);
    EXPECT_EQ(teams[1].fPrestige, 0);
    EXPECT_EQ(teams[1].fNextMissionTitle, "");
    EXPECT_EQ(report.GetMissionCompleteResults().fHex, tHexPoint(4, 5));
}

// A host is expected to report more than one team, and here the mission has alice's alone. The
// check's text must appear in the log, and the report must go out regardless.
TEST_F(MissionRelayCReport, AHostWithOneTeamResultIsReportedAndStillSent)
{
    tFakeRelay& score = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kDataValidator).GetBytes());
    Send(2, Push(true));
    tScriptResultRecord host;
    host.fTeam = 0;
    host.fFlag2 = true;
    ProgramScriptManager().ScriptRecords() = {host};
    // Opened before the report is made, so that it catches the message the report logs.
    const tTestLogFile log;
    fCtrl().ReportMissionComplete();
    PumpAll();
    EXPECT_NE(log.Messages().find("( ! wasHost ) ||"), std::string::npos) << log.Messages();
    EXPECT_TRUE(Reported(score).GetWasHost());
}

// The offer procedure over the real mission panel on tab 1.
class MissionRelayCOffer : public MissionRelayCTest {
protected:
    void SetUp() override
    {
        MissionRelayCTest::SetUp();
        // Registered before EnterAs, because the panel is looked up right after it and has to have
        // been made for the tab by then.
        nPanelMgrSlots::RegisterTabPanel(tMetaClientMissionPanel::kTab, [] {
            return dynamic_cast<tMetaClientMissionPanel*>(tMetaClientMissionPanelCreator().CreateHandler());
        });
        EnterAs(5);
        fPanel = tMetaClientMissionPanel::Find();
        ASSERT_NE(fPanel, nullptr);
        fAnswers = &fBench->Fake("OfferAnswers");
        PumpAll();
    }
    // Builds an offer of count entries named "Errand 0", "Errand 1" and so on, to be answered
    // under id 21. Without answered the return address is null.
    tChooseMissionRequest Offer(size_t count, bool forced, bool answered)
    {
        tChooseMissionRequest::tSelections selections;
        for (size_t i = 0; i < count; ++i)
            selections.emplace_back("Errand " + std::to_string(i), false);
        return tChooseMissionRequest(answered ? fAnswers->GetAddress() : tRefPtr<nSwitch::tAddress>(), 21, selections,
                                     14999, forced);
    }

    tMetaClientMissionPanel* fPanel = nullptr;
    tFakeRelay* fAnswers = nullptr;
};

TEST_F(MissionRelayCOffer, AnOfferFillsThePanelAndABusyPanelAnswersMinusTwoOnlyWhenAsked)
{
    Send(4, Offer(3, false, true));
    EXPECT_EQ(fPanel->GetEntries()[2].fText, "Errand 2");
    EXPECT_EQ(fAnswers->Count(), 0u);
    // State 1 is entered just to read the countdown that the offer's 14999 leads to, then state 0
    // is restored before the next offers.
    fCtrl().SetState(1);
    EXPECT_EQ(fCtrl().GetCountdownA(), 19) << "the offer's response wait";
    fCtrl().SetState(0);
    // A forced list stands: the next offers are busy.
    Send(4, Offer(2, true, false));
    ASSERT_TRUE(fPanel->IsListForced());
    // The same busy panel is tried without and then with a return address: the first offer is
    // dropped silently, the second is answered with -2.
    Send(4, Offer(5, false, false));
    EXPECT_EQ(fAnswers->Count(), 0u);
    Send(4, Offer(5, false, true));
    ASSERT_EQ(fAnswers->Count(21), 1u);
    tChooseMissionRequest::tChooseMissionResponse busy;
    ASSERT_TRUE(ReadRecord(fAnswers->Received()[0].fBytes, busy));
    EXPECT_EQ(busy.GetChoice(), -2);
    EXPECT_FALSE(busy.GetAccepted());
    // The forced list has two entries, so index 2 is empty. Had either refused offer of five
    // replaced it, "Errand 2" would stand here.
    EXPECT_EQ(fPanel->GetEntries()[2].fText, "");
    EXPECT_TRUE(fPanel->IsListForced());
    // The clearing empties the list.
    Send(5, tDisplayCampaignEvent());
    EXPECT_TRUE(fPanel->IsMissionListEmpty());
    EXPECT_FALSE(fPanel->IsListForced());
    EXPECT_EQ(Relay().RefusedCount(), 0u);
}

class MissionRelayCSender : public MissionRelayCTest, public testing::WithParamInterface<uint32_t> {};

// Every procedure is server-facing: from another client's origin nothing runs and the
// refusal is counted; from a server or this process the same packet runs.
TEST_P(MissionRelayCSender, AClientOriginStartsNoProcedure)
{
    const uint32_t id = GetParam();
    // Addressed, so that a push wrongly run for a client would show as an answer at the matcher.
    const tPushMatchedMission push = Push(true);
    const tReadyToPlayRequest go(tRefPtr<nSwitch::tAddress>(), 0, 0, {});
    const tDisplayCampaignEvent event(2, 3);
    // Ids 2 and 3 get the push and 6 the go-play request; 4, 5 and 7 share the event record. For 4
    // and 5 the test checks the refusals and not the effect, so the default branch below is empty.
    const nDataStore::tStreamable& record = id <= 3   ? static_cast<const nDataStore::tStreamable&>(push)
                                            : id == 6 ? static_cast<const nDataStore::tStreamable&>(go)
                                                      : static_cast<const nDataStore::tStreamable&>(event);
    // Two different client origins are tried and each must add one to the count, which gives the 2
    // expected below.
    for (uint8_t forged : {uint8_t{2}, uint8_t{3}}) {
        Send(id, record, forged);
    }
    EXPECT_EQ(Relay().RefusedCount(), 2u);
    EXPECT_EQ(fCtrl().GetState(), 0);
    EXPECT_EQ(fMatcher->Count(), 0u);
    EXPECT_TRUE(fMapServices.fChat.empty());
    // The go-play request is sent from state 1, so that reaching state 3 is a visible change made
    // by the accepted packet.
    if (id == 6)
        fCtrl().SetState(1);
    Send(id, record, 1);
    EXPECT_EQ(Relay().RefusedCount(), 2u);
    switch (id) {
    case 2:
    case 3:
        EXPECT_EQ(fCtrl().GetState(), 2);
        break;
    case 6:
        EXPECT_EQ(fCtrl().GetState(), 3);
        break;
    case 7:
        EXPECT_EQ(fMapServices.fChat.size(), 1u);
        break;
    default:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Ids, MissionRelayCSender, testing::Values(2u, 3u, 4u, 5u, 6u, 7u));

}  // namespace nMissionRelayCTest
