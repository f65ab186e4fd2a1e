// The empires' economic standing, its news, the tension matrix and the politics news.
#include "Meta/Servers/Map/MapCtlrS.h"
#include "Meta/Servers/Map/testing/MapTest.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nMapEconomyTest {

using nMapTest::Grid;
using nMapTest::kEnd;
using nMapTest::tCell;

// Single letters keep the expected stories short and let a test search for a name. Space monsters
// have no entry here, because their name does not come from these settings.
const std::string kNames = "[FullEmpireNames]" + kEnd + "Vehlani = \"V\"" + kEnd + "Draketh = \"D\"" + kEnd +
                           "Sevrani = \"S\"" + kEnd + "Pardaxi = \"P\"" + kEnd + "Vessori = \"W\"" + kEnd +
                           "Ruvash = \"R\"" + kEnd + "QEH = \"Q\"" + kEnd + "Tovashi = \"T\"" + kEnd +
                           "Marauth = \"M\"" + kEnd + "QYR = \"Y\"" + kEnd + "NeutralRace = \"N\"" + kEnd;

// Builds small economies whose ranking can be worked out by hand. The usual order is Start with
// settings, Economy for the grid, then InitEmpireEconomicStatus, which makes the list that later
// updates, reports and Ranking depend on. Stories pile up during a test, so later checks count the
// earlier ones too.
class tMapEconomyTest : public nMapTest::tMapTest {
protected:
    // One hex per empire with those points, the rest neutral without points.
    void Economy(const std::vector<std::pair<uint32_t, uint32_t>>& empirePoints)
    {
        std::vector<tCell> cells;
        int32_t column = 0;
        // Hexes are placed along row 0 in the order given, so the first pair is at column 0. The
        // grid is four wide, which limits a call to four pairs.
        for (const auto& [empire, points] : empirePoints)
            cells.push_back({column++, 0, empire, points});
        SetGrid(4, 2, Grid(4, 2, 15, cells));
    }
    // Empire and points from the richest down.
    std::vector<std::pair<int32_t, int32_t>> Ranking()
    {
        std::vector<std::pair<int32_t, int32_t>> ranking;
        // The list is kept poorest first, hence the walk from its end.
        const auto list = fCtlr->GetEconomicStatusList();
        for (auto entry = list->rbegin(); entry != list->rend(); ++entry)
            ranking.emplace_back(entry->GetEmpire(), entry->GetPoints());
        return ranking;
    }
};

TEST_F(tMapEconomyTest, TheListHoldsNeutralMarauthMonstersAndThePresentEmpires)
{
    Start(kNames);
    Economy({{2, 7}, {4, 3}});
    fCtlr->InitEmpireEconomicStatus();
    std::vector<std::pair<int32_t, int32_t>> ranking = Ranking();
    ASSERT_EQ(ranking.size(), 5u);
    EXPECT_EQ(ranking[0], std::make_pair(2, 7));
    EXPECT_EQ(ranking[1], std::make_pair(4, 3));
    // Entries with equal points have no order the test relies on, so the three at zero are sorted
    // by empire before they are compared. The two richest stay where the ranking put them.
    std::sort(ranking.begin() + 2, ranking.end());
    EXPECT_EQ(ranking[2], std::make_pair(8, 0));
    EXPECT_EQ(ranking[3], std::make_pair(9, 0));
    EXPECT_EQ(ranking[4], std::make_pair(15, 0));
    const auto list = fCtlr->GetEconomicStatusList();
    EXPECT_EQ(list->back().GetShare(), 1.0f);
    // A share is measured against the richest empire and not against the total: 3 of 7, where the
    // total would give 3 of 10.
    EXPECT_FLOAT_EQ((*list)[list->size() - 2].GetShare(), 3.0f / 7.0f);
}

// With the richest at zero a share would be zero divided by zero, so it has to be set to 0
// instead. The entries also keep the order they were made in: neutral, Marauth, monsters, then the
// empires present by id.
TEST_F(tMapEconomyTest, AllPointsZeroGiveSharesZeroInListOrder)
{
    Start(kNames);
    Economy({{2, 0}, {4, 0}});
    fCtlr->InitEmpireEconomicStatus();
    const auto list = fCtlr->GetEconomicStatusList();
    std::vector<int32_t> order;
    for (const tEmpireEconomicStatus& entry : *list) {
        order.push_back(entry.GetEmpire());
        EXPECT_EQ(entry.GetShare(), 0.0f);
    }
    EXPECT_EQ(order, (std::vector<int32_t>{15, 8, 9, 2, 4}));
}

// Points of empires 1, 2 and 3, and whether the richest should be announced.
struct tDominanceCase {
    const char* fName;
    uint32_t fA, fB, fC;
    bool fFires;
};

class tDominanceTest : public tMapEconomyTest, public testing::WithParamInterface<tDominanceCase> {};

TEST_P(tDominanceTest, TheRichestOverTheNextTwoCombined)
{
    const tDominanceCase& c = GetParam();
    Start(kNames);
    Economy({{1, c.fA}, {2, c.fB}, {3, c.fC}});
    fCtlr->InitEmpireEconomicStatus();
    const std::vector<std::string> stories = EnglishStories();
    if (c.fFires) {
        ASSERT_EQ(stories.size(), 1u);
        EXPECT_EQ(stories[0], "Warning!  Empire D now has more economic points than the next two combined (S and P).");
    } else {
        EXPECT_TRUE(stories.empty());
    }
}

// 500 beats 120 + 100 = 220 and loses to 300 + 250 = 550. Against 300 + 200 = 500 it is level, and
// the comparison is strict, so no story is told.
INSTANTIATE_TEST_SUITE_P(Cases, tDominanceTest,
                         testing::Values(tDominanceCase{"Fires", 500, 120, 100, true},
                                         tDominanceCase{"DoesNot", 500, 300, 250, false},
                                         tDominanceCase{"EqualDoesNot", 500, 300, 200, false}),
                         [](const testing::TestParamInfo<tDominanceCase>& info) {
                             return std::string(info.param.fName);
                         });

TEST_F(tMapEconomyTest, ASwapOfRanksGivesTwoRankStoriesButNotOnTheFirstUpdate)
{
    Start(kNames);
    // 500 equals 300 + 200, which keeps the dominance story out, so that the stories checked later
    // are about rank alone.
    Economy({{1, 500}, {2, 300}, {3, 200}});
    fCtlr->InitEmpireEconomicStatus();
    EXPECT_TRUE(EnglishStories().empty());
    tMetaMapHex hex = fCtlr->GetHex(2, 0);
    hex.SetBaseEconomicPoints(400);
    fCtlr->UpdateHex(hex);
    // Changing a hex does not rank anybody; this call adds up the base points again and compares
    // the new ranks with the old. Empire 3 now has 400 against 300 and passes empire 2, and the
    // gain is reported before the loss.
    fCtlr->UpdateEmpireEconomicStatus();
    const auto stories = Stories();
    ASSERT_EQ(stories.size(), 2u);
    EXPECT_EQ(stories[0].first, "The P has gained rank, going from 3 to 2.");
    EXPECT_EQ(stories[1].first, "The S has lost rank, going from 2 to 3.");
    // The stories are empire news of urgency 3, kept 3.
    const auto published = nServerTest::RecordsOf<nStoredProcedureArguments::tReportNewsRequest>(*fNews, kAcceptNews);
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(published[0].GetNewsStory().GetCategory(), 1);
    EXPECT_EQ(published[0].GetNewsStory().GetUrgency(), 3);
    EXPECT_EQ(published[0].GetNewsStory().GetPersistence(), 3);
}

TEST_F(tMapEconomyTest, AHexOfAnEmpireWithoutAnEntryIsLoggedAndANewEmpireJoins)
{
    Start(kNames);
    Economy({{1, 5}});
    fCtlr->InitEmpireEconomicStatus();
    // Empire 1 plus the three entries that are there regardless: neutral, Marauth and monsters.
    EXPECT_EQ(Ranking().size(), 4u);
    tMetaMapHex hex = fCtlr->GetHex(3, 1);
    hex.SetPoliticalControl(6);
    hex.SetBaseEconomicPoints(2);
    fCtlr->UpdateHex(hex);
    // 40 is outside the range of empires, so it can get no entry. Its hex is logged and passed
    // over, while empire 6 in the same update joins with its 2 points.
    hex = fCtlr->GetHex(2, 1);
    hex.SetPoliticalControl(40);
    fCtlr->UpdateHex(hex);
    fCtlr->UpdateEmpireEconomicStatus();
    const auto ranking = Ranking();
    ASSERT_EQ(ranking.size(), 5u);
    EXPECT_EQ(ranking[1], std::make_pair(6, 2));
    EXPECT_NE(fLog.Messages().find("tMapCtlrS::UpdateEmpireEconomicStatus(): Tried to modify an empire that does not "
                                   "exist, the empire was: 40"),
              std::string::npos);
}

TEST_F(tMapEconomyTest, TheEconomicReportRanksEveryEntry)
{
    Start(kNames);
    Economy({{1, 9}, {2, 4}});
    fCtlr->InitEmpireEconomicStatus();
    // 9 over 4 and 0: the first update's dominance story.
    ASSERT_EQ(EnglishStories().size(), 1u);
    fCtlr->ReportEconomy();
    const auto stories = EnglishStories();
    // One dominance story from before, then five from the report, one per entry. Entries at zero
    // points are ranked as well, down to 5.
    ASSERT_EQ(stories.size(), 6u);
    EXPECT_EQ(stories[1], "The D ranks at 1 with 9 total economic points.");
    EXPECT_EQ(stories[2], "The S ranks at 2 with 4 total economic points.");
    EXPECT_NE(stories[5].find("ranks at 5 with 0 total"), std::string::npos);
}

// Kell is no race and must not disturb the entries around it. The monsters' 800 is above the 400
// that unlisted races get, and belongs to their row alone.
const std::string kTensions = "[PoliticalTension/StartingTensions/Vehlani]" + kEnd + "Draketh = 20" + kEnd +
                              "Sevrani = 100" + kEnd + "Marauth = 5" + kEnd + "Kell = 1" + kEnd +
                              "[PoliticalTension/StartingTensions/Monster]" + kEnd + "Vehlani = 800" + kEnd +
                              "[Politics]" + kEnd + "AllyRatio = 0.25" + kEnd + "NeutralRatio = 0.5" + kEnd;

TEST_F(tMapEconomyTest, TheTensionMatrixFromTheStartingTensions)
{
    Start(kTensions);
    fCtlr->InitPoliticalTension();
    const tPoliticalTensionMatrix matrix = fCtlr->GetPoliticalTensionMatrix();
    ASSERT_EQ(matrix.GetRows().size(), 17u);
    EXPECT_EQ(matrix.GetAllyRatio(), 0.25f);
    EXPECT_EQ(matrix.GetNeutralRatio(), 0.5f);
    const auto& vehlani = matrix.GetRows()[0].GetEntries();
    ASSERT_EQ(vehlani.size(), 17u);
    // Unlisted races are 400, the greatest of the row.
    EXPECT_EQ(vehlani[1].GetValue(), 20);
    EXPECT_EQ(vehlani[2].GetValue(), 100);
    EXPECT_EQ(vehlani[8].GetValue(), 5);
    EXPECT_EQ(vehlani[3].GetValue(), 400);
    EXPECT_EQ(vehlani[0].GetValue(), 400);
    // A ratio is the value divided by the greatest of its own row: 20 / 400 = 0.05. Dividing by
    // the greatest of the whole matrix, 800, would give 0.025.
    EXPECT_EQ(vehlani[1].GetRatio(), 0.05f);
    EXPECT_EQ(vehlani[3].GetRatio(), 1.0f);
    EXPECT_NE(fLog.Messages().find("failed the validate"), std::string::npos);
    // These rows hold nothing but zeros, so the greatest value is 0 and the ratio must be given as
    // 0.0 without dividing.
    for (uint32_t empire : {10u, 12u, 16u}) {
        const auto& row = matrix.GetRows()[empire];
        EXPECT_EQ(row.GetRace(), int32_t(empire));
        for (const auto& entry : row.GetEntries()) {
            EXPECT_EQ(entry.GetValue(), 0);
            EXPECT_EQ(entry.GetRatio(), 0.0f);
        }
    }
    EXPECT_EQ(matrix.GetRows()[9].GetEntries()[0].GetValue(), 800);
}

TEST_F(tMapEconomyTest, PoliticsNamesOnlyTheMajorEmpires)
{
    Start(kNames + kTensions);
    fCtlr->InitPoliticalTension();
    // Ratios up to the first limit make allies and those from the second make enemies. Sevrani, at
    // 100 / 400 = 0.25, falls between 0.2 and 0.8 and is not mentioned.
    fCtlr->ReportPolitics(0.2f, 0.8f);
    // Nine stories: two for Vehlani and one war story for each of the other seven major empires,
    // which have no allies to report.
    const auto stories = Stories();
    // Vehlani: allies Draketh (0.05); enemies every unlisted major empire at 1.0 but
    // itself. Every other major empire lists nobody: all its values are 400.
    ASSERT_EQ(stories.size(), 9u);
    EXPECT_EQ(stories[0].first, "The V is in ALLIANCE with the D.");
    EXPECT_EQ(stories[1].first, "The V is at WAR with the P, the W, the R, the Q, and the T.");
    // Marauth is at 5 / 400 for Vehlani, well within the alliance limit, and is still left out
    // because it is not a major empire. The space before the letter makes the search match a name
    // and not part of a word.
    for (size_t i = 2; i < stories.size(); ++i) {
        EXPECT_EQ(stories[i].first.find(" M"), std::string::npos) << stories[i].first;
        EXPECT_EQ(stories[i].first.find("Space Monster"), std::string::npos) << stories[i].first;
        EXPECT_EQ(stories[i].first.find(" N"), std::string::npos) << stories[i].first;
    }
    EXPECT_EQ(fLog.Messages().find("Mystery Empire"), std::string::npos);
}

// A settings section holds one entry of a name; a list of names that repeats one (or
// names that parse alike) takes the first.
TEST(tStartingTensionTest, TheFirstNameOfTheEmpireCounts)
{
    // Both lists run in parallel. The unknown name keeps its place as kNoEmpire; dropping it would
    // shift the values, and Sevrani would get 90 instead of 100.
    std::vector<int32_t> empires;
    for (const char* name : {"Draketh", "Kell", "Draketh", "Sevrani"})
        empires.push_back(tMapCtlrS::ParseRaceName(name));
    EXPECT_EQ(empires[1], tMapCtlrS::kNoEmpire);
    const std::vector<int32_t> values = {20, 30, 90, 100};
    const struct {
        int32_t fOther;
        int32_t fValue;
    } cases[] = {{1, 20}, {2, 100}, {0, 400}, {15, 400}};
    for (const auto& c : cases)
        EXPECT_EQ(tMapCtlrS::StartingTension(empires, values, c.fOther), c.fValue) << c.fOther;
    // A name without a value at its position falls back to 400 and must not read past the end of
    // the shorter list.
    EXPECT_EQ(tMapCtlrS::StartingTension({1}, {}, 1), 400);
}

// The interval setting, and a series of years with the answer expected for each. The series is one
// sequence, since an answer depends on the calls before it.
struct tReportCase {
    const char* fName;
    std::string fInterval;
    std::vector<std::pair<int32_t, bool>> fYearDue;
};

class tReportDueTest : public tMapEconomyTest, public testing::WithParamInterface<tReportCase> {};

TEST_P(tReportDueTest, DueOnTheFirstCallAndAtTheIntervalsChangesOfYear)
{
    Start("[EconomicReport]" + kEnd + GetParam().fInterval);
    for (const auto& [year, due] : GetParam().fYearDue)
        EXPECT_EQ(fCtlr->IsEconomicReportDue(tCurrentTime(year, 1, 1000, 2163, 0, 7, 20)), due) << "year " << year;
}

// Changes of year are counted from the first call, so interval 2 starting in year 3 is due again
// in 5, not in the even years. Repeating a year is no change, and the jump from 2 to 5 counts as
// one. Interval 0 must not be divided by and leaves just the first report.
INSTANTIATE_TEST_SUITE_P(
    Cases, tReportDueTest,
    testing::Values(
        tReportCase{
            "IntervalOne", "Interval = 1" + kEnd, {{0, true}, {0, false}, {1, true}, {1, false}, {2, true}, {5, true}}},
        tReportCase{"IntervalZeroOnlyTheFirst", "Interval = 0" + kEnd, {{0, true}, {1, false}, {2, false}, {3, false}}},
        tReportCase{"IntervalTwo", "Interval = 2" + kEnd, {{3, true}, {4, false}, {5, true}, {6, false}}},
        tReportCase{"FirstCallOnANewYear", "", {{4, true}, {5, false}, {5, false}}}),
    [](const testing::TestParamInfo<tReportCase>& info) { return std::string(info.param.fName); });

TEST_F(tMapEconomyTest, FullNamesOfTheEmpires)
{
    Start(kNames);
    EXPECT_EQ(fCtlr->GetEmpireFullName(0), "V");
    EXPECT_EQ(fCtlr->GetEmpireFullName(8), "M");
    EXPECT_EQ(fCtlr->GetEmpireFullName(9), "Space Monster");
    EXPECT_EQ(fCtlr->GetEmpireFullName(15), "N");
    EXPECT_EQ(fCtlr->GetEmpireFullName(12), "Y") << "an empire a map may hold beside the nine";
    // Checked before empire 16 is asked for, because that lookup writes the very message that must
    // be absent here.
    EXPECT_EQ(fLog.Messages().find("Could not find"), std::string::npos);
    EXPECT_EQ(fCtlr->GetEmpireFullName(16), "Mystery Empire");
    EXPECT_NE(fLog.Messages().find("Could not find the full empire name for empire #: 16"), std::string::npos);
}

}  // namespace nMapEconomyTest
