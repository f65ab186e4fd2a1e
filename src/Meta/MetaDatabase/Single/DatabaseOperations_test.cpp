// The campaign database's operations at their edges.
#include "Meta/MetaDatabase/Single/RecordQuery.h"
#include "Meta/MetaDatabase/Single/testing/CampaignDatabaseTestSupport.h"
#include "Meta/MetaDatabase/Turn.h"
#include "common/Log/LogTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <vector>

namespace {

using nAsyncDatabaseProcedure::tAuctionItemList;
using nAsyncDatabaseProcedure::tAuctionShipMap;
using nAsyncDatabaseProcedure::tCharacterList;
using nAsyncDatabaseProcedure::tIDList;
using nAsyncDatabaseProcedure::tShipList;
using nCampaignTest::IDs;
using nCampaignTest::tCampaignCase;
using nCampaignTest::tOpenCampaign;

// Puts the campaign's current time at the turn.
void SetTurn(tOpenCampaign& c, int32_t turn)
{
    // The false asks for the record for update, so the hold taken here lasts until the write-back
    // below gives it up. A failed ASSERT_EQ leaves only this helper, not the calling case.
    std::vector<tCampaignInfo> infos;
    c.Database().GetCampaignInfo(infos, false);
    ASSERT_EQ(infos.size(), 1u);
    infos[0].SetCurrentTime(tCurrentTime(turn, 12, 1000, 2100, 0, 5, 10));
    c.Database().UpdateCampaignInfo(&infos[0]);
}

// Each entry of kOperationCases becomes one test, run against a campaign opened for it alone, so a
// case may change or delete records freely.
class DatabaseOperationsTest : public testing::TestWithParam<tCampaignCase> {};

// The count runs after the case's own checks. A failed ASSERT inside fCheck returns only from the
// lambda, so leftover holds are still reported then. A case that reads for update must therefore
// unlock, write back or delete what it took.
TEST_P(DatabaseOperationsTest, LeavesNoHoldBehind)
{
    tOpenCampaign campaign;
    GetParam().fCheck(campaign);
    EXPECT_EQ(campaign.Records().LockRecordCount(), 0u);
}

const tCampaignCase kOperationCases[] = {
    {"EmptySelectionsTakeEveryRecord",
     [](tOpenCampaign& c) {
         // An empty id list means no restriction, not an empty result. The same goes for the empty
         // hex list and the unset news id further down, while a set news id gives just that story.
         tCharacterList characters;
         c.Database().GetCharacters({}, characters, true);
         EXPECT_EQ(characters.size(), 6u);
         tShipList ships;
         c.Database().GetShips({}, ships, true);
         EXPECT_EQ(ships.size(), 8u);
         tAuctionItemList items;
         c.Database().GetAuctionItems({}, items, true);
         EXPECT_EQ(IDs(items), (tIDList{c.Ids().fClosingItem, c.Ids().fOpenItem}));
         tCharacterList atHexes;
         c.Database().GetCharactersAtHexes({}, atHexes);
         EXPECT_EQ(IDs(atHexes), IDs(characters));
         std::vector<tNewsStory> news;
         c.Database().GetNews(nDatabase::tID(), news);
         EXPECT_EQ(news.size(), 5u);
         news.clear();
         c.Database().GetNews(c.Ids().fNews[2], news);
         EXPECT_EQ(IDs(news), tIDList{c.Ids().fNews[2]});
     }},
    {"UnknownIdsLeaveTheOutObjects",
     [](tOpenCampaign& c) {
         // The preset name is a marker: a lookup that finds nothing must not write to the out
         // object, so the marker has to survive both calls.
         tServCharacter character;
         character.SetCharacterName("untouched");
         c.Database().GetCharacter(nDatabase::tID(5000), &character, true);
         c.Database().GetCharacter(c.Ids().fOldShip, &character, false);  // a ship's id
         EXPECT_EQ(character.GetCharacterName(), "untouched");
         tShip ship;
         ship.SetName("untouched");
         // A character's id names an existing record, but not a ship. The lookup must fail by type
         // as well as by id, and the real ship's id then overwrites the marker.
         EXPECT_FALSE(c.Database().GetShipByID(c.Ids().fOnLine, &ship));
         EXPECT_EQ(ship.GetName(), "untouched");
         EXPECT_TRUE(c.Database().GetShipByID(c.Ids().fOldShip, &ship));
         EXPECT_EQ(ship.GetName(), "Old");
         tMetaMapHex hex;
         EXPECT_FALSE(c.Database().GetMetaMapHexByID(nDatabase::tID(5000), &hex, false));
         EXPECT_FALSE(c.Database().SetMustPlay(nDatabase::tID(5000), true));
         EXPECT_TRUE(c.Database().SetMustPlay(c.Ids().fOnLine, true));
         // Reading the character again shows that the flag reached the stored record; the true
         // returned by SetMustPlay alone would not prove that.
         c.Database().GetCharacter(c.Ids().fOnLine, &character, true);
         EXPECT_TRUE(character.IsMustPlay());
     }},
    {"LoggedOnCharactersForUpdateFreeTheOthers",
     [](tOpenCampaign& c) {
         tCharacterList characters;
         // With false the two logged-on characters come back held. The other four of the six must
         // not stay locked, though the operation may have looked at them.
         c.Database().GetLoggedOnCharacters({}, characters, false);
         EXPECT_EQ(IDs(characters), (tIDList{c.Ids().fOnLine, c.Ids().fNoShips}));
         // A pass that takes what is free gets every other character.
         nAsyncDatabaseProcedure::tRecordQuery<tServCharacter> every;
         tCharacterList free;
         // This query does not wait for held records but leaves them out, so its result is exactly
         // what the call above left free.
         c.Records().Query(every.Get(), free, false);
         EXPECT_EQ(IDs(free), (tIDList{c.Ids().fAway, c.Ids().fComputer, c.Ids().fBase, c.Ids().fDead}));
         // Both lists are held by now, 4 + 2 characters, and the fixture expects a count of 0 at
         // the end.
         for (tServCharacter& character : free)
             c.Database().UnlockCharacter(&character);
         for (tServCharacter& character : characters)
             c.Database().UnlockCharacter(&character);
     }},
    {"ActiveCharacterIdsNeedShips",
     [](tOpenCampaign& c) {
         // fNoShips is logged on, as the case above shows, yet is missing from both lists because
         // it has no ship. Passing true adds characters that are not logged on, but fAway stays
         // out.
         tIDList humans;
         c.Database().GetLoggedOnCharacterIDs(humans, false);
         EXPECT_EQ(humans, tIDList{c.Ids().fOnLine});
         tIDList everyone;
         c.Database().GetLoggedOnCharacterIDs(everyone, true);
         EXPECT_EQ(everyone, (tIDList{c.Ids().fOnLine, c.Ids().fComputer, c.Ids().fBase, c.Ids().fDead}));
     }},
    {"AuctionShipsAreStoredItemsAndFreshOffers",
     [](tOpenCampaign& c) {
         tAuctionShipMap items;
         // A stale entry that the call must discard: three entries are expected afterwards, and
         // the checks below name all three.
         items[nDatabase::tID(1)] = tAuctionItem();
         c.Database().GetAuctionShips(c.Ids().fOnLine, 0.5f, {1.0f, 3.0f}, items);
         ASSERT_EQ(items.size(), 3u);
         // A ship already up for auction brings its stored item, recognisable by its id. The other
         // two get items made on the spot, whose ids are not valid.
         EXPECT_EQ(items.at(c.Ids().fAuctionShip).GetID(), c.Ids().fClosingItem);
         // The class type indexes the list of factors, so type 1 picks 3.0 from {1.0, 3.0}. Type 9
         // lies past its end and falls back to 1.0. The bid drops its fraction: 151.5 becomes 151
         // and 54.5 becomes 54.
         const tAuctionItem& rated = items.at(c.Ids().fEmpire0Ship);  // class type 1: 0.5 x 3.0
         EXPECT_FALSE(rated.GetID().IsValid());
         EXPECT_EQ(rated.GetAuctionRate(), 1.5);
         EXPECT_EQ(rated.GetCurrentBid(), 151u);                    // trunc(101 x 1.5)
         const tAuctionItem& outside = items.at(c.Ids().fOldShip);  // class type 9: 0.5 x 1.0
         EXPECT_EQ(outside.GetAuctionRate(), 0.5);
         EXPECT_EQ(outside.GetCurrentBid(), 54u);  // trunc(109 x 0.5)
         tAuctionItemList stored;
         // Making offers must not store them: the database still has its two items. An unknown
         // character then empties the map, even of the entries from the call before.
         c.Database().GetAuctionItems({}, stored, true);
         EXPECT_EQ(stored.size(), 2u);
         c.Database().GetAuctionShips(nDatabase::tID(5000), 1.0f, {}, items);
         EXPECT_TRUE(items.empty());
     }},
    {"ClosedAuctionItemsAreHeldTheOthersFreed",
     [](tOpenCampaign& c) {
         // Tests both sides of the boundary: one turn early nothing has closed, and on the closing
         // turn itself the item counts as closed.
         SetTurn(c, int32_t(nCampaignTest::kClosingTurn) - 1);
         tAuctionItemList items;
         c.Database().GetClosedAuctionItems(items);
         EXPECT_TRUE(items.empty());
         SetTurn(c, int32_t(nCampaignTest::kClosingTurn));
         c.Database().GetClosedAuctionItems(items);
         EXPECT_EQ(IDs(items), tIDList{c.Ids().fClosingItem});  // never the one without a bid
         nAsyncDatabaseProcedure::tRecordQuery<tAuctionItem> every;
         tAuctionItemList open;
         c.Records().Query(every.Get(), open, false);  // what is free: the other one
         ASSERT_EQ(IDs(open), tIDList{c.Ids().fOpenItem});
         c.Database().UnlockAuctionItem(&open[0]);
         // The closed item was returned with its hold, so the caller has to release it, just like
         // the open one taken by the query.
         c.Database().UnlockAuctionItem(&items[0]);
     }},
    {"ScrappingSkipsHeldOwnedAndAuctionedShips",
     [](tOpenCampaign& c) {
         tShipList held;
         // Holding the old ship makes it the one candidate that scrapping has to pass over instead
         // of waiting for it. Once it is unlocked, the same call removes it.
         c.Database().GetShips({c.Ids().fOldShip}, held, false);
         tIDList removed;
         c.Database().ScrapShips(1000, 0, removed);
         EXPECT_EQ(removed, (tIDList{c.Ids().fEmpire0Ship, c.Ids().fEmpire1Ship}));
         c.Database().UnlockShip(&held[0]);
         removed.clear();
         c.Database().ScrapShips(1000, 0, removed);
         EXPECT_EQ(removed, tIDList{c.Ids().fOldShip});
         tShipList left;
         c.Database().GetShips({}, left, true);
         // Three of the eight ships are gone, two in the first pass and one in the second. The
         // remaining five must survive any arguments.
         EXPECT_EQ(left.size(), 5u);
         removed.clear();
         // The extreme values in both orders probe the arithmetic: a plain 32-bit difference of
         // the two would overflow. Neither call may remove a ship.
         c.Database().ScrapShips(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), removed);
         c.Database().ScrapShips(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), removed);
         EXPECT_TRUE(removed.empty());
     }},
    {"AnOldTurnRecordMovesIntoTheCampaign",
     [](tOpenCampaign& c) {
         SetTurn(c, 7);  // valid already: the old record still wins
         tTurn old;
         old.SetTurn(33);
         c.Records().Create(old);
         tCampaignInfo info;
         // The first call takes turn 33 from the old record, keeps the other time values such as
         // the 12 turns per year, and deletes that record. The second call finds no old record and
         // must get 33 from the campaign information itself.
         c.Database().GetCurrentTurn(info);
         EXPECT_EQ(info.GetCurrentTime().GetTurn(), 33);
         EXPECT_EQ(info.GetCurrentTime().GetTurnsPerYear(), 12u);
         tTurn gone;
         EXPECT_FALSE(c.Records().FindByID(old.GetID(), gone));
         c.Database().GetCurrentTurn(info);
         EXPECT_EQ(info.GetCurrentTime().GetTurn(), 33);
     }},
    {"ANewCampaignStartsAtItsEra",
     [](tOpenCampaign& c) {
         tCampaignInfo info;
         c.Database().GetCurrentTurn(info);
         // The era's start is counted in years and the turn in months of a 12-turn year, hence the
         // factor.
         EXPECT_EQ(info.GetCurrentTime().GetTurn(), nCampaignTest::kEraStarts[1] * 12);
         EXPECT_EQ(info.GetCurrentTime().GetBaseYear(), uint32_t(nCampaignTest::kBaseYear));
         std::vector<tCampaignInfo> stored;
         // Reads the stored record, since the start turn must be saved and not just filled into
         // the out object.
         c.Database().GetCampaignInfo(stored, true);
         EXPECT_EQ(stored[0].GetCurrentTime().GetTurn(), nCampaignTest::kEraStarts[1] * 12);
     }},
    {"WithoutCampaignInformationNothingIsMade",
     [](tOpenCampaign& c) {
         std::vector<tCampaignInfo> infos;
         c.Database().GetCampaignInfo(infos, false);
         ASSERT_EQ(infos.size(), 1u);
         // Deleting the record ends the hold taken by the read above, so no unlock follows.
         c.Records().Delete(&infos[0]);
         const tTestLogFile log(tTestLogFile::kErrorsOnly);
         tCampaignInfo info;
         // Another marker: neither call may touch the out object when there is no record, and the
         // empty list below shows that neither created one.
         info.SetDescription("as it was");
         c.Database().GetCurrentTurn(info);
         c.Database().LockCurrentTurn(info);
         EXPECT_EQ(info.GetDescription(), "as it was");
         infos.clear();
         c.Database().GetCampaignInfo(infos, true);
         EXPECT_TRUE(infos.empty());
         EXPECT_NE(log.Messages().find("DBcampaignInfo"), std::string::npos) << log.Messages();
     }},
    {"NobodyIsBannedAndBattlesAreNotKept",
     [](tOpenCampaign& c) {
         EXPECT_FALSE(c.Database().IsUserBanned("127.0.0.1", "Ann", "Ann"));
         tShipList before;
         c.Database().GetShips({}, before, true);
         const tBattles battles;
         c.Database().StoreBattleResult(&battles);
         tShipList after;
         c.Database().GetShips({}, after, true);
         EXPECT_EQ(IDs(after), IDs(before));
     }},
    {"TheTensionIsReadBackAfterItsWriteBack",
     [](tOpenCampaign& c) {
         std::vector<tPoliticalTensionMatrix> matrices;
         c.Database().GetPoliticalTensionMatrixForUpdate(matrices);
         ASSERT_EQ(matrices.size(), 1u);
         matrices[0].SetAllyRatio(0.25f);
         EXPECT_TRUE(c.Database().UpdatePoliticalTensionMatrix(&matrices[0]));
         // The write-back also refreshes the caller's object: its lock id is cleared, while the
         // new ratio and both rows are there. 0.25 is exact in binary, so comparing for equality
         // is sound.
         EXPECT_EQ(matrices[0].GetLockID(), 0u);
         EXPECT_EQ(matrices[0].GetAllyRatio(), 0.25f);
         EXPECT_EQ(matrices[0].GetRows().size(), 2u);
     }},
    {"PreparedMissionsByCharacterOrById",
     [](tOpenCampaign& c) {
         tPreparedMissions missions;
         missions.SetCharacterID(c.Ids().fOnLine);
         c.Database().AddPreparedMissions(&missions);
         // The flag says how to read the id: true as a character's, false as the missions record's
         // own. The character's id passed with false therefore finds nothing.
         EXPECT_TRUE(c.Database().PreparedMissionsExist(c.Ids().fOnLine, true));
         EXPECT_TRUE(c.Database().PreparedMissionsExist(missions.GetID(), false));
         EXPECT_FALSE(c.Database().PreparedMissionsExist(c.Ids().fOnLine, false));
         c.Database().RemovePreparedMissions(nDatabase::tID(), true);
         c.Database().RemovePreparedMissions(c.Ids().fOnLine, true);
         EXPECT_FALSE(c.Database().PreparedMissionsExist(missions.GetID(), false));
     }},
};

// The case name becomes part of the test name, so it must be unique and use only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, DatabaseOperationsTest, testing::ValuesIn(kOperationCases),
                         [](const testing::TestParamInfo<tCampaignCase>& info) { return info.param.fName; });

TEST(DatabaseOperationsEraTest, AnEraOutsideTheThreeIsReportedAndClamped)
{
    nCampaignTest::tCampaignSettings settings;
    // The valid eras are 0 to 2, so 7 is clamped to 2 and the campaign starts at kEraStarts[2] *
    // 12.
    settings.fEra = 7;
    tOpenCampaign campaign(settings);
    const tTestLogFile log(tTestLogFile::kErrorsOnly);
    tCampaignInfo info;
    campaign.Database().GetCurrentTurn(info);
    EXPECT_EQ(info.GetCurrentTime().GetTurn(), nCampaignTest::kEraStarts[2] * 12);
    EXPECT_NE(log.Messages().find("CampaignEra"), std::string::npos) << log.Messages();
}

}  // namespace
