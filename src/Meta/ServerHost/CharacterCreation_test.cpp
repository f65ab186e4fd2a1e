// A player's connection, the creation of a player's character and of computer characters
// through the character server on the bench over the real database server and its
// fixture campaign, with stand-ins of the clock, the map (the start hex) and the ship
// server (the first ship; the computer characters' ships, made in the database).
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/testing/CharacterServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CreateAICharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetStartLocationRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/CreateShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RequestAssignShip.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/Servers/Character/CharacterCtlrS.h"
#include "Meta/Servers/Character/CharacterWatchdog.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nDatabaseServerTest {
namespace {

using namespace nStoredProcedureArguments;
using tCharacterResponse = tCharacterRequest::tCharacterResponse;

constexpr const char* kPassword = "s3cret";
// The return message ids that the tests put into their requests. The server answers under them,
// which lets Count and Last tell a connection's answer from a creation's.
constexpr uint16_t kConnectAnswer = 2;
constexpr uint16_t kCreateAnswer = 3;
// How long the server waits for the ship grant, on the bench's clock. The refusal test stops one
// millisecond short of it and then steps past it.
constexpr uint32_t kGrantWaitMs = 30000;

class tCreationTest : public testing::Test {
protected:
    // The deltas of the starting ship's point values (Draketh 5) and a campaign with room
    // for players, then the servers.
    void Start(uint32_t startResult = 0, bool grant = true)
    {
        ASSERT_TRUE(fServer.Launched()) << fServer.Watchdog().GetStartFailure();
        // Only Draketh has an entry, so a Draketh's first ship is asked for 5 points higher than a
        // Vehlani's. The profiles and the campaign are written before the character server is
        // launched below.
        fServer.WriteProfile("Deltas.gf", "Name = Ship/StartingShip\r\n[EmpireDeltas]\r\nDraketh = 5\r\n");
        // The two name entries from which the computer characters' names are drawn: entry 0 is
        // Vask and entry 1 is Ruun.
        fServer.WriteProfile("Create.gf", "Name = Character/Create\r\n[Draketh]\r\nA = \"Vask\"\r\nB = \"Ruun\"\r\n");
        // The password is the one Create sends unless told otherwise, and races 0 and 1 are the
        // two that the tests create.
        fServer.ChangeCampaign([](tCampaignInfo& campaign) {
            campaign.SetServerPassword(kPassword);
            campaign.SetPlayersMax(20);
            campaign.SetPlayersLoggedOnMax(20);
            campaign.GetRaceList() = {0, 1};
        });
        nServerTest::tServerTestBench& bench = fServer.Bench();
        bench.Fake(tAddressMgr::NameOf(tAddressMgr::kClock).GetBytes())
            .AnswerWith(2, [](const nSwitch::tRequestWithResponse& request, const nServerTest::tReceived&) {
                tRegisterForTurnBreakRequest::tRegisterForTurnBreakResponse response{tCurrentTime()};
                response.SetResult(0);
                request.Respond(response);
            });
        // These two get no scripted answer. What they receive is kept and searched later, for
        // creation events and for cleared mission settings.
        fNotify = &bench.Fake(tAddressMgr::NameOf(tAddressMgr::kNotify).GetBytes());
        fMatcher = &bench.Fake(tAddressMgr::NameOf(tAddressMgr::kMissionMatcher).GetBytes());
        fMap = &bench.Fake(tAddressMgr::NameOf(tAddressMgr::kMap).GetBytes());
        // The hex (2, 3) is sent even when startResult is not 0, so a refusal rests on the result
        // alone.
        fMap->AnswerWith(9, [startResult](const nSwitch::tRequestWithResponse& request, const nServerTest::tReceived&) {
            tGetStartLocationRequest::tGetStartLocationResponse start(tHexPoint(2, 3));
            start.SetResult(startResult);
            request.Respond(start);
        });
        fShip = &bench.Fake(tAddressMgr::NameOf(tAddressMgr::kShip).GetBytes());
        // Message 8 is the request for the first ship. Without the grant it gets a handler that
        // does nothing, so the request still arrives and is counted but stays unanswered.
        if (grant)
            fShip->AnswerResult(8, 0);
        else
            fShip->AnswerWith(8, [](const nSwitch::tRequestWithResponse&, const nServerTest::tReceived&) {});
        fWatchdog = std::make_unique<tCharacterWatchdog>();
        fWatchdog->Launch();
        bench.WaitFor([] { return !tAddressMgr::Instance()->GetCharacterRelayAddress()->IsTemporary(); },
                      "the character server's publication");
    }
    void TearDown() override
    {
        if (fWatchdog)
            fWatchdog->Shutdown();
    }

    tCharacterResponse Create(nServerTest::tFakeClientRelay& client, const std::string& name, uint32_t race,
                              const std::string& password = kPassword)
    {
        // The count is taken before sending, so the wait ends on this request's answer and not on
        // one left from an earlier call.
        const size_t before = client.Count(kCreateAnswer);
        client.SendRecord(*Server(), 3,
                          tCharacterRequest(client.GetAddress(), kCreateAnswer, client.Origin().fAccount, name,
                                            password, race, false));
        fServer.Bench().WaitFor([&] { return client.Count(kCreateAnswer) > before; }, "the creation's answer");
        return Last(client, kCreateAnswer);
    }
    uint32_t Connect(nServerTest::tFakeClientRelay& client)
    {
        // The same count before sending as in Create. The request is message 2 with empty strings
        // in place of the name, password and race, and only the result is of interest.
        const size_t before = client.Count(kConnectAnswer);
        client.SendRecord(*Server(), 2,
                          tCharacterRequest(client.GetAddress(), kConnectAnswer, client.Origin().fAccount, "", "", ""));
        fServer.Bench().WaitFor([&] { return client.Count(kConnectAnswer) > before; }, "the connection's answer");
        return Last(client, kConnectAnswer).GetResult();
    }
    static tCharacterResponse Last(const nServerTest::tFakeRelay& client, uint16_t code)
    {
        // Each matching record is read into the same object, so the latest one stands at the end.
        // Only the low 16 bits of the message id are compared: 0x00050003 would match code 3. With
        // no match the caller gets a default answer, so wait for the message first.
        tCharacterResponse answer;
        for (const nServerTest::tReceived& received : client.Received())
            if ((received.fMessageID & 0xFFFF) == code) {
                EXPECT_TRUE(nServerTest::ReadRecord(received.fBytes, answer));
            }
        return answer;
    }
    std::vector<tServCharacter> Named(const std::string& name)
    {
        // Asks the database backend directly and not the character server, so the result shows
        // what was really stored.
        nAsyncDatabaseProcedure::tCharacterList found;
        fServer.Backend()->FindCharacterByName(name, found);
        return found;
    }
    // The ship server was asked for a first ship of these point values.
    std::vector<std::pair<uint32_t, uint32_t>> ShipsAsked() const
    {
        std::vector<std::pair<uint32_t, uint32_t>> asked;
        for (const nServerTest::tReceived& received : fShip->Received()) {
            tRequestAssignShip request;
            if (nServerTest::ReadRecord(received.fBytes, request))
                asked.emplace_back(request.GetMinimumBPV(), request.GetMaximumBPV());
        }
        return asked;
    }
    // Looked up on each call and not kept, because the address changes when the server publishes
    // itself.
    static tRefPtr<nSwitch::tAddress> Server() { return tAddressMgr::Instance()->GetCharacterRelayAddress(); }

    tCharacterServerBench fServer;
    nServerTest::tFakeRelay* fNotify = nullptr;
    nServerTest::tFakeRelay* fMatcher = nullptr;
    nServerTest::tFakeRelay* fMap = nullptr;
    nServerTest::tFakeRelay* fShip = nullptr;
    std::unique_ptr<tCharacterWatchdog> fWatchdog;
};

// Alice has no character (8); Bob's is stored and idle (2, his mission setting cleared);
// once alice's is made and her log-on relay is there, it is on line (10).
TEST_F(tCreationTest, AConnectionFindsTheAccountsCharacter)
{
    Start();
    nServerTest::tFakeClientRelay& alice = fServer.Bench().FakeClient("alice", "ClientRelayName");
    EXPECT_EQ(Connect(alice), 8U);
    nServerTest::tFakeClientRelay& bob = fServer.Bench().FakeClient("Bob", "ClientRelayName");
    EXPECT_EQ(Connect(bob), 2U);
    // The start's log-offs of the characters on line clear theirs too.
    const auto clearedBob = [&] {
        // The matcher may have received such events for other characters, so the search goes on
        // until one carries Bob's id; a plain count would not tell them apart.
        for (const nServerTest::tReceived& received : fMatcher->Received()) {
            tClearMissionEvent cleared;
            if (nServerTest::ReadRecord(received.fBytes, cleared) && cleared.GetCharacterID() == fServer.Ids().fAway)
                return true;
        }
        return false;
    };
    fServer.Bench().WaitFor(clearedBob, "bob's mission setting cleared");

    // An assertion and not an expectation: the log-on below has no character to work with if the
    // creation failed.
    ASSERT_EQ(Create(alice, "Alice", 0).GetResult(), 0U);
    // A second relay of the same account, under the name the server looks for at log-on. It is
    // made only after the character exists, and the server's answer to it arrives as message 2.
    nServerTest::tFakeClientRelay& relay = fServer.Bench().FakeClient("alice", tCharacterCtlrS::kLogOnRelayName);
    fServer.Bench().WaitFor([&] { return relay.Count(2) == 1; }, "alice's log-on answer");
    EXPECT_EQ(Last(relay, 2).GetResult(), 0U);
    // The very request that gave 8 at the start; only the character and its log-on have changed in
    // between.
    EXPECT_EQ(Connect(alice), 10U);
}

// A race and the point range, minimum then maximum, in which its first ship must be asked for.
struct tMadeCase {
    const char* fName;
    uint32_t fRace;
    std::pair<uint32_t, uint32_t> fPoints;
};

class tMadeTest : public tCreationTest, public testing::WithParamInterface<tMadeCase> {};

TEST_P(tMadeTest, ACharacterIsMadeAtItsStartHexWithItsFirstShip)
{
    const tMadeCase& c = GetParam();
    Start();
    nServerTest::tFakeClientRelay& alice = fServer.Bench().FakeClient("alice", "ClientRelayName");
    const tCharacterResponse answer = Create(alice, "Alice", c.fRace);
    EXPECT_EQ(answer.GetResult(), 0U);
    // The answer supplies only the id. The fields are read from the database further down, since
    // the copy in the answer predates the medal.
    const nDatabase::tID id = answer.GetCharacter().GetID();
    // The medal goes through the server's own award after the answer.
    fServer.Bench().WaitFor([&] { return (fServer.Character(id).GetMedals() & 1u) == 1u; }, "the first medal");
    const tServCharacter made = fServer.Character(id);
    EXPECT_EQ(made.GetLocation(), tHexPoint(2, 3));
    EXPECT_EQ(made.GetHomeWorldLocation(), tHexPoint(2, 3));
    EXPECT_EQ(made.GetLastMustPlayLocation(), tHexPoint(-1, -1));
    EXPECT_EQ(made.GetRank(), 2);
    EXPECT_EQ(made.GetLifetimePrestige(), 100);
    EXPECT_EQ(made.GetWONLogon(), "alice");
    // The whole list is compared, so a second request for a ship would fail the test as surely as
    // a wrong range.
    EXPECT_EQ(ShipsAsked(), (std::vector<std::pair<uint32_t, uint32_t>>{c.fPoints}));
    // Messages still under way are delivered first; only then does a count of one show that no
    // second answer follows.
    fServer.Bench().Pump();
    EXPECT_EQ(alice.Count(kCreateAnswer), 1U);
    EXPECT_TRUE(fServer.NothingHeld());
}

// Race 0 has no delta and gets the plain range of 70 to 80; race 1 adds its 5 to both ends, giving
// 75 to 85. The names become part of the test names, which may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, tMadeTest,
                         testing::Values(tMadeCase{"Vehlani", 0, {70, 80}}, tMadeCase{"Draketh", 1, {75, 85}}),
                         [](const testing::TestParamInfo<tMadeCase>& info) { return std::string(info.param.fName); });

struct tRefusedCase {
    const char* fName;
    std::string fCharacterName;
    std::string fPassword;
    uint32_t fStartResult;
    bool fGrant;
    uint32_t fResult;
};

class tRefusedTest : public tCreationTest, public testing::WithParamInterface<tRefusedCase> {};

// Each leaves no character of the name and answers once.
TEST_P(tRefusedTest, ACreationThatFailsLeavesNoCharacter)
{
    const tRefusedCase& c = GetParam();
    Start(c.fStartResult, c.fGrant);
    // Taken after Start and before the request, as the base for the check on refused names at the
    // end.
    const uint32_t players = fServer.Campaign().GetPlayersCurrent();
    nServerTest::tFakeClientRelay& alice = fServer.Bench().FakeClient("alice", "ClientRelayName");
    // Sent by hand and not through Create, which would block until an answer comes; in the case
    // without a grant that happens only after the clock has been moved.
    alice.SendRecord(
        *Server(), 3,
        tCharacterRequest(alice.GetAddress(), kCreateAnswer, "alice", c.fCharacterName, c.fPassword, 0, false));
    if (!c.fGrant) {
        // The request must have reached the ship server before the clock moves, or the wait being
        // measured would not have begun. After 29999 ms there must be no answer; 2 ms more make
        // 30001, just past the limit.
        fServer.Bench().WaitFor([&] { return fShip->Count(8) == 1; }, "the grant asked");
        fServer.Bench().Clock().Advance(kGrantWaitMs - 1);
        fServer.Bench().Pump();
        EXPECT_EQ(alice.Count(kCreateAnswer), 0U) << "the grant is still awaited";
        fServer.Bench().Clock().Advance(2);
    }
    fServer.Bench().WaitFor([&] { return alice.Count(kCreateAnswer) == 1; }, "the answer");
    EXPECT_EQ(Last(alice, kCreateAnswer).GetResult(), c.fResult);
    // The answer can leave before the procedure has ended, so the checks of the stored state wait
    // until none is running.
    fServer.Bench().WaitFor(
        [&] { return static_cast<tCharacterRelayS*>(fWatchdog->GetRelay())->ProcedureCount() == 0; },
        "the creation's end");
    fServer.Bench().Pump();
    EXPECT_EQ(alice.Count(kCreateAnswer), 1U);
    // The case with the empty name has no name to look for.
    if (!c.fCharacterName.empty()) {
        EXPECT_TRUE(Named(c.fCharacterName).empty());
    }
    EXPECT_TRUE(fServer.NothingHeld());
    // Result 6 is the refusal of a name. There the campaign's count of players must be what it was
    // before the request; the other failures are not held to this here.
    if (c.fResult == 6) {
        EXPECT_EQ(fServer.Campaign().GetPlayersCurrent(), players) << "the database was not asked";
    }
}

// A wrong password gives 4, a failed start hex and an expired grant both give 1, and a bad name
// gives 6. The long name has 33 bytes, one over the limit. The control byte's literal is split in
// two because a hex escape takes in all hex digits that follow: unsplit, the "ce" would become
// part of it.
INSTANTIATE_TEST_SUITE_P(Cases, tRefusedTest,
                         testing::Values(tRefusedCase{"WrongPassword", "Alice", "wrong", 0, true, 4},
                                         tRefusedCase{"NoStartHex", "Alice", kPassword, 1, true, 1},
                                         tRefusedCase{"GrantNeverAnswered", "Alice", kPassword, 0, false, 1},
                                         tRefusedCase{"EmptyName", "", kPassword, 0, true, 6},
                                         tRefusedCase{"NameOver32Bytes", std::string(33, 'a'), kPassword, 0, true, 6},
                                         tRefusedCase{"NameWithAControlByte",
                                                      "Ali\x1f"
                                                      "ce",
                                                      kPassword, 0, true, 6}),
                         [](const testing::TestParamInfo<tRefusedCase>& info) {
                             return std::string(info.param.fName);
                         });

class tAICreationTest : public tCreationTest {
protected:
    // The ship server's stand-in makes one ship per entry asked, owned by the character.
    void MakeShipsOnRequest()
    {
        // Call this after Start, which sets fShip. The ships are stored before the response goes
        // out, so the server finds them when it reads the new characters' caches. A request that
        // does not read is left unanswered.
        fShip->AnswerWith(2,
                          [this](const nSwitch::tRequestWithResponse& request, const nServerTest::tReceived& received) {
                              tCreateShipsRequest asked;
                              if (!nServerTest::ReadRecord(received.fBytes, asked))
                                  return;
                              for (size_t i = 0; i < asked.GetParams().size(); ++i)
                                  fServer.GiveShip(asked.GetOwnerID(), 5);
                              tCreateShipsRequest::tCreateShipsResponse response;
                              response.SetResult(0);
                              request.Respond(response);
                          });
    }
    size_t CreatedEvents() const
    {
        // Counts the notifications of category 0 and event 9 since the start, so a test compares
        // two counts and not one with zero.
        size_t count = 0;
        for (const nServerTest::tReceived& received : fNotify->Received()) {
            tNotifyEvent event;
            if (nServerTest::ReadRecord(received.fBytes, event) && event.GetCategory() == 0 &&
                event.GetNotifyEvent() == 9)
                ++count;
        }
        return count;
    }
    // The cast is unchecked and relies on the character watchdog's relay being a tCharacterRelayS.
    // Valid only after Start.
    tCharacterRelayS& Relay() { return *static_cast<tCharacterRelayS*>(fWatchdog->GetRelay()); }
};

// Two Draketh of teams 1 and 2, the second of two ship entries; the draws are scripted:
// a name entry, then two letters.
TEST_F(tAICreationTest, TwoComputerCharactersAreMadeOnLineAtTheirHexesWithTheirShips)
{
    Start();
    MakeShipsOnRequest();
    // Three draws for each of the two characters. The index wraps, so a seventh draw would begin
    // again at the first value and not run off the end.
    std::vector<int32_t> draws = {0, 1, 2, 1, 3, 4};
    size_t next = 0;
    Relay().SetRandom([&] { return draws[next++ % draws.size()]; });
    // The ship count is set by hand to match the two entries, and the second character must end
    // with two ships in its cache.
    tStrength two({tShipStrength(3, 4, 100, 200), tShipStrength(6, 7, 300, 400)});
    two.fShipCount = 2;
    two.fHasShips = 1;
    const std::vector<tAICharacterParameters> parameters = {
        tAICharacterParameters(1, tHexPoint(4, 5), 3, 1500, tStrength({tShipStrength(2, 5, 50, 90)}), 1, 0, false,
                               false),
        tAICharacterParameters(1, tHexPoint(6, 7), 5, 1700, two, 2, 0, false, false)};
    // Counted before the request, so that only the events it causes are measured below.
    const size_t events = CreatedEvents();
    nServerTest::tFakeRelay& asker = fServer.Bench().Fake("AIAsker");
    // Injected as message 4 with a local origin, since the request comes from another server and
    // not from a player's client.
    fServer.Bench().InjectRecord(*Server(), 4, tCreateAICharactersRequest(asker.GetAddress(), 4, parameters),
                                 nSwitch::tOrigin::Local());
    fServer.Bench().WaitFor([&] { return asker.Count(4) == 1; }, "the answer");
    tCreateAICharactersRequest::tCreateAICharactersResponse answer;
    ASSERT_TRUE(nServerTest::ReadRecord(asker.Received().back().fBytes, answer));
    ASSERT_EQ(answer.GetCharacters().size(), 2U);
    std::vector<std::string> names;
    for (const tServCharacter& made : answer.GetCharacters()) {
        names.push_back(made.GetCharacterName());
        // The order of the characters in the answer is not relied on: slot 1 belongs to the first
        // parameters and the other slot to the second. The names are sorted below for the same
        // reason.
        const size_t at = made.GetMissionSlotIdx() == 1 ? 0 : 1;
        EXPECT_TRUE(made.IsAI());
        EXPECT_TRUE(made.IsLoggedOn());
        EXPECT_EQ(made.GetLocation(), parameters[at].GetStartHex());
        EXPECT_EQ(made.GetRank(), static_cast<int32_t>(parameters[at].GetRank()));
        EXPECT_EQ(made.GetRating(), parameters[at].GetRating());
        EXPECT_EQ(made.GetShipCache()->size(), at == 0 ? 1U : 2U);
    }
    std::sort(names.begin(), names.end());
    // Entry 0 % 2, then 'B' and 'C'; entry 1, then 'D' and 'E' (the second letter drawn first).
    EXPECT_EQ(names, (std::vector<std::string>{"C.B.Vask", "E.D.Ruun"}));
    // The events may arrive after the answer, so they are waited for. The pump that follows would
    // bring out a second answer.
    fServer.Bench().WaitFor([&] { return CreatedEvents() == events + 2; }, "two creation events");
    fServer.Bench().Pump();
    EXPECT_EQ(asker.Count(4), 1U);
    EXPECT_TRUE(fServer.NothingHeld());
}

TEST_F(tAICreationTest, AnEmptyRequestIsAnsweredAtOnceWithNoRecords)
{
    Start();
    nServerTest::tFakeRelay& asker = fServer.Bench().Fake("AIAsker");
    // Nothing is sent to this relay, so its count is that of an untouched one, and the ship
    // server's count must equal it at the end.
    const size_t asked = fServer.Bench().Fake("Unused").Count();
    fServer.Bench().InjectRecord(*Server(), 4, tCreateAICharactersRequest(asker.GetAddress(), 4, {}),
                                 nSwitch::tOrigin::Local());
    fServer.Bench().WaitFor([&] { return asker.Count(4) == 1; }, "the answer");
    tCreateAICharactersRequest::tCreateAICharactersResponse answer;
    ASSERT_TRUE(nServerTest::ReadRecord(asker.Received().back().fBytes, answer));
    EXPECT_TRUE(answer.GetCharacters().empty());
    EXPECT_EQ(fShip->Count(), asked);
    // Checked straight after the answer without waiting, unlike in the refusal test: an empty
    // request must leave no procedure running.
    EXPECT_EQ(Relay().ProcedureCount(), 0U);
}

}  // namespace
}  // namespace nDatabaseServerTest
