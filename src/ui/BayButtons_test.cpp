/*
 * Presses shuttle and transporter buttons directly and checks what reaches the bay, the
 * transporter and the radio of choices. The fakes keep the arguments of the calls they override,
 * in order. The bay's readings, fixed in SetUp, decide how many radio items are enabled and which
 * one is selected.
 */
#include "ui/BayButtons.h"

#include "ui/ButtonGroups.h"
#include "ui/WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace nBayButtonsTest {

class tFakeBay : public tUIShuttleBay {
public:
    void mSelectSlot(int32_t slot) override { fSelected.push_back(slot); }
    std::vector<int32_t> fSelected;
};

class tFakeTransporter : public tUITransporter {
public:
    void mSetMode(int32_t mode) override { fModes.push_back(mode); }
    std::vector<int32_t> fModes;
};

class BayButtonsTest : public nWidgetTest::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        for (int32_t i = 0; i < 5; ++i)
            fRadio.mAddChild(new tValueBtn);
        tShuttleBayReadings readings;
        readings.fMode = 2;
        // Slots above 5 read these values by slot - 5: slot 6 finds 3 and shows choice 4, slot 7
        // finds -1 and shows none, as -1 + 1 is not positive.
        readings.fSlotValues[1] = 3;
        readings.fSlotValues[2] = -1;
        fBay.mSetReadings(readings);
    }
    void TearDown() override
    {
        // The items came from new, so they are unlinked and deleted here one at a time. Unlinking
        // first keeps the radio from holding a pointer to a freed item.
        while (tObjBase* child = fRadio.mGetFirstChild()) {
            fRadio.mRemoveChild(child, false);
            delete child;
        }
        WidgetTest::TearDown();
    }
    int32_t Selected() const
    {
        // mItem gives null past the children and mGetSelected gives null without a selection; the
        // null check keeps those two from counting as a match.
        for (int32_t n = 1; n <= 5; ++n)
            if (fRadio.mItem(n) == fRadio.mGetSelected() && fRadio.mGetSelected() != nullptr)
                return n;
        return 0;
    }
    tVQXRadio fRadio;
    tFakeBay fBay;
};

TEST_F(BayButtonsTest, AShuttleButtonSelectsItsSlotAndSetsUpTheChoicesOfIt)
{
    struct tCase {
        int32_t fMode, fSlot;
        uint32_t fEnabled;
        int32_t fSelected;
    };
    // Mode 0: slots 1 to 3 have one choice, the others the bay's mode + 1 of four; other
    // modes: the value of slot - 5, plus 1, of five, none when that is not positive.
    const tCase cases[] = {{0, 2, 1, 1}, {0, 5, 4, 3}, {1, 6, 5, 4}, {1, 7, 5, 0}};
    for (const tCase& c : cases) {
        tFlashShuttle button;
        // The radio and the bay outlive a case, so what the case before left is dropped here and
        // cannot pass for this one's result.
        fRadio.ClearSelection();
        fBay.fSelected.clear();
        button.mSetUp(c.fMode, &fBay, c.fSlot, &fRadio);
        button.mPress(tPoint16{0, 0});
        EXPECT_EQ(fRadio.mGetEnabledCount(), c.fEnabled) << c.fMode << "/" << c.fSlot;
        EXPECT_EQ(Selected(), c.fSelected) << c.fMode << "/" << c.fSlot;
        EXPECT_EQ(fBay.fSelected, c.fMode == 0 ? std::vector<int32_t>{c.fSlot} : std::vector<int32_t>{});
        EXPECT_EQ(button.GetValue(), 1);
        button.mPress(tPoint16{0, 0});
        EXPECT_EQ(button.GetValue(), 0) << "a second press lets go";
    }
}

TEST_F(BayButtonsTest, TheFlashingShuttleAnswersItsFlashingAndATransporterButtonSetsTheMode)
{
    tFlashShuttle shuttle;
    shuttle.mSetUp(0, &fBay, 2, &fRadio);
    shuttle.mSetFlashing(1);
    shuttle.mPress(tPoint16{0, 0});
    ASSERT_EQ(fServices.fEvents.size(), 1u);
    EXPECT_EQ(fServices.fEvents[0].first, kAnsweredFlashEvent);
    // Answering the flashing does not use up the press: the slot is selected by the same press.
    EXPECT_EQ(fBay.fSelected, std::vector<int32_t>{2});
    EXPECT_TRUE(shuttle.mIsActive());

    tFakeTransporter transporter;
    tTransporterButton button;
    button.mPress(tPoint16{0, 0});
    EXPECT_EQ(button.GetValue(), 0) << "nothing without a transporter";
    button.mSetUp(&transporter, 3);
    button.mPress(tPoint16{0, 0});
    EXPECT_EQ(button.GetValue(), 1);
    button.mPress(tPoint16{0, 0});
    EXPECT_EQ(button.GetValue(), 0);
    // Two presses but one entry: letting go does not call mSetMode again.
    EXPECT_EQ(transporter.fModes, std::vector<int32_t>{3});
}

}  // namespace nBayButtonsTest
