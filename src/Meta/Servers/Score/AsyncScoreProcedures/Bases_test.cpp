// Bases and the turn cycle on the bench: a player's starbase placed at its character's
// hex through the team update, a destroyed battle station removed, the early ends that
// write back what they hold, the start that publishes only after the clock's answer
// and the turn break that stores the turn and acknowledges it.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexUpdateRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestBaseTransitionVictoryPointAdjustment.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/BaseRequests.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/RequestPostMissionTeamUpdate.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/Score/testing/ScoreBench.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nScoreTest {
namespace {

using namespace nStoredProcedureArguments;

constexpr uint32_t kBaseOwner = 12;
constexpr uint32_t kStarbaseID = 40;
// Gives the name the news texts below expect for race 0, the race of the test's character and of
// the removal requests.
const std::string kKellEmpire = "[FullEmpireNames]" + kEnd + "Vehlani = \"Kell Dominion\"" + kEnd;

// Builds the character the placements are made for, with ships 40 and 41 in its cache. The second
// ship shows that a placement takes out the starbase and leaves the rest.
tServCharacter BaseOwner(const tHexPoint& location)
{
    tServCharacter character;
    character.SetID(nDatabase::tID(kBaseOwner));
    character.SetCharacterName("Kell");
    character.SetPoliticalControl(0);
    character.SetLocation(location);
    for (uint32_t ship : {kStarbaseID, 41u}) {
        tServCharacter::tShipCache cache;
        cache.SetID(nDatabase::tID(ship));
        character.GetShipCache()->push_back(cache);
    }
    return character;
}

// Gives back the hex of the map write (message 12). Unless there was exactly one write holding
// exactly one hex, the result is a default hex.
tMetaMapHex WrittenHex(const tFakeRelay& map)
{
    tMetaMapHex hex;
    const std::vector<tMetaMapHexUpdateRequest> updates = RecordsOf<tMetaMapHexUpdateRequest>(map, 12);
    if (updates.size() == 1 && updates[0].GetHexUpdateVector().size() == 1)
        updates[0].GetHexUpdateVector()[0].CopyTo(&hex);
    return hex;
}

class tBasesTest : public tScoreBenchTest {
protected:
    // Starts the server and scripts the database: message 23 is answered with the characters in
    // fHeld and message 24 with the result the store holds for it.
    void Begin()
    {
        Start("", kKellEmpire);
        // The answer captures the shared pointer and reads it when a request comes, so a test can
        // fill *fHeld after Begin.
        std::shared_ptr<std::vector<tServCharacter>> held = fHeld;
        AnswerRequest<tGetCharactersRequest>(*fDatabase, 23, [held](const tGetCharactersRequest&) {
            tGetCharactersRequest::tGetCharactersResponse response;
            response.SetCharacters(*held);
            return response;
        });
        // The result is looked up at answer time, which lets a test call SetResult after Begin and
        // still make the write fail.
        tStore store = fStore;
        AnswerRequest<tUpdateCharactersRequest>(
            *fDatabase, 24,
            [](const tUpdateCharactersRequest&) { return tUpdateCharactersRequest::tUpdateCharactersResponse(); },
            [store] { return store->Result(24); });
    }
    // Waits until the relay has no live procedure. The extra pump lets messages still under way
    // arrive before a test asserts that nothing was sent.
    void WaitUntilIdle(const char* what)
    {
        fBench->WaitFor([this] { return Relay().ProcedureCount() == 0; }, what);
        fBench->Pump();
    }
    // Flattens the updates of all character writes (message 24) into one list, in the order they
    // were sent.
    std::vector<tServCharacter> WrittenCharacters() const
    {
        std::vector<tServCharacter> characters;
        for (const tUpdateCharactersRequest& request : RecordsOf<tUpdateCharactersRequest>(*fDatabase, 24))
            for (const nDatabase::tDatabaseObjectUpdate& update : request.GetUpdates()) {
                tServCharacter character;
                update.CopyTo(&character);
                characters.push_back(character);
            }
        return characters;
    }

    std::shared_ptr<std::vector<tServCharacter>> fHeld = std::make_shared<std::vector<tServCharacter>>();
};

TEST_F(tBasesTest, APlayersStarbaseBecomesABaseAtItsCharactersHex)
{
    Begin();
    *fHeld = {BaseOwner(tHexPoint(12, 7))};
    // The ship has ID 40, one of the two in the owner's cache, so the placement finds it there.
    tShip starbase;
    starbase.SetID(nDatabase::tID(kStarbaseID));
    starbase.SetClassType(16);
    starbase.SetFlags(1);
    starbase.GetDamageState().fSystemMaximum[tDamageState::kExcessDamage] = 1;
    starbase.GetDamageState().fSystemBoxes[tDamageState::kExcessDamage] = 1;
    fBench->InjectRecord(*Server(), 3,
                         tRequestPostMissionTeamUpdate(nDatabase::tID(kBaseOwner), false, {starbase},
                                                       tCompressedPosition(12, 7), 0xFFFFFFFFu),
                         nSwitch::tOrigin::Local());
    // The adjustment is the last message Announce sends, after the news, so once it is here the
    // earlier writes and the news have been sent too.
    fBench->WaitFor([this] { return fMap->Count(14) == 1; }, "the victory-point adjustment");
    const std::vector<tServCharacter> written = WrittenCharacters();
    ASSERT_EQ(written.size(), 1U);
    ASSERT_EQ(written[0].GetShipCache()->size(), 1U);
    EXPECT_EQ(written[0].GetShipCache()->front().GetID(), nDatabase::tID(41)) << "the starbase left the cache";
    EXPECT_EQ(WrittenHex(*fMap).GetStarbaseType(), 1U);
    EXPECT_EQ(WrittenHex(*fMap).GetPosition(), tHexPoint(12, 7));
    const std::vector<tReportNewsRequest> news = RecordsOf<tReportNewsRequest>(*fNews, 3);
    ASSERT_EQ(news.size(), 1U);
    // The text is the same in both languages checked, as the profile gives the race a single name.
    for (uint32_t language : {0u, 1u})
        EXPECT_EQ(news[0].GetNewsStory().GetText(language), "Kell Dominion has been placed a base in sector (12,7).");
    const std::vector<tRequestBaseTransitionVictoryPointAdjustment> points =
        RecordsOf<tRequestBaseTransitionVictoryPointAdjustment>(*fMap, 14);
    ASSERT_EQ(points.size(), 1U);
    EXPECT_EQ(points[0].GetHex(), tHexPoint(12, 7));
    EXPECT_EQ(points[0].GetBaseType(), 1U);
    EXPECT_EQ(points[0].GetEmpire(), 0U);
    // A placement carries operation 0; the removal test below expects 1.
    EXPECT_EQ(points[0].GetOperation(), 0U);
    // Other events may be reported as well, so the test searches for the pair instead of comparing
    // the whole list.
    const std::vector<std::pair<uint32_t, uint32_t>> events = NotifyEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), std::make_pair(1u, 1u)), events.end()) << "ship removed";
}

// No character is put into fHeld: the request itself names the hex, the base type 2 and the race
// 0, and these must come back in the adjustment and the news.
TEST_F(tBasesTest, ADestroyedBattleStationLeavesTheMap)
{
    Begin();
    fBench->InjectRecord(*Server(), 5, tRequestRemoveBase(tCompressedPosition(3, 4), 2, 0), nSwitch::tOrigin::Local());
    fBench->WaitFor([this] { return fMap->Count(14) == 1; }, "the victory-point adjustment");
    EXPECT_EQ(WrittenHex(*fMap).GetStarbaseType(), 0U);
    const std::vector<tRequestBaseTransitionVictoryPointAdjustment> points =
        RecordsOf<tRequestBaseTransitionVictoryPointAdjustment>(*fMap, 14);
    ASSERT_EQ(points.size(), 1U);
    EXPECT_EQ(points[0].GetHex(), tHexPoint(3, 4));
    EXPECT_EQ(points[0].GetBaseType(), 2U);
    EXPECT_EQ(points[0].GetOperation(), 1U);
    const std::vector<tReportNewsRequest> news = RecordsOf<tReportNewsRequest>(*fNews, 3);
    ASSERT_EQ(news.size(), 1U);
    EXPECT_EQ(news[0].GetNewsStory().GetText(1), "Kell Dominion has lost a base in sector (3,4).");
}

TEST_F(tBasesTest, ARemovalWithoutAPositionChangesNothing)
{
    Begin();
    // The column 0xFFFFFFFF is -1 as a signed 32-bit number. The row 5 is valid, yet one missing
    // coordinate is enough for the position to count as none.
    fBench->InjectRecord(*Server(), 5, tRequestRemoveBase(tCompressedPosition(0xFFFFFFFFu, 5), 2, 0),
                         nSwitch::tOrigin::Local());
    WaitUntilIdle("the removal's end");
    EXPECT_NE(fLog.Messages().find("Base was to be removed, but had no location (-1,-1)"), std::string::npos);
    EXPECT_EQ(fMap->Count(), 0U);
    EXPECT_EQ(fNews->Count(), 0U);
}

// One answer to the character fetch that must stop a placement: fHeld is what the database gives
// back and fLine the text the log must then contain.
struct tEarlyEndCase {
    const char* fName;
    std::vector<tServCharacter> fHeld;
    const char* fLine;
};

class tPlaceBaseEarlyEndTest : public tBasesTest, public testing::WithParamInterface<tEarlyEndCase> {};

// Sends the placement (message 4) directly, without a team update before it, so the fetch is the
// step under test.
TEST_P(tPlaceBaseEarlyEndTest, WritesBackWhatItHoldsAndChangesNothing)
{
    const tEarlyEndCase& c = GetParam();
    Begin();
    *fHeld = c.fHeld;
    fBench->InjectRecord(*Server(), 4, tRequestPlaceBase(nDatabase::tID(kBaseOwner), nDatabase::tID(kStarbaseID), 1),
                         nSwitch::tOrigin::Local());
    WaitUntilIdle("the placement's end");
    EXPECT_NE(fLog.Messages().find(c.fLine), std::string::npos);
    const std::vector<tServCharacter> written = WrittenCharacters();
    // In the case None both lists are empty and the loop below checks nothing; the size comparison
    // is then the whole test.
    ASSERT_EQ(written.size(), c.fHeld.size());
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i].GetID(), c.fHeld[i].GetID());
        EXPECT_EQ(written[i].GetShipCache()->size(), c.fHeld[i].GetShipCache()->size()) << "unchanged";
    }
    // The procedure ends with this write, so nobody is left to take an answer.
    for (const tUpdateCharactersRequest& request : RecordsOf<tUpdateCharactersRequest>(*fDatabase, 24))
        EXPECT_FALSE(request.WantsResponse());
    EXPECT_EQ(fMap->Count(), 0U);
    EXPECT_EQ(fNews->Count(), 0U);
}

// Has the same ships as the owner but ID 77, so the ID alone sets it apart.
tServCharacter Stranger()
{
    tServCharacter character = BaseOwner(tHexPoint(1, 1));
    character.SetID(nDatabase::tID(77));
    return character;
}

// In Many the right owner comes first and is still refused, because the fetch must give back
// exactly one character. In NoLocation the fetch is right and the position (-1,-1) stops the
// placement.
INSTANTIATE_TEST_SUITE_P(
    Cases, tPlaceBaseEarlyEndTest,
    testing::Values(tEarlyEndCase{"None", {}, "Tried to get a character for update, but got none back"},
                    tEarlyEndCase{"Many",
                                  {BaseOwner(tHexPoint(12, 7)), Stranger()},
                                  "Tried to get one character for update, but got back many"},
                    tEarlyEndCase{"WrongOne",
                                  {Stranger()},
                                  "Tried to get a particular character for update, but got back the wrong one"},
                    tEarlyEndCase{"NoLocation",
                                  {BaseOwner(tHexPoint(-1, -1))},
                                  "Character was given base while they still did not have a location (-1,-1)"}),
    [](const testing::TestParamInfo<tEarlyEndCase>& info) { return std::string(info.param.fName); });

// One write that fails: fFailing is the message number of the write, fProcedure the request that
// leads to it (4 places a base, 5 removes one).
struct tFailedWriteCase {
    const char* fName;
    uint16_t fFailing;
    int16_t fProcedure;
    const char* fLine;
};

class tFailedBaseWriteTest : public tBasesTest, public testing::WithParamInterface<tFailedWriteCase> {};

TEST_P(tFailedBaseWriteTest, WritesItsErrorLineAndSendsNothingFurther)
{
    const tFailedWriteCase& c = GetParam();
    Begin();
    *fHeld = {BaseOwner(tHexPoint(12, 7))};
    // Any result other than 0 makes Announce take the hex write as failed; 2 is such a value.
    fStore->SetResult(c.fFailing, 2);
    if (c.fProcedure == 4)
        fBench->InjectRecord(*Server(), 4,
                             tRequestPlaceBase(nDatabase::tID(kBaseOwner), nDatabase::tID(kStarbaseID), 1),
                             nSwitch::tOrigin::Local());
    else
        fBench->InjectRecord(*Server(), 5, tRequestRemoveBase(tCompressedPosition(3, 4), 2, 0),
                             nSwitch::tOrigin::Local());
    WaitUntilIdle("the procedure's end");
    EXPECT_NE(fLog.Messages().find(c.fLine), std::string::npos);
    // News and adjustment are sent after a successful hex write, so neither may appear here.
    EXPECT_EQ(fMap->Count(14), 0U);
    EXPECT_EQ(fNews->Count(), 0U);
}

// Message 24 writes the characters and 12 the hex, so a placement is tried with each of them
// failing and a removal with the hex write.
INSTANTIATE_TEST_SUITE_P(
    Cases, tFailedBaseWriteTest,
    testing::Values(tFailedWriteCase{"PlaceCharacter", 24, 4, "Tried to update a character, but failed"},
                    tFailedWriteCase{"PlaceHex", 12, 4, "Tried to update a hex, but failed"},
                    tFailedWriteCase{"RemoveHex", 12, 5, "Tried to update a hex, but failed"}),
    [](const testing::TestParamInfo<tFailedWriteCase>& info) { return std::string(info.param.fName); });

// Does without Begin, because the test has to watch the server before it is published.
class tScoreStartTest : public tScoreTest<> {};

TEST_F(tScoreStartTest, TheRelayIsPublishedOnlyAfterTheClockAnswers)
{
    WriteProfile(ScoreProfile());
    NewBench();
    // This clock has no scripted answer, so the registration stays open until the test answers it.
    // It exists before the launch so that the server has a clock to register with.
    tFakeRelay& clock = fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kClock).GetBytes());
    LaunchServer();
    fBench->WaitFor([&] { return clock.Count(2) == 1; }, "the registration");
    // One more pump gives the server the chance to publish too early; a temporary address then
    // shows that it did not.
    fBench->Pump();
    EXPECT_TRUE(tAddressMgr::Instance()->GetDataValidatorAddress()->IsTemporary());
    const std::vector<tRegisterForTurnBreakRequest> asked = RecordsOf<tRegisterForTurnBreakRequest>(clock, 2);
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].GetTurnFrequency(), 2U);
    EXPECT_EQ(asked[0].GetUniqueName(), nSwitch::ServerName<tDataValidatorS>());
    tRegisterForTurnBreakRequest::tRegisterForTurnBreakResponse answer;
    // The result is 2 and not 0 to show that publication depends on an answer coming, not on what
    // it says.
    answer.SetResult(2);
    asked[0].Respond(answer);
    fBench->WaitFor([] { return !tAddressMgr::Instance()->GetDataValidatorAddress()->IsTemporary(); },
                    "the publication");
}

// The first number of the announced time is the turn, so the relay must hold turn 5 afterwards.
TEST_F(tBasesTest, ATurnBreakStoresTheTurnAndAcknowledges)
{
    Begin();
    fBench->InjectRecord(*Server(), 1, tTurnAnnouncement(tCurrentTime(5, 4, 60000, 2163, 0, 7, 20), true),
                         nSwitch::tOrigin::Server(3));
    // Waiting for the acknowledgement makes sure the announcement has been handled before the turn
    // is read.
    fBench->WaitFor([this] { return fClock->Count(5) == 1; }, "the acknowledgement");
    EXPECT_EQ(Relay().GetTurn(), 5U);
}

}  // namespace
}  // namespace nScoreTest
