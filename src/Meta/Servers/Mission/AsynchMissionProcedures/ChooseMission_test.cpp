// The mission choice on the bench, over fakes of the database, the map, the character
// and ship servers and the clients of alice (the chooser, 7), bob (20) and mallory (30),
// with the heartbeat clock moved by the test: the whole road to the final play messages,
// the choices that end early, the time-outs, and forged choices and answers refused with
// nothing changed.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CreateAICharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/SetMustPlayRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexTerrainRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ChooseMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/GetPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/PushMatchedMission.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/TeamTest.h"
#include "missions/records/ScriptApi.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace nMissionTest {
namespace {

using namespace nStoredProcedureArguments;
using nServerTest::AnswerRequest;
using nServerTest::ReadRecord;
using tChoice = tChooseMissionRequest::tChooseMissionResponse;

constexpr uint32_t kAlice = 7;
constexpr uint32_t kBob = 20;
constexpr uint32_t kMallory = 30;
// Carol takes part only where fWithCarol is set, though her client is made in each Begin. The
// human ids stay below 100, so they cannot collide with the computers the character fake numbers
// from 100 up.
constexpr uint32_t kCarol = 21;
constexpr const char* kMissionRelayName = "MissionRelayNameC";

tServCharacter Human(uint32_t id, const std::string& logOn, int32_t empire)
{
    // The third argument is true here and false for the computers the fakes make. The flags then
    // put the character online and free.
    tServCharacter character = TeamCharacter(id, empire, true);
    character.SetWONLogon(logOn);
    character.SetFlags(tServCharacter::kLoggedOn | tServCharacter::kAvailable);
    return character;
}

// Fixture for one mission choice. A test sets the fields at the bottom, calls Begin, sends the
// choice with Choose, then moves the clock and reads what the fakes received. The fakes read those
// fields when a request reaches them, not when they are set up, so a field must have its value
// before the choice is sent.
class tChooseTest : public tMissionMatcherTest {
protected:
    // ownAlice: alice's client is the test's to take away (see TakeAliceAway).
    void Begin(const std::string& lines = "",
               nServerTest::tServerTestBench::ePool pool = nServerTest::tServerTestBench::kOneThread,
               bool ownAlice = false)
    {
        // Both profiles are written before Start, so the server finds them when it comes up. The
        // clock setting is what makes PlayTheTurn expect one message of code 3 at the clock relay.
        WriteProfile("Time.gf", "Time", "[Clock]\r\nTimeStopWhenInTactical = 1\r\n");
        // The tests advance the clock by exactly these waits: 1000 for a draft nobody answers,
        // 2000 for a play response that never comes. Change a value here and those steps must
        // change with it.
        WriteAndSelect("MissionMatching.gf", "MissionMatching",
                       "[SetupProtocol]\r\nResponseWait = 1000\r\nReadyWait = 2000\r\n" + lines);
        Start(
            {}, [this] { Fakes(); }, pool);
        WaitForPublication();
        // The one mission the controller knows. A profile is matched to it by name, so a profile
        // called Met_Gone ends the choice with "names no loaded mission".
        tMissionDescription mission;
        nScriptApi::SetInterfaceVersion(mission, kScriptInterfaceVersion);
        mission.fTitle = "Met_A";
        Relay().GetController()->AddMissionSpec(mission, 0);
        // Scripted in place of real random numbers, so a run does not depend on chance.
        Relay().GetController()->SetRandom(Scripted({}));
        // With ownAlice the client is a plain new object that TakeAliceAway has to delete; without
        // it the bench made the client and the test must not delete it.
        fAlice = ownAlice ? new nServerTest::tFakeClientRelay("alice", kMissionRelayName)
                          : &fBench->FakeClient("alice", kMissionRelayName);
        fBob = &fBench->FakeClient("bob", kMissionRelayName);
        fMallory = &fBench->FakeClient("mallory", kMissionRelayName);
        fCarolClient = &fBench->FakeClient("carol", kMissionRelayName);
    }

    // One profile: alice's primary team, bob's best-candidate team, an optional team for
    // a computer (chance 1.0).
    tPreparedMissions Prepared() const
    {
        // Built afresh for each request from the fixture's fields. The team slots are 0 for alice,
        // 1 for bob, 2 for the computer and, with carol, 3; the slot checks in the tests rest on
        // this numbering.
        tPreparedMissions prepared;
        prepared.SetCharacterID(nDatabase::tID(kAlice));
        prepared.SetX(4);
        prepared.SetY(5);
        tMissionProfile profile;
        profile.fInfo.fName = fProfileName;
        profile.fX = 4;
        profile.fY = 5;
        profile.fInfo.fTeamVector = {
            TeamOf(kTeamKindPrimary, 0, fPrimaryRelation),
            TeamOf(kTeamKindBestCandidate, 1, kTeamRelationEnemyOf, 0xFFFF, 0.0f, {{fBobScore, kBob}}),
            TeamOf(kTeamKindOptional, 2, fComputerRelation, 0xFFFF, 1.0f)};
        if (fWithCarol)
            profile.fInfo.fTeamVector.push_back(
                TeamOf(kTeamKindOptional, 3, kTeamRelationAllyOf, 0xFFFF, 0.0f, {{400, kCarol}}));
        // The copies are identical, so only the number of profiles matters: with fProfiles at 3
        // the valid indices are 0 to 2, and a choice of 5 is out of range.
        for (int i = 0; i < fProfiles; ++i)
            prepared.GetMissionProfiles().push_back(profile);
        prepared.SetHaveTriggeredMission(fTriggered);
        prepared.GetNearbyHumanIDs() = {nDatabase::tID(kAlice), nDatabase::tID(kBob)};
        // Carol has to appear here, in the team's candidates and in the database's answer of
        // humans, so the same flag governs the three places.
        if (fWithCarol)
            prepared.GetNearbyHumanIDs().emplace_back(kCarol);
        // As the match stored them, the player first.
        prepared.GetNearbyCharacters() = {Human(kAlice, "alice", 0), Human(kBob, "bob", 1)};
        return prepared;
    }

    // Sets up the servers the choice talks to. Each handler is tied to a message code, and the
    // same codes are what the tests count on each relay: 4 for making computers, 9 for the fetch
    // for update and 10 for the update at the character server, 53 for the prepared missions at
    // the database.
    void Fakes()
    {
        fCharacters = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kCharacter).GetBytes());
        fMap = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kMap).GetBytes());
        fShips = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kShip).GetBytes());
        AnswerRequest<tGetPreparedMissionRequest>(*fDatabase, 53, [this](const tGetPreparedMissionRequest&) {
            tGetPreparedMissionRequest::tGetPreparedMissionResponse response;
            response.GetPreparedMissions() = Prepared();
            return response;
        });
        AnswerRequest<tGetCharactersRequest>(*fDatabase, 18, [this](const tGetCharactersRequest&) {
            std::vector<tServCharacter> humans{Human(kAlice, "alice", 0), Human(kBob, "bob", 1)};
            if (fWithCarol)
                humans.push_back(Human(kCarol, "carol", 1));
            return tGetCharactersRequest::tGetCharactersResponse(humans);
        });
        // The request's content is not looked at: whatever hex is asked for, the answer is the
        // same single row of tension.
        fMap->AnswerWith(5, [](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            tMetaMapHexTerrainRequest::tResponse response;
            tPoliticalTensionMatrix::tPoliticalTensionVector row(0);
            row.GetEntries().emplace_back(1, 0, 0.9f);
            row.GetEntries().emplace_back(2, 0, 0.1f);
            response.GetTension().GetRows().push_back(row);
            request.Respond(response);
        });
        AnswerRequest<tGetClientCharacterRequest>(*fCharacters, 8, [](const tGetClientCharacterRequest& request) {
            std::vector<tClientCharacter> found;
            // One character for each id asked, in the order asked. The logon name is what ties a
            // character to a client, so alice's id sent from mallory's client does not match. Ids
            // other than 7 and 20 come back under mallory's logon.
            for (const nDatabase::tID& id : request.GetCharacterIDs()) {
                tClientCharacter character;
                character.SetID(id);
                character.SetLogonName(id.Get() == kAlice ? "alice" : id.Get() == kBob ? "bob" : "mallory");
                found.push_back(character);
            }
            return tGetClientCharacterRequest::tGetClientCharacterResponse(found);
        });
        AnswerRequest<tCreateAICharactersRequest>(*fCharacters, 4, [](const tCreateAICharactersRequest& request) {
            std::vector<tServCharacter> made;
            for (const tAICharacterParameters& parameters : request.GetParameters()) {
                // The id is derived from the slot: a computer for slot 2 becomes character 102.
                // The slot is also written into the character, so the answer can be matched to its
                // team without relying on order.
                tServCharacter computer = TeamCharacter(100 + parameters.GetMissionTeam(), 2, false);
                computer.SetMissionSlotIdx(static_cast<int32_t>(parameters.GetMissionTeam()));
                made.push_back(computer);
            }
            return tCreateAICharactersRequest::tCreateAICharactersResponse(made);
        });
        // Registered with the raw handler rather than AnswerRequest, because that helper answers
        // at once, and here the answer may have to wait until the test releases it.
        fCharacters->AnswerWith(9, [this](const nSwitch::tRequestWithResponse& asked, const tReceived& received) {
            tGetCharactersRequest request;
            if (!ReadRecord(received.fBytes, request))
                return;
            std::vector<tServCharacter> found;
            for (const nDatabase::tID& id : request.GetCharacterIDs())
                found.push_back(id.Get() == kAlice ? Human(kAlice, "alice", 0)
                                : id.Get() == kBob ? Human(kBob, "bob", 1)
                                                   : TeamCharacter(id.Get(), 2, false));
            // The handler may run on a pool thread while the test looks at the held answer, so
            // both sides take the lock.
            std::scoped_lock lock(fHeldMutex);
            // The closure captures the request and the characters by value, so it can still answer
            // after this handler has returned.
            fHeldFetch = [asked, found] { asked.Respond(tGetCharactersRequest::tGetCharactersResponse(found)); };
            // Not held, the answer goes out straight away. The exchange leaves fHeldFetch empty,
            // so the same answer cannot be given twice.
            if (!fHoldFetch)
                std::exchange(fHeldFetch, {})();
        });
        // Accepts an update without storing it. The tests judge the update by reading the request
        // the relay recorded, and a later fetch would still return the unchanged characters.
        AnswerRequest<tUpdateCharactersRequest>(*fCharacters, 10, [](const tUpdateCharactersRequest&) {
            return tUpdateCharactersRequest::tUpdateCharactersResponse();
        });
        AnswerRequest<tGetShipsRequest>(*fShips, 3, [](const tGetShipsRequest& request) {
            tGetShipsRequest::tGetShipsResponse response;
            for (const nDatabase::tID& id : request.GetShipIDs()) {
                tShip ship;
                ship.SetID(id);
                // A ship's owner is read off its id by integer division: ship 70 belongs to
                // character 7 and ship 200 to character 20. Ship ids in these tests must keep to
                // ten times the owner's.
                ship.SetOwner(nDatabase::tID(id.Get() / 10));
                response.GetShips().push_back(ship);
            }
            return response;
        });
    }

    // Sender and character are separate arguments so that a test can send a choice for somebody
    // else's character, as mallory does for alice. The Pump lets the server start on it before the
    // test goes on.
    void Choose(const nServerTest::tFakeClientRelay& from, uint32_t character, int32_t index, bool accepted)
    {
        from.SendRecord(*Server(), 3, tChoice(index, nDatabase::tID(character), accepted));
        fBench->Pump();
    }
    // Alice's client goes, as when her node's link closes.
    void TakeAliceAway()
    {
        // Deleted here only when RequestDelete returns true; on false this code leaves the object
        // alone. Valid only after Begin with ownAlice, since otherwise the client is not the
        // test's to delete.
        if (fAlice->RequestDelete(nullptr))
            delete fAlice;
        fAlice = nullptr;
    }
    void WaitForEnd()
    {
        // The count reaching zero shows that the slot is free, not that the last log lines and
        // messages are out. A test that needs those waits for them separately.
        fBench->WaitFor([this] { return Relay().ProcedureCount() == 0; }, "the choice's end");
    }

    template <class tRecord>
    std::vector<tRecord> Records(const tFakeRelay& fake, uint16_t code) const
    {
        // The code is the low 16 bits of the message id; the upper bits are masked off before
        // comparing. A record that cannot be read fails the test but is still added, so the size
        // equals the number of messages of that code.
        std::vector<tRecord> records;
        for (const tReceived& received : fake.Received())
            if ((received.fMessageID & 0xFFFF) == code) {
                tRecord record;
                EXPECT_TRUE(ReadRecord(received.fBytes, record));
                records.push_back(record);
            }
        return records;
    }
    // The return address and message id of the last message of the code to the client.
    std::pair<tRefPtr<nSwitch::tAddress>, uint32_t> ReturnOf(const tFakeRelay& client, uint16_t code) const
    {
        for (const tReceived& received : client.Received())
            if ((received.fMessageID & 0xFFFF) == code) {
                // Read as the base request, which is enough to get the return address and id
                // whatever the full message is. The loop stops at its first match; the callers ask
                // once they have seen a count of one.
                nSwitch::tRequestWithResponse request;
                EXPECT_TRUE(ReadRecord(received.fBytes, request));
                return {request.GetReturnAddress(), request.GetReturnMessageID()};
            }
        // The empty pair returned here holds a null address, which is why some callers assert that
        // the address is valid before sending to it.
        ADD_FAILURE() << "nothing of code " << code;
        return {};
    }
    // Searches the whole log so far, so a text written earlier in the test also counts. A negative
    // check therefore covers everything up to that moment.
    bool Logged(const std::string& text) const { return fLog.Messages().find(text) != std::string::npos; }
    void PlayTheTurn(nServerTest::tServerTestBench::ePool pool);

    // Held, the fetch for update is answered only by the test.
    bool fHoldFetch = false;
    // Guards fHeldFetch between the handler and the test; fHoldFetch is set before the choice is
    // sent.
    std::mutex fHeldMutex;
    std::function<void()> fHeldFetch;
    int fProfiles = 1;
    std::string fProfileName = "Met_A";
    bool fWithCarol = false;
    bool fTriggered = false;
    // Bob's weight as a candidate for slot 1. At 0 he is not drafted at all, and the choice goes
    // on without sending mission lists.
    int32_t fBobScore = 500;
    uint32_t fPrimaryRelation = kTeamRelationOwnEmpire;
    uint32_t fComputerRelation = kTeamRelationAllyOf;
    tFakeRelay* fCharacters = nullptr;
    tFakeRelay* fMap = nullptr;
    tFakeRelay* fShips = nullptr;
    nServerTest::tFakeClientRelay* fAlice = nullptr;
    nServerTest::tFakeClientRelay* fBob = nullptr;
    nServerTest::tFakeClientRelay* fMallory = nullptr;
    nServerTest::tFakeClientRelay* fCarolClient = nullptr;
};

// The whole turn, on a pool of one thread or of as many as it takes.
void tChooseTest::PlayTheTurn(nServerTest::tServerTestBench::ePool pool)
{
    Begin("", pool);
    Choose(*fAlice, kAlice, 0, true);
    fBench->WaitFor([this] { return fBob->Count(4) == 1; }, "bob's draft");
    const auto offers = Records<tChooseMissionRequest>(*fBob, 4);
    ASSERT_EQ(offers.size(), 1U);
    EXPECT_TRUE(offers[0].GetDrafted());
    // The wait offered to bob is the ResponseWait that Begin wrote into the profile, passed on to
    // the client.
    EXPECT_EQ(offers[0].GetResponseWait(), 1000U);
    // Mallory may not answer for bob; bob's answer counts once.
    const auto [draftAt, draftID] = ReturnOf(*fBob, 4);
    ASSERT_TRUE(draftAt.IsValid());
    const size_t refusals = Refusals();
    // The address, the message id and the character are all right; only the sender is wrong. The
    // refusal must come from checking who sent the answer.
    fMallory->SendRecord(*draftAt, draftID, tChoice(0, nDatabase::tID(kBob), true));
    fBench->WaitFor([&] { return Refusals() == refusals + 1; }, "the refusal of mallory's answer");
    // No computers have been asked for, so the refused answer did not settle the draft. Had it
    // counted as bob's, the choice would have moved on to filling the teams.
    EXPECT_EQ(fCharacters->Count(4), 0U);
    fBob->SendRecord(*draftAt, draftID, tChoice(0, nDatabase::tID(kBob), true));
    // The host and the other players get the matched mission under different codes: 2 for alice, 3
    // for bob.
    fBench->WaitFor([this] { return fAlice->Count(2) == 1 && fBob->Count(3) == 1; }, "the matched missions");
    EXPECT_EQ(fCharacters->Count(4), 1U);

    const auto hosted = Records<tPushMatchedMission>(*fAlice, 2);
    ASSERT_EQ(hosted.size(), 1U);
    // Three teams but two humans: alice in slot 0, bob in slot 1, and a computer in slot 2.
    EXPECT_EQ(hosted[0].GetMatchedMission().fPlayingTeams.size(), 3U);
    EXPECT_EQ(hosted[0].GetMatchedMission().fHumanPlayers, 2);
    EXPECT_EQ(Records<tPushMatchedMission>(*fBob, 3).size(), 1U);

    const auto updates = Records<tUpdateCharactersRequest>(*fCharacters, 10);
    ASSERT_EQ(updates.size(), 1U);
    for (const nDatabase::tDatabaseObjectUpdate& update : updates[0].GetUpdates()) {
        // Each update is applied to a blank character, so the values checked are those the update
        // itself carries.
        tServCharacter stored;
        update.CopyTo(&stored);
        EXPECT_EQ(stored.GetBattlesPlayed(), 1U);
        // Masking both flags checks that exactly one is set: alice hosts and is not marked as in a
        // mission, while everyone else is the reverse.
        EXPECT_EQ(stored.GetFlags() & (tServCharacter::kInMission | tServCharacter::kHostingMission),
                  stored.GetID().Get() == kAlice ? tServCharacter::kHostingMission : tServCharacter::kInMission);
    }

    // Bob reports ready first, then alice; alice's second report is refused.
    const auto [readyAt, readyID] = ReturnOf(*fAlice, 2);
    // 77 and 88 are reply ids picked by the test. The final play message comes back under the id
    // its player gave, which lets the test count each player's message apart.
    fBob->SendRecord(*readyAt, readyID,
                     tPushMatchedMission::tResponse(fBob->GetAddress(), 77, true, nDatabase::tID(kBob)));
    // Bob's report has to be taken in before alice's is sent, because the order of the reports
    // decides who gets the final message first.
    fBench->WaitFor([this] { return Logged("Received play response from human 20"); }, "bob's report");
    fAlice->SendRecord(*readyAt, readyID,
                       tPushMatchedMission::tResponse(fAlice->GetAddress(), 88, true, nDatabase::tID(kAlice)));
    fBench->WaitFor([this] { return fBob->Count(77) == 1; }, "bob's final play message");
    EXPECT_EQ(fAlice->Count(88), 0U);
    // One millisecond short of the four seconds between final messages. The Pump gives anything
    // already due the chance to run, so a count of zero means the message is really not due; the
    // single millisecond after it brings the total to 4000.
    fBench->Clock().Advance(3999);
    fBench->Pump();
    EXPECT_EQ(fAlice->Count(88), 0U);
    fBench->Clock().Advance(1);
    fBench->WaitFor([this] { return fAlice->Count(88) == 1; }, "alice's final play message");
    // The slot is free before the procedure's end has run (on a pool's thread, while the
    // test reads the count): the end's log line and its clearing are what it waits for.
    fBench->WaitFor(
        [this] { return Relay().ProcedureCount() == 0 && Logged("Finished CM") && fDatabase->Count(54) >= 1; },
        "the choice's end");
    EXPECT_GE(fDatabase->Count(28), 2U);
    EXPECT_EQ(fDatabase->Count(54), 1U);
    EXPECT_TRUE(Logged("Starting battle at hex(4,5)"));
    EXPECT_TRUE(Logged("Finished CM"));
    // TimeStopWhenInTactical: the clock is stopped for the battle.
    EXPECT_EQ(fClock->Count(3), 1U);
}

TEST_F(tChooseTest, AliceChoosesBobAcceptsAComputerFillsAndBothPlayFourSecondsApart)
{
    PlayTheTurn(nServerTest::tServerTestBench::kOneThread);
}

TEST_F(tChooseTest, TheSameTurnPassesOnAnUnlimitedPool)
{
    PlayTheTurn(nServerTest::tServerTestBench::kUnlimited);
}

// A mission's team relations as a script may give them: the primary team without one is
// the player's own; any other code outside the seven is an Error line. The turn is
// played either way, and the team assignment reports no failed validation.
struct tRelationCase {
    // Becomes part of the test's name, so it may hold only letters and digits, without spaces.
    const char* fName;
    uint32_t fPrimary;
    uint32_t fComputer;
    bool fErrorLine;
};

// Adds only the parameter. The relation fields are set before PlayTheTurn, whose Begin and Choose
// then use them.
class tChooseRelationTest : public tChooseTest, public testing::WithParamInterface<tRelationCase> {};

TEST_P(tChooseRelationTest, TheTurnIsPlayedAndAnUnknownRelationIsAnErrorLine)
{
    fPrimaryRelation = GetParam().fPrimary;
    fComputerRelation = GetParam().fComputer;
    PlayTheTurn(nServerTest::tServerTestBench::kOneThread);
    EXPECT_FALSE(Logged("TaskAssignTeams.cpp"));
    EXPECT_EQ(Logged("which is no team relation"), GetParam().fErrorLine);
}

// The same code 0 is tried in two places: on the primary team it is accepted silently, on the
// computer's team it gives the Error line. 0x80000 is not a known relation, so even the primary
// team reports it.
INSTANTIATE_TEST_SUITE_P(
    Cases, tChooseRelationTest,
    testing::Values(tRelationCase{"APrimaryTeamWithoutRelation", 0, kTeamRelationAllyOf, false},
                    tRelationCase{"APrimaryTeamWithAnUnknownRelation", 0x80000, kTeamRelationAllyOf, true},
                    tRelationCase{"AComputerTeamWithoutRelation", kTeamRelationOwnEmpire, 0, true}),
    [](const testing::TestParamInfo<tRelationCase>& info) { return std::string(info.param.fName); });

TEST_F(tChooseTest, ChoicesThatEndEarlyClearTheSetting)
{
    // One row per early end: what alice sends, the log line expected, how many messages of code 28
    // reach the database and how many of code 5 reach alice.
    struct tCase {
        const char* fName;
        int32_t fIndex;
        bool fAccepted;
        const char* fLogged;
        size_t fMustPlay;
        size_t fClearedOffers;
        // The default keeps the loaded mission for the rows that do not name one; only the last
        // row overrides it.
        const char* fProfile = "Met_A";
    };
    const tCase cases[] = {
        {"busy", -2, true, "is ignoring mission (already in draft or just chose a mission)", 0, 0},
        {"none chosen", -7, true, "Has chosen no mission", 1, 0},
        {"declined", 0, false, "Forfeit character 7", 1, 1},
        {"a mission not loaded", 0, true, "a mission profile names no loaded mission", 0, 1, "Met_Gone"},
    };
    for (const tCase& c : cases) {
        // Names the row in a failure message, since the checks below are shared by all of them.
        SCOPED_TRACE(c.fName);
        fProfileName = c.fProfile;
        Begin();
        Choose(*fAlice, kAlice, c.fIndex, c.fAccepted);
        WaitForEnd();
        fBench->WaitFor([this] { return fDatabase->Count(37) == 1; }, "the setting's clearing");
        EXPECT_TRUE(Logged(c.fLogged));
        EXPECT_EQ(fDatabase->Count(28), c.fMustPlay);
        EXPECT_EQ(fAlice->Count(5), c.fClearedOffers);
        EXPECT_EQ(fBob->Count(4), 0U);
        // Each row runs on a bench of its own, so the exact counts start from zero again. The
        // watchdog is shut down and released before the bench goes, and the next Begin builds
        // anew.
        fWatchdog->Shutdown();
        fWatchdog.reset();
        fBench.reset();
    }
}

TEST_F(tChooseTest, AnIndexPastTheProfilesIsCorrectedToTheFirst)
{
    // Three profiles make 2 the highest index, so 5 is corrected to 0. Bob's score of 0 leaves
    // nobody to draft, and the computers are asked for without any clock movement.
    fProfiles = 3;
    fBobScore = 0;
    Begin();
    Choose(*fAlice, kAlice, 5, true);
    fBench->WaitFor([this] { return fCharacters->Count(4) == 1; }, "the computer characters");
    EXPECT_TRUE(Logged("Has chosen mission #5 but maximum choice is 2 (corrected to #0)"));
    EXPECT_TRUE(Logged("No other humans, so will skip sending mission lists"));
    EXPECT_EQ(fBob->Count(4), 0U);
}

TEST_F(tChooseTest, ASilentDraftIsForfeitedAndNoReadyHumanMeansNoBattle)
{
    Begin();
    Choose(*fAlice, kAlice, 0, true);
    fBench->WaitFor([this] { return fBob->Count(4) == 1; }, "bob's draft");
    // Exactly the ResponseWait. Bob has said nothing, so his draft lapses: he gets a message of
    // code 5 and never the matched mission, while alice is still sent hers.
    fBench->Clock().Advance(1000);
    fBench->WaitFor([this] { return fAlice->Count(2) == 1; }, "alice's matched mission");
    EXPECT_TRUE(Logged("Human 20 refused to reply"));
    EXPECT_EQ(fBob->Count(3), 0U);
    EXPECT_EQ(fBob->Count(5), 1U);
    // Exactly the ReadyWait. Alice never sends a play response either, so no human is ready and
    // the choice ends without a battle.
    fBench->Clock().Advance(2000);
    WaitForEnd();
    EXPECT_TRUE(Logged("Timed out waiting on play responses"));
    EXPECT_FALSE(Logged("Starting battle"));
}

TEST_F(tChooseTest, ABusyAndASilentDraftBothLeaveTheirSlotsToComputers)
{
    fWithCarol = true;
    Begin();
    Choose(*fAlice, kAlice, 0, true);
    fBench->WaitFor([this] { return fBob->Count(4) == 1 && fCarolClient->Count(4) == 1; }, "both drafts");
    const auto [draftAt, draftID] = ReturnOf(*fBob, 4);
    // Index -2 is the answer of a client that is already busy. It settles bob's draft at once,
    // without waiting for the clock.
    fBob->SendRecord(*draftAt, draftID, tChoice(-2, nDatabase::tID(kBob), false));
    fBench->WaitFor([this] { return Logged("Human 20 was being drafted by someone else"); }, "bob's answer");
    // Carol's answer is still outstanding, so the computers must not be asked for yet; they are
    // made once for all the open slots.
    EXPECT_EQ(fCharacters->Count(4), 0U);
    fBench->Clock().Advance(1000);
    fBench->WaitFor([this] { return fAlice->Count(2) == 1; }, "alice's matched mission");
    EXPECT_TRUE(Logged("Human 21 refused to reply"));
    const auto created = Records<tCreateAICharactersRequest>(*fCharacters, 4);
    ASSERT_EQ(created.size(), 1U);
    std::vector<uint32_t> slots;
    for (const tAICharacterParameters& parameters : created[0].GetParameters())
        slots.push_back(parameters.GetMissionTeam());
    // Sorted because the order of the parameters is not part of what is tested. Slot 1 was bob's,
    // 3 was carol's and 2 was meant for a computer from the start.
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(Records<tPushMatchedMission>(*fAlice, 2).at(0).GetMatchedMission().fHumanPlayers, 1);
    // Carol, silent, is forfeited and her offer cleared; bob, busy elsewhere, is neither.
    EXPECT_EQ(fCarolClient->Count(5), 1U);
    EXPECT_TRUE(Logged("Forfeit character 21"));
    EXPECT_FALSE(Logged("Forfeit character 20"));
    EXPECT_EQ(fBob->Count(3), 0U);
    EXPECT_EQ(fCarolClient->Count(3), 0U);
}

// Bob and carol drafted and accepting: the three humans get the final play message at 0,
// 4 and 8 s on the bench clock in the order of their play responses. Carol's response
// coming by another link than the one her reply address is on counts for nobody. The
// mission was triggered: the host alone is marked as having played it.
TEST_F(tChooseTest, ThreeReadyHumansGetTheFinalMessageFourSecondsApartInTheirOrder)
{
    fWithCarol = true;
    fTriggered = true;
    Begin();
    Choose(*fAlice, kAlice, 0, true);
    fBench->WaitFor([this] { return fBob->Count(4) == 1 && fCarolClient->Count(4) == 1; }, "both drafts");
    // Each answers at the return address of their own draft, with their own character id.
    for (const auto& [drafted, id] : {std::pair{fBob, kBob}, std::pair{fCarolClient, kCarol}}) {
        const auto [draftAt, draftID] = ReturnOf(*drafted, 4);
        drafted->SendRecord(*draftAt, draftID, tChoice(0, nDatabase::tID(id), true));
    }
    fBench->WaitFor([this] { return fAlice->Count(2) == 1 && fBob->Count(3) == 1 && fCarolClient->Count(3) == 1; },
                    "the matched missions");
    EXPECT_EQ(Records<tPushMatchedMission>(*fAlice, 2).at(0).GetMatchedMission().fHumanPlayers, 3);
    const auto updates = Records<tUpdateCharactersRequest>(*fCharacters, 10);
    ASSERT_EQ(updates.size(), 1U);
    for (const nDatabase::tDatabaseObjectUpdate& update : updates[0].GetUpdates()) {
        tServCharacter stored;
        update.CopyTo(&stored);
        // True for alice and false for the rest, so a mark on a drafted player would fail here as
        // well.
        EXPECT_EQ(stored.HasPlayedTriggerMission(), stored.GetID().Get() == kAlice) << stored.GetID().Get();
    }

    const auto [readyAt, readyID] = ReturnOf(*fAlice, 2);
    const size_t refusals = Refusals();
    // Any id other than this switch's own will do; the offset only makes it different.
    const int32_t otherLink = nSwitch::tSwitch::Instance()->GetSwitchID() + 7;
    // Carries carol's name, character and reply address, so the link is the only thing wrong with
    // it.
    fBench->InjectRecord(*readyAt, readyID,
                         tPushMatchedMission::tResponse(fCarolClient->GetAddress(), 66, true, nDatabase::tID(kCarol)),
                         nSwitch::tOrigin::Client(otherLink, "carol"));
    fBench->WaitFor([&] { return Refusals() > refusals; }, "the refusal of the response by another link");
    EXPECT_TRUE(Logged("refused: replies on another switch"));
    EXPECT_FALSE(Logged("Received play response from human 21"));
    const std::vector<std::tuple<nServerTest::tFakeClientRelay*, uint32_t, uint32_t>> order{
        {fCarolClient, kCarol, 66}, {fAlice, kAlice, 88}, {fBob, kBob, 77}};
    // Waiting for each log line before sending the next response fixes the order: carol, alice,
    // bob.
    for (const auto& [client, id, replyID] : order) {
        client->SendRecord(*readyAt, readyID,
                           tPushMatchedMission::tResponse(client->GetAddress(), replyID, true, nDatabase::tID(id)));
        fBench->WaitFor([&] { return Logged("Received play response from human " + std::to_string(id)); },
                        "the play response");
    }
    fBench->WaitFor([this] { return fCarolClient->Count(66) == 1; }, "carol's final play message");
    // Carol's message has already gone out at 0. Each pass moves the clock by 3999 and then 1, so
    // alice's is due at 4000 and bob's at 8000, neither a millisecond earlier.
    for (const auto& [client, replyID] : {std::pair{fAlice, 88u}, std::pair{fBob, 77u}}) {
        fBench->Clock().Advance(3999);
        fBench->Pump();
        EXPECT_EQ(client->Count(static_cast<uint16_t>(replyID)), 0U);
        fBench->Clock().Advance(1);
        fBench->WaitFor([&] { return client->Count(static_cast<uint16_t>(replyID)) == 1; }, "the next final message");
    }
    WaitForEnd();
    // The reply ids are not crossed: no player is sent a message under another's id.
    EXPECT_EQ(fBob->Count(88), 0U);
    EXPECT_EQ(fAlice->Count(77), 0U);
}

TEST_F(tChooseTest, TheChoosersDisconnectEndsTheChoiceAndClearsTheDraftedOffers)
{
    Begin("", nServerTest::tServerTestBench::kOneThread, true);
    Choose(*fAlice, kAlice, 0, true);
    fBench->WaitFor([this] { return fBob->Count(4) == 1; }, "bob's draft");
    TakeAliceAway();
    WaitForEnd();
    EXPECT_TRUE(Logged("Has disconnected -> Ending..."));
    EXPECT_EQ(fBob->Count(5), 1U);
    fBench->WaitFor([this] { return fDatabase->Count(54) == 1; }, "the setting's clearing");
    EXPECT_EQ(fCharacters->Count(4), 0U);
    EXPECT_FALSE(Logged("Starting battle"));
}

// Leaving while the characters are locked for the update: the choice stores them back
// first and only then ends.
TEST_F(tChooseTest, TheChoosersDisconnectWhileTheCharactersAreHeldWaitsForTheirUpdate)
{
    Begin("", nServerTest::tServerTestBench::kOneThread, true);
    // Set after Begin but before the choice, so no fetch can have been answered yet.
    fHoldFetch = true;
    Choose(*fAlice, kAlice, 0, true);
    fBench->WaitFor([this] { return fBob->Count(4) == 1; }, "bob's draft");
    const auto [draftAt, draftID] = ReturnOf(*fBob, 4);
    ASSERT_TRUE(draftAt.IsValid());
    fBob->SendRecord(*draftAt, draftID, tChoice(0, nDatabase::tID(kBob), true));
    fBench->WaitFor([this] { return fCharacters->Count(9) == 1; }, "the fetch for update");
    TakeAliceAway();
    fBench->Pump();
    // Alice is gone and the clock has nothing to do with it: the procedure stays alive because the
    // characters it asked for have not come back.
    EXPECT_EQ(Relay().ProcedureCount(), 1U);
    EXPECT_FALSE(Logged("Has disconnected -> Ending..."));
    {
        // Releases the fetch under the same lock the handler takes. The assertion catches the case
        // where the handler has stored no answer.
        std::scoped_lock lock(fHeldMutex);
        ASSERT_TRUE(fHeldFetch);
        std::exchange(fHeldFetch, {})();
    }
    WaitForEnd();
    // The update went out although the chooser had left; ending without it would have left the
    // fetched characters locked.
    EXPECT_EQ(fCharacters->Count(10), 1U);
    EXPECT_TRUE(Logged("Has disconnected -> Ending..."));
    EXPECT_EQ(fBob->Count(3), 0U);
    EXPECT_FALSE(Logged("Starting battle"));
}

TEST_F(tChooseTest, AForgedChoiceIsRefusedBeforeAnythingIsAsked)
{
    Begin();
    const size_t refusals = Refusals();
    // Mallory's client sends a choice in alice's name.
    Choose(*fMallory, kAlice, 0, true);
    WaitForEnd();
    EXPECT_EQ(Refusals(), refusals + 1);
    // The one lookup made is the one that tells whose character it is. The prepared missions are
    // never read and nothing is written, so alice's own choice is left as it was.
    EXPECT_EQ(fCharacters->Count(8), 1U);
    EXPECT_EQ(fDatabase->Count(53), 0U);
    EXPECT_EQ(fDatabase->Count(54), 0U);
    EXPECT_EQ(fDatabase->Count(28), 0U);
    EXPECT_EQ(fAlice->Count(), 0U);
}

}  // namespace
}  // namespace nMissionTest
