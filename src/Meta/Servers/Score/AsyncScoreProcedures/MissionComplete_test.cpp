// Mission completion on the bench over fakes of the character and map servers: the
// non-host cut, the reporter checks of client reports (range, own character, in battle,
// host state, once), the host's ratings, outcome and battle record, the final steps and
// a failed update that sends nothing further, and the ids a client may not send.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/AwardMedal.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/ProcessBattleRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/StoreBattleResultRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"
#include "Meta/Servers/Score/testing/ScoreBench.h"
#include "Meta/Servers/testing/UnreadableRequests.h"

#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nScoreTest {
namespace {

using namespace nStoredProcedureArguments;

// Drives the score server's procedure 2 with reports built in memory, then checks what the fake
// servers were sent and what the fake store holds. Fighter makes the stored characters, Team one
// result row and Report the message around the rows. A test sends the message either with a server
// origin or through a client relay opened under an account name. The work runs over several
// requests and answers, so the tests wait for a count, a stored value or a log line before they
// assert, and often pump once more so that a zero count means something.
constexpr uint32_t kAlice = 1;
constexpr uint32_t kBob = 2;
constexpr uint32_t kDrone = 3;
constexpr uint32_t kMallory = 4;

// An empty logon makes a computer character: the constructor flag, the name and kAI in place of
// kLoggedOn all follow from it. Current and lifetime prestige start equal, so a bonus paid to only
// one of them shows up as a difference later. The state is ORed into the flags and decides whether
// the server sees a host.
tServCharacter Fighter(uint32_t id, const std::string& logon, uint32_t state, int32_t race, int32_t lifetime)
{
    tServCharacter character(logon.empty());
    character.SetID(nDatabase::tID(id));
    character.SetWONLogon(logon);
    character.SetCharacterName(logon.empty() ? "Drone" : logon);
    character.SetFlags((logon.empty() ? tServCharacter::kAI : tServCharacter::kLoggedOn) | state);
    character.SetPoliticalControl(race);
    character.SetLocation(tHexPoint(12, 7));
    character.SetCurrentPrestige(lifetime);
    character.SetLifetimePrestige(lifetime);
    character.SetRank(lifetime >= 300 ? 2 : 0);
    character.SetRating(1000);
    return character;
}

// Each row has fTeam 0, so rows are told apart by fCharacter alone. The medals argument travels in
// fValueJ and the event in fValueK: 0x20 there comes back as an awarded medal, and 5 as a campaign
// event of type 5.
tTeamMissionCompleteResults Team(uint32_t id, int32_t level, int32_t prestige, int32_t medals = 0, int32_t event = 0)
{
    tTeamMissionCompleteResults team;
    team.fTeam = 0;
    team.fCharacter = nDatabase::tID(id);
    team.fVictoryLevel = level;
    team.fPrestige = prestige;
    team.fValueJ = medals;
    team.fValueK = event;
    return team;
}

// The host argument is only the claim carried in the message; the stored character's state is set
// apart from it in Fighter, so a test can make the two disagree. The hex is the one where Fighter
// places every character.
tReadyToPlayRequest::tResponse Report(uint32_t reporter, const std::string& name, bool host,
                                      const std::vector<tTeamMissionCompleteResults>& teams)
{
    tMissionCompleteResults results;
    results.fHex = tHexPoint(12, 7);
    results.fTeamMissionCompleteResults = teams;
    tReadyToPlayRequest::tResponse report;
    report = tReadyToPlayRequest::tResponse(results, nDatabase::tID(reporter), name, host);
    // The constructor keeps a non-host's own results; the tests send what they mean.
    report.GetMissionCompleteResults().fTeamMissionCompleteResults = teams;
    return report;
}

class tMissionCompleteTest : public tScoreBenchTest {
protected:
    void SetUp() override
    {
        tScoreBenchTest::SetUp();
        Start();
        // Alice alone has the hosting state; the others are merely in the mission. The drone is
        // the only one of race 2, which lets a test recognise its empire.
        fStore->Put(Fighter(kAlice, "alice", tServCharacter::kHostingMission, 0, 300));
        fStore->Put(Fighter(kBob, "bob", tServCharacter::kInMission, 0, 300));
        fStore->Put(Fighter(kDrone, "", tServCharacter::kInMission, 2, 300));
        fStore->Put(Fighter(kMallory, "mallory", tServCharacter::kInMission, 0, 300));
    }
    // Gives the record a server origin instead of a client's, so a test can reach the later steps
    // without an account that has to match the reporter.
    void SendFromServer(const tReadyToPlayRequest::tResponse& report)
    {
        fBench->InjectRecord(*Server(), 2, report, nSwitch::tOrigin::Server(5));
    }
    tFakeClientRelay& Client(const std::string& account) { return fBench->FakeClient(account, "MissionRelayNameC"); }
    // Waits until the character server has been sent n updates.
    void WaitForUpdates(size_t n)
    {
        // The count is a total since the start of the test, so a wait for a second update must ask
        // for 2. It is reached when the request arrives, possibly before its answer is handled;
        // the pump after it lets the following steps run.
        fBench->WaitFor([&] { return fCharacterServer->Count(10) >= n; }, "the character updates");
        fBench->Pump();
    }
    void WaitForRefusals(size_t n)
    {
        fBench->WaitFor([&] { return Refusals() >= n; }, "the refusals");
        fBench->Pump();
    }
};

// Three rows go in, but only Bob's own is used: the fetch asks for his id alone and his prestige
// goes from 300 to 300 + 50 = 350, while Alice stays at 300 despite her row.
TEST_F(tMissionCompleteTest, ANonHostReportOfThreeIsCutToTheReportersOwn)
{
    SendFromServer(Report(kBob, "bob", false, {Team(kAlice, 4, 50), Team(kBob, 4, 50), Team(kDrone, 4, 50)}));
    WaitForUpdates(1);
    // On the character server, 9 is the fetch for update, 10 the write back and 13 a medal award.
    // The first shows which characters a report made the server hold.
    const std::vector<tGetCharactersRequest> asked = RecordsOf<tGetCharactersRequest>(*fCharacterServer, 9);
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].GetCharacterIDs(), (std::vector<nDatabase::tID>{nDatabase::tID(kBob)}));
    EXPECT_NE(fLog.Messages().find("fTeamMissionCompleteResults.size() > 1 ) ) failed the validate"),
              std::string::npos);
    EXPECT_EQ(fStore->Get(kBob).GetLifetimePrestige(), 350);
    EXPECT_EQ(fStore->Get(kAlice).GetLifetimePrestige(), 300);
    EXPECT_EQ(fMap->Count(19), 0U) << "no outcome from a non-host";
}

struct tRefusedCase {
    const char* fName;
    // The account of the sending client relay, also written into the report as its name. It is
    // separate from fNamed, the reporter id in the message, so that a case can make the two
    // disagree.
    const char* fSender;
    uint32_t fNamed;
    std::vector<tTeamMissionCompleteResults> fTeams;
};

class tRefusedReportTest : public tMissionCompleteTest, public testing::WithParamInterface<tRefusedCase> {};

// The refusal has to come before the fetch for update: with no request 9 no character is held, so
// none needs writing back. Each case also claims to be the host, although Mallory is stored as
// only in the mission.
TEST_P(tRefusedReportTest, IsRefusedWithNothingFetched)
{
    const tRefusedCase& c = GetParam();
    Client(c.fSender).SendRecord(*Server(), 2, Report(c.fNamed, c.fSender, true, c.fTeams));
    WaitForRefusals(1);
    EXPECT_EQ(fCharacterServer->Count(9), 0U);
    EXPECT_EQ(fCharacterServer->Count(10), 0U);
    EXPECT_EQ(fStore->Get(kAlice).GetLifetimePrestige(), 300);
    EXPECT_EQ(fStore->Get(kMallory).GetLifetimePrestige(), 300);
}

// The first case names Alice as reporter from Mallory's account. The other three name Mallory
// herself and carry a single row, so only the prestige or the victory level can be the cause of
// the refusal. The last argument uses fName as the test's suffix, so the names must be unique and
// fit for a test name.
INSTANTIATE_TEST_SUITE_P(
    Forgeries, tRefusedReportTest,
    testing::Values(tRefusedCase{"NamingAlice", "mallory", kAlice, {Team(kAlice, 4, 500), Team(kMallory, 4, 500)}},
                    tRefusedCase{"Prestige20000", "mallory", kMallory, {Team(kMallory, 4, 20000)}},
                    tRefusedCase{"VictoryLevel9", "mallory", kMallory, {Team(kMallory, 9, 10)}},
                    tRefusedCase{"UnknownLevelFromAClient", "mallory", kMallory, {Team(kMallory, -1, 10)}}),
    [](const testing::TestParamInfo<tRefusedCase>& info) { return std::string(info.param.fName); });

// The first report takes Bob from 300 to 400 and out of the mission. The second is identical and
// has nothing wrong in itself, so it gets as far as the fetch and is refused only when the fetched
// state is looked at.
TEST_F(tMissionCompleteTest, ASecondReportIsRefusedInBattleCheckAndWrittenBackUnchanged)
{
    tFakeClientRelay& bob = Client("bob");
    bob.SendRecord(*Server(), 2, Report(kBob, "bob", false, {Team(kBob, 4, 100)}));
    WaitForUpdates(1);
    const tServCharacter scored = fStore->Get(kBob);
    EXPECT_EQ(scored.GetLifetimePrestige(), 400);
    // The mask leaves just the state bits, so other flags cannot upset the comparison. This change
    // of state is what stops the same battle from being scored twice.
    EXPECT_EQ(scored.GetFlags() & 0x70u, tServCharacter::kAvailable);
    bob.SendRecord(*Server(), 2, Report(kBob, "bob", false, {Team(kBob, 4, 100)}));
    WaitForRefusals(1);
    // Two in total: the scored update of the first report and the write-back of the second. The
    // refused report still has to return the character it fetched for update.
    WaitForUpdates(2);
    EXPECT_EQ(fCharacterServer->Count(9), 2U);
    const std::vector<tUpdateCharactersRequest> updates = RecordsOf<tUpdateCharactersRequest>(*fCharacterServer, 10);
    ASSERT_EQ(updates.size(), 2U);
    EXPECT_FALSE(updates[1].WantsResponse()) << "the write-back wants no answer";
    EXPECT_EQ(fStore->Get(kBob).GetLifetimePrestige(), 400);
    EXPECT_EQ(fStore->Get(kBob).GetCurrentPrestige(), scored.GetCurrentPrestige());
    EXPECT_EQ(fCharacterServer->Count(13), 0U);
}

// The claim to be host is true in the message, but Bob's stored state is in-mission, and the state
// wins. His own 100 counts, 300 + 100 = 400, while the 900 he reports for the drone is dropped and
// it stays at 300.
TEST_F(tMissionCompleteTest, AHostClaimFromACharacterInAMissionCountsAsItsOwnResult)
{
    Client("bob").SendRecord(*Server(), 2, Report(kBob, "bob", true, {Team(kBob, 4, 100), Team(kDrone, 0, 900)}));
    WaitForUpdates(1);
    // Waits for the last step first; a zero count of outcomes or battle records taken earlier
    // could simply mean that they had not been sent yet.
    fBench->WaitFor([&] { return NotifyEvents().size() >= 4; }, "the final notifications");
    EXPECT_EQ(fStore->Get(kBob).GetLifetimePrestige(), 400);
    EXPECT_EQ(fStore->Get(kBob).GetRating(), 1000U) << "no ratings";
    EXPECT_EQ(fStore->Get(kDrone).GetLifetimePrestige(), 300);
    EXPECT_EQ(fMap->Count(19), 0U) << "no outcome";
    EXPECT_EQ(fDatabase->Count(65), 0U) << "no battle record";
}

// Follows the whole host path. Alice's 700 lifts her lifetime prestige from 300 to 1000 and her
// rank from 2 to 4; the promotion pays 150 into current prestige only, giving 1000 + 150 = 1150.
// Bob's row in her report does not touch his prestige, which waits for his own report.
TEST_F(tMissionCompleteTest, TheHostsReportScoresRatesDecidesAndRecords)
{
    // Taken before the report is sent, so it is a lower bound for the battle's end time whatever
    // the clock reads when the record is made.
    const auto before = static_cast<uint32_t>(std::time(nullptr));
    Client("alice").SendRecord(
        *Server(), 2,
        Report(kAlice, "alice", true, {Team(kAlice, 4, 700, 0x20), Team(kBob, 4, 700), Team(kDrone, 0, 0, 0, 5)}));
    fBench->WaitFor([&] { return fDatabase->Count(65) == 1; }, "the battle record");
    fBench->Pump();
    const tServCharacter alice = fStore->Get(kAlice);
    EXPECT_EQ(alice.GetLifetimePrestige(), 1000);
    EXPECT_EQ(alice.GetRank(), 4);
    EXPECT_EQ(alice.GetCurrentPrestige(), 1150) << "the Commodore bonus";
    EXPECT_EQ(fStore->Get(kBob).GetLifetimePrestige(), 300) << "humans apply their own results";
    // Ratings: alice 0.95 against bob (0.0, his own report not in) and the drone (0.0).
    EXPECT_GT(alice.GetRating(), 1000U);
    EXPECT_LT(fStore->Get(kDrone).GetRating(), 1000U);
    std::vector<uint32_t> medals;
    for (const tAwardMedal& award : RecordsOf<tAwardMedal>(*fCharacterServer, 13))
        medals.push_back(award.GetMedal());
    // 0x20 was asked for in Alice's row. 0x4 stands in no row, so the server added it while
    // scoring.
    EXPECT_EQ(medals, (std::vector<uint32_t>{0x4, 0x20}));
    const std::vector<tReportNewsRequest> news = RecordsOf<tReportNewsRequest>(*fNews, 3);
    ASSERT_EQ(news.size(), 1U);
    EXPECT_EQ(news[0].GetNewsStory().GetText(1),
              "alice has been promoted to Commodore and has earned 150 bonus prestige points.");
    EXPECT_EQ(fMessenger->Count(2), 1U);
    const std::vector<tProcessBattleRequest> battles = RecordsOf<tProcessBattleRequest>(*fMap, 23);
    ASSERT_EQ(battles.size(), 1U);
    const std::vector<tStoreBattleResultRequest> records = RecordsOf<tStoreBattleResultRequest>(*fDatabase, 65);
    ASSERT_EQ(records.size(), 1U);
    const tBattles& battle = records[0].GetBattle();
    EXPECT_EQ(battle.GetBeginTime(), 0U);
    EXPECT_GE(battle.GetEndTime(), before);
    EXPECT_EQ(battle.GetHostID(), nDatabase::tID(kAlice));
    EXPECT_EQ(battle.GetNumParticipants(), 3);
    EXPECT_EQ(battle.GetHexBefore().GetPosition(), tHexPoint(12, 7));
    // The record keeps all three reported rows, including Bob's, although his was not applied to
    // his character.
    EXPECT_EQ(battle.GetResults().fTeamMissionCompleteResults.size(), 3U);
    // Rank and prestige of every fetched character.
    size_t rank = 0;
    size_t prestige = 0;
    for (const auto& [category, event] : NotifyEvents()) {
        rank += category == 0 && event == 11 ? 1 : 0;
        prestige += category == 0 && event == 7 ? 1 : 0;
    }
    // Bob is counted as well, although neither his rank nor his prestige moved: these
    // notifications follow the fetched characters, not the changes.
    EXPECT_EQ(rank, 3U);
    EXPECT_EQ(prestige, 3U);
}

TEST_F(tMissionCompleteTest, ACampaignEventGoesToAComputerCharactersRelayName)
{
    // A computer character's record carries no log-on name: read, it has the computer's.
    tFakeClientRelay& drone = Client(tServCharacter::kAILogOnName);
    SendFromServer(Report(kAlice, "alice", true, {Team(kAlice, 4, 0), Team(kDrone, 0, 0, 0, 5)}));
    fBench->WaitFor([&] { return drone.Count(7) == 1; }, "the campaign event");
    const std::vector<tDisplayCampaignEvent> events = RecordsOf<tDisplayCampaignEvent>(drone, 7);
    ASSERT_EQ(events.size(), 1U);
    // The type is the 5 from the drone's row and the empire is the race 2 it was stored with, so
    // the event takes one value from the report and the other from the character.
    EXPECT_EQ(events[0].GetEventType(), 5U);
    EXPECT_EQ(events[0].GetEmpire(), 2U);
}

TEST_F(tMissionCompleteTest, AFailedProcessBattleIsReportedAndTheRecordStillStored)
{
    // Makes the fake answer request 23 with a result other than success. The store serves the map
    // and character fakes alike, so the request id alone selects which answer fails.
    fStore->SetResult(23, 2);
    SendFromServer(Report(kAlice, "alice", true, {Team(kAlice, 4, 0), Team(kDrone, 0, 0)}));
    fBench->WaitFor([&] { return fDatabase->Count(65) == 1; }, "the battle record");
    EXPECT_NE(fLog.Messages().find("response.GetResult() == nSwitch::tResponse::kSuccess failed the validate"),
              std::string::npos);
    fBench->WaitFor([&] { return NotifyEvents().size() >= 4; }, "the final notifications");
}

// The row earns prestige and a medal, yet these must not be announced when the character could not
// be saved. The later steps therefore hang on the answer to the update, not on its sending.
TEST_F(tMissionCompleteTest, AFailedUpdateSendsNoTeamUpdateMedalOrNotification)
{
    fStore->SetResult(10, 2);
    SendFromServer(Report(kAlice, "alice", true, {Team(kAlice, 4, 700, 0x20), Team(kDrone, 0, 0)}));
    WaitForUpdates(1);
    // The update count only shows that the request went out. The check's log line shows that its
    // failed answer was handled, and only after that do the zero counts below prove anything.
    fBench->WaitFor([&] { return fLog.Messages().find("kSuccess failed the validate") != std::string::npos; },
                    "the failed update's check");
    fBench->Pump();
    EXPECT_EQ(fCharacterServer->Count(13), 0U);
    EXPECT_EQ(fDatabase->Count(6), 0U) << "no team update asked for ships";
    EXPECT_TRUE(NotifyEvents().empty());
    EXPECT_EQ(fMap->Count(19), 0U);
}

TEST_F(tMissionCompleteTest, AnEmptyCharacterListIsLoggedAndEnds)
{
    // No character 99 is stored, so the fetch comes back empty. Nothing is held, hence there is
    // nothing to write back and request 10 is never sent.
    SendFromServer(Report(99, "nobody", true, {Team(99, 4, 0)}));
    fBench->WaitFor([&] { return fLog.Messages().find("Could not get character(s) for update") != std::string::npos; },
                    "the empty list's line");
    fBench->Pump();
    EXPECT_EQ(fCharacterServer->Count(10), 0U);
}

TEST_F(tMissionCompleteTest, ServerOnlyIdsFromAClientAreRefused)
{
    tFakeClientRelay& mallory = Client("mallory");
    // Leaves out 2, the one id a client may send. The same row is used as the body for each id,
    // since the refusal is expected on the id alone; Count without an id then covers requests of
    // every kind.
    for (uint32_t id : {1u, 3u, 4u, 5u})
        mallory.SendRecord(*Server(), id, Team(kMallory, 4, 0));
    WaitForRefusals(4);
    EXPECT_EQ(fCharacterServer->Count(), 0U);
    EXPECT_EQ(fDatabase->Count(), 0U);
    EXPECT_EQ(fMap->Count(), 0U);
}

}  // namespace
}  // namespace nScoreTest

namespace nScoreTest {
namespace {

TEST_F(tMissionCompleteTest, AClientsLiveReportsStopAtTheLinksCap)
{
    // Swallows the own-character lookup without answering, so each accepted report stays alive and
    // keeps its place on the link. With answers the reports would end and the cap might not be
    // reached.
    fCharacterServer->AnswerWith(8, [](const nSwitch::tRequestWithResponse&, const tReceived&) {});
    tFakeClientRelay& mallory = Client("mallory");
    // Sends four more than the link allows: the last four are refused, exactly the cap gets as far
    // as lookup 8, and none reaches the fetch for update.
    for (size_t i = 0; i < tRelay::kMaxClientProcedures + 4; ++i)
        mallory.SendRecord(*Server(), 2, Report(kMallory, "mallory", false, {Team(kMallory, 4, 10)}));
    WaitForRefusals(4);
    EXPECT_EQ(fCharacterServer->Count(8), tRelay::kMaxClientProcedures);
    EXPECT_EQ(fCharacterServer->Count(9), 0U);
}

// The score server's client-facing id takes more reports that do not read than a link
// has places; the client's valid report is taken after them (its own-character check).
TEST_F(tMissionCompleteTest, UnreadableReportsEndAndTheClientsValidReportIsTaken)
{
    tFakeClientRelay& mallory = Client("mallory");
    nServerTest::ExpectUnreadableRequestsEnd(*fBench, *static_cast<tRelay*>(fWatchdog->GetRelay()), mallory.Origin(), 2,
                                             fLog);
    mallory.SendRecord(*Server(), 2, Report(kMallory, "mallory", false, {Team(kMallory, 4, 10)}));
    // A count of exactly one shows that the unreadable reports never got to the lookup and that
    // the valid one did.
    EXPECT_TRUE(nServerTest::AnsweredNotRefused(*fBench, fLog, [this] { return fCharacterServer->Count(8) == 1; }));
}

// Derives from the plain bench and not from tMissionCompleteTest, whose SetUp already calls Start
// with the default pool. The test therefore starts the server itself and has to store the four
// characters again.
class tUnlimitedPoolReportTest : public tScoreBenchTest {};

TEST_F(tUnlimitedPoolReportTest, ReportsAndForgeriesPassOnAnUnlimitedPool)
{
    Start("", "", nServerTest::tServerTestBench::kUnlimited);
    fStore->Put(Fighter(kAlice, "alice", tServCharacter::kHostingMission, 0, 300));
    fStore->Put(Fighter(kBob, "bob", tServCharacter::kInMission, 0, 300));
    fStore->Put(Fighter(kDrone, "", tServCharacter::kInMission, 2, 300));
    fStore->Put(Fighter(kMallory, "mallory", tServCharacter::kInMission, 0, 300));
    // One after the other: the fake store holds nothing for update, as the server would.
    fBench->FakeClient("mallory", "MissionRelayNameC")
        .SendRecord(*Server(), 2, Report(kAlice, "alice", true, {Team(kAlice, 0, 9000)}));
    fBench->WaitFor([&] { return Refusals() >= 1; }, "mallory's refusal");
    fBench->FakeClient("bob", "MissionRelayNameC")
        .SendRecord(*Server(), 2, Report(kBob, "bob", false, {Team(kBob, 4, 100)}));
    // Waits on the stored value, 300 + 100 = 400, so Bob's update is complete before Alice's
    // report fetches him too. Her 700 for him must then leave the 400 alone.
    fBench->WaitFor([&] { return fStore->Get(kBob).GetLifetimePrestige() == 400; }, "bob's report");
    fBench->FakeClient("alice", "MissionRelayNameC")
        .SendRecord(*Server(), 2,
                    Report(kAlice, "alice", true, {Team(kAlice, 4, 700), Team(kBob, 4, 700), Team(kDrone, 0, 0)}));
    fBench->WaitFor([&] { return fDatabase->Count(65) == 1; }, "alice's battle record");
    EXPECT_EQ(fStore->Get(kAlice).GetLifetimePrestige(), 1000);
    EXPECT_EQ(fStore->Get(kMallory).GetLifetimePrestige(), 300);
    EXPECT_EQ(fStore->Get(kBob).GetLifetimePrestige(), 400) << "alice's report leaves bob's own result";
}

}  // namespace
}  // namespace nScoreTest
