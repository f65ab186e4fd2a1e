// The sample tree's battle layout through the glue, in a real 800 x 600 window under the
// virtual display: the scene "tactical800x600" of the sample cast shows the frames of
// control areas 2 to 7 in their hues, with the light bevel and the dark fill of each, and
// each area's title in the tree's glyph font with its text from the tree's UI string
// file; the window is read back from the X server and kept as a PNG.
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/StaticText/StaticText.h"
#include "Vantor/UI/Text/UIText.h"
#include "platform/testing/ScreenshotTestSupport.h"
#include "tools/sampletree/testing/SampleWindowTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace nBattleLayoutWindowTest {

namespace {

using nSampleWindowTest::Near;

// The frames' art: the area's hue at the outer edge and along the title bar, the light
// bevel inside it and the dark fill.
constexpr uint32_t kBevel = 0xD8E0F0;
constexpr uint32_t kFill = 0x141A24;

struct tArea {
    const char* fName;
    int32_t fX, fY, fW, fH;
    uint32_t fHue;
};

const tArea kAreas[] = {
    {"A2", 0, 0, 200, 60, 0x6080C0},   {"A3", 0, 60, 200, 260, 0x40A0E0}, {"A6", 0, 320, 200, 120, 0xE0A040},
    {"A5", 0, 440, 200, 80, 0x40C080}, {"A7", 0, 520, 200, 80, 0xE06060}, {"A4", 200, 0, 600, 40, 0xA0A040},
};

// The areas' titles (static texts of the layout at (6, 3) in each area, 120 x 12, the
// sample's 8-point sans, black): the text, at least how many of its pixels are ink, the
// ink's left and right columns and top and bottom rows on the screen, and a row where the
// first column is ink.
constexpr int32_t kTitleX = 6, kTitleY = 3, kTitleWidth = 120, kTitleHeight = 12;
constexpr uint32_t kTitleStyle = 0x01010108;
constexpr uint32_t kInk = 0;

struct tTitle {
    size_t fArea;
    const char* fText;
    int32_t fMinInk;
    int32_t fLeft, fRight, fTop, fBottom;
    int32_t fInkY;
};

const tTitle kTitles[] = {
    {0, "Officers", 90, 7, 49, 4, 12, 8},      {1, "Duty", 50, 7, 30, 65, 74, 70},
    {2, "Systems", 100, 7, 54, 325, 334, 327}, {3, "Own Ship", 100, 7, 58, 444, 454, 448},
    {4, "Target", 80, 6, 42, 525, 534, 525},   {5, "Messages", 120, 207, 262, 5, 14, 9},
};

class BattleLayoutWindowTest : public nSampleWindowTest::SampleWindowTest {
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        fApp.fWidth = 800;
        fApp.fHeight = 600;
    }
};

TEST_F(BattleLayoutWindowTest, TheLayoutShowsEachAreasFrameInItsHueAndItsTitle)
{
    nTesting::tScreenshot shot;
    std::map<int32_t, std::string> shown;
    RunSteps({[&] {
        OpenView();
        ASSERT_FALSE(HasFatalFailure());
        const uint32_t id = FindRegisteredObject(tString("tactical800x600"));
        ASSERT_NE(id, 0u);
        tObjBase* layout = fStage.mFindGroup(id);
        ASSERT_NE(layout, nullptr);
        for (tObjBase* child = layout->mGetFirstChild(); child != nullptr; child = child->mGetNext())
            if (const auto* text = dynamic_cast<tStaticText*>(child))
                shown[child->mGetAssetId()] = nCastTest::Narrow(text->mGetShownText());
        nGlueTest::PresentFrame(fView);
        EXPECT_TRUE(nTesting::TakeScreenshot(tApplication::GetMainWindow()->Id(), shot));
        nTesting::SaveScreenshot(shot, "battle_layout_800x600");
        fStage.mRemoveChild(layout, false);
        DeleteChildren(layout);
        delete layout;
        CloseView();
    }});
    ASSERT_EQ(shot.fWidth, 800);
    for (const tArea& area : kAreas) {
        SCOPED_TRACE(area.fName);
        const int32_t middleY = area.fY + area.fH / 2 + 4;
        EXPECT_TRUE(Near(shot.At(area.fX, middleY), area.fHue)) << std::hex << shot.At(area.fX, middleY);
        EXPECT_TRUE(Near(shot.At(area.fX + 1, middleY), kBevel)) << std::hex << shot.At(area.fX + 1, middleY);
        EXPECT_TRUE(Near(shot.At(area.fX + area.fW / 2, middleY), kFill))
            << std::hex << shot.At(area.fX + area.fW / 2, middleY);
        EXPECT_TRUE(Near(shot.At(area.fX + area.fW - 20, area.fY + 8), area.fHue)) << "title bar";
    }
    // Each title's text in the sample font, black on the title bar: every pixel of its
    // box is ink or the bar's hue, the ink lies within the text's measured width, and it
    // starts and ends where the glyphs put it.
    for (const tTitle& title : kTitles) {
        const tArea& area = kAreas[title.fArea];
        SCOPED_TRACE(area.fName);
        const int32_t x0 = area.fX + kTitleX, y0 = area.fY + kTitleY;
        const std::u16string text(title.fText, title.fText + std::char_traits<char>::length(title.fText));
        const int32_t width = MeasureTextWidth(text.c_str(), kTitleStyle);
        const nSampleWindowTest::tInk ink =
            nSampleWindowTest::InkIn(shot, x0, y0, kTitleWidth, kTitleHeight, kInk, area.fHue);
        EXPECT_TRUE(std::find_if(shown.begin(), shown.end(),
                                 [&](const auto& entry) { return entry.second == title.fText; }) != shown.end())
            << "the title's text comes from the UI string file";
        EXPECT_GE(ink.fCount, title.fMinInk) << "text pixels";
        EXPECT_EQ(ink.fOther, 0) << "ink and the bar's hue only";
        EXPECT_EQ(ink.fLeft, title.fLeft);
        EXPECT_EQ(ink.fRight, title.fRight);
        EXPECT_EQ(ink.fTop, title.fTop);
        EXPECT_EQ(ink.fBottom, title.fBottom);
        EXPECT_LT(ink.fRight, x0 + width) << "within the measured text";
        EXPECT_TRUE(Near(shot.At(title.fLeft, title.fInkY), kInk)) << "the first glyph's stroke";
    }
    // The 3D view's place right of the panels and below the messages stays clear.
    EXPECT_EQ(shot.At(500, 300), 0u);
}

}  // namespace

}  // namespace nBattleLayoutWindowTest
