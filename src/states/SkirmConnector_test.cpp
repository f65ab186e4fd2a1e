// The skirmish line-up: its defaults, the default class of each race, race changes,
// cleared slots, the saved copy and the texts and ready boxes it refreshes.
#include "states/SkirmConnector.h"

#include "states/testing/ScreenTestSupport.h"
#include "states/testing/SkirmishTestSupport.h"

#include <gtest/gtest.h>

namespace nSkirmConnectorTest {

using namespace tState_Namespace_Skirmish;

// Each test gets a newly loaded ship table and a fresh line-up; the base fixture supplies
// fControls, which records the values sent to the ready boxes.
class SkirmConnectorTest : public nScreenTest::ScreenTest {
protected:
    void SetUp() override
    {
        // The override replaces the base set-up, so that has to be called by hand.
        ScreenTest::SetUp();
        // The expected classes below rest on these seven rows, so a different count stops the test
        // here.
        ASSERT_EQ(nSkirmishTest::LoadSkirmishShipTable(fTable), 7);
    }
    static std::string Text(const tValueI<tString>& value)
    {
        // The characters may be null for an empty text, and a std::string must not be built from
        // null.
        const char* chars = value.mGetText().mGetChars();
        return chars ? chars : "";
    }

    tShipSpecManager fTable;
    tSkirmConnector fLineUp;
};

// The table covers each way the lookup can end: the named class, the scan, nothing found, and a
// race just outside either end of the range.
TEST_F(SkirmConnectorTest, EachRaceTakesItsOwnHeavyCruiserElseItsFirstAvailableHeavyCruiserElseNone)
{
    const struct {
        int32_t fRace;
        int32_t fYear;
        const char* fExpected;
    } cases[] = {
        {0, 0, "VCA"}, {1, 0, "DCA"}, {2, 0, "SCA"}, {3, 0, "PCA"},
        {4, 0, "YHC"},  // its table name is not held: the first heavy cruiser
        {5, 0, ""},     // a frigate only
        {6, 0, ""},    {7, 0, ""},    {8, 0, ""},    {-1, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultClassFor(fTable, c.fRace, c.fYear), c.fExpected) << c.fRace;
    // Race 5 has no default class above but does have an available one, because this check accepts
    // any hull type.
    EXPECT_TRUE(HasAvailableClass(fTable, 5, 0));
    // The late year rules out a class that is merely not available yet: race 6 has none at all.
    EXPECT_FALSE(HasAvailableClass(fTable, 6, 100));
}

TEST_F(SkirmConnectorTest, TheDefaultLineUpAndARaceChange)
{
    // One player ship: slot 0 is filled, while slots 1 and 2 keep race 0 but stay without a hull
    // or a ship.
    fLineUp.mBuildDefaults(fTable, 1, 0);
    EXPECT_EQ(fLineUp.GetClassName(0, 0), "VCA");
    EXPECT_TRUE(fLineUp.IsReady(0, 0));
    EXPECT_EQ(fLineUp.GetHullClass(0, 0), 3);
    EXPECT_EQ(fLineUp.GetRace(0, 0), 0);
    EXPECT_FALSE(fLineUp.IsReady(0, 1));
    EXPECT_EQ(fLineUp.GetHullClass(0, 1), -1);
    EXPECT_EQ(fLineUp.CountPlayerReady(), 1);
    EXPECT_EQ(fLineUp.GetClassName(1, 0), "DCA");
    EXPECT_TRUE(fLineUp.IsReady(1, 0));
    EXPECT_EQ(fLineUp.GetRace(1, 0), 1);
    EXPECT_EQ(fLineUp.GetRace(0, 2), 0);
    for (int32_t side = 2; side < kSides; ++side) {
        EXPECT_EQ(fLineUp.GetClassName(side, 0), "") << side;
        EXPECT_EQ(fLineUp.GetRace(side, 0), kNoRace) << side;
        EXPECT_EQ(fLineUp.GetTeam(side), side);
    }

    // Puts a ready ship into slot 1 first, so that the race change has something to wipe there.
    fLineUp.SetClassName(2, 1, "SFF");
    fLineUp.SetReady(2, 1, true);
    fLineUp.SetSideRace(fTable, 2, 3, 0);
    EXPECT_EQ(fLineUp.GetClassName(2, 0), "PCA");
    EXPECT_TRUE(fLineUp.IsReady(2, 0));
    EXPECT_EQ(fLineUp.GetHullClass(2, 0), 3);
    for (int32_t slot = 0; slot < kSlots; ++slot)
        EXPECT_EQ(fLineUp.GetRace(2, slot), 3);
    for (int32_t slot = 1; slot < kSlots; ++slot) {
        EXPECT_EQ(fLineUp.GetClassName(2, slot), "");
        EXPECT_FALSE(fLineUp.IsReady(2, slot));
    }
    // A race without a class leaves slot 0 empty and not ready.
    fLineUp.SetSideRace(fTable, 3, 6, 0);
    EXPECT_EQ(fLineUp.GetClassName(3, 0), "");
    EXPECT_FALSE(fLineUp.IsReady(3, 0));

    // Builds over the edited line-up and asks for more ships than there are slots.
    fLineUp.mBuildDefaults(fTable, 5, 0);
    EXPECT_EQ(fLineUp.CountPlayerReady(), 3) << "at most three ships";
}

TEST_F(SkirmConnectorTest, AClearedSlotAndTheSavedCopy)
{
    fLineUp.mBuildDefaults(fTable, 2, 0);
    // Saved while both player slots and the computer's first slot are ready, so all the edits that
    // follow can be undone.
    fLineUp.SaveCopy();
    fLineUp.ClearSlot(1, 0);
    EXPECT_EQ(fLineUp.GetClassName(1, 0), "");
    EXPECT_EQ(fLineUp.GetRace(1, 0), kClearedRace);
    EXPECT_EQ(fLineUp.GetHullClass(1, 0), 3);
    EXPECT_FALSE(fLineUp.IsReady(1, 0));
    // Alters a player slot as well, to show that the copy covers every side and not just the
    // computer's.
    fLineUp.SetClassName(0, 1, "DCA");
    fLineUp.SetReady(0, 1, false);
    fLineUp.RestoreCopy();
    EXPECT_EQ(fLineUp.GetClassName(1, 0), "DCA");
    EXPECT_TRUE(fLineUp.IsReady(1, 0));
    EXPECT_EQ(fLineUp.GetClassName(0, 1), "VCA");
    EXPECT_TRUE(fLineUp.IsReady(0, 1));
    EXPECT_EQ(fLineUp.GetRace(1, 0), kClearedRace) << "the copy holds names, hulls and ready flags only";
}

TEST_F(SkirmConnectorTest, IndexesOutsideTheLineUpAreIgnored)
{
    fLineUp.mBuildDefaults(fTable, 1, 0);
    // One step past each end: sides run from 0 to 5 and slots from 0 to 2. The first entry spells
    // out the pair type, which the others then take.
    for (const auto& [side, slot] : {std::pair{-1, 0}, {6, 0}, {0, -1}, {0, 3}}) {
        fLineUp.SetClassName(side, slot, "X");
        fLineUp.SetReady(side, slot, true);
        fLineUp.ClearSlot(side, slot);
        fLineUp.SetShipState(side, slot, tShipSystemMask());
        EXPECT_EQ(fLineUp.GetClassName(side, slot), "");
        EXPECT_FALSE(fLineUp.IsReady(side, slot));
        EXPECT_EQ(fLineUp.GetHullClass(side, slot), -1);
    }
    // An invalid side is ignored as a whole, just as the single slots are.
    fLineUp.SetSideRace(fTable, 9, 1, 0);
    fLineUp.SetTeam(6, 2);
    EXPECT_EQ(fLineUp.GetTeam(6), -1);
    // Side 0 exists but is the player's, so this refresh refuses it like the missing side 6. The
    // empty record shows that neither call touched a ready box.
    fLineUp.RefreshComputerNames(0);
    fLineUp.RefreshComputerNames(6);
    EXPECT_TRUE(fControls.fControlValues.empty());
}

// The names are looked up before any line-up is built, because the constructor alone publishes
// them. The texts and boxes then change through the refresh calls, each for its own side.
TEST_F(SkirmConnectorTest, TheTextsAreNamedValuesAndRefreshWithTheReadyBoxes)
{
    for (const char* name : tSkirmConnector::kPlayerTexts)
        EXPECT_NE(fLineUp.mFind(tString(name)), nullptr) << name;
    for (const char* name : tSkirmConnector::kComputerTexts)
        EXPECT_NE(fLineUp.mFind(tString(name)), nullptr) << name;
    fLineUp.mBuildDefaults(fTable, 1, 0);
    fLineUp.RefreshPlayerNames();
    EXPECT_EQ(Text(fLineUp.mGetPlayerText(0)), "VCA");
    EXPECT_EQ(Text(fLineUp.mGetPlayerText(1)), "");
    EXPECT_EQ(fControls.fControlValues[kPlayerReadyBox], 1);
    EXPECT_EQ(fControls.fControlValues[kPlayerReadyBox + 1], 0);
    fLineUp.RefreshComputerNames(1);
    EXPECT_EQ(Text(fLineUp.mGetComputerText(0)), "DCA");
    EXPECT_EQ(fControls.fControlValues[kComputerReadyBox], 1);
    // The box for slot 2 is 0x1000C + 2 = 0x1000E; that slot holds no ship in the default line-up,
    // so it is not ticked.
    EXPECT_EQ(fControls.fControlValues[kComputerReadyBox + 2], 0);
}

}  // namespace nSkirmConnectorTest
