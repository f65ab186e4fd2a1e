/*
 * Checks the hover label's placement arithmetic on its own, then the whole path from setting a
 * text to pixels on the stage. Setting the text changes nothing on the stage until
 * UIPlaceHoverLabel runs, so the tests call the two in that order. The block font gives known
 * glyph sizes, which makes the box width computable.
 */
#include "Vantor/UI/Text/BitmapFont.h"
#include "ui/HelpTestSupport.h"
#include "ui/HoverText.h"
#include "ui/testing/BlockFontTestSupport.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace nHoverLabelTest {

using nHelpTest::kBackdrop;
using nHelpTest::kStageHeight;
using nHelpTest::kStageWidth;

// "Sans8" of 4 x 7 blocks under the file root, over the help tests' stage.
class HoverLabelTest : public nHelpTest::HelpTest {
protected:
    void SetUp() override
    {
        HelpTest::SetUp();
        WriteBlockFont(At("work"), "Sans8", 4, 7);
        SetCRTFileRootForTesting(At("work"));
    }
    void TearDown() override
    {
        // The label goes before the font reset because its destructor releases the font, and
        // before the base teardown because it may still be on that stage.
        UISetHoverText("");
        UIResetHoverLabel();
        tBitmapFontEx::ResetForTesting();
        HelpTest::TearDown();
    }
    // The colours drawn inside the rectangle, the stage drawn afresh.
    std::set<uint16_t> ColoursIn(const tRect16& rect)
    {
        DrawAll(fStage);
        std::set<uint16_t> colours;
        for (int32_t y = rect.fTop; y < rect.fBottom; ++y)
            for (int32_t x = rect.fLeft; x < rect.fRight; ++x)
                colours.insert(Pixel(x, y));
        return colours;
    }
};

TEST_F(HoverLabelTest, TheBoxLiesBesideThePointerAndStaysOnTheStage)
{
    // A 40 x 7 text gives a 44 x 11 box with its margins. At x = 630 it would span 642 to 686 and
    // moves back to 596 to 640; at y = 475 it would span 479 to 490 and moves up to 469 to 480.
    const tRect16 stage = MakeRect16(0, 0, 640, 480);
    const struct {
        int32_t fX, fY;
        tRect16 fBox;
    } rows[] = {{100, 100, MakeRect16(112, 104, 156, 115)},
                {630, 100, MakeRect16(596, 104, 640, 115)},
                {100, 475, MakeRect16(112, 469, 156, 480)},
                {-50, -50, MakeRect16(0, 0, 44, 11)}};
    for (const auto& row : rows) {
        const tRect16 box = HoverLabelBox(40, 7, row.fX, row.fY, stage);
        EXPECT_EQ(box.fLeft, row.fBox.fLeft) << row.fX << " " << row.fY;
        EXPECT_EQ(box.fTop, row.fBox.fTop);
        EXPECT_EQ(box.fRight, row.fBox.fRight);
        EXPECT_EQ(box.fBottom, row.fBox.fBottom);
    }
}

TEST_F(HoverLabelTest, ATextShowsWhiteOnBlackBesideThePointerAndEmptyTakesItOff)
{
    UIPlaceHoverLabel(200, 150);
    EXPECT_TRUE(Rect16Empty(UIGetHoverLabelBox())) << "no text, no label";
    UISetHoverText("Sun");
    UIPlaceHoverLabel(200, 150);
    const tRect16 box = UIGetHoverLabelBox();
    ASSERT_FALSE(Rect16Empty(box));
    EXPECT_EQ(box.fLeft, 212);
    EXPECT_EQ(box.fTop, 154);
    EXPECT_EQ(Rect16Width(box), 15 + 4) << "three glyphs of advance 5, two margins";
    EXPECT_EQ(ColoursIn(box), (std::set<uint16_t>{0x0000, 0x7FFF}));
    EXPECT_EQ(ColoursIn(MakeRect16(0, 0, 200, 150)), (std::set<uint16_t>{kBackdrop})) << "nothing elsewhere";
    UIPlaceHoverLabel(300, 200);
    EXPECT_EQ(UIGetHoverLabelBox().fLeft, 312) << "the label follows the pointer";
    // The old box ends at 212 + 19 = 231, well left of the new one at 312, so a move must leave
    // plain backdrop behind.
    EXPECT_EQ(ColoursIn(box), (std::set<uint16_t>{kBackdrop}));
    UISetHoverText("");
    UIPlaceHoverLabel(300, 200);
    EXPECT_TRUE(Rect16Empty(UIGetHoverLabelBox()));
    EXPECT_EQ(ColoursIn(MakeRect16(0, 0, kStageWidth, kStageHeight)), (std::set<uint16_t>{kBackdrop}));
}

}  // namespace nHoverLabelTest
