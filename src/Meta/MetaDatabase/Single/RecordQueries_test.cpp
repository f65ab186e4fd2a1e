// The queries the campaign database runs, at their edges.
#include "Meta/MetaDatabase/Single/RecordQuery.h"
#include "Meta/MetaDatabase/Single/testing/CampaignDatabaseTestSupport.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <vector>

namespace {

using nAsyncDatabaseProcedure::tCharacterList;
using nAsyncDatabaseProcedure::tIDList;
using nAsyncDatabaseProcedure::tRecordQuery;
using nCampaignTest::IDs;
using nCampaignTest::tCampaignCase;
using nCampaignTest::tOpenCampaign;

// Gives back the lock each held copy carries. A case that reads records with locks must call this
// before it ends, because the fixture's body expects a lock count of 0 after every check.
template <class T>
void ReleaseAll(nDatabase::tDatabase& database, std::vector<T>& records)
{
    for (T& record : records)
        database.Unlock(&record);
}

class RecordQueriesTest : public testing::TestWithParam<tCampaignCase> {};

// Builds a new campaign for each case, so ships scrapped in one case are still there in the next.
// An ASSERT that fails inside a check leaves only that lambda, so the lock count is still compared
// afterwards.
TEST_P(RecordQueriesTest, SelectsExactlyTheRecordsOfItsConditions)
{
    tOpenCampaign campaign;
    GetParam().fCheck(campaign);
    EXPECT_EQ(campaign.Records().LockRecordCount(), 0u);
}

const tCampaignCase kQueryCases[] = {
    {"NoConditionMatchesEveryRecord",
     [](tOpenCampaign& c) {
         std::vector<tNotify> notifies;
         c.Database().GetAllNotifies(notifies);
         EXPECT_EQ(IDs(notifies), (tIDList{c.Ids().fNotifies[0], c.Ids().fNotifies[1]}));
         std::vector<tMetaMapHex> hexes;
         c.Database().GetAllMetaMapHexes(&hexes);
         EXPECT_EQ(hexes.size(), std::size_t(nCampaignTest::kMapWidth * nCampaignTest::kMapHeight));
     }},
    {"AnEmptyIdListTakesEveryRecordInAscendingOrder",
     [](tOpenCampaign& c) {
         const nCampaignTest::tCampaignRecords& ids = c.Ids();
         // The order in which AddCampaign adds the characters, which is also ascending id order.
         const tIDList every{ids.fOnLine, ids.fAway, ids.fComputer, ids.fBase, ids.fDead, ids.fNoShips};
         tCharacterList copies;
         c.Database().GetCharacters({}, copies, true);
         EXPECT_EQ(IDs(copies), every);
         tCharacterList held;
         c.Database().GetCharacters({}, held, false);
         EXPECT_EQ(IDs(held), every);
         // Six locks in all, one for each character of the second call: passing true above took
         // copies and no locks, passing false takes both.
         EXPECT_EQ(c.Records().LockRecordCount(), every.size());
         for (tServCharacter& character : held)
             EXPECT_NE(character.GetLockID(), 0u);
         ReleaseAll(c.Records(), held);
     }},
    {"NewsAtTheExactTimeIsNotOlder",
     [](tOpenCampaign& c) {
         std::vector<tNewsStory> news;
         // Stories lie at seconds 100, 100 (counter 1), 200, 300 and 400. The comparison is
         // strict, so a cut-off of 200 gives the first two and leaves out the story at 200 itself.
         c.Database().GetNewsOlderThan(tNewsStory::tDetailTime(200, 0), news);
         EXPECT_EQ(IDs(news), (tIDList{c.Ids().fNews[0], c.Ids().fNews[1]}));
         ReleaseAll(c.Records(), news);
         news.clear();
         // The counter decides between equal seconds: (100, 0) is older than (100, 1), which is
         // not older than itself.
         c.Database().GetNewsOlderThan(tNewsStory::tDetailTime(100, 1), news);
         EXPECT_EQ(IDs(news), tIDList{c.Ids().fNews[0]});
         ReleaseAll(c.Records(), news);
     }},
    {"AShipMadeAtTheCutOffIsNotScrapped",
     [](tOpenCampaign& c) {
         tIDList removed;
         c.Database().ScrapShips(4, 2, removed);  // cut-off 2: the old ship was made in turn 2
         EXPECT_TRUE(removed.empty());
         // The cut-off is now 5 - 2 = 3, and 2 < 3 takes the old ship. The fixture's other ships
         // were made in turn 20 and stay.
         c.Database().ScrapShips(5, 2, removed);
         EXPECT_EQ(removed, tIDList{c.Ids().fOldShip});
     }},
    {"NamesCompareWithCase",
     [](tOpenCampaign& c) {
         tCharacterList found;
         c.Database().FindCharacterByLogOn("ann", found);
         c.Database().FindCharacterByName("ANN", found);
         EXPECT_TRUE(found.empty());
         c.Database().FindCharacterByLogOn("Ann", found);
         c.Database().FindCharacterByName("Ann", found);
         // Both finds append to the same list, and the fixture uses one string for name and
         // log-on, so the same character is there twice.
         EXPECT_EQ(IDs(found), (tIDList{c.Ids().fOnLine, c.Ids().fOnLine}));
     }},
    {"AHexNeedsBothCoordinates",
     [](tOpenCampaign& c) {
         std::vector<tMetaMapHex> hexes;
         c.Database().GetMetaMapHex(tHexPoint(3, 4), hexes, true);
         ASSERT_EQ(hexes.size(), 1u);
         EXPECT_EQ(hexes[0].GetX(), 3);
         EXPECT_EQ(hexes[0].GetY(), 4);
         // 1 + (3 + 2 * 4) % 4 = 4, which shows that the record's content belongs to this position
         // too.
         EXPECT_EQ(hexes[0].GetBaseSpeedPoints(), nCampaignTest::HexSpeed(3, 4));
         hexes.clear();
         // Column 3 exists but row 8 is one past the last, so a query that compared only the
         // column would still find hexes here.
         c.Database().GetMetaMapHex(tHexPoint(3, nCampaignTest::kMapHeight), hexes, true);
         EXPECT_TRUE(hexes.empty());
     }},
    {"ASubscriptionIsFoundWhateverItsId",
     [](tOpenCampaign& c) {
         // Equal to the fixture's first subscription in all but the id. The two below each change
         // one value, the data or the second part of the name, and must not match.
         tNotify same(kNotifyShips, 3, 7, nSwitch::tUniqueName("Ship", "Server"), 11);
         same.SetID(nDatabase::tID(999));
         EXPECT_TRUE(c.Database().NotifyExists(&same));
         const tNotify otherData(kNotifyShips, 3, 7, nSwitch::tUniqueName("Ship", "Server"), 12);
         EXPECT_FALSE(c.Database().NotifyExists(&otherData));
         const tNotify otherName(kNotifyShips, 3, 7, nSwitch::tUniqueName("Ship", "Other"), 11);
         EXPECT_FALSE(c.Database().NotifyExists(&otherName));
     }},
};

// The case names become part of the test names, so GoogleTest needs them unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, RecordQueriesTest, testing::ValuesIn(kQueryCases),
                         [](const testing::TestParamInfo<tCampaignCase>& info) { return info.param.fName; });

TEST(RecordQueriesByIdTest, TheIdIndexGivesWhatTheScanGives)
{
    tOpenCampaign campaign;
    nDatabase::tDatabase& database = campaign.Records();
    const uint32_t last = campaign.Ids().fNotifies[1].Get();
    // A fixed seed repeats the same id lists on each run, so a reported round can be reproduced.
    std::mt19937 random(77);
    for (int round = 0; round < 1000; ++round) {
        tIDList ids;
        const int count = std::uniform_int_distribution<int>(0, 8)(random);
        // Draws reach from 0 to three past the last record added, so a list can hold ids of no
        // character as well as repeats. A count of 0 tests the empty list.
        for (int i = 0; i < count; ++i)
            ids.push_back(nDatabase::tID(std::uniform_int_distribution<uint32_t>(0, last + 3)(random)));
        // A record has one id, so the conditions must be joined by "any"; under the default kAll
        // two different ids would match nothing.
        tRecordQuery<tServCharacter> scan(nDatabase::tQuery<tServCharacter>::kAny);
        for (const nDatabase::tID& id : ids)
            scan.IDEqual(id);
        tCharacterList scanned, indexed;
        database.Select(scan.Get(), scanned);
        database.SelectByIDs(ids, indexed);
        // The scan meets each record once, so the index must also give a repeated id once, and in
        // the scan's order.
        ASSERT_EQ(IDs(indexed), IDs(scanned)) << "round " << round;
        if (round % 10 == 0) {
            tCharacterList held;
            // These records are released below, so the count after the loop can be 0. Every tenth
            // round is enough to compare the locking form.
            database.QueryByIDs(ids, held, true);
            ASSERT_EQ(IDs(held), IDs(scanned)) << "round " << round;
            ReleaseAll(database, held);
        }
    }
    EXPECT_EQ(database.LockRecordCount(), 0u);
}

}  // namespace
