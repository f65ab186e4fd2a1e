// The match of one character on the bench, over fakes of the database and the map and
// alice's mission relay: the screening by reason and hex, the stop when missions are
// held already, the removal of the temporary record, the nearby characters kept, the
// offer's texts and must-play mark, the relink over a gone record, the client leaving
// mid-match, and who may send the event (clients never; at most the cap live).
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetNearbyLoggedOnCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/SetMustPlayRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/SetPreparedMissionsIDRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexTerrainRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/AddPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ChooseMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ExistPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/GetPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/KillPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/UpdatePreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/TaskDetermineMissionList.h"
#include "Meta/Servers/Mission/testing/MissionMatcherTest.h"
#include "missions/records/ScriptApi.h"

#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace nMissionTest {
namespace {

using namespace nStoredProcedureArguments;
using nAsynchMissionProcedures::kTeamKindPrimary;
using nServerTest::ReadRecord;

// The ID the fake database gives a newly stored record. It differs from 400, the older record in
// the relink test, so a removal shows which of the two was meant.
constexpr uint32_t kStoredID = 500;
constexpr const char* kMissionRelayName = "MissionRelayNameC";

// Builds a character that gets through the checks in OnCharacter(): it has one ship and the
// location (3, 4). Its side is 0, which makes a hex of control 0 its own. The name is the logon
// name with 's added, hence log prefixes such as "MM (7:alice's): ".
tServCharacter Character(uint32_t id, const std::string& logOn, uint32_t flags)
{
    tServCharacter character;
    character.SetID(nDatabase::tID(id));
    character.SetWONLogon(logOn);
    character.SetCharacterName(logOn + "'s");
    character.SetLocation(tHexPoint(3, 4));
    character.SetPoliticalControl(0);
    character.SetFlags(flags);
    tServCharacter::tShipCache ship;
    ship.SetID(nDatabase::tID(id * 10));
    character.GetShipCache()->push_back(ship);
    return character;
}

// A character with kLoggedOn but without kAvailable counts as busy; the nearby test relies on
// that.
constexpr uint32_t kOnLine = tServCharacter::kLoggedOn | tServCharacter::kAvailable;

// With a primary team of that name, unless it is null.
tMissionDescription Mission(const std::string& name, const char* primary, int32_t flags = 0)
{
    tMissionDescription mission;
    nScriptApi::SetInterfaceVersion(mission, kScriptInterfaceVersion);
    mission.fTitle = name;
    nScriptApi::HexRelation(mission) = 1;
    nScriptApi::MissionFlags(mission) = flags;
    // A mission without teams serves the nearby test, where team scoring must not remove
    // characters.
    if (primary == nullptr)
        return mission;
    tTeamSpec team;
    team.fName = primary;
    team.fTeamValue = 1.0f;
    // The kind goes into fPlayerCount here, while PushMissionList() looks for the same constant in
    // fSlot.fSlotKind to find the team whose name it offers.
    team.fPlayerCount = kTeamKindPrimary;
    nScriptApi::SetRaceMask(team, 0xFFFF);
    mission.AddTeam(team);
    return mission;
}

// The members at the end are switches for the fakes. Most are read when a request is answered, so
// a test sets them first, then calls Begin() and Match(), and checks what the fakes received. A
// test that runs a table of cases calls Stop() between them.
class tMatchTest : public tMissionMatcherTest {
protected:
    // The matcher over the screening and profile lines, the missions loaded, the draws
    // scripted (the first is the screening's).
    void Begin(const std::string& screen, const std::string& profiles, const std::vector<tMissionDescription>& missions,
               std::deque<int32_t> draws = {})
    {
        // Read afresh: the fixture's characters made the settings in the old folder.
        WriteAndSelect("MissionMatching.gf", "MissionMatching",
                       "[ScreenForMatch]\r\n" + screen + "[MissionProfiles]\r\nMove = 1\r\nTurnBreak = 1\r\n" +
                           profiles +
                           "[MissionScoring]\r\nByMainCharacter = 1.0\r\n[TerrainScoring]\r\n"
                           "TerrainTypeScoreForMatching = 0\r\nPlanetTypeScoreForMatching = 0\r\n"
                           "BaseTypeScoreForMatching = 0\r\n[PoliticsScoring]\r\nLookingForOwnHexInEnemy = 1000\r\n"
                           "LookingForOwnHexInNeutral = 1000\r\n");
        // Noted before the matcher starts, so Logged() does not find a line left by an earlier
        // case of the same test.
        fLogFrom = fLog.Messages().size();
        Start({}, [this] { Fakes(); });
        // The relay is published as the last step of its initialisation, so from here on the
        // controller is ready to take missions.
        WaitForPublication();
        for (const tMissionDescription& mission : missions)
            Relay().GetController()->AddMissionSpec(mission, 0);
        // Replaced after start-up and after the missions are added, so neither of them can use up
        // the number meant for the screening.
        Relay().GetController()->SetRandom(Scripted(std::move(draws)));
    }
    // A chance of 101 asks for r > -1, which holds for every draw from 0 up. Tests that start here
    // need not script the screening.
    void BeginTurnBreak(const std::vector<tMissionDescription>& missions = {Mission("Met_A", "Alpha")},
                        const std::string& profiles = "")
    {
        Begin("ChanceTurnBreak = 101\r\n", profiles, missions);
    }

    void Fakes()
    {
        fMap = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kMap).GetBytes());
        // The reply is put together when the match asks, from the hex control and tension the test
        // has set.
        fMap->AnswerWith(5, [this](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            tMetaMapHexTerrainRequest::tResponse response;
            response.GetHex().SetPoliticalControl(fHexControl);
            // Both ways between the character's empire (0) and the hex's.
            for (const auto& [race, other] : {std::pair<int32_t, int32_t>{0, static_cast<int32_t>(fHexControl)},
                                              std::pair<int32_t, int32_t>{static_cast<int32_t>(fHexControl), 0}}) {
                // Both directions are needed: GetTensionRow() looks for the row of the character's
                // side, IsHostileHex() for the entry that leads from the hex's owner to it. On an
                // own hex both rows are for side 0.
                tPoliticalTensionMatrix::tPoliticalTensionVector row(race);
                row.GetEntries().emplace_back(other, 0, fHexTension);
                response.GetTension().GetRows().push_back(row);
            }
            request.Respond(response);
        });
        fDatabase->AnswerWith(51, [this](const nSwitch::tRequestWithResponse& request, const tReceived& received) {
            tAddPreparedMissionRequest asked;
            ReadRecord(received.fBytes, asked);
            tAddPreparedMissionRequest::tAddPreparedMissionResponse response;
            response.SetResult(fAddResult);
            // A stored record comes back as it was sent, with kStoredID added. A refusal carries
            // no record, just the result.
            if (fAddResult == 0) {
                response.GetPreparedMissions() = asked.GetPreparedMissions();
                response.GetPreparedMissions().SetID(nDatabase::tID(kStoredID));
            }
            request.Respond(response);
        });
        fDatabase->AnswerWith(18, [this](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            tGetCharactersRequest::tGetCharactersResponse response;
            response.SetCharacters(fCharacters);
            // The result is 0 even when the list is empty, so the case without a character gets
            // past the result check and ends at the check for an empty list.
            response.SetResult(0);
            request.Respond(response);
        });
        fDatabase->AnswerWith(22, [this](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            tGetNearbyLoggedOnCharactersRequest::tGetNearbyLoggedOnCharactersRequestResponse response(fNearby);
            response.SetForeignCount(fForeign);
            response.SetResult(0);
            request.Respond(response);
        });
        fDatabase->AnswerWith(53, [this](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            // The request is copied and left unanswered, which keeps the match waiting in state 7
            // until the test body responds. The mutex guards the list between this callback and
            // the test.
            if (fHoldLock) {
                std::scoped_lock lock(fHeldMutex);
                fHeld.push_back(request);
                return;
            }
            // The locked record holds nothing but its ID, so the other values found in the update
            // later must have been put there by the match.
            tGetPreparedMissionRequest::tGetPreparedMissionResponse response;
            response.GetPreparedMissions().SetID(nDatabase::tID(kStoredID));
            response.SetResult(fLockResult);
            request.Respond(response);
        });
        fDatabase->AnswerWith(52, [this](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            nSwitch::tResponse response;
            response.SetResult(fUpdateResult);
            request.Respond(response);
        });
        // Takes the scripted link results in order and answers 0 once they are used up. A test
        // that scripts none gets a link that works at the first try.
        fDatabase->AnswerWith(36, [this](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            tSetPreparedMissionsIDRequest::tSetPreparedMissionsIDResponse response;
            uint32_t result = 0;
            if (!fLinkResults.empty()) {
                result = fLinkResults.front();
                fLinkResults.pop_front();
            }
            response.SetResult(result);
            // With result 3 the ID names the older record the character is linked to, 400;
            // otherwise it is the new one.
            response.SetPreparedMissionsID(nDatabase::tID(result == 3 ? 400u : kStoredID));
            request.Respond(response);
        });
        fDatabase->AnswerWith(50, [this](const nSwitch::tRequestWithResponse& request, const tReceived&) {
            tExistPreparedMissionRequest::tExistPreparedMissionResponse response;
            response.SetExists(fOlderExists);
            response.SetResult(0);
            request.Respond(response);
        });
        // Made under the logon name of the default character, so the match finds this relay both
        // for its watch and for the offer.
        fAlice = &fBench->FakeClient("alice", kMissionRelayName);
    }

    // The event from a server link, pumped until the procedure is gone.
    void Match(uint32_t reason, uint32_t character = 7)
    {
        // Sent with a server's origin, since the relay refuses the same event from a client.
        fBench->InjectRecord(*Server(), 2, tMissionMatchEvent(nDatabase::tID(character), reason),
                             nSwitch::tOrigin::Server(3));
        fBench->WaitFor([this] { return Relay().ProcedureCount() == 0; }, "the match's end");
    }
    // Decodes what alice's relay received and also checks that no message other than the offer,
    // number 4, reached it.
    std::vector<tChooseMissionRequest> Offers() const
    {
        std::vector<tChooseMissionRequest> offers;
        for (const tReceived& received : fAlice->Received()) {
            EXPECT_EQ(received.fMessageID, 4U);
            tChooseMissionRequest offer;
            EXPECT_TRUE(ReadRecord(received.fBytes, offer));
            offers.push_back(offer);
        }
        return offers;
    }
    // The ids the database was asked to remove, in order.
    std::vector<uint32_t> Removed() const
    {
        std::vector<uint32_t> removed;
        for (const tReceived& received : fDatabase->Received()) {
            // The procedure number is in the low 16 bits of the message ID, so the upper bits are
            // masked off before comparing.
            if ((received.fMessageID & 0xFFFF) != 54)
                continue;
            tKillPreparedMissionRequest kill;
            EXPECT_TRUE(ReadRecord(received.fBytes, kill));
            // Checked for each removal: it must name a record and not a character, and it must not
            // ask for an answer, as the procedure is finished by then.
            EXPECT_FALSE(kill.GetByCharacterID());
            EXPECT_FALSE(kill.WantsResponse());
            removed.push_back(kill.GetID().Get());
        }
        return removed;
    }
    // Returns the requests of one procedure number in the order they were received, each decoded
    // as tRecord. The caller has to pair number and type correctly; a failed read is reported as a
    // test failure.
    template <typename tRecord>
    std::vector<tRecord> Sent(uint16_t code) const
    {
        std::vector<tRecord> records;
        for (const tReceived& received : fDatabase->Received())
            if ((received.fMessageID & 0xFFFF) == code) {
                records.emplace_back();
                EXPECT_TRUE(ReadRecord(received.fBytes, records.back()));
            }
        return records;
    }
    // In the log since the latest Begin.
    bool Logged(const std::string& text) const { return fLog.Messages().find(text, fLogFrom) != std::string::npos; }
    // The matcher and its bench gone, for the next case of a table.
    void Stop()
    {
        // The matcher is shut down before the bench it works on is destroyed. fMap and fAlice
        // point to fakes that go with the bench, so they are not to be used until the next Begin()
        // sets them again.
        fWatchdog->Shutdown();
        fWatchdog.reset();
        fBench.reset();
    }

    size_t fLogFrom = 0;
    tFakeRelay* fMap = nullptr;
    tFakeClientRelay* fAlice = nullptr;
    // The characters are on side 0, so the default of 1 makes the hex an enemy's. A test sets 0
    // for an own hex and 15 for a neutral one.
    uint32_t fHexControl = 1;
    // High enough above the ally ratio in force to count as hostile; the allied case uses 0.
    float fHexTension = 0.5f;
    uint32_t fAddResult = 0;
    std::vector<tServCharacter> fCharacters{Character(7, "alice", kOnLine)};
    std::vector<tServCharacter> fNearby;
    uint32_t fForeign = 0;
    // When set, lock requests are stored in fHeld instead of being answered.
    bool fHoldLock = false;
    // The lock requests held unanswered.
    std::mutex fHeldMutex;
    std::vector<nSwitch::tRequestWithResponse> fHeld;
    uint32_t fLockResult = 0;
    uint32_t fUpdateResult = 0;
    // Used up from the front, one for each link request, so a table has to fill it again for every
    // case.
    std::deque<uint32_t> fLinkResults;
    bool fOlderExists = false;
};

TEST_F(tMatchTest, TheScreeningPassesByReasonHexBattlesAndForeignCharactersNear)
{
    // The columns are the knobs of the screening: reason, hex owner, battles played, settings
    // lines, foreign characters near, and the raw draw before it is reduced to 0 to 99.
    struct tCase {
        const char* fWhat;
        uint32_t fReason;
        uint32_t fHexControl;
        uint32_t fBattles;
        const char* fScreen;
        uint32_t fForeign;
        int32_t fDraw;
        bool fPasses;
    };
    // The first two rows pin the limit from both sides: on an enemy hex 55 fails and 56 passes, so
    // the default bonus and ChanceMove add up to 45. The draw of 156 also shows the reduction by
    // 100. With three battles the bonus is 40, and ChanceMove 20 needs more than 80, so 40 fails
    // and 41 passes. A chance of 0 fails even for 99, 101 passes even for 0, and reason 8 fails
    // because it is not a known one.
    const tCase cases[] = {
        {"enemy hex, defaults, r 55", 1, 1, 0, "", 0, 55, false},
        {"enemy hex, defaults, r 56", 1, 1, 0, "", 0, 156, true},
        {"enemy hex, foreigners near, r 0", 1, 1, 0, "", 1, 0, true},
        {"own hex, 7 battles, r 99", 1, 0, 7, "", 0, 99, false},
        {"own hex, 3 battles, ChanceMove 20, r 40", 1, 0, 3, "ChanceMove = 20\r\n", 0, 40, false},
        {"own hex, 3 battles, ChanceMove 20, r 41", 1, 0, 3, "ChanceMove = 20\r\n", 0, 41, true},
        {"neutral hex, r 76", 1, 15, 0, "", 0, 76, true},
        {"turn break, ChanceTurnBreak 0, r 99", 2, 1, 0, "", 0, 99, false},
        {"turn break, ChanceTurnBreak 101, r 0", 2, 1, 0, "ChanceTurnBreak = 101\r\n", 0, 0, true},
        {"an unknown reason, r 99", 8, 1, 0, "ChanceTurnBreak = 101\r\n", 0, 99, false},
    };
    for (const tCase& test : cases) {
        SCOPED_TRACE(test.fWhat);
        // Set before Begin(), since the fakes build their answers from these members.
        fHexControl = test.fHexControl;
        fForeign = test.fForeign;
        fCharacters.front().SetBattlesPlayed(test.fBattles);
        Begin(test.fScreen, "", {Mission("Met_A", "Alpha")}, {test.fDraw});
        Match(test.fReason);
        // The three checks belong together: a match that passes makes one offer and leaves its
        // record stored, while one that fails logs the line, makes no offer and removes record
        // 500.
        EXPECT_EQ(Offers().size(), test.fPasses ? 1U : 0U);
        EXPECT_EQ(Logged("MM (7:alice's): -> none matched."), !test.fPasses);
        EXPECT_EQ(Removed(), test.fPasses ? std::vector<uint32_t>{} : std::vector<uint32_t>{kStoredID});
        Stop();
    }
}

TEST_F(tMatchTest, TheOfferGoesToThePlayersMissionRelayWithTheSelectionsInProfileOrder)
{
    // Begin() writes TurnBreak = 1 ahead of these lines; the 2 given here is the value that
    // applies, so both missions are picked.
    BeginTurnBreak({Mission("Met_A", "Alpha"), Mission("Met_B", "Beta")},
                   "TurnBreak = 2\r\nHasMustPlayMissions = 0\r\n");
    // The same number for every draw makes the choice of missions repeatable, and with it the
    // order Alpha, Beta. It passes the screening as well, since 1 is greater than 100 - 101.
    Relay().GetController()->SetRandom([] { return 1; });
    Match(tMissionMatchEvent::kTurnBreak);
    const std::vector<tChooseMissionRequest> offers = Offers();
    ASSERT_EQ(offers.size(), 1U);
    const tChooseMissionRequest& offer = offers.front();
    EXPECT_FALSE(offer.WantsResponse());
    // The wait in force is 15000, and the procedure adds 5.
    EXPECT_EQ(offer.GetResponseWait(), 15005U);
    EXPECT_FALSE(offer.GetDrafted());
    std::vector<std::string> texts;
    for (const auto& selection : offer.GetMissionSelections()) {
        texts.push_back(selection.GetDescription());
        // GetSelectable() is where the must-play mark arrives on the player's side; with must-play
        // off it is false for both missions.
        EXPECT_FALSE(selection.GetSelectable());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_TRUE(Logged("MM (7:alice's): -> Push Alpha "));
    EXPECT_TRUE(Logged("MM (7:alice's): -> Push Beta "));
    EXPECT_TRUE(Logged("MM (7:alice's): Finished MM"));
    // The record stored, updated with the missions and linked, none removed.
    const std::vector<tAddPreparedMissionRequest> added = Sent<tAddPreparedMissionRequest>(51);
    // One request of each kind shows that the straight path was taken: one record added, one
    // update and one link, with no retry.
    ASSERT_EQ(added.size(), 1U);
    EXPECT_TRUE(added.front().GetOnlyIfNone());
    EXPECT_EQ(added.front().GetPreparedMissions().GetCharacterID(), nDatabase::tID(7));
    const std::vector<tUpdatePreparedMissionRequest> updated = Sent<tUpdatePreparedMissionRequest>(52);
    ASSERT_EQ(updated.size(), 1U);
    const tPreparedMissions& stored = updated.front().GetPreparedMissions();
    // The update has to carry the ID of the locked record, or the database would not know which
    // record to replace.
    EXPECT_EQ(stored.GetID(), nDatabase::tID(kStoredID));
    EXPECT_EQ(stored.GetCharacterID(), nDatabase::tID(7));
    ASSERT_EQ(stored.GetMissionProfiles().size(), 2U);
    EXPECT_EQ(stored.GetMissionProfiles()[0].fInfo.fName, "Met_A");
    // The location Character() sets, carried through OnCharacter() and copied into the locked
    // record.
    EXPECT_EQ(stored.GetX(), 3);
    EXPECT_EQ(stored.GetY(), 4);
    const std::vector<tSetPreparedMissionsIDRequest> links = Sent<tSetPreparedMissionsIDRequest>(36);
    ASSERT_EQ(links.size(), 1U);
    EXPECT_EQ(links.front().GetPreparedMissionsID(), nDatabase::tID(kStoredID));
    // The first link does not overwrite, so a link the character already has would be noticed.
    EXPECT_FALSE(links.front().GetOverwrite());
    EXPECT_EQ(fDatabase->Count(28), 0U);
    EXPECT_TRUE(Removed().empty());
}

TEST_F(tMatchTest, TheTextsAndTheMustPlayMarkFollowTheSettings)
{
    // fText and fMustPlay describe the one selection expected in the offer. fMarks is how many
    // must-play requests the database should receive, which can be 0 although the selection is
    // marked.
    struct tCase {
        const char* fWhat;
        const char* fProfiles;
        tMissionDescription fMission;
        float fTension;
        const char* fText;
        bool fMustPlay;
        size_t fMarks;
    };
    // In the last two rows the hex decides and not the mission. A tension of 0.5 marks a mission
    // that has no flag, and a tension of 0 leaves one with the flag unmarked; neither sends a mark
    // to the database. In the row before them the flag is set but must-play is off, so it has no
    // effect.
    const tCase cases[] = {
        {"the primary team's name", "", Mission("Met_A", "Alpha"), 0.5f, "Alpha", false, 0},
        {"an empty primary name", "", Mission("Met_A", ""), 0.5f, "Met_A X Team Name Missing!", false, 0},
        {"the mission's name", "ShowMission = 1\r\n", Mission("Met_A", "Alpha"), 0.5f, "Met_A", false, 0},
        {"a must-play mission", "", Mission("Met_A", "Alpha", 1), 0.5f, "Alpha", true, 1},
        {"must-play off", "HasMustPlayMissions = 0\r\n", Mission("Met_A", "Alpha", 1), 0.5f, "Alpha", false, 0},
        {"only on a hostile hex", "MustPlayOnlyOnEnemyHex = 1\r\n", Mission("Met_A", "Alpha"), 0.5f, "Alpha", true, 0},
        {"only on a hostile hex, allied", "MustPlayOnlyOnEnemyHex = 1\r\n", Mission("Met_A", "Alpha", 1), 0.0f, "Alpha",
         false, 0},
    };
    for (const tCase& test : cases) {
        SCOPED_TRACE(test.fWhat);
        fHexTension = test.fTension;
        BeginTurnBreak({test.fMission}, test.fProfiles);
        Match(tMissionMatchEvent::kTurnBreak);
        const std::vector<tChooseMissionRequest> offers = Offers();
        ASSERT_EQ(offers.size(), 1U);
        ASSERT_EQ(offers.front().GetMissionSelections().size(), 1U);
        EXPECT_EQ(offers.front().GetMissionSelections().front().GetDescription(), test.fText);
        EXPECT_EQ(offers.front().GetMissionSelections().front().GetSelectable(), test.fMustPlay);
        EXPECT_TRUE(Logged(std::string("-> Push ") + test.fText + (test.fMustPlay ? " (must play)" : " ")));
        const std::vector<tSetMustPlayRequest> marks = Sent<tSetMustPlayRequest>(28);
        // An ASSERT, so that a wrong count ends the test here before the single marks are looked
        // at.
        ASSERT_EQ(marks.size(), test.fMarks);
        for (const tSetMustPlayRequest& mark : marks) {
            EXPECT_EQ(mark.GetCharacterID(), nDatabase::tID(7));
            EXPECT_TRUE(mark.GetMustPlay());
        }
        Stop();
    }
}

TEST_F(tMatchTest, AMatchGivenUpRemovesItsTemporaryRecordAndOneRefusedCreatesNothing)
{
    // Besides the log line and the removed IDs, each case states how often the character was asked
    // for: 0 when the database refused the record, as the match must stop there, and 1 in the
    // other cases.
    struct tCase {
        const char* fWhat;
        uint32_t fAddResult;
        std::vector<tServCharacter> fCharacters;
        std::deque<uint32_t> fLinks;
        uint32_t fLockResult;
        uint32_t fUpdateResult;
        const char* fLine;
        std::vector<uint32_t> fRemoved;
        size_t fCharacterAsks;
    };
    // These two differ from a usable character in one point each, the missing ship and the column
    // of -1. They lead to the same log line because one condition covers both.
    tServCharacter shipless = Character(7, "alice", kOnLine);
    shipless.GetShipCache()->clear();
    tServCharacter nowhere = Character(7, "alice", kOnLine);
    nowhere.SetLocation(tHexPoint(-1, 4));
    // The rows follow the order of the steps at first and then take the later failures. Lines
    // logged before the name is known begin with "MM (7): ", later ones with "MM (7:alice's): ".
    // The refused record is the one case with nothing to remove.
    const tCase cases[] = {
        {"missions held already",
         2,
         {Character(7, "alice", kOnLine)},
         {},
         0,
         0,
         "MM (7): already has missions.",
         {},
         0},
        {"no ships", 0, {shipless}, {}, 0, 0, "MM (7): Is somehow missing ships!", {kStoredID}, 1},
        {"no location", 0, {nowhere}, {}, 0, 0, "MM (7): Is somehow missing ships!", {kStoredID}, 1},
        {"no character", 0, {}, {}, 0, 0, "Removing temporary PreparedMissions", {kStoredID}, 1},
        {"an AI",
         0,
         {Character(7, "alice", kOnLine | tServCharacter::kAI)},
         {},
         0,
         0,
         "MM (7:alice's): Mission match was received for an AI!!",
         {kStoredID},
         1},
        {"the character unavailable",
         0,
         {Character(7, "alice", kOnLine)},
         {2},
         0,
         0,
         "Character not available to set PreparedMissions ID",
         {kStoredID},
         1},
        {"the record not locked",
         0,
         {Character(7, "alice", kOnLine)},
         {},
         2,
         0,
         "MM (7:alice's): Could not lock PreparedMissions",
         {kStoredID},
         1},
        {"the record not updated",
         0,
         {Character(7, "alice", kOnLine)},
         {},
         0,
         2,
         "MM (7:alice's): Could not update PreparedMissions",
         {kStoredID},
         1},
    };
    for (const tCase& test : cases) {
        SCOPED_TRACE(test.fWhat);
        // Every switch is set anew for each case, so nothing is carried over from the one before.
        fAddResult = test.fAddResult;
        fCharacters = test.fCharacters;
        fLinkResults = test.fLinks;
        fLockResult = test.fLockResult;
        fUpdateResult = test.fUpdateResult;
        BeginTurnBreak();
        Match(tMissionMatchEvent::kTurnBreak);
        EXPECT_TRUE(Logged(test.fLine));
        EXPECT_EQ(Removed(), test.fRemoved);
        EXPECT_EQ(fDatabase->Count(18), test.fCharacterAsks);
        EXPECT_TRUE(Offers().empty());
        // The cases that fail at the link, the lock or the update have been past the map by then.
        // The remaining ones end at the add or at the character and must not have asked for the
        // hex.
        if (test.fLinks.empty() && test.fLockResult == 0 && test.fUpdateResult == 0) {
            EXPECT_EQ(fMap->Count(5), 0U) << "the hex is never asked for";
        }
        Stop();
    }
}

TEST_F(tMatchTest, NearbyHumansInABattleAreLeftOutAndTheHumansBecomeIDs)
{
    // One of each kind the nearby loop tells apart: a free human, a busy human, a busy AI and a
    // base AI. The first and the third should be kept.
    tServCharacter bob = Character(8, "bob", kOnLine);
    tServCharacter busyCarol = Character(9, "carol", tServCharacter::kLoggedOn);
    tServCharacter busyAI = Character(10, "ai", tServCharacter::kLoggedOn | tServCharacter::kAI);
    // The log line for an AI shows its race in place of a name, so this value is what "(10:3)"
    // below refers to.
    busyAI.SetRace(3);
    tServCharacter base = Character(11, "base", kOnLine | tServCharacter::kBaseAI);
    fNearby = {bob, busyCarol, busyAI, base};
    // Without teams nobody near is scored out of the mission.
    BeginTurnBreak({Mission("Met_A", nullptr)});
    Match(tMissionMatchEvent::kTurnBreak);
    EXPECT_TRUE(Logged("MM (7:alice's): -> Found nearby Human (8:bob's)"));
    EXPECT_TRUE(Logged("MM (7:alice's): -> Human (9:carol's) was in tactical (ignored)"));
    EXPECT_TRUE(Logged("MM (7:alice's): -> Found nearby AI (10:3)"));
    EXPECT_TRUE(Logged("MM (7:alice's): -> BaseAI (11) (ignored)"));
    const std::vector<tUpdatePreparedMissionRequest> updated = Sent<tUpdatePreparedMissionRequest>(52);
    ASSERT_EQ(updated.size(), 1U);
    const tPreparedMissions& stored = updated.front().GetPreparedMissions();
    // The player's own ID, 7, comes first because OnCharacter() puts the main character at the
    // head of the list. Carol, 9, was busy and is missing.
    EXPECT_EQ(stored.GetNearbyHumanIDs(), (std::vector<nDatabase::tID>{nDatabase::tID(7), nDatabase::tID(8)}));
    // The AI is stored as a whole character although it is busy, and the base AI is not stored at
    // all.
    ASSERT_EQ(stored.GetNearbyCharacters().size(), 1U);
    EXPECT_EQ(stored.GetNearbyCharacters().front().GetID(), nDatabase::tID(10));
    const std::vector<tGetNearbyLoggedOnCharactersRequest> asked = Sent<tGetNearbyLoggedOnCharactersRequest>(22);
    ASSERT_EQ(asked.size(), 1U);
    // AIs have to be asked for explicitly, and without a maximum, or the database's answer could
    // leave out characters the match should consider.
    EXPECT_TRUE(asked.front().GetIncludeAI());
    EXPECT_EQ(asked.front().GetMaximum(), tGetNearbyLoggedOnCharactersRequest::kNoMaximum);
    EXPECT_EQ(asked.front().GetCharacter().GetID(), nDatabase::tID(7));
    EXPECT_EQ(Offers().size(), 1U);
}

TEST_F(tMatchTest, AnOlderLinkIsKeptWhenItsRecordExistsAndReplacedWhenGone)
{
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists);
        // The first link request is answered with 3, which starts the question about the older
        // record; the 0 is for the forced second one. When the older record exists there is no
        // second request, and the unused 0 is replaced on the next pass.
        fLinkResults = {3, 0};
        fOlderExists = exists;
        BeginTurnBreak();
        Match(tMissionMatchEvent::kTurnBreak);
        EXPECT_TRUE(Logged("MM (7:alice's): Character already had PreparedMissions ID"));
        const std::vector<tExistPreparedMissionRequest> asked = Sent<tExistPreparedMissionRequest>(50);
        ASSERT_EQ(asked.size(), 1U);
        // The question names the older record, 400, and not the one this match has just stored.
        EXPECT_EQ(asked.front().GetID(), nDatabase::tID(400));
        EXPECT_FALSE(asked.front().GetByCharacterID());
        const std::vector<tSetPreparedMissionsIDRequest> links = Sent<tSetPreparedMissionsIDRequest>(36);
        if (exists) {
            // The older record is kept, so the new one, 500, is withdrawn, no second link is tried
            // and nothing is offered.
            EXPECT_EQ(Removed(), std::vector<uint32_t>{kStoredID});
            EXPECT_EQ(links.size(), 1U);
            EXPECT_TRUE(Offers().empty());
        } else {
            // The older ID is cleared instead, the second link overwrites the first, and the match
            // goes on to its offer with record 500.
            EXPECT_EQ(Removed(), std::vector<uint32_t>{400});
            ASSERT_EQ(links.size(), 2U);
            EXPECT_TRUE(links.back().GetOverwrite());
            EXPECT_EQ(Offers().size(), 1U);
        }
        Stop();
    }
}

// The player leaving while the record is locked for the update: the match waits for the
// record, sends it back (its lock released) and only then ends, linking and offering
// nothing.
TEST_F(tMatchTest, TheClientLeavingMidMatchEndsItAndKeepsWhatWasStored)
{
    // Set before the matcher starts, so the match will stop at its lock request with the watch
    // held.
    fHoldLock = true;
    WriteAndSelect(
        "MissionMatching.gf", "MissionMatching",
        "[ScreenForMatch]\r\nChanceTurnBreak = 101\r\n[MissionProfiles]\r\nTurnBreak = 1\r\n"
        "[MissionScoring]\r\nByMainCharacter = 1.0\r\n[PoliticsScoring]\r\nLookingForOwnHexInEnemy = 1000\r\n");
    Start({}, [this] { Fakes(); });
    WaitForPublication();
    Relay().GetController()->AddMissionSpec(Mission("Met_A", "Alpha"), 0);
    // Taken away by the test: the bench deletes only the fakes it made.
    auto* alice = new tFakeClientRelay("bob", kMissionRelayName);
    // The character has to carry the logon name of the relay made above; the match would otherwise
    // watch the one of alice, which stays.
    fCharacters = {Character(7, "bob", kOnLine)};
    fBench->InjectRecord(*Server(), 2, tMissionMatchEvent(nDatabase::tID(7), tMissionMatchEvent::kTurnBreak),
                         nSwitch::tOrigin::Server(3));
    // Once the lock request has arrived the watch is held, so the player leaving after this point
    // must be postponed.
    fBench->WaitFor([this] { return fDatabase->Count(53) == 1; }, "the lock request");
    EXPECT_EQ(Relay().ProcedureCount(), 1U);
    // The relay is deleted here just when RequestDelete() returns true.
    if (alice->RequestDelete(nullptr))
        delete alice;
    // Gives a removal the chance to run if one had been queued. The procedure still being there,
    // with no disconnect line logged, shows that the hold works.
    fBench->Pump();
    EXPECT_EQ(Relay().ProcedureCount(), 1U);
    EXPECT_FALSE(Logged("MM (7:bob's): Has disconnected -> Ending..."));
    {
        std::scoped_lock lock(fHeldMutex);
        ASSERT_EQ(fHeld.size(), 1U);
        tGetPreparedMissionRequest::tGetPreparedMissionResponse locked;
        locked.GetPreparedMissions().SetID(nDatabase::tID(kStoredID));
        locked.SetResult(0);
        // Answers the held lock request, which runs OnLocked(). The hold ends when that handler
        // returns, after the update has been sent.
        fHeld.front().Respond(locked);
    }
    fBench->WaitFor([this] { return Relay().ProcedureCount() == 0; }, "the match's end");
    // One update and no link: the record went back, and the match ended before the next step could
    // start. The disconnect line has now been logged, after its absence was checked above.
    EXPECT_EQ(fDatabase->Count(52), 1U);
    EXPECT_EQ(fDatabase->Count(36), 0U);
    EXPECT_TRUE(Logged("MM (7:bob's): Has disconnected -> Ending..."));
    EXPECT_TRUE(Logged("MM (7:bob's): Finished MM"));
    // A player who leaves does not cause a removal, so the record stays in the database.
    EXPECT_TRUE(Removed().empty());
    // The match has given back its place among the live ones, so disconnects do not use up the
    // cap.
    EXPECT_EQ(Relay().LiveMatchCount(), 0U);
}

TEST_F(tMatchTest, ClientsAndEventsPastTheCapAreRefusedWithAWarning)
{
    BeginTurnBreak();
    // Any client relay will do as the sender, since the refusal goes by the origin. This one uses
    // another relay name than the one offers are sent to.
    tFakeClientRelay& mallory = fBench->FakeClient("mallory", "ProbeRelayNameC");
    // Start-up has already sent requests to the database and the clock, so the counts are compared
    // with these and not with 0.
    const size_t databaseBefore = fDatabase->Count();
    const size_t clockBefore = fClock->Count();
    struct tProbe {
        uint32_t fID;
        std::string fBytes;
    };
    // One message for each number from 0 to 2. The second and third hold properly written records,
    // so it is the sender that gets them refused and not their content.
    const tProbe probes[] = {
        {0, ""},
        {1, nServerTest::BytesOfRecord(tTurnAnnouncement(Turn(3), true))},
        {2, nServerTest::BytesOfRecord(tMissionMatchEvent(nDatabase::tID(7), tMissionMatchEvent::kMove))},
    };
    for (const tProbe& probe : probes) {
        SCOPED_TRACE(probe.fID);
        const size_t refusals = Refusals();
        fBench->Inject(*Server(), probe.fID, probe.fBytes, mallory.Origin());
        fBench->Pump();
        // Exactly one refusal for each message, and no procedure started by it.
        EXPECT_EQ(Refusals(), refusals + 1);
        EXPECT_EQ(Relay().ProcedureCount(), 0U);
    }
    EXPECT_EQ(fDatabase->Count(), databaseBefore);
    EXPECT_EQ(fClock->Count(), clockBefore);

    // Matches that wait for the database's first answer stay live.
    fDatabase->AnswerWith(51, {});
    // The events name the same character, which shows that the cap counts matches and not players.
    // As the database does not answer, each match stays in its first wait and none makes room for
    // another.
    for (size_t i = 0; i < tMissionMatcherRelayS::kMaxLiveMatches; ++i)
        fBench->InjectRecord(*Server(), 2, tMissionMatchEvent(nDatabase::tID(7), tMissionMatchEvent::kTurnBreak),
                             nSwitch::tOrigin::Server(3));
    fBench->WaitFor([this] { return fDatabase->Count(51) == tMissionMatcherRelayS::kMaxLiveMatches; },
                    "the live matches' requests");
    const size_t refusals = Refusals();
    // One event more than the cap, from a server that is otherwise accepted, so just the number of
    // live matches can be the reason for the refusal.
    fBench->InjectRecord(*Server(), 2, tMissionMatchEvent(nDatabase::tID(7), tMissionMatchEvent::kTurnBreak),
                         nSwitch::tOrigin::Server(3));
    fBench->Pump();
    EXPECT_EQ(Refusals(), refusals + 1);
    // Unchanged counts show that the extra event did not reach the database and did not push out a
    // match that was already waiting.
    EXPECT_EQ(fDatabase->Count(51), tMissionMatcherRelayS::kMaxLiveMatches);
    EXPECT_EQ(Relay().LiveMatchCount(), tMissionMatcherRelayS::kMaxLiveMatches);
    EXPECT_TRUE(Offers().empty());
}

}  // namespace
}  // namespace nMissionTest
