/*
 * Presses hot-key buttons on a small in-memory stage and checks which label is marked, which one
 * is reported as edited and what is drawn. Labels and buttons are siblings in one row, because a
 * button looks for its label among its parent's children. The pixels live in a vector, so a test
 * can read them back directly.
 */
#include "ui/HotkeyWidgets.h"

#include "Vantor/UI/Group/VisGroup.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "values/Notifier.h"

#include <gtest/gtest.h>
#include <vector>

namespace nHotkeyWidgetsTest {

class HotkeyWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fPixels.assign(size_t{200} * 100, 0x1111);
        // The pitch is in bytes: 200 pixels of 2 bytes make 400.
        fStage.mInitSurface(fPixels.data(), 200, 100, 400, false);
        fStage.mSetBounds(0, 0, 200, 100);
        SetCurrentUIStage(&fStage);
        fStage.mAddChild(&fRow);
        fRow.mSetBounds(0, 0, 200, 100);
        // Entry of row 1 lies with its centre in the first button; the second button
        // covers no entry's centre.
        fEntry.mSetBounds(10, 10, 60, 30);
        fOther.mSetBounds(10, 50, 60, 70);
        fButton.mSetBounds(0, 5, 100, 35);
        fEmpty.mSetBounds(120, 5, 190, 35);
        for (tObjBase* child : std::vector<tObjBase*>{&fEntry, &fOther, &fButton, &fEmpty})
            fRow.mAddChild(child);
    }
    void TearDown() override
    {
        // The widgets are fixture members, so they are taken out of the row before any of them is
        // destroyed.
        for (tObjBase* child : std::vector<tObjBase*>{&fEntry, &fOther, &fButton, &fEmpty})
            fRow.mRemoveChild(child, false);
        fStage.mRemoveChild(&fRow, false);
        SetCurrentUIStage(nullptr);
    }

    std::vector<uint16_t> fPixels;
    tMainStage fStage;
    tVisGroup fRow;
    tHKEntry fEntry, fOther;
    tHKButton fButton, fEmpty;
};

TEST_F(HotkeyWidgetsTest, AButtonMarksTheEntryCentredInItAndDrawsItFilled)
{
    fButton.mPress(tPoint16{20, 20});
    EXPECT_EQ(fButton.mGetEntry(), &fEntry);
    EXPECT_TRUE(fEntry.mIsSelected());
    EXPECT_FALSE(fOther.mIsSelected());
    EXPECT_EQ(EditedHotkeyEntry(), &fEntry);
    const tRect16 all = MakeRect16(0, 0, 200, 100);
    fEntry.mDraw(&all);
    // Pixels are indexed as y * 200 + x: this one is (30, 20), inside the entry, and the one
    // checked below is (30, 40), in the gap between the two entries.
    EXPECT_EQ(fPixels[20 * 200 + 30], tHKEntry::kMarkColour);
    EXPECT_EQ(tHKEntry::kMarkColour, (7 << 10) | (7 << 5) | 7);
    EXPECT_EQ(fPixels[40 * 200 + 30], 0x1111) << "only the entry's rectangle";
}

TEST_F(HotkeyWidgetsTest, AButtonWithoutAnEntryMarksNothingAndClearsTheEditedEntry)
{
    fButton.mPress(tPoint16{20, 20});
    // The entries' centres are (35, 20) and (35, 60), both left of this button's 120 to 190.
    fEmpty.mPress(tPoint16{130, 20});
    EXPECT_EQ(fEmpty.mGetEntry(), nullptr);
    EXPECT_FALSE(fEntry.mIsSelected());
    EXPECT_EQ(EditedHotkeyEntry(), nullptr);
}

TEST_F(HotkeyWidgetsTest, AnEntryThatReceivesItsNewKeyStopsBeingMarked)
{
    const struct {
        int32_t fCode;
        bool fMarked;
    } cases[] = {{tNotifier::kAttached, false}, {tNotifier::kChanged, false}, {tNotifier::kDetached, true}};
    for (const auto& c : cases) {
        // Pressed again in each round, since the notification before may have removed the mark.
        fButton.mPress(tPoint16{20, 20});
        ASSERT_TRUE(fEntry.mIsSelected());
        fEntry.mOnNotify(c.fCode);
        EXPECT_EQ(fEntry.mIsSelected(), c.fMarked) << c.fCode;
    }
}

TEST_F(HotkeyWidgetsTest, ADestroyedEditedEntryIsForgotten)
{
    {
        tHKEntry entry;
        // Its centre (155, 20) falls inside fEmpty, which has found no entry yet and so still
        // searches.
        entry.mSetBounds(130, 10, 180, 30);
        fRow.mAddChild(&entry);
        fEmpty.mPress(tPoint16{130, 20});
        EXPECT_EQ(EditedHotkeyEntry(), &entry);
        fRow.mRemoveChild(&entry, false);
    }
    EXPECT_EQ(EditedHotkeyEntry(), nullptr);
}

}  // namespace nHotkeyWidgetsTest
