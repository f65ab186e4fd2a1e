/*
 * Checks the race lists against a small ship table and the fixed rank tables: rank lookups and
 * their bounds, rank names, class search and the ship table that two races share. The fixture
 * builds and assigns the lists before each of its tests, so those read finished lists. The last
 * test makes its own lists to fill a table past its limit and to run both steps twice.
 */
#include "missions/NameLists.h"

#include "missions/testing/MissionsTestSupport.h"
#include "network/VQXPlayer.h"

#include <gtest/gtest.h>
#include <memory>
#include <tuple>

namespace {

using nMissionsTest::Spec;
using nMissionsTest::Text;

// Sample classes of races 0, 4, 5 and 8 (one listed with the suffix "2"), 12, 13 and the
// "none" race -2.
class NameListsTest : public ::testing::Test {
protected:
    // Races -2 and 16 are outside the ship tables, so BuildRaceShips drops those two classes; race
    // 12's class is stored but handed to no race.
    NameListsTest()
    {
        for (const tShipSpecs& spec :
             {Spec(0, 5, "CA"), Spec(4, 7, "BC"), Spec(5, 3, "FF"), Spec(8, 9, "Raider2"), Spec(-2, 4, "Monster"),
              Spec(12, 2, "Lost"), Spec(13, 6, "Thirteen"), Spec(16, 1, "Outside")})
            fShips.AddSpecCopy(spec);
        fLists->BuildRaceShips(fShips);
        fLists->AssignRaceShips();
    }

    tShipSpecManager fShips;
    std::unique_ptr<tNameLists> fLists = std::make_unique<tNameLists>();
};

TEST_F(NameListsTest, RankOfPrestigeFollowsTheRaceTable)
{
    struct tCase {
        int32_t fRace, fPrestige, fRank;
    };
    // The pairs 399 and 400 for race 0, and 450 and 500 for race 4, sit around the first
    // threshold, which is inclusive. Race 8 has the empty table, so even the largest prestige
    // gives 0. Race 14 has no table, and -1 and 17 have no record.
    for (const tCase& c :
         {tCase{4, 450, 0}, tCase{4, 500, 1}, tCase{0, 399, 0}, tCase{0, 400, 1}, tCase{0, 5000, 4}, tCase{8, 0, 0},
          tCase{8, 2147483647, 0}, tCase{14, 5000, 0}, tCase{-1, 5000, 0}, tCase{17, 5000, 0}, tCase{5, 3000, 4}})
        EXPECT_EQ(fLists->GetRankOfPrestige(c.fRace, c.fPrestige), c.fRank) << c.fRace << " " << c.fPrestige;
}

TEST_F(NameListsTest, EliteThresholdsEndWithTheEndRowAndAnswerZeroOutside)
{
    struct tCase {
        int32_t fRace, fN, fThreshold;
    };
    // Race 5 has its separator in row 5 and its end row in row 9, so n = 4 still gives the end
    // threshold and n = 5 is past the table.
    for (const tCase& c : {tCase{5, 1, 900}, tCase{5, 2, 700}, tCase{5, 3, 500}, tCase{5, 4, 2147483647},
                           tCase{5, 5, 0}, tCase{8, 1, 2147483647}, tCase{8, 2, 0}, tCase{0, 0, 0}, tCase{0, 1, 600},
                           tCase{14, 1, 0}, tCase{-3, 1, 0}, tCase{40, 1, 0}})
        EXPECT_EQ(fLists->GetEliteRankThreshold(c.fRace, c.fN), c.fThreshold) << c.fRace << " " << c.fN;
    EXPECT_EQ(fLists->GetRankThreshold(0, 1), 400);
    EXPECT_EQ(fLists->GetRankThreshold(4, 4), 3000);
    EXPECT_EQ(fLists->GetRankThreshold(4, 5), 0);  // the separator is no rank
    EXPECT_EQ(fLists->GetRankThreshold(14, 0), 0);
}

TEST_F(NameListsTest, RankNamesAreTheRaceRanksVariantsOfTheTable)
{
    nMissionsTest::tStringTable strings;
    // The number in each expected text is the row's name number: race 1 uses table B, whose row 4
    // holds 10, and race 2's second elite row holds 18.
    EXPECT_EQ(Text(fLists->GetRankName(0, 0)), "Rank 0");
    EXPECT_EQ(Text(fLists->GetRankName(1, 4)), "Rank 10");
    EXPECT_EQ(Text(fLists->GetRankName(4, 2)), "Rank 36");
    EXPECT_EQ(Text(fLists->GetEliteRankName(2, 2)), "Rank 18");
    EXPECT_EQ(Text(fLists->GetEliteRankName(5, 3)), "Rank 33");
    EXPECT_EQ(Text(fLists->GetEliteRankName(3, 1)), "Rank 24");
    EXPECT_EQ(Text(fLists->GetRankName(7, 3)), "Rank 3");  // table A
    // The empty text outside the tables.
    for (const tString* text :
         {&fLists->GetRankName(14, 0), &fLists->GetRankName(0, 5), &fLists->GetRankName(0, -1),
          &fLists->GetRankName(-1, 0), &fLists->GetRankName(17, 0), &fLists->GetEliteRankName(5, 4),
          &fLists->GetEliteRankName(5, 9), &fLists->GetEliteRankName(0, 0), &fLists->GetEliteRankName(8, 1)})
        EXPECT_EQ(text->mLength(), 0);
}

TEST_F(NameListsTest, ClassTypesAreFoundIgnoringCaseAndRaceEightWithoutItsSuffix)
{
    // The bare name fails and the retry with "2" succeeds; the next search matches at once,
    // ignoring case.
    EXPECT_EQ(fLists->FindClassType(std::string("raider")), 9);
    EXPECT_EQ(fLists->FindClassType(std::string("RAIDER2")), 9);
    EXPECT_EQ(fLists->FindClassType(tString("ca")), 5);
    EXPECT_EQ(fLists->FindClassType(std::string("bc")), 7);
    EXPECT_EQ(fLists->FindClassType(std::string("ff")), 3);
    EXPECT_EQ(fLists->FindClassType(std::string("ff2")), -1);  // only race 8 tries the suffix
    EXPECT_EQ(fLists->FindClassType(std::string("Monster")), -1);
    EXPECT_EQ(fLists->FindClassType(std::string("Outside")), -1);
    EXPECT_EQ(fLists->FindClassType(std::string("Lost")), -1);  // table 12 goes to no race
    EXPECT_EQ(fLists->FindClassType(std::string("")), -1);
}

TEST_F(NameListsTest, TablesTwelveAndThirteenGoWhereTheirPairsSay)
{
    EXPECT_EQ(fLists->TableEntry(12, 0).fClassName, "Lost");
    // "Lost" is the sample's only class of type 2, so an empty list 2 in each race shows that
    // table 12 was not handed out.
    for (int32_t race = 0; race < tNameLists::kRaces; ++race)
        EXPECT_TRUE(fLists->Race(race).fClassLists[2].empty()) << race;
    ASSERT_EQ(fLists->Race(13).fClassLists[6].size(), 1u);
    ASSERT_EQ(fLists->Race(15).fClassLists[6].size(), 1u);
    // Both races hold the address of the same entry, not copies of it.
    EXPECT_EQ(fLists->Race(13).fClassLists[6][0], &fLists->TableEntry(13, 0));
    EXPECT_EQ(fLists->Race(15).fClassLists[6][0], &fLists->TableEntry(13, 0));
    for (const auto& list : fLists->Race(14).fClassLists)
        EXPECT_TRUE(list.empty());
    EXPECT_TRUE(fLists->Race(14).fRanks.empty());
    EXPECT_EQ(fLists->Race(-2 + 2).fRace, 0);
    // The "none" race and race 16 of the ship table are skipped.
    EXPECT_EQ(fLists->TableEntry(0, 1).fClassType, -1);
}

TEST_F(NameListsTest, ThePlayerRecordsRankFollowsTheTableOfItsRace)
{
    tVQXPlayerWorld world;
    BindRankOfPrestige(world, *fLists);
    tVQXPlayer record(world);
    // Race 99 is outside the lists and must give 0 through the bound function.
    for (const auto& [race, prestige, rank] : {std::tuple{0u, 1000, 2}, std::tuple{4u, 450, 0}, std::tuple{4u, 500, 1},
                                               std::tuple{8u, 9000, 0}, std::tuple{99u, 9000, 0}}) {
        record.SetRace(race);
        record.SetCareerPrestige(prestige);
        EXPECT_EQ(record.GetRankLevel(), rank) << race << " " << prestige;
    }
}

TEST(NameListsBuild, ATableStopsAt199ClassesAndASecondBuildListsThemAgain)
{
    tShipSpecManager ships;
    // 250 ships of one race overfill a table of 200 entries. Their types cycle through 0-19, all
    // valid, so each stored class is also listed.
    for (int32_t i = 0; i < 250; ++i)
        ships.AddSpecCopy(Spec(3, i % 20, "C" + std::to_string(i)));
    auto lists = std::make_unique<tNameLists>();
    lists->BuildRaceShips(ships);
    EXPECT_EQ(lists->TableEntry(3, 198).fClassName, "C198");
    EXPECT_EQ(lists->TableEntry(3, 199).fClassType, -1);
    lists->AssignRaceShips();
    std::size_t listed = 0;
    for (const auto& list : lists->Race(3).fClassLists)
        listed += list.size();
    EXPECT_EQ(listed, 199u);
    EXPECT_EQ(lists->FindClassType(std::string("c198")), 198 % 20);
    EXPECT_EQ(lists->FindClassType(std::string("c199")), -1);
    lists->BuildRaceShips(ships);
    lists->AssignRaceShips();
    listed = 0;
    for (const auto& list : lists->Race(3).fClassLists)
        listed += list.size();
    // The second build rewrites the same 199 entries, while the second assignment appends to the
    // lists again: 2 * 199 = 398.
    EXPECT_EQ(listed, 398u);
    EXPECT_EQ(lists->TableEntry(3, 199).fClassType, -1);
}

}  // namespace
