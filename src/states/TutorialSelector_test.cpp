/*
 * Plays the tutorial selector against faked services: fixed missions go in, and the tests read
 * back list rows, texts, bindings and started games. Most tests open the screen through the state
 * manager, queue commands, keys or list clicks and run a frame, since queued events take effect
 * only when a frame is run. The text helpers are tested on their own, without a screen.
 */
#include "states/TutorialSelector.h"

#include "app/GameStateMgr.h"
#include "states/testing/ScreenTestSupport.h"

#include <gtest/gtest.h>

namespace nTutorialSelectorTest {

using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;
using tState_Namespace_TutorialSelector::tState_TutorialSelector;

constexpr int32_t kName = tState_TutorialSelector::kNameList;
constexpr int32_t kEmpire = tState_TutorialSelector::kEmpireList;
constexpr int32_t kScore = tState_TutorialSelector::kScoreList;

// Builds a type 2 mission, the type the screen lists. One number serves as both key and sort key.
tFrontEndMission Mission(const char* name, uint32_t mask, int32_t sortKey, int32_t score, const char* description)
{
    tFrontEndMission mission;
    mission.fName = name;
    mission.fDescription = description;
    mission.fRaceMask = mask;
    mission.fType = 2;
    mission.fKey = sortKey;
    mission.fSortKey = sortKey;
    mission.fScore = score;
    return mission;
}

class TutorialSelectorTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Sort keys 5, 1, 3 and 0 are deliberately out of order. The masks cover one race, two
        // races (0x6) and a bit above the 11 known ones (0x800).
        fGame.fMissions = {Mission("Fleet Drill", 0x1, 5, 17, "a<b<c"),
                           Mission("Helm Basics", 0x6, 1, 0, "Helm<Turn and stop."),
                           Mission("Far Patrol", 0x800, 3, 0, "no mark here"), Mission("Academy Run", 0x1, 0, 0, "")};
        // "Academy Run" has the lowest sort key, so it would be row 0 if its type were not
        // filtered out.
        fGame.fMissions.back().fType = 3;
    }
    void Open()
    {
        // Any value but 0 would do: it makes the reset of the race on entry visible.
        fPlayer.fRace = 4;
        ASSERT_TRUE(tGameStateMgr::PushStateByName("TutorialSelector"));
        ASSERT_STREQ(Current(), "TutorialSelector");
    }
    int32_t RaceLogo() const { return tState_TutorialSelector::Instance().mGetRaceLogo().mGetValue(); }
    std::string Named(const char* name) { return fControls.fNamedTexts[name]; }
    // Imitates a click: only the clicked list moves by itself, then the event is queued with the
    // list in fData[0] and the row in fData[1]. If the other columns follow, the screen moved
    // them.
    void ClickRow(int32_t list, int32_t row)
    {
        fControls.mSelectListRow(list, row);
        tGameEvent event;
        event.fType = tState_TutorialSelector::kListSelectionChanged;
        event.fData[0] = static_cast<uint32_t>(list);
        event.fData[1] = static_cast<uint32_t>(row);
        tGameStateMgr::QueueEvent(event);
        Frame();
    }
    std::vector<std::string> fLog;
};

TEST(TutorialSelectorTexts, EmpireLogoAndDescriptionTables)
{
    using namespace tState_Namespace_TutorialSelector;
    // 0x6 has bits 1 and 2, and the lower one wins. 0x400 is bit 10, the last name, so its logo is
    // 11. 0x800 and 0xFFFFF800 have only bits above 10 and count as no empire.
    const struct {
        uint32_t fMask;
        const char* fEmpire;
        int32_t fLogo;
    } empires[] = {{0x1, "Vehlani", 1}, {0x6, "Draketh", 2}, {0x400, "Ostrakai", 11},
                   {0x800, "", 0},      {0, "", 0},          {0xFFFFF800u, "", 0}};
    for (const auto& row : empires) {
        EXPECT_EQ(EmpireOf(row.fMask), row.fEmpire) << row.fMask;
        EXPECT_EQ(RaceLogoOf(EmpireOf(row.fMask)), row.fLogo) << row.fMask;
    }
    EXPECT_EQ(RaceLogoOf("Unknown"), 0);
    // Covers a second mark, no mark, an empty text, and a mark at the very start or end.
    const struct {
        const char* fText;
        const char* fDescription;
    } descriptions[] = {{"a<b<c", "b<c"}, {"abc", ""}, {"", ""}, {"<", ""}, {"x<", ""}, {"<y", "y"}};
    for (const auto& row : descriptions)
        EXPECT_EQ(DescriptionOf(row.fText), row.fDescription) << row.fText;
}

TEST_F(TutorialSelectorTest, EnterFillsThreeColumnsInKeyOrderAndSelectsRowZero)
{
    Open();
    EXPECT_EQ(fPlayer.fRace, 0) << "the player's race is set to 0";
    // Asked once, and with the reset race 0 instead of the 4 that Open had set.
    EXPECT_EQ(fGame.fMissionRaces, (std::vector<int32_t>{0}));
    EXPECT_EQ(fGame.fMissionListLoads, 1);
    // Sort keys 1, 3 and 5 in that order.
    EXPECT_EQ(fControls.fLists[kName], (std::vector<std::string>{"Helm Basics", "Far Patrol", "Fleet Drill"}));
    EXPECT_EQ(fControls.fLists[kEmpire], (std::vector<std::string>{"Draketh", "", "Vehlani"}));
    EXPECT_EQ(fControls.fLists[kScore], (std::vector<std::string>{"0", "0", "17"}));
    for (int32_t list : {kName, kEmpire, kScore})
        EXPECT_EQ(fControls.mGetListSelection(list), 0) << list;
    // "Helm Basics" is selected; its mask 0x6 gives "Draketh" at index 1, so the logo is 2.
    EXPECT_EQ(RaceLogo(), 2);
    EXPECT_EQ(fUI.mGetTemplateControlValue("TutorialSelector", "RaceLogo"), 2) << "the scene's radio is told";
    EXPECT_EQ(fControls.fPosting, (std::set<int32_t>{kName, kEmpire, kScore}));
    EXPECT_EQ(Named("TutorialDetailsTitle"), "~F:Sans12~Helm Basics");
    EXPECT_EQ(Named("TutorialDetails"), "~F:Sans10~Turn and stop.");
    EXPECT_EQ(Named("VersionString"), "v9.9");
    // One for each row of the screen's command table.
    EXPECT_EQ(fUI.fBound.size(), 11u);
    EXPECT_EQ(fUI.fBound["StartTutorial"], 0x10010);
    EXPECT_EQ(fUI.fBound["ExitGame"], 258);
    EXPECT_TRUE(fUI.mIsShown("TutorialSelector"));
    EXPECT_TRUE(fUI.mIsShown("TutorialList"));
    EXPECT_EQ(fControls.fBoundValues.count("RaceLogo"), 1u);
    EXPECT_EQ(fUI.fTextBindings, (std::set<std::string>{"VersionString", "TutorialDetailsTitle", "TutorialDetails"}));
}

TEST_F(TutorialSelectorTest, AClickInAnyColumnSelectsTheRowInAllThreeAndShowsItsDetails)
{
    Open();
    // Row 2 is "Fleet Drill": mask 0x1 gives logo 1, and its text "a<b<c" is shown from behind the
    // first mark.
    ClickRow(kScore, 2);
    for (int32_t list : {kName, kEmpire, kScore})
        EXPECT_EQ(fControls.mGetListSelection(list), 2) << list;
    EXPECT_EQ(RaceLogo(), 1);
    EXPECT_EQ(fUI.mGetTemplateControlValue("TutorialSelector", "RaceLogo"), 1);
    EXPECT_EQ(Named("TutorialDetailsTitle"), "~F:Sans12~Fleet Drill");
    EXPECT_EQ(Named("TutorialDetails"), "~F:Sans10~b<c");
    // Row 1 is "Far Patrol". Going from logo 1 to 0 shows that a row without an empire clears the
    // earlier logo.
    ClickRow(kEmpire, 1);
    EXPECT_EQ(fControls.mGetListSelection(kName), 1);
    EXPECT_EQ(fControls.mGetListSelection(kScore), 1);
    EXPECT_EQ(RaceLogo(), 0) << "a mask without any of the 11 bits has no empire";
    EXPECT_EQ(fUI.mGetTemplateControlValue("TutorialSelector", "RaceLogo"), 0);
    EXPECT_EQ(Named("TutorialDetails"), "~F:Sans10~") << "no '<' gives an empty description";
}

TEST_F(TutorialSelectorTest, StartTutorialStartsTheSelectedNameAsATutorialGame)
{
    Open();
    // Set to false so that the change made by the start can be seen.
    fPlayer.fApplySaved = false;
    Command(0x10010);
    Frame();
    EXPECT_EQ(fGame.fGameTypes, (std::vector<int32_t>{3}));
    EXPECT_TRUE(fPlayer.fApplySaved);
    // The fake records name, flag and mission type, here true and 2; the 3 checked above is the
    // game type.
    EXPECT_EQ(fGame.fStarted, (std::vector<std::string>{"Helm Basics 1 2"}));
}

TEST_F(TutorialSelectorTest, EmptyListsShowNoDetailsAndStartNothing)
{
    // Has to happen before Open, because the lists are filled on entry.
    fGame.fMissions.clear();
    Open();
    fPlayer.fApplySaved = false;
    EXPECT_TRUE(fControls.fLists[kName].empty());
    EXPECT_EQ(fControls.fLists[kEmpire].size(), 0u);
    EXPECT_EQ(fControls.fLists[kScore].size(), 0u);
    EXPECT_EQ(Named("TutorialDetailsTitle"), "");
    EXPECT_EQ(Named("TutorialDetails"), "");
    EXPECT_EQ(RaceLogo(), 0);
    // Both start codes are sent, as they share one handler and neither may start a game.
    Command(0x10010);
    Command(0x10001);
    Frame();
    EXPECT_TRUE(fGame.fGameTypes.empty());
    EXPECT_TRUE(fGame.fStarted.empty());
    // The missing selection is noticed before the player's settings are changed.
    EXPECT_FALSE(fPlayer.fApplySaved);
}

TEST_F(TutorialSelectorTest, EscapeAsksForConfirmationAndOnlyItsTwoCodesCount)
{
    // With a "Credits" state present, the push could succeed, so the empty log below is due to the
    // open confirmation alone.
    tRecordingState credits("Credits", &fLog);
    Open();
    Key(kKeyEscape);
    Frame();
    EXPECT_TRUE(tState_TutorialSelector::Instance().mIsConfirmingExit());
    EXPECT_EQ(fUI.mCount("show CC_A3_ExitGame 0 640x480"), 1u);
    // Neither the credits nor the tutorial start may get through while the question is open.
    Command(0x1000A);
    Command(0x10010);
    Frame();
    EXPECT_TRUE(fLog.empty());
    EXPECT_TRUE(fGame.fStarted.empty());
    // Cancelling closes the question and leaves the screen usable, so Escape can ask again; the
    // second time it is confirmed.
    Command(0x1000F);
    Frame();
    EXPECT_FALSE(tState_TutorialSelector::Instance().mIsConfirmingExit());
    Key(kKeyEscape);
    Frame();
    Command(0x1000E);
    Frame();
    EXPECT_TRUE(tGameStateMgr::IsShuttingDown());
}

TEST_F(TutorialSelectorTest, JoinIsRefusedAndExitKeepsTheRaceLogoValue)
{
    // Gives the go-back command a screen to return to.
    tRecordingState previous("Previous", &fLog);
    ASSERT_TRUE(tGameStateMgr::PushStateByName("Previous"));
    Open();
    // No state named "PanelMgr" is registered here, so the push fails and the screen stays
    // current.
    Command(0x10002);
    Frame();
    EXPECT_STREQ(Current(), "TutorialSelector") << "no campaign client state";
    Command(0x10000);
    Frame();
    EXPECT_STREQ(Current(), "Previous");
    EXPECT_EQ(fControls.fBoundValues.count("RaceLogo"), 0u) << "unbound";
    // Logo 2 comes from row 0, "Helm Basics", selected on entry.
    EXPECT_EQ(RaceLogo(), 2) << "the value is the screen's and is kept";
    EXPECT_TRUE(fUI.fBound.empty());
    EXPECT_TRUE(fUI.fTextBindings.empty());
    EXPECT_FALSE(fUI.mIsShown("TutorialList"));
    EXPECT_FALSE(fUI.mIsShown("TutorialSelector"));
}

}  // namespace nTutorialSelectorTest
