#include "states/VesselLibrary.h"

#include "app/GameStateMgr.h"
#include "entity/specs/ShipTableTestSupport.h"
#include "platform/testing/FolderTestSupport.h"
#include "states/testing/ScreenTestSupport.h"
#include "ui/RequestedShipClass.h"

#include <gtest/gtest.h>

namespace nVesselLibraryTest {

using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;
using tState_Namespace_VesselLibrary::tState_VesselLibrary;
namespace nLibrary = tState_Namespace_VesselLibrary;

// Race 1 (Draketh): frigates of years 0 and 30, a heavy cruiser, a carrier on hull 4 and
// nothing on hull 2; race 0 (Vehlani) one heavy cruiser.
std::string LibraryShipTable()
{
    using nShipTableTest::Line;
    std::string table = nShipTableTest::Header({"Race", "Hull Type", "Class", "Class Type", "BPV",
                                                "Year First Available", "Turn mode", "Move Cost", "Size Class"});
    // Thirty years lie between the two frigates, so year 20 offers one of them and year 30 both.
    table += Line({"Draketh", "FF", "D-Frig0", "FRIGATE", "60", "0", "A", "0.5", "4"});
    table += Line({"Draketh", "FF", "D-Frig30", "FRIGATE", "70", "30", "A", "0.5", "4"});
    table += Line({"Draketh", "CA", "DCA", "HEAVY_CRUISER", "120", "5", "B", "1.0", "3"});
    // The class type is CARRIER but the hull type is DN, so the dreadnought page is the one that
    // lists it.
    table += Line({"Draketh", "DN", "DCV", "CARRIER", "200", "10", "C", "1.5", "2"});
    table += Line({"Vehlani", "CA", "VCA", "HEAVY_CRUISER", "125", "0", "B", "1.0", "3"});
    return table;
}

// The library's own command enum is local to its source file, so the numbers are repeated here and
// have to be changed along with it.
constexpr uint32_t kPrevHull = 0x10001, kNextHull = 0x10002, kPrevHullType = 0x10003, kNextHullType = 0x10004,
                   kContinue = 0x10006, kScrollLeft = 0x10007, kScrollRight = 0x10008, kDreadnought = 0x10009,
                   kHeavyCruiser = 0x1000A;

class VesselLibraryTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ShipSpecManager().Reset();
        // The folder has to be set before Load, which is given a path relative to it.
        ShipSpecManager().SetProgramFolder(fFolder.Path());
        fFolder.Write("assets/specs/shiplist.txt", LibraryShipTable());
        ASSERT_TRUE(ShipSpecManager().Load("assets/specs", "shiplist.txt"));
        // A row lost in parsing would make later tests fail for misleading reasons, so the count
        // is checked first.
        ASSERT_EQ(ShipSpecManager().GetSpecCount(), 5);
        fGame.fCurrentYear = 20;
        SetRequestedShipClass("");
    }
    void TearDown() override
    {
        SetRequestedShipClass("");
        ShipSpecManager().Reset();
        ScreenTest::TearDown();
    }
    // The library needs a screen beneath it to go back to, so Previous is pushed first. A failed
    // assertion here ends only this helper and not the calling test.
    void Open()
    {
        ASSERT_TRUE(tGameStateMgr::PushStateByName("Previous"));
        ASSERT_TRUE(tGameStateMgr::PushStateByName("VesselLibrary"));
        ASSERT_STREQ(Current(), "VesselLibrary");
    }
    // The command takes effect only when the frame runs the library's Update.
    void Run(uint32_t code)
    {
        Command(code);
        Frame();
    }
    static tState_VesselLibrary& Library() { return tState_VesselLibrary::Instance(); }
    // This is the position in the arrow order and not the hull type: the page of hull type 4 reads
    // 3.
    int32_t HullTypeShown() { return fControls.fControlValues[tState_VesselLibrary::kHullTypeControl]; }
    // Opens the library on race 1's page.
    void OpenOnDraketh()
    {
        fPlayer.fRace = 1;
        Open();
        ASSERT_EQ(Library().mGetRaceValue(), 2);
    }

    nPlatform::tTestFolder fFolder;
    std::vector<std::string> fLog;
    // Holds a pointer to fLog and is declared after it, so it is destroyed first.
    tRecordingState fPrevious{"Previous", &fLog};
};

TEST_F(VesselLibraryTest, HullTypeOrderWrapsBetweenItsFirstAndSixthPositions)
{
    // Plain numbers pin the hull type values as well as their order; 1 and 21 have no place in it.
    const struct {
        int32_t fHullType;
        int32_t fPosition;
    } positions[] = {{0, 0}, {2, 1}, {3, 2}, {4, 3}, {8, 4}, {7, 5}, {6, 6}, {5, 7}, {1, -1}, {21, -1}};
    for (const auto& row : positions)
        EXPECT_EQ(nLibrary::HullTypePosition(row.fHullType), row.fPosition) << row.fHullType;
    // The last row starts from -1, the answer for an unlisted hull type: either arrow brings it
    // back into the range, to 0 or to 5.
    const struct {
        int32_t fFrom;
        int32_t fNext;
        int32_t fPrevious;
    } steps[] = {{0, 1, 5}, {1, 2, 0}, {4, 5, 3}, {5, 0, 4}, {-1, 0, 5}};
    for (const auto& row : steps) {
        EXPECT_EQ(nLibrary::NextHullPosition(row.fFrom), row.fNext) << row.fFrom;
        EXPECT_EQ(nLibrary::PreviousHullPosition(row.fFrom), row.fPrevious) << row.fFrom;
    }
}

TEST_F(VesselLibraryTest, ClassTableAnswersOnlyInsideItsRacesAndHullTypes)
{
    // Hull 2 of race 1 and hull 3 of race 5 are in range but have no class, while the negative
    // rows are turned away by the range check.
    const struct {
        int32_t fRace;
        int32_t fHull;
        bool fHas;
    } rows[] = {{1, 0, true},   {1, 2, false},  {1, 3, true},   {1, 4, true},   {0, 3, true}, {0, 0, false},
                {-2, 0, false}, {10, 0, false}, {1, -1, false}, {1, 21, false}, {5, 3, false}};
    for (const auto& row : rows)
        EXPECT_EQ(nLibrary::HasClassesFor(row.fRace, row.fHull), row.fHas) << row.fRace << " " << row.fHull;
    EXPECT_TRUE(nLibrary::IsClassAvailable("D-Frig0", 20));
    // These two lines and the next test both sides of the year limit: the class of year 30 is
    // refused in 20 and accepted in 30 itself.
    EXPECT_FALSE(nLibrary::IsClassAvailable("D-Frig30", 20));
    EXPECT_TRUE(nLibrary::IsClassAvailable("D-Frig30", 30));
    EXPECT_FALSE(nLibrary::IsClassAvailable("Nothing", 9999));
}

TEST_F(VesselLibraryTest, EnterShowsThePlayersRacePageWithItsVoiceOverText)
{
    OpenOnDraketh();
    // One binding for each row of the library's command table, so a new command changes this
    // number.
    EXPECT_EQ(fUI.fBound.size(), 19u);
    EXPECT_EQ(fUI.fBound["NextHullType"], 0x10004);
    EXPECT_EQ(fUI.fBound["ExitGame"], 258);
    EXPECT_TRUE(fUI.mIsShown("New_VRace"));
    EXPECT_EQ(fUI.mCount("show New_VRace 1 table 640x480"), 1u);
    EXPECT_EQ(fUI.mCount("hide systemicons"), 1u);
    EXPECT_EQ(fControls.fBoundValues.count("RaceLogo"), 1u);
    EXPECT_EQ(fControls.fBoundValues.count("RacePortrait"), 1u);
    EXPECT_EQ(fUI.fTextBindings.count("RaceInfoText"), 1u);
    EXPECT_EQ(fControls.fNamedTexts["RaceInfoText"], "text of DrkVOText");
    EXPECT_EQ(fUI.fValues["New_VRace/RaceLogo"], 2);
}

TEST_F(VesselLibraryTest, RaceScrollingWrapsBetweenTheFirstAndEighthEmpire)
{
    fPlayer.fRace = 0;
    Open();
    // Each row goes on from the one before, so the value runs 1, 8, 1, 2, 1 and crosses the wrap
    // both ways.
    const struct {
        uint32_t fCode;
        int32_t fValue;
        const char* fText;
    } steps[] = {{kScrollLeft, 8, "text of TovVOText"},
                 {kScrollRight, 1, "text of VhlVOText"},
                 {kScrollRight, 2, "text of DrkVOText"},
                 {kScrollLeft, 1, "text of VhlVOText"}};
    for (const auto& step : steps) {
        Run(step.fCode);
        EXPECT_EQ(Library().mGetRaceValue(), step.fValue);
        EXPECT_EQ(fControls.fNamedTexts["RaceInfoText"], step.fText);
        EXPECT_EQ(fUI.fValues["New_VRace/RaceLogo"], step.fValue);
        EXPECT_EQ(fUI.fValues["New_VRace/RacePortrait"], step.fValue);
    }
}

TEST_F(VesselLibraryTest, ContinueShowsTheOnlyAvailableFrigateWithBothClassArrowsDisabled)
{
    fPlayer.fRace = 0;
    Open();
    // Scrolling changes only the race shown; the player's race is still 0 until Continue.
    Run(kScrollRight);
    Run(kContinue);
    EXPECT_EQ(fPlayer.fRace, 1) << "the race shown becomes the player's";
    EXPECT_TRUE(fUI.mIsShown("VesselLibrary"));
    EXPECT_EQ(fUI.mCount("unload New_VRace"), 1u);
    EXPECT_EQ(fUI.mCount("show systemicons 1 640x480"), 1u);
    EXPECT_EQ(Library().mGetShownClass(), "D-Frig0");
    EXPECT_TRUE(fControls.fDisabled[tState_VesselLibrary::kPreviousControl]);
    EXPECT_TRUE(fControls.fDisabled[tState_VesselLibrary::kNextControl]);
    // Each press steps onto the year-30 frigate, rejects it and comes round to the first one
    // again, in either direction.
    for (uint32_t code : {kNextHull, kPrevHull, kNextHull}) {
        Run(code);
        EXPECT_EQ(Library().mGetShownClass(), "D-Frig0") << "the year-30 frigate is never shown";
    }
    // The year changes while the page is open and counts from the next command on. From the heavy
    // cruisers, the previous arrow skips the empty hull 2 and reaches the frigates, and the next
    // arrow skips it again on the way back.
    fGame.fCurrentYear = 30;
    Run(kHeavyCruiser);
    Run(kPrevHullType);
    Run(kNextHullType);
    EXPECT_EQ(Library().mGetHullType(), 3);
    Run(kPrevHullType);
    EXPECT_EQ(Library().mGetHullType(), 0) << "hull 2 has no class";
    EXPECT_FALSE(fControls.fDisabled[tState_VesselLibrary::kNextControl]) << "two frigates from year 30";
    Run(kNextHull);
    EXPECT_EQ(Library().mGetShownClass(), "D-Frig30");
}

// Before its year the carrier page has no class: the texts of the frigate shown before
// are cleared, and the next page with an available class shows its own again.
TEST_F(VesselLibraryTest, APageWithoutAnAvailableClassShowsNoClassTexts)
{
    fGame.fCurrentYear = 5;
    OpenOnDraketh();
    Run(kContinue);
    const auto name = [] { return ShipUIValues().fVesselName.mGetText().mLength(); };
    // The statistics text is set by hand so that it is surely not empty, and the check below
    // proves that it was cleared.
    ShipUIValues().fVesselStats.Set(tString("the frigate's statistics"));
    ASSERT_GT(name(), 0) << "the frigate's name text";
    Run(kDreadnought);
    EXPECT_EQ(Library().mGetHullType(), 4);
    EXPECT_EQ(name(), 0);
    EXPECT_EQ(ShipUIValues().fVesselStats.mGetText().mLength(), 0);
    EXPECT_EQ(ShipUIValues().fShields[0].mGetText().mLength(), 0);
    // From position 3 the arrow passes the empty positions 4 and 5, wraps to 0 and finds the
    // frigate on its third step.
    Run(kNextHullType);
    EXPECT_EQ(Library().mGetShownClass(), "D-Frig0");
    EXPECT_GT(name(), 0);
    // Race 5 has no class at all: after the four steps nothing is shown either.
    ASSERT_TRUE(tGameStateMgr::PopState());
    // Clears the Previous screen that is still on the stack, as Open pushes it again.
    tGameStateMgr::ClearStateStack();
    fPlayer.fRace = 5;
    Open();
    Run(kContinue);
    Run(kNextHullType);
    EXPECT_EQ(name(), 0);
}

TEST_F(VesselLibraryTest, HullTypeArrowsSkipHullTypesWithoutAClassAtMostFourTimes)
{
    const struct {
        int32_t fRace;
        uint32_t fCode;
        int32_t fHullType;
        int32_t fShown;
        const char* fClass;
    } rows[] = {
        {1, kNextHullType, 3, 2, "DCA"},
        {1, kNextHullType, 4, 3, "DCV"},
        {1, kNextHullType, 0, 0, "D-Frig0"},
        {1, kPrevHullType, 4, 3, "DCV"},
        {1, kPrevHullType, 3, 2, "DCA"},
        // Race 5 has no class: four steps from hull 0 reach position 4 and stop there.
        {5, kNextHullType, 8, 4, ""},
    };
    // Rows of the same race share one visit, so each starts where the last one ended; a new race
    // opens the library afresh. The first row goes from position 0 past the empty 1 to 2, and the
    // fourth goes back from 0 through 5 and 4 to 3.
    int32_t race = -1;
    for (const auto& row : rows) {
        if (row.fRace != race) {
            if (race >= 0)
                ASSERT_TRUE(tGameStateMgr::PopState());
            tGameStateMgr::ClearStateStack();
            race = row.fRace;
            fPlayer.fRace = race;
            Open();
            Run(kContinue);
            ASSERT_EQ(Library().mGetHullType(), 0);
        }
        Run(row.fCode);
        EXPECT_EQ(Library().mGetHullType(), row.fHullType) << row.fRace << " " << row.fCode;
        EXPECT_EQ(HullTypeShown(), row.fShown);
        if (row.fClass[0] != '\0')
            EXPECT_EQ(Library().mGetShownClass(), row.fClass);
    }
}

TEST_F(VesselLibraryTest, RequestedClassOpensItsPageUnderItsRaceAndExitRestoresThePlayersRace)
{
    // The player's race differs from that of the requested carrier, so both the switch to race 1
    // and the return to 0 can be seen.
    fPlayer.fRace = 0;
    SetRequestedShipClass("DCV");
    Open();
    EXPECT_TRUE(fUI.mIsShown("VesselLibrary"));
    EXPECT_FALSE(fUI.mIsShown("New_VRace"));
    EXPECT_EQ(Library().mGetShownClass(), "DCV");
    EXPECT_EQ(Library().mGetRaceValue(), 2);
    EXPECT_EQ(fPlayer.fRace, 1);
    EXPECT_EQ(HullTypeShown(), 3);
    EXPECT_TRUE(fControls.fDisabled[tState_VesselLibrary::kNextControl]) << "one carrier";
    // No race page lies beneath a requested class, so a single Escape leaves the library.
    Key(kKeyEscape);
    Frame();
    EXPECT_STREQ(Current(), "Previous");
    EXPECT_EQ(fPlayer.fRace, 0);
    EXPECT_EQ(GetRequestedShipClass(), "");
    EXPECT_TRUE(fUI.fBound.empty());
    EXPECT_TRUE(fControls.fBoundValues.empty());
    EXPECT_TRUE(fUI.fTextBindings.empty());
}

TEST_F(VesselLibraryTest, UnknownRequestedClassShowsNoPageAndBackReturnsToTheCaller)
{
    fPlayer.fRace = 3;
    SetRequestedShipClass("NoSuchClass");
    Open();
    EXPECT_FALSE(fUI.mIsShown("VesselLibrary"));
    EXPECT_FALSE(fUI.mIsShown("New_VRace"));
    EXPECT_EQ(fPlayer.fRace, 3);
    Key(kKeyEnter);
    Frame();
    EXPECT_STREQ(Current(), "Previous");
    EXPECT_EQ(fPlayer.fRace, 3);
    EXPECT_EQ(GetRequestedShipClass(), "");
}

TEST_F(VesselLibraryTest, EnterAndEscapeWalkBackOneSceneEachAndPagingGoesOnUnderTheConfirmation)
{
    // Both frigates are available in this year; in year 20 the paging below would come round to
    // the same class and prove nothing.
    fGame.fCurrentYear = 30;
    OpenOnDraketh();
    Run(kContinue);
    Run(kCmdExitGame);
    ASSERT_TRUE(Library().mIsConfirmingExit());
    EXPECT_TRUE(fUI.mIsShown("CC_A3_ExitGame"));
    const std::string first = Library().mGetShownClass();
    Run(kNextHull);
    EXPECT_NE(Library().mGetShownClass(), first) << "paging goes on while the confirmation shows";
    // This is the library's cancel command, which closes the confirmation and leaves the page
    // open.
    Run(0x10012);
    EXPECT_FALSE(Library().mIsConfirmingExit());
    EXPECT_FALSE(fUI.mIsShown("CC_A3_ExitGame"));
    // The first key goes from the ship page to the race page, and the second, from there, to the
    // calling screen.
    Key(kKeyEnter);
    Frame();
    EXPECT_STREQ(Current(), "VesselLibrary");
    EXPECT_TRUE(fUI.mIsShown("New_VRace"));
    EXPECT_FALSE(fUI.mIsShown("VesselLibrary"));
    Key(kKeyEscape);
    Frame();
    EXPECT_STREQ(Current(), "Previous");
    EXPECT_FALSE(fUI.mIsShown("New_VRace"));
    EXPECT_EQ(fPlayer.fRace, 1) << "Continue made the race shown the player's";
}

}  // namespace nVesselLibraryTest
