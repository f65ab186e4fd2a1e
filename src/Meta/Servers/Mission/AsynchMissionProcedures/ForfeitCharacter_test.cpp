// The forfeit and the clearing on the bench, over fakes of the character server, the
// database, the score server and the news server: the report and the news of a forfeit
// from the mission choice and from a client, every failure ending with nothing held and
// nothing reported, a forger's forfeit refused before anything is fetched, and the two
// one-way database requests of a clearing.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/ClearPreparedMissionsIDRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/KillPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/UpdateShipsRequest.h"
#include "Meta/Servers/Mission/testing/MissionMatcherTest.h"
#include "Meta/Servers/testing/UnreadableRequests.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nMissionTest {
namespace {

using namespace nStoredProcedureArguments;
using nServerTest::AnswerRequest;
using nServerTest::RecordsOf;

constexpr uint32_t kAsh = 7;
constexpr const char* kMissionRelayName = "MissionRelayNameC";

// The one character the fakes know, owned by the logon alice. It starts logged on and in a
// mission, so a test can see the mission flag give way to the hosting flag while the logged-on
// flag stays. Its location (3, 4) differs from the hexes the tests send, (5, 6) and (9, 9), so a
// reported hex shows where it came from.
tServCharacter Ash()
{
    tServCharacter character;
    character.SetID(nDatabase::tID(kAsh));
    character.SetWONLogon("alice");
    character.SetCharacterName("Ash");
    character.SetLocation(tHexPoint(3, 4));
    character.SetFlags(tServCharacter::kLoggedOn | tServCharacter::kInMission);
    for (uint32_t ship : {70u, 71u}) {
        tServCharacter::tShipCache cache;
        cache.SetID(nDatabase::tID(ship));
        character.GetShipCache()->push_back(cache);
    }
    return character;
}

// Where a fake answers other than with success and the record asked for.
enum eFault {
    // Two kinds of fault. Those ending in Fails answer with result 2 in place of 0; kNoCharacter,
    // kNoUpdatedID and kNoUpdatedCharacter answer with result 0 but leave data out. Together they
    // reach both the result checks and the checks for empty answers.
    kNoFault,
    kCharacterQueryFails,
    kNoCharacter,
    kCharacterUpdateFails,
    kNoUpdatedID,
    kNoUpdatedCharacter,
    kShipQueryFails,
    kShipUpdateFails,
};

// Runs the matcher against fake servers that answer each step of a forfeit and keep the requests
// they were sent, so a test injects one event and then reads what reached each server. fFault
// picks the one step that goes wrong.
class tForfeitTest : public tMissionMatcherTest {
protected:
    void Begin(const std::string& forfeitSettings = "")
    {
        // The settings have to be written before Start brings the server up. With an empty
        // argument the section holds no entries, so the defaults apply.
        WriteAndSelect("MissionMatching.gf", "MissionMatching", "[ForfeitModifiers]\r\n" + forfeitSettings);
        Start({}, [this] { Fakes(); });
        WaitForPublication();
    }

    void Fakes()
    {
        fCharacters = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kCharacter).GetBytes());
        fScore = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kDataValidator).GetBytes());
        fNews = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kNews).GetBytes());
        // Only Ash is found, with the logon alice. This answer decides the own-character check: a
        // forfeit of Ash from alice passes, and one from mallory does not.
        AnswerRequest<tGetClientCharacterRequest>(*fCharacters, 8, [](const tGetClientCharacterRequest& request) {
            std::vector<tClientCharacter> found;
            for (const nDatabase::tID& id : request.GetCharacterIDs())
                if (id.Get() == kAsh) {
                    tClientCharacter character;
                    character.SetID(id);
                    character.SetLogonName("alice");
                    found.push_back(character);
                }
            return tGetClientCharacterRequest::tGetClientCharacterResponse(found);
        });
        AnswerRequest<tGetCharactersRequest>(
            *fCharacters, 9,
            [this](const tGetCharactersRequest&) {
                tGetCharactersRequest::tGetCharactersResponse response;
                // With kCharacterQueryFails the record is still present next to result 2, so the
                // procedure must go by the result and not by the presence of a character.
                if (fFault != kNoCharacter)
                    response.SetCharacters({Ash()});
                return response;
            },
            [this] { return fFault == kCharacterQueryFails ? 2u : 0u; });
        // The answer is built from the update itself, so the procedure gets back the character it
        // stored, ship cache included. That is how the ship IDs 70 and 71 reach the ship query.
        AnswerRequest<tUpdateCharactersRequest>(
            *fCharacters, 10,
            [this](const tUpdateCharactersRequest& request) {
                tUpdateCharactersRequest::tUpdateCharactersResponse response;
                std::vector<tServCharacter> characters;
                for (const nDatabase::tDatabaseObjectUpdate& update : request.GetUpdates()) {
                    tServCharacter character;
                    update.CopyTo(&character);
                    // The ID and the record are left out by separate faults, because the procedure
                    // tests for them one after the other and logs a different text for each.
                    if (fFault != kNoUpdatedID)
                        response.GetCharacterIDs().push_back(character.GetID());
                    characters.push_back(character);
                }
                if (fFault != kNoUpdatedCharacter)
                    response.SetCharacters(characters);
                return response;
            },
            [this] { return fFault == kCharacterUpdateFails ? 2u : 0u; });
        // One ship is returned for each ID asked for, even when the result is 2. This gives the
        // procedure ships to write back after a failed query.
        AnswerRequest<tGetShipsRequest>(
            *fDatabase, 6,
            [](const tGetShipsRequest& request) {
                tGetShipsRequest::tGetShipsResponse response;
                for (const nDatabase::tID& id : request.GetShipIDs()) {
                    tShip ship;
                    ship.SetID(id);
                    ship.SetClassType(3);
                    response.GetShips().push_back(ship);
                }
                return response;
            },
            [this] { return fFault == kShipQueryFails ? 2u : 0u; });
        // Returns the ships that were written, which the procedure then puts into its report.
        AnswerRequest<tUpdateShipsRequest>(
            *fDatabase, 7,
            [](const tUpdateShipsRequest& request) {
                tUpdateShipsRequest::tUpdateShipsResponse response(request);
                for (const nDatabase::tDatabaseObjectUpdate& update : request.GetUpdates()) {
                    tShip ship;
                    update.CopyTo(&ship);
                    response.GetShips().push_back(ship);
                }
                return response;
            },
            [this] { return fFault == kShipUpdateFails ? 2u : 0u; });
        // Two clients that differ only in logon, so a refusal of mallory can come only from who is
        // asking.
        fAlice = &fBench->FakeClient("alice", kMissionRelayName);
        fMallory = &fBench->FakeClient("mallory", kMissionRelayName);
    }

    // Delivers a forfeit of Ash as if sent by the given origin and waits until no procedure is
    // left. The wait fits success, failure and refusal alike, since each of them ends the
    // procedure.
    void ForfeitFrom(const nSwitch::tOrigin& origin, int32_t column, int32_t row)
    {
        fBench->InjectRecord(*Server(), 4, tForfeitEvent(nDatabase::tID(kAsh), column, row), origin);
        fBench->WaitFor([this] { return Relay().ProcedureCount() == 0; }, "the forfeit's end");
    }

    std::vector<tReadyToPlayRequest::tResponse> Reports() const
    {
        return RecordsOf<tReadyToPlayRequest::tResponse>(*fScore, 2);
    }

    // The fakes read this when a request arrives, so it must be set before the forfeit is
    // injected.
    eFault fFault = kNoFault;
    // These pointers refer to objects of the current bench. Each Begin sets them anew through
    // Fakes, and they must not be used once fBench is reset.
    tFakeRelay* fCharacters = nullptr;
    tFakeRelay* fScore = nullptr;
    tFakeRelay* fNews = nullptr;
    nServerTest::tFakeClientRelay* fAlice = nullptr;
    nServerTest::tFakeClientRelay* fMallory = nullptr;
};

// Follows one forfeit through every server it touches, first from the mission choice and then from
// a client, and checks each request in the order the procedure sends them.
TEST_F(tForfeitTest, ReportsAHostedMissionAtTheRightHexAndTellsEveryone)
{
    struct tCase {
        const char* fName;
        bool fFromClient;
        const char* fSettings;
        tHexPoint fHex;
        int32_t fPrestige;
    };
    // The hex is the expected one: a server's (5, 6) is kept, while the client's (9, 9) must come
    // out as the location (3, 4). The last case sets both modifiers, to show that the values come
    // from the settings.
    const tCase cases[] = {
        {"choice, defaults", false, "", tHexPoint(5, 6), -100},
        {"client, defaults", true, "", tHexPoint(3, 4), -100},
        {"choice, no prestige", false, "ForfeitModifyRegularPrestige = 0\r\nForfeitModifyVictoryLevel = 2\r\n",
         tHexPoint(5, 6), 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fName);
        Begin(c.fSettings);
        // A client's own hex is never believed: the character's location is taken.
        ForfeitFrom(c.fFromClient ? fAlice->Origin() : nSwitch::tOrigin::Server(3), c.fFromClient ? 9 : 5,
                    c.fFromClient ? 9 : 6);
        // The lookup of the character's owner is made for a client only; a server's forfeit goes
        // straight to the fetch.
        EXPECT_EQ(fCharacters->Count(8), c.fFromClient ? 1U : 0U);

        const auto updates = RecordsOf<tUpdateCharactersRequest>(*fCharacters, 10);
        ASSERT_EQ(updates.size(), 1U);
        ASSERT_EQ(updates[0].GetUpdates().size(), 1U);
        tServCharacter stored;
        updates[0].GetUpdates()[0].CopyTo(&stored);
        // Of the three flags in the mask only hosting may remain: Ash came in with the in-mission
        // flag, which must be gone.
        EXPECT_EQ(stored.GetFlags() &
                      (tServCharacter::kAvailable | tServCharacter::kInMission | tServCharacter::kHostingMission),
                  tServCharacter::kHostingMission);
        // The logged-on flag lies outside the mask above and must outlast the change of state.
        EXPECT_TRUE(stored.IsLoggedOn());

        const auto shipQueries = RecordsOf<tGetShipsRequest>(*fDatabase, 6);
        ASSERT_EQ(shipQueries.size(), 1U);
        EXPECT_EQ(shipQueries[0].GetShipIDs(), (std::vector<nDatabase::tID>{nDatabase::tID(70), nDatabase::tID(71)}));
        const auto shipUpdates = RecordsOf<tUpdateShipsRequest>(*fDatabase, 7);
        ASSERT_EQ(shipUpdates.size(), 1U);
        // Both fetched ships must be in the one write-back, or one would stay held.
        ASSERT_EQ(shipUpdates[0].GetUpdates().size(), 2U);

        const auto reports = Reports();
        ASSERT_EQ(reports.size(), 1U);
        const tReadyToPlayRequest::tResponse& report = reports[0];
        EXPECT_EQ(report.GetCharacterID(), nDatabase::tID(kAsh));
        EXPECT_EQ(report.GetCharacterName(), "Ash");
        EXPECT_TRUE(report.GetWasHost());
        EXPECT_EQ(report.GetMissionCompleteResults().fHex.GetColumn(), c.fHex.GetColumn());
        EXPECT_EQ(report.GetMissionCompleteResults().fHex.GetRow(), c.fHex.GetRow());
        ASSERT_EQ(report.GetMissionCompleteResults().fTeamMissionCompleteResults.size(), 1U);
        const tTeamMissionCompleteResults& team = report.GetMissionCompleteResults().fTeamMissionCompleteResults[0];
        EXPECT_EQ(team.fTeam, 0);
        EXPECT_EQ(team.fCharacter, nDatabase::tID(kAsh));
        EXPECT_EQ(team.fShips.size(), 2U);
        // The expected level hangs on the prestige: 0 occurs only in the case that also sets the
        // level to 2, and the other cases expect the default of 0.
        EXPECT_EQ(team.fVictoryLevel, c.fPrestige == 0 ? 2 : 0);
        EXPECT_EQ(team.fPrestige, c.fPrestige);
        // The procedure does not set the fields checked for 0 or empty here, so the report must
        // carry their initial values.
        EXPECT_EQ(team.fBonusPrestige, 0);
        EXPECT_TRUE(team.fNextMissionTitle.empty());
        EXPECT_EQ(team.fNextMissionScore, -1);
        EXPECT_EQ(team.fValueJ, 0);
        EXPECT_EQ(team.fValueK, 0);

        const auto stories = RecordsOf<tReportNewsRequest>(*fNews, 3);
        ASSERT_EQ(stories.size(), 1U);
        EXPECT_EQ(stories[0].GetNewsStory().GetText(0), "Ash has forfeited a mission.");
        EXPECT_EQ(stories[0].GetNewsStory().GetCategory(), 0);
        EXPECT_EQ(stories[0].GetNewsStory().GetUrgency(), 3);
        EXPECT_EQ(stories[0].GetNewsStory().GetPersistence(), 3);
        // Each case needs a new bench, as the counts above expect exactly one request. The
        // watchdog is shut down and released before the bench goes.
        fWatchdog->Shutdown();
        fWatchdog.reset();
        fBench.reset();
    }
}

// Breaks one step at a time and checks three things: the right error text, no report or news, and
// a write-back for what the earlier steps had fetched.
TEST_F(tForfeitTest, EveryFailureEndsWithNothingHeldAndNothingReported)
{
    struct tCase {
        eFault fFault;
        const char* fError;
    };
    // The texts are the beginnings of the logged ones, since they are looked for as substrings.
    // Some faults share a text because the procedure words a bad result and a missing record
    // alike.
    const tCase cases[] = {
        {kCharacterQueryFails, "Tried to change a character to host, but the character object is not included"},
        {kNoCharacter, "Tried to change a character to host, but the character object is not included"},
        {kCharacterUpdateFails, "Tried to update a character to host, but the character object is not included"},
        {kNoUpdatedID, "Tried to update a character to host, but no character was updated"},
        {kNoUpdatedCharacter, "Tried to update a character to host, but the character object is not included"},
        {kShipQueryFails, "Tried to get ships for update, but the ship objects are not included in the message"},
        {kShipUpdateFails, "Tried to update ships, but the ship objects are not included in the message"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fFault);
        fFault = c.fFault;
        // The log runs on through the cases and neighbouring cases can expect the same text.
        // Searching from this point keeps the line of kCharacterQueryFails from passing for that
        // of kNoCharacter.
        const size_t logFrom = fLog.Messages().size();
        Begin();
        ForfeitFrom(nSwitch::tOrigin::Server(3), 5, 6);
        EXPECT_NE(fLog.Messages().find(c.fError, logFrom), std::string::npos);
        EXPECT_TRUE(Reports().empty());
        EXPECT_EQ(fNews->Count(3), 0U);
        // What was fetched for update was written back: a character fetched is stored,
        // ships fetched (even by a failed query) are stored.
        const bool characterFetched = c.fFault != kCharacterQueryFails && c.fFault != kNoCharacter;
        EXPECT_EQ(fCharacters->Count(10), characterFetched ? 1U : 0U);
        // Equal counts cover all the cases: 0 and 0 when the procedure ends before the ships, 1
        // and 1 once they were asked for, including the failed query whose ships go back one-way.
        EXPECT_EQ(fDatabase->Count(7), fDatabase->Count(6));
        fWatchdog->Shutdown();
        fWatchdog.reset();
        fBench.reset();
    }
}

// Mallory names Ash, whose logon is alice. The owner lookup has to happen, but no request that
// fetches for update may follow it.
TEST_F(tForfeitTest, AForgedForfeitIsRefusedBeforeAnythingIsFetched)
{
    Begin();
    // Taken first so that the check below counts only the refusal made by this forfeit.
    const size_t refusals = Refusals();
    ForfeitFrom(fMallory->Origin(), -1, -1);
    EXPECT_EQ(Refusals(), refusals + 1);
    // The single lookup shows that the refusal came from comparing the owner, not from a rejection
    // of the event beforehand.
    EXPECT_EQ(fCharacters->Count(8), 1U);
    EXPECT_EQ(fCharacters->Count(9), 0U);
    EXPECT_EQ(fCharacters->Count(10), 0U);
    EXPECT_EQ(fDatabase->Count(6), 0U);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(fNews->Count(3), 0U);
}

TEST_F(tForfeitTest, AClearingSendsBothDatabaseRequestsAndOnlyServersMayAskIt)
{
    Begin();
    fBench->InjectRecord(*Server(), 5, tClearMissionEvent(nDatabase::tID(kAsh)), nSwitch::tOrigin::Server(3));
    // The clearing sends request 54 before 37, so waiting for 37 means that both have gone out.
    fBench->WaitFor([this] { return fDatabase->Count(37) == 1; }, "the clearing's requests");
    const auto kills = RecordsOf<tKillPreparedMissionRequest>(*fDatabase, 54);
    ASSERT_EQ(kills.size(), 1U);
    EXPECT_EQ(kills[0].GetID(), nDatabase::tID(kAsh));
    // The flag says that the ID is a character's, so one request covers all of its prepared
    // missions.
    EXPECT_TRUE(kills[0].GetByCharacterID());
    const auto clears = RecordsOf<tClearPreparedMissionsIDRequest>(*fDatabase, 37);
    ASSERT_EQ(clears.size(), 1U);
    EXPECT_EQ(clears[0].GetCharacterID(), nDatabase::tID(kAsh));
    fBench->WaitFor([this] { return Relay().ProcedureCount() == 0; }, "the clearing's end");

    const size_t refusals = Refusals();
    fBench->InjectRecord(*Server(), 5, tClearMissionEvent(nDatabase::tID(kAsh)), fAlice->Origin());
    // A refused event leaves nothing to wait for, so the bench is pumped once and the counters are
    // compared.
    fBench->Pump();
    EXPECT_EQ(Refusals(), refusals + 1);
    EXPECT_EQ(Relay().ProcedureCount(), 0U);
    // Still 1, from the server's clearing above: the client's event added no database request.
    EXPECT_EQ(fDatabase->Count(54), 1U);
    EXPECT_EQ(fDatabase->Count(37), 1U);
}

// The matcher's client-facing ids (a choice, a forfeit) each take more requests that do
// not read than a link has places; alice's own forfeit is taken after them.
class tMatcherUnreadableTest : public tForfeitTest, public testing::WithParamInterface<uint32_t> {};

TEST_P(tMatcherUnreadableTest, EachEndsAndTheClientsValidRequestIsTaken)
{
    Begin();
    // The client's unreadable requests must all have ended before its valid one is sent; any still
    // open would keep a place on its link.
    nServerTest::ExpectUnreadableRequestsEnd(*fBench, Relay(), fAlice->Origin(), GetParam(), fLog);
    // Sent through alice's own relay, not injected, so it passes over the same link that the
    // unreadable requests used. (-1, -1) leaves the hex to the character's location.
    fAlice->SendRecord(*Server(), 4, tForfeitEvent(nDatabase::tID(kAsh), -1, -1));
    // The fetch for update, request 9, comes only after the own-character check, so its arrival
    // shows that the forfeit was taken and not just received.
    EXPECT_TRUE(nServerTest::AnsweredNotRefused(*fBench, fLog, [this] { return fCharacters->Count(9) == 1; }));
    fBench->WaitFor([this] { return Relay().ProcedureCount() == 0; }, "the forfeit's end");
}

// The values are the event numbers under test; 4 is the forfeit, the same number ForfeitFrom
// injects.
INSTANTIATE_TEST_SUITE_P(ClientFacingIds, tMatcherUnreadableTest, testing::Values(3, 4));

}  // namespace
}  // namespace nMissionTest
