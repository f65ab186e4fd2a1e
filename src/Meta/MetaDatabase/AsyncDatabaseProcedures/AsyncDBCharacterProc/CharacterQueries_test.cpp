// The character queries of the database server.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterQueryProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/testing/CharacterServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace nDatabaseServerTest {
namespace {

using namespace nStoredProcedureArguments;
using nAsyncDatabaseProcedure::tCharacterList;
using nDatabase::tID;

// Procedure numbers as sent to the server; the tests write the less used ones, such as 20, 21, 23
// and 27, in place.
constexpr uint32_t kGetCharacters = 18;
constexpr uint32_t kNearby = 22;
constexpr uint32_t kCount = 26;
constexpr uint32_t kFleet = 29;
constexpr uint32_t kPosition = 30;
// An ID that belongs to no character of the bench; the single-character lookups answer 2 for it.
const tID kUnknown(9999);

// Keeps the order of the answer, so the comparisons in the tests check the order of the characters
// as well as their presence.
std::vector<tID> IDsOf(const std::vector<tServCharacter>& characters)
{
    std::vector<tID> ids;
    for (const tServCharacter& character : characters)
        ids.push_back(character.GetID());
    return ids;
}

// A logged-on human with one ship.
tID AddPlayer(tCharacterServerBench& server, const std::string& name, const tHexPoint& at, int32_t race = 0,
              const std::function<void(tServCharacter&)>& change = nullptr)
{
    // The caller's change runs last and can override the defaults set here: Jon in the fleet test
    // is logged off again this way.
    const tID id = server.Add(name, false, race, [&](tServCharacter& character) {
        character.SetLocation(at);
        character.SetLoggedOn(true);
        if (change)
            change(character);
    });
    // The ship needs its owner's ID, so it comes after the character. A test that wants a
    // character without ships has to call Add directly.
    server.GiveShip(id, 1);
    return id;
}

// One value lookup: the result for the character and the value it answered.
struct tValueCase {
    // The name shows up in the test's name and in failure messages.
    const char* fName;
    // The procedure number, which is also the key of the expected value in the test below.
    uint32_t fID;
    // Returns the result code and writes the answered value, as text, to the last argument.
    std::function<uint32_t(tCharacterServerBench&, const tID&, std::string&)> fAsk;
};

// GoogleTest finds this by argument lookup and prints the case by name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const tValueCase& c, std::ostream* out)
{
    *out << c.fName;
}

// Turns one request and answer pair into a case. The answers carry lists or numbers, so value
// converts each to text and a single test body can compare them all.
template <class tRequest, class tAnswer>
tValueCase ValueCase(const char* name, uint32_t id, std::function<std::string(const tAnswer&)> value)
{
    // The lambda outlives this call, so id and value are captured by copy.
    return {name, id, [id, value](tCharacterServerBench& server, const tID& character, std::string& answered) {
                const auto answer = server.Answer<tAnswer>(id, tRequest(server.AskerAddress(), 5, character));
                answered = value(answer);
                return answer.GetResult();
            }};
}

// Each ID is followed by a space, the last one too: 3 and 7 give "3 7 ", and an empty list gives
// an empty text. Expected values must be built with this function to match.
std::string Text(const std::vector<tID>& ids)
{
    std::string text;
    for (const tID& id : ids)
        text += std::to_string(id.Get()) + " ";
    return text;
}

class tValueLookupTest : public testing::TestWithParam<tValueCase> {
protected:
    tCharacterServerBench fServer;
};

// Runs once for each of the five lookups. All five values are set on Ann every time, so the cases
// share one preparation and differ only in what they ask.
TEST_P(tValueLookupTest, AnswersTheValueAndTwoForAnUnknownCharacter)
{
    ASSERT_TRUE(fServer.Launched());
    const tID ann = fServer.Ids().fOnLine;
    tCharacterList held;
    // Fetched for change, so the record is held until UpdateCharacter below writes it back; the
    // lookups are asked only after that.
    fServer.Backend()->GetCharacters({ann}, held, false);
    ASSERT_EQ(held.size(), 1u);
    held[0].SetRank(3);
    held[0].SetCurrentPrestige(250);
    held[0].SetMedals(0x5);
    held[0].AddOpenShipBid(fServer.Ids().fAuctionShip);
    fServer.Backend()->UpdateCharacter(held[0]);
    std::string value;
    // The unknown character is asked first, so whatever this leaves in value is overwritten by
    // Ann's answer before the comparison.
    EXPECT_EQ(GetParam().fAsk(fServer, kUnknown, value), 2u);
    EXPECT_EQ(GetParam().fAsk(fServer, ann, value), 0u);
    // Keyed by procedure number. The ship list needs no preparation above, as Ann owns that ship
    // from the start. A new case needs an entry here too, because at() throws for a missing key.
    const std::map<uint32_t, std::string> expected = {{31, Text({fServer.Ids().fOwnedShip})},
                                                      {32, "250"},
                                                      {33, Text({fServer.Ids().fAuctionShip})},
                                                      {34, "3"},
                                                      {35, "5"}};
    EXPECT_EQ(value, expected.at(GetParam().fID));
}

// The last argument makes the case name part of the test name, so the names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Values, tValueLookupTest,
    testing::Values(
        ValueCase<tGetCharacterShipIDsRequest, tGetCharacterShipIDsRequest::tGetCharacterShipIDsResponse>(
            "ShipIDs", 31, [](const auto& a) { return Text(a.GetShipIDs()); }),
        ValueCase<tGetCharacterPrestigeRequest, tGetCharacterPrestigeRequest::tGetCharacterPrestigeResponse>(
            "Prestige", 32, [](const auto& a) { return std::to_string(a.GetPrestige()); }),
        ValueCase<tGetCharacterOpenBidShipIDsRequest,
                  tGetCharacterOpenBidShipIDsRequest::tGetCharacterOpenBidShipIDsResponse>(
            "OpenBids", 33, [](const auto& a) { return Text(a.GetShipIDs()); }),
        ValueCase<tGetCharacterRankRequest, tGetCharacterRankRequest::tGetCharacterRankResponse>(
            "Rank", 34, [](const auto& a) { return std::to_string(a.GetRank()); }),
        ValueCase<tGetCharacterMedalsRequest, tGetCharacterMedalsRequest::tGetCharacterMedalsResponse>(
            "Medals", 35, [](const auto& a) { return std::to_string(a.GetMedals()); })),
    [](const testing::TestParamInfo<tValueCase>& info) { return std::string(info.param.fName); });

class tQueryTest : public testing::Test {
protected:
    tGetCharactersRequest::tGetCharactersResponse GetCharacters(const std::vector<tID>& ids, bool humansOnly)
    {
        return fServer.Answer<tGetCharactersRequest::tGetCharactersResponse>(
            kGetCharacters, tGetCharactersRequest(fServer.AskerAddress(), 5, ids, humansOnly));
    }

    tCharacterServerBench fServer;
};

// Covers how the list and the flag combine: an empty list selects by the flag alone, while a list
// that is not fully met answers 2 along with what was found.
TEST_F(tQueryTest, GetCharactersByListAndHumansOnly)
{
    ASSERT_TRUE(fServer.Launched());
    const nCampaignTest::tCampaignRecords& ids = fServer.Ids();
    // With the flag, an empty list means the humans who are logged on, here Ann and Fay.
    const auto loggedOn = GetCharacters({}, true);
    EXPECT_EQ(loggedOn.GetResult(), 0u);
    EXPECT_EQ(IDsOf(loggedOn.GetCharacters()), (std::vector<tID>{ids.fOnLine, ids.fNoShips}));
    // Without the flag an empty list is every character, logged off, computer, base and
    // dead ones included.
    const auto every = GetCharacters({}, false);
    EXPECT_EQ(every.GetResult(), 0u);
    EXPECT_EQ(IDsOf(every.GetCharacters()),
              (std::vector<tID>{ids.fOnLine, ids.fAway, ids.fComputer, ids.fBase, ids.fDead, ids.fNoShips}));
    // The computer exists but the flag filters it out, so its request ends like one for a missing
    // character: result 2 and an empty list.
    const auto computerDropped = GetCharacters({ids.fComputer}, true);
    EXPECT_EQ(computerDropped.GetResult(), 2u);
    EXPECT_TRUE(computerDropped.GetCharacters().empty());
    const auto computerKept = GetCharacters({ids.fComputer}, false);
    EXPECT_EQ(computerKept.GetResult(), 0u);
    EXPECT_EQ(IDsOf(computerKept.GetCharacters()), (std::vector<tID>{ids.fComputer}));
    // The same ID twice yields the character once and the result 2, so a caller that wants 0 must
    // not send duplicates.
    const auto twice = GetCharacters({ids.fOnLine, ids.fOnLine}, false);
    EXPECT_EQ(twice.GetResult(), 2u);
    EXPECT_EQ(IDsOf(twice.GetCharacters()), (std::vector<tID>{ids.fOnLine}));
}

// Procedures 20 and 21 answer 1 even when their lists are filled, so a caller must judge them by
// the list and not take the 1 for a failure.
TEST_F(tQueryTest, LoggedOnListsLeaveTheResultAtOne)
{
    ASSERT_TRUE(fServer.Launched());
    const nCampaignTest::tCampaignRecords& ids = fServer.Ids();
    const auto loggedOn = fServer.Answer<tGetCharactersRequest::tGetCharactersResponse>(
        20, tGetCharactersRequest(fServer.AskerAddress(), 5, std::vector<tID>{}, true));
    EXPECT_EQ(loggedOn.GetResult(), 1u);
    EXPECT_EQ(IDsOf(loggedOn.GetCharacters()), (std::vector<tID>{ids.fOnLine, ids.fNoShips}));
    using tIDsAnswer = tGetLoggedOnCharacterIDsRequest::tGetLoggedOnCharacterIDsRequestResponse;
    // Unlike procedure 20 above, this one leaves out the character without ships, with either
    // value of the flag.
    const auto humans =
        fServer.Answer<tIDsAnswer>(21, tGetLoggedOnCharacterIDsRequest(fServer.AskerAddress(), 5, false));
    EXPECT_EQ(humans.GetResult(), 1u);
    EXPECT_EQ(humans.GetCharacterIDs(), (std::vector<tID>{ids.fOnLine}));
    // With the flag true the computer, base and dead characters join the list; with false only Ann
    // was in it.
    const auto all = fServer.Answer<tIDsAnswer>(21, tGetLoggedOnCharacterIDsRequest(fServer.AskerAddress(), 5, true));
    EXPECT_EQ(all.GetCharacterIDs(), (std::vector<tID>{ids.fOnLine, ids.fComputer, ids.fBase, ids.fDead}));
}

// Follows the whole life of a hold across requests: 23 and 27 hand out records that stay held
// after the answer, and 24 brings them back.
TEST_F(tQueryTest, ForUpdateFormsLeaveTheirRecordsHeldForTheSender)
{
    ASSERT_TRUE(fServer.Launched());
    const nCampaignTest::tCampaignRecords& ids = fServer.Ids();
    // The unknown ID is passed over and the result is still 0, so the sender has to look at the
    // list to see which characters it really holds.
    const auto listed = fServer.Answer<tGetCharactersRequest::tGetCharactersResponse>(
        23, tGetCharactersRequest(fServer.AskerAddress(), 5, std::vector<tID>{ids.fOnLine, kUnknown}, true));
    EXPECT_EQ(listed.GetResult(), 0u);
    EXPECT_EQ(IDsOf(listed.GetCharacters()), (std::vector<tID>{ids.fOnLine}));
    using tAIAnswer = tGetAllLoggedOnAICharactersForUpdate::tGetAllLoggedOnAICharactersForUpdateResponse;
    const auto computers =
        fServer.Answer<tAIAnswer>(27, tGetAllLoggedOnAICharactersForUpdate(fServer.AskerAddress(), 5));
    EXPECT_EQ(computers.GetResult(), 0u);
    EXPECT_EQ(IDsOf(computers.GetCharacters()), (std::vector<tID>{ids.fComputer}));
    // One hold for Ann and one for the computer, both still there after their answers have been
    // sent.
    EXPECT_EQ(fServer.Records().LockRecordCount(), 2u);

    // One update request may return records that came from different queries; afterwards neither
    // is held.
    tUpdateCharactersRequest back(fServer.AskerAddress(), 5);
    back.AddDatabaseObjectUpdates(listed.GetCharacters());
    back.AddDatabaseObjectUpdates(computers.GetCharacters());
    EXPECT_EQ(fServer.Answer<tUpdateCharactersRequest::tUpdateCharactersResponse>(24, back).GetResult(), 0u);
    EXPECT_TRUE(fServer.NothingHeld());
}

// Without a return address nobody receives the records and nobody could send them back, so the
// server has to end the holds itself.
TEST_F(tQueryTest, ForUpdateFormsWithoutReturnAddressGiveTheirRecordsBack)
{
    ASSERT_TRUE(fServer.Launched());
    // The null address stands in the place of the asker's. The ID is Ann's, so there is a record
    // to be held and given back.
    fServer.Send(23, tGetCharactersRequest(tRefPtr<nSwitch::tAddress>(), 5, fServer.Ids().fOnLine, true));
    fServer.Pump();
    EXPECT_TRUE(fServer.NothingHeld());
    // Built by the default constructor, so no return address is passed here either.
    fServer.Send(27, tGetAllLoggedOnAICharactersForUpdate());
    fServer.Pump();
    EXPECT_TRUE(fServer.NothingHeld());
    // Checked after both requests, as neither has anywhere to send an answer.
    EXPECT_EQ(fServer.Asker().Count(), 0u);
}

TEST_F(tQueryTest, TheLoggedOnCountIsOfHumansWhateverTheFlag)
{
    ASSERT_TRUE(fServer.Launched());
    using tAnswer = tGetNumLoggedOnCharactersRequest::tGetNumLoggedOnCharactersRequestResponse;
    // The computer, base and dead characters, which procedure 21 can list as logged on, stay out
    // of this count even with the flag off.
    for (bool humansOnly : {true, false}) {
        const auto answer =
            fServer.Answer<tAnswer>(kCount, tGetNumLoggedOnCharactersRequest(fServer.AskerAddress(), 5, humansOnly));
        EXPECT_EQ(answer.GetResult(), 0u);
        EXPECT_EQ(answer.GetCount(), 2u);  // Ann and Fay
    }
}

// Shows which part of the answer is filled at each result: 0 brings the map hex, 3 only the
// destination, and 2 neither.
TEST_F(tQueryTest, APositionOnAHexWithoutRecordAnswersThreeWithTheDestination)
{
    ASSERT_TRUE(fServer.Launched());
    using tAnswer = tGetCharacterPositionRequest::tGetCharacterPositionResponse;
    // The hex (20, 20) has no record, while the destination (3, 3) is stored with the character
    // and can be answered without one.
    const tID lost = fServer.Add("Lost", false, 0, [](tServCharacter& character) {
        character.SetLocation(tHexPoint(20, 20));
        character.SetMoveDestination(tHexPoint(3, 3));
    });
    const auto off = fServer.Answer<tAnswer>(kPosition, tGetCharacterPositionRequest(fServer.AskerAddress(), 5, lost));
    EXPECT_EQ(off.GetResult(), 3u);
    EXPECT_EQ(off.GetDestination(), tHexPoint(3, 3));
    const auto on = fServer.Answer<tAnswer>(
        kPosition, tGetCharacterPositionRequest(fServer.AskerAddress(), 5, fServer.Ids().fOnLine));
    EXPECT_EQ(on.GetResult(), 0u);
    EXPECT_EQ(on.GetMapHex().GetPosition(), tHexPoint(1, 2));
    const auto unknown =
        fServer.Answer<tAnswer>(kPosition, tGetCharacterPositionRequest(fServer.AskerAddress(), 5, kUnknown));
    EXPECT_EQ(unknown.GetResult(), 2u);
    // For an unknown character the destination stays at (-1, -1), so it cannot be mistaken for a
    // hex of the map.
    EXPECT_EQ(unknown.GetDestination(), tHexPoint(-1, -1));
}

// Places one character for each rule around Hal at (4, 4), so that a missing or an extra icon
// points to the rule that broke.
TEST_F(tQueryTest, FleetIconsAreTheMovingShipsOfComputersAndLoggedOnPlayersAround)
{
    ASSERT_TRUE(fServer.Launched());
    const tID hal = AddPlayer(fServer, "Hal", tHexPoint(4, 4));
    // A computer on the hex above Hal's. It is logged off and must still be shown, since only
    // players need to be logged on.
    const tID ira = fServer.Add("Ira", true, 1, [](tServCharacter& character) {
        character.SetLocation(tHexPoint(4, 3));
        character.SetLoggedOn(false);
    });
    fServer.GiveShip(ira, 16);  // a starbase
    const tID cruiser = fServer.GiveShip(ira, 5);
    // On a neighbouring hex and with a ship, so being logged off is the only reason to leave him
    // out.
    AddPlayer(fServer, "Jon", tHexPoint(5, 4), 0, [](tServCharacter& character) { character.SetLoggedOn(false); });
    AddPlayer(fServer, "Kim", tHexPoint(7, 4));  // not a neighbour

    using tAnswer = tGetFleetDataRequest::tGetFleetDataResponse;
    const auto answer = fServer.Answer<tAnswer>(kFleet, tGetFleetDataRequest(fServer.AskerAddress(), 5, hal));
    EXPECT_EQ(answer.GetResult(), 0u);
    // Hal's own ship and Ira's cruiser. The starbase does not move, Jon is logged off and Kim is
    // three columns away.
    ASSERT_EQ(answer.GetIcons().size(), 2u);
    EXPECT_EQ(answer.GetIcons()[0].GetCharacterID(), hal);
    EXPECT_TRUE(answer.GetIcons()[0].IsOwn());
    const auto& icon = answer.GetIcons()[1];
    EXPECT_EQ(icon.GetCharacterID(), ira);
    EXPECT_EQ(icon.GetShipID(), cruiser);
    // The class given to GiveShip above, which tells the cruiser from the starbase's 16.
    EXPECT_EQ(icon.GetClassType(), 5u);
    EXPECT_EQ(icon.GetPosition(), tHexPoint(4, 3));
    EXPECT_FALSE(icon.IsOwn());
    // Ira's race, 1, as passed to Add; Hal has race 0.
    EXPECT_EQ(icon.GetPoliticalControl(), 1u);
    EXPECT_EQ(fServer.Answer<tAnswer>(kFleet, tGetFleetDataRequest(fServer.AskerAddress(), 5, kUnknown)).GetResult(),
              2u);
}

using tNearbyAnswer = tGetNearbyLoggedOnCharactersRequest::tGetNearbyLoggedOnCharactersRequestResponse;

// The request carries the asker's whole character and not just an ID, so the stored one is read
// first, with the location that AddPlayer gave it.
tNearbyAnswer AskNearby(tCharacterServerBench& server, const tID& asker, uint32_t range, uint32_t maximum)
{
    const tServCharacter character = server.Character(asker);
    return server.Answer<tNearbyAnswer>(
        kNearby, tGetNearbyLoggedOnCharactersRequest(server.AskerAddress(), 5, character, range, true, maximum));
}

// Two hexes, and whether a player on the candidate's hex is near one on the centre's at range 1.
struct tNearbyCase {
    const char* fName;
    tHexPoint fCentre;
    tHexPoint fCandidate;
    bool fNear;
};

void PrintTo(const tNearbyCase& c, std::ostream* out)
{
    *out << c.fName;
}

class tNearbyTest : public testing::TestWithParam<tNearbyCase> {
protected:
    tCharacterServerBench fServer;
};

// Only the asker and one candidate are added around the centre, so the answer is either that
// candidate or an empty list. The result is 0 in both cases: finding nobody is no failure.
TEST_P(tNearbyTest, RangeOneFollowsTheMapsCornerRule)
{
    ASSERT_TRUE(fServer.Launched());
    const tID asker = AddPlayer(fServer, "Asker", GetParam().fCentre);
    const tID candidate = AddPlayer(fServer, "Candidate", GetParam().fCandidate);
    // Without a maximum, a missing candidate can only be due to the range.
    const auto answer = AskNearby(fServer, asker, 1, tGetNearbyLoggedOnCharactersRequest::kNoMaximum);
    EXPECT_EQ(answer.GetResult(), 0u);
    EXPECT_EQ(IDsOf(answer.GetCharacters()), GetParam().fNear ? std::vector<tID>{candidate} : std::vector<tID>{});
}

// Keeps each case on one line: the centre first, then the candidate, then the expected answer.
#define QV_NEAR(name, cx, cy, x, y, near)                                                                              \
    tNearbyCase                                                                                                        \
    {                                                                                                                  \
        name, tHexPoint(cx, cy), tHexPoint(x, y), near                                                                 \
    }

// Which diagonal hexes are neighbours depends on the centre's column. From the even column 4, (3,
// 3) and (5, 3) above are near and (3, 5) and (5, 5) below are not. From the odd column 5 it is
// the other way round: (4, 5) and (6, 5) are near, (4, 3) and (6, 3) are not.
INSTANTIATE_TEST_SUITE_P(
    Hexes, tNearbyTest,
    testing::Values(QV_NEAR("EvenUpperLeft", 4, 4, 3, 3, true), QV_NEAR("EvenUpperRight", 4, 4, 5, 3, true),
                    QV_NEAR("EvenLeft", 4, 4, 3, 4, true), QV_NEAR("EvenRight", 4, 4, 5, 4, true),
                    QV_NEAR("EvenUp", 4, 4, 4, 3, true), QV_NEAR("EvenDown", 4, 4, 4, 5, true),
                    QV_NEAR("EvenSameHex", 4, 4, 4, 4, true), QV_NEAR("EvenLowerLeftCorner", 4, 4, 3, 5, false),
                    QV_NEAR("EvenLowerRightCorner", 4, 4, 5, 5, false), QV_NEAR("EvenTwoAway", 4, 4, 6, 4, false),
                    QV_NEAR("OddUpperLeftCorner", 5, 4, 4, 3, false), QV_NEAR("OddUpperRightCorner", 5, 4, 6, 3, false),
                    QV_NEAR("OddLowerLeft", 5, 4, 4, 5, true), QV_NEAR("OddLowerRight", 5, 4, 6, 5, true)),
    [](const testing::TestParamInfo<tNearbyCase>& info) { return std::string(info.param.fName); });

#undef QV_NEAR

// Everyone stands on the asker's hex, so distance cannot be what leaves a character out.
TEST_F(tQueryTest, NearbyLeavesOutTheAskerTheDeadAndTheShiplessAndStopsAtTheMaximum)
{
    ASSERT_TRUE(fServer.Launched());
    const tHexPoint here(4, 4);
    const tID asker = AddPlayer(fServer, "Asker", here);
    AddPlayer(fServer, "Dead", here, 0, [](tServCharacter& character) { character.SetDead(true); });
    // Added directly because AddPlayer would give a ship; apart from that the character is logged
    // on and in place like the others.
    fServer.Add("Shipless", false, 0, [&](tServCharacter& character) {
        character.SetLocation(here);
        character.SetLoggedOn(true);
    });
    const tID first = AddPlayer(fServer, "First", here, 1);
    const tID second = AddPlayer(fServer, "Second", here);
    AddPlayer(fServer, "Third", here, 1);
    // The maximum of 2 is used up by First and Second, in the order they were added, so Third is
    // dropped although it qualifies.
    const auto answer = AskNearby(fServer, asker, 1, 2);
    EXPECT_EQ(IDsOf(answer.GetCharacters()), (std::vector<tID>{first, second}));
    // First has race 1 and the asker race 0, which makes one foreigner. Third has race 1 too but
    // was cut off by the maximum and is not counted.
    EXPECT_EQ(answer.GetForeignCount(), 1u);
}

}  // namespace
}  // namespace nDatabaseServerTest
