/*
 * Drives the career screen against a recording user interface and checks the control values, texts
 * and scenes it leaves there, and what it writes to the player. The screen, the player and the
 * event queue are shared by all tests, so the fixture empties the queue and starts a fresh player
 * world before each one. A test enters the screen, may send it events through Frame, and leaves it
 * again.
 */
#include "states/campaign/Medals.h"

#include "MetaClient/testing/RecordingClientUI.h"
#include "app/GameStateMgr.h"
#include "missions/NameLists.h"
#include "network/VQXPlayer.h"
#include "states/campaign/testing/DebugKeysFixture.h"
#include "states/campaign/testing/MedalsPlayer.h"

#include <gtest/gtest.h>

namespace nMedalsScreenTest {

using nMetaClientTest::tRecordingClientUI;
using tState_Namespace_Medals::tState_Medals;

std::string Chars(const tString& text)
{
    const char* chars = text.mGetChars();
    return chars != nullptr ? chars : "";
}

// Holds the recorder, the saved world and a reference to the one screen instance. The screen
// outlives each test, so a test that enters it also calls Exit.
class MedalsScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        nMetaClient::SetClientUI(&fUI);
        Drain();
        fSavedWorld = nCampaignTest::StartMedalsPlayer();
    }
    void TearDown() override
    {
        // Events left over here would reach the next test. The interface pointer is cleared
        // because fUI dies with the fixture.
        Drain();
        ProgramPlayer().SetWorld(fSavedWorld);
        nMetaClient::SetClientUI(nullptr);
    }

    static void Drain()
    {
        tGameEvent event;
        while (tGameStateMgr::GetNextEvent(event)) {}
    }

    // The career prestige of rank r of race 0.
    static int32_t PrestigeOfRank(int32_t rank) { return ProgramNameLists().GetRankThreshold(0, rank); }

    // Queues the events in order, then runs a single Update, which handles them as one frame.
    void Frame(std::initializer_list<uint32_t> events)
    {
        for (uint32_t type : events) {
            tGameEvent event;
            event.fType = type;
            tGameStateMgr::QueueEvent(event);
        }
        fState.Update();
    }

    tRecordingClientUI fUI;
    tState_Medals& fState = tState_Medals::Instance();
    tVQXPlayerWorld fSavedWorld;
};

TEST_F(MedalsScreenTest, RankThreeSetsTheFirstFourRankMedalsAndNamesTheNextRank)
{
    // Were the two thresholds equal, this prestige would not stand for rank 3 alone.
    ASSERT_GT(PrestigeOfRank(4), PrestigeOfRank(3));
    ProgramPlayer().SetCareerPrestige(PrestigeOfRank(3));
    ProgramPlayer().SetMissionStatus(0, 2, 1);
    ProgramPlayer().SetMissionStatus(2, 3, 1);
    ASSERT_TRUE(fState.Enter());
    ASSERT_EQ(ProgramPlayer().GetRankLevel(), 3);
    // Ranks count from 0, so rank 3 means the four medals 0 to 3.
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(fUI.fControlValues[tState_Medals::kRankMedals + i], i <= 3 ? 1 : 0) << i;
    EXPECT_EQ(fUI.fControlValues[tState_Medals::kTutorialMedals + 2], 1);
    EXPECT_EQ(fUI.fControlValues[tState_Medals::kTutorialMedals + 1], 0);
    EXPECT_EQ(fUI.fControlValues[tState_Medals::kMissionMedals + 3], 1);
    EXPECT_EQ(fUI.fTexts["NextRankCost"], std::to_string(PrestigeOfRank(4)));
    EXPECT_EQ(fUI.fTexts["NextRank"], Chars(ProgramNameLists().GetRankName(0, 4)));
    EXPECT_EQ(fUI.fTexts["CareerPrestige"], std::to_string(PrestigeOfRank(3)));
    EXPECT_EQ(fUI.fTexts["MD_Bank"], "250");
    fState.Exit();
}

// The texts are set before Enter, so the test fails if the screen writes anything to them, even an
// empty string.
TEST_F(MedalsScreenTest, AtTheHighestRankTheNextRankTextsKeepTheirText)
{
    int32_t top = 0;
    // Climbs while the threshold still rises. Past the last rank the answer is -1 or 0, which is
    // lower and ends the loop.
    while (PrestigeOfRank(top + 1) > PrestigeOfRank(top))
        ++top;
    ProgramPlayer().SetCareerPrestige(PrestigeOfRank(top));
    fUI.fTexts["NextRank"] = "kept";
    fUI.fTexts["NextRankCost"] = "kept too";
    fState.Enter();
    EXPECT_EQ(ProgramPlayer().GetRankLevel(), top);
    EXPECT_EQ(fUI.fTexts["NextRank"], "kept");
    EXPECT_EQ(fUI.fTexts["NextRankCost"], "kept too");
    fState.Exit();
}

TEST_F(MedalsScreenTest, AfterJoiningASpecialRankOnlyItsRowShows)
{
    // A race with three special ranks.
    int32_t race = 0;
    // A third rank may be missing in two ways, as kNoSuchRank or as cost 0; both are passed over.
    // The limit of 20 ends the search if no race fits.
    while (race < 20 && (ProgramNameLists().GetEliteRankThreshold(race, 3) == tState_Medals::kNoSuchRank ||
                         ProgramNameLists().GetEliteRankThreshold(race, 3) == 0))
        ++race;
    ASSERT_LT(race, 20);
    ProgramPlayer().SetRace(static_cast<uint32_t>(race));
    ProgramPlayer().SetCareerPrestige(0);
    fState.Enter();
    const int32_t cost = ProgramNameLists().GetEliteRankThreshold(race, 2);
    EXPECT_TRUE(fUI.mIsShown("JoinSpecialRanks_1"));
    EXPECT_TRUE(fUI.mIsShown("JoinSpecialRanks_3"));
    EXPECT_EQ(fUI.fTexts["JoinSpecialRankCost_2"], std::to_string(cost));
    // kJoinFirst is rank 1, so this event joins rank 2.
    Frame({tState_Medals::kJoinFirst + 1});
    EXPECT_EQ(ProgramPlayer().GetEliteRank(), 2);
    EXPECT_FALSE(fUI.mIsShown("JoinSpecialRanks_1"));
    EXPECT_TRUE(fUI.mIsShown("JoinSpecialRanks_2"));
    EXPECT_FALSE(fUI.mIsShown("JoinSpecialRanks_3"));
    EXPECT_EQ(fUI.fTexts["JoinSpecialRankCost_2"], "");
    EXPECT_EQ(fUI.fTexts["JoinSpecialRankText_2"], Chars(ProgramNameLists().GetEliteRankName(race, 2)));
    EXPECT_EQ(fUI.fControlValues[tState_Medals::kJoinButtons + 1], 1);
    EXPECT_FALSE(fUI.fAvailableIds[tState_Medals::kJoinButtons + 1]);
    fState.Exit();
}

TEST_F(MedalsScreenTest, CareerTotalsAreWrittenOnlyWhenNotZero)
{
    fState.Enter();
    size_t totals = 0;
    // A written text is logged as its name, a space and its value. The space in the pattern leaves
    // out lines that merely end in the name.
    for (const std::string& line : fUI.fLog)
        totals += line.find("_Destroyed ") != std::string::npos || line.find("_Captured ") != std::string::npos ||
                  line.find("_Crippled ") != std::string::npos || line.find("_Defended ") != std::string::npos;
    EXPECT_EQ(totals, 0u);
    fState.Exit();
    fUI.fLog.clear();
    // Types 11 and 12 both belong to "DN", so 2 + 3 gives 5. Type 13 is in no row, and its 4
    // captures must not turn up under "DN".
    ProgramPlayer().AddCareerTotal(0, 11, 2);
    ProgramPlayer().AddCareerTotal(0, 12, 3);
    ProgramPlayer().AddCareerTotal(2, 16, 1);
    ProgramPlayer().AddCareerTotal(1, 13, 4);
    fState.Enter();
    EXPECT_EQ(fUI.fTexts["DN_Destroyed"], "5");
    EXPECT_EQ(fUI.fTexts["B_Crippled"], "1");
    EXPECT_EQ(fUI.mCount("text DN_Captured 4"), 0u);
    fState.Exit();
}

TEST_F(MedalsScreenTest, TheDebugKeysMoveBankAndPrestigeByAHundredNeverBelowZero)
{
    nCampaignTest::tDebugKeysIni ini("medals");
    ASSERT_TRUE(ini.IsOpen());
    const auto filtered = [this](int32_t key) { return nCampaignTest::FilteredKey(fState, key); };
    // With the debug keys off, key 261 stays a plain key press, while 258 still leaves the screen.
    EXPECT_EQ(filtered(261), tGameEvent::kKeyDown);
    EXPECT_EQ(filtered(258), tState_Medals::kLeave);
    ASSERT_TRUE(ini.SwitchOn());
    ProgramPlayer().SetCareerPrestige(50);
    ProgramPlayer().SetPrestige(50);
    fState.Enter();
    // The bank goes from 50 to 150, 50, 0 and again 0: the last two steps stop at the floor.
    Frame({filtered(261), filtered(262), filtered(262), filtered(262)});
    EXPECT_EQ(fState.GetBank(), 0);
    EXPECT_EQ(fUI.fTexts["MD_Bank"], "0");
    Frame({filtered(261)});
    EXPECT_EQ(fState.GetBank(), 100);
    Frame({filtered(269)});
    EXPECT_EQ(ProgramPlayer().GetCareerPrestige(), 150);
    // From 150 the first step gives 50 and the second would give -50, which is held at 0.
    Frame({filtered(270), filtered(270)});
    EXPECT_EQ(ProgramPlayer().GetCareerPrestige(), 0);
    // The bank goes back into the player record when the screen is left.
    fState.Exit();
    EXPECT_EQ(ProgramPlayer().GetPrestige(), 100);
}

TEST_F(MedalsScreenTest, AWiderWindowMovesTheSubScenesToTheMiddle)
{
    fUI.fScreen = {1024, 768};
    fState.Enter();
    EXPECT_EQ(fState.GetOffsetX(), 192);
    EXPECT_EQ(fState.GetOffsetY(), 144);
    // The offsets are (1024 - 640) / 2 and (768 - 480) / 2. A count of 1 also shows that no
    // sub-scene is moved twice.
    EXPECT_EQ(fUI.mCount("offset MD_Rank 192 144"), 1u);
    EXPECT_EQ(fUI.mCount("offset MD_CareerTotals 192 144"), 1u);
    EXPECT_EQ(fUI.mCount("place MD_Tutorials in Medals/MD_TUTORIALS_TEMPLATE table 0x0"), 1u);
    fState.Exit();
}

}  // namespace nMedalsScreenTest
