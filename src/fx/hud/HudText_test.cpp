// The HUD text boxes and scrolling logs drawn with the sample font "Sans8" into 5-6-5
// memory surfaces, each compared with the same lines drawn by the bitmap font itself at
// the places and colours the boxes must use; the logs' holding, flashing and repeat
// filter on clocks the tests set. The wrapped HUD lines and a new log line before and
// after its flash are saved as PNGs under the build folder.
#include "fx/hud/HUDText.h"

#include "CORE/vxr3d/glsurface/GLColor.h"
#include "CORE/vxr3d/glsurface/testing/MemorySurface.h"
#include "QvTestPaths.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/StrMgr/FormatStr.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "Vantor/UI/Text/BitmapFont.h"
#include "fx/hud/ScrollText.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ScreenshotTestSupport.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nSurfaceTest::tMemorySurface;

constexpr int kWidth = 200;
constexpr int kHeight = 120;
// The box lies wholly inside the 200 by 120 surface, so clipping to the box alone, as Expect does,
// gives the same result as clipping to the box and the surface.
const tGLRect kBox{10, 8, 150, 110};

int64_t gMicros = 0;
int64_t TestMicros()
{
    return gMicros;
}
double gGameSeconds = 0;
double TestGameSeconds()
{
    return gGameSeconds;
}

// Gives each test the sample font, real time 1000 s, game time 50 s and an empty repeat filter.
// The clocks and the filter's last message are globals, so they are reset on both sides of a test.
// Expect draws the wanted picture through the font alone, and the tests compare its bytes with
// what a box drew.
class HudTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetCRTFileRootForTesting(QV_SAMPLE_DATA_DIR);
        SetScrollTextRealClock(&TestMicros);
        SetScrollTextGameClock(&TestGameSeconds);
        ForgetLastScrollMessage();
        Seconds(1000);
        gGameSeconds = 50;
        fFont = tBitmapFont::Load("Sans8");
        ASSERT_NE(fFont, nullptr);
        fLineHeight = fFont->mGetLineHeight();
    }
    void TearDown() override
    {
        SetScrollTextRealClock(nullptr);
        SetScrollTextGameClock(nullptr);
        ForgetLastScrollMessage();
        tBitmapFontEx::ResetForTesting();
    }
    // Moves the real clock only; the repeat filter runs on gGameSeconds, which tests set directly.
    static void Seconds(double seconds) { gMicros = static_cast<int64_t>(seconds * 1e6); }

    static tMemorySurface Surface() { return tMemorySurface(tGLPixFmt(kPixFmtRGB565), kWidth, kHeight); }
    static uint16_t Pack565(uint32_t argb)
    {
        // The alpha byte is left out, since 5-6-5 has no room for it. Expected colours that differ
        // only in alpha therefore compare equal.
        return static_cast<uint16_t>(
            tGLPixFmt(kPixFmtRGB565)
                .PackPixelRGB(tGLColor::FromRGB(static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                                                static_cast<uint8_t>(argb))));
    }
    // The height the font lays the text out at in the box (its line height for none).
    int32_t Height(const std::u16string& text) const
    {
        // The same call as tHudFont::mMeasure makes, with the same fallback to the line height,
        // but made on the font directly so that the expected places do not come from the code
        // under test.
        tGLRect bounds;
        tBitmapFont::DrawText(nullptr, fFont, static_cast<int32_t>(kBox.mWidth()), kBox.fLeft, kBox.fTop, 0, 0, 4,
                              text.c_str(), static_cast<int32_t>(text.size()), &kBox, &bounds, false);
        return bounds.mHeight() != 0 ? static_cast<int32_t>(bounds.mHeight()) : fLineHeight;
    }
    // The text drawn by the font as a box must draw it.
    void Expect(tMemorySurface& surface, const std::u16string& text, int32_t y, uint32_t argb) const
    {
        ASSERT_TRUE(surface->mLock());
        tBitmapFont::DrawText(surface.mGet(), fFont, static_cast<int32_t>(kBox.mWidth()), kBox.fLeft, y, Pack565(argb),
                              0, 4, text.c_str(), static_cast<int32_t>(text.size()), &kBox, nullptr, true);
        surface->mUnlock();
    }
    static int Lit(const tMemorySurface& surface)
    {
        int lit = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                lit += surface.mPixel(x, y) != 0 ? 1 : 0;
        return lit;
    }
    // The 5-6-5 surface saved as a PNG under the build folder, each channel widened to 8 bits.
    static void Save(const tMemorySurface& surface, const std::string& name)
    {
        nTesting::tScreenshot shot;
        shot.fWidth = kWidth;
        shot.fHeight = kHeight;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t v = surface.mPixel(x, y);
                // Scales each channel so that its largest value becomes 255, with integer
                // division: a red of 31 gives 255 and a red of 16 gives 16 * 255 / 31 = 131.
                const uint32_t r = ((v >> 11) & 31) * 255 / 31, g = ((v >> 5) & 63) * 255 / 63, b = (v & 31) * 255 / 31;
                shot.fPixels.push_back(r << 16 | g << 8 | b);
            }
        EXPECT_FALSE(nTesting::SaveScreenshot(shot, name).empty()) << name;
    }
    void Place(tHUDText_Base& box) const { box.mSetRect(kBox.fLeft, kBox.fTop, kBox.fRight, kBox.fBottom); }
    void Place(tScrollText_Base& box) const { box.mSetRect(kBox.fLeft, kBox.fTop, kBox.fRight, kBox.fBottom); }

    tBitmapFont* fFont = nullptr;
    int32_t fLineHeight = 0;
};

const std::u16string kLong = u"A line long enough to be wrapped at the width of the box it is drawn in";
const std::u16string kShort = u"Second";

TEST_F(HudTextTest, HudLinesWrapAtTheBoxWidthAndFollowEachOtherAThirdOfALineApart)
{
    tHUDText_VQX box;
    Place(box);
    const uint32_t first = 0xFF40C080, second = 0xFFF0F020;
    box.mAddLine(kLong.c_str(), &first);
    box.mAddLine("Second", &second);
    tMemorySurface drawn = Surface(), expected = Surface();
    EXPECT_TRUE(box.mDraw(drawn.mGet()));
    // Makes sure the long line really wraps; if it fitted on one row, the comparison below would
    // pass without testing the wrapping.
    ASSERT_GT(Height(kLong), fLineHeight);
    Expect(expected, kLong, kBox.fTop, first);
    Expect(expected, kShort, kBox.fTop + Height(kLong) + fLineHeight / 3, second);
    // Guards against comparing two blank surfaces, which would be equal as well.
    EXPECT_GT(Lit(expected), 100);
    EXPECT_EQ(drawn.mBytes(), expected.mBytes());
    Save(drawn, "hud_box_wrapped_lines");
}

TEST_F(HudTextTest, AHudLineWithoutColourIsGreyAndABackslashLineTakesALine)
{
    tHUDText_VQX box;
    Place(box);
    // The font lays a backslash out at no height, so the line draws nothing but still takes one
    // line height. The next line starts a line height plus a third of one below the top.
    box.mAddLine("\\", nullptr);
    box.mAddLine("Second", nullptr);
    tMemorySurface drawn = Surface(), expected = Surface();
    EXPECT_TRUE(box.mDraw(drawn.mGet()));
    Expect(expected, kShort, kBox.fTop + fLineHeight + fLineHeight / 3, 0xAFAFAFAF);
    EXPECT_EQ(drawn.mBytes(), expected.mBytes());
}

TEST_F(HudTextTest, AHudBoxTooLowForItsFirstLineDrawsNothing)
{
    tHUDText_VQX box;
    // The box is exactly as high as the text. A line whose lower edge touches the bottom of the
    // box already counts as not fitting, so nothing is drawn, yet mDraw still answers true because
    // the surface was locked and unlocked.
    box.mSetRect(kBox.fLeft, kBox.fTop, kBox.fRight, kBox.fTop + Height(kShort));
    box.mAddLine("Second", nullptr);
    tMemorySurface drawn = Surface();
    EXPECT_TRUE(box.mDraw(drawn.mGet()));
    EXPECT_EQ(Lit(drawn), 0);
    EXPECT_FALSE(box.mDraw(nullptr));
}

TEST_F(HudTextTest, TheCharFormWidensBytesWithoutSign)
{
    tHUDText_VQX box;
    Place(box);
    box.mAddLine("caf\xE9", nullptr);
    tMemorySurface drawn = Surface(), expected = Surface();
    EXPECT_TRUE(box.mDraw(drawn.mGet()));
    // The byte 0xE9 must come out as U+00E9. Sign extension would make it U+FFE9, a different
    // character.
    Expect(expected, u"caf\u00E9", kBox.fTop, 0xAFAFAFAF);
    EXPECT_EQ(drawn.mBytes(), expected.mBytes());
}

TEST_F(HudTextTest, WithoutAFontLinesAreDroppedAndDrawingFails)
{
    // Both ways to a font have to be closed: the reset empties the list of loaded fonts and the
    // empty folder leaves no file to load. The fixture's own pointer is cleared too, so that
    // nothing uses it after the reset.
    tBitmapFontEx::ResetForTesting();
    fFont = nullptr;
    const nPlatform::tTestFolder empty;
    SetCRTFileRootForTesting(empty.Path());
    tHUDText_VQX hud;
    tScrollText_VQX scroll;
    hud.mAddLine("lost", nullptr);
    scroll.mAddLine("lost", nullptr);
    EXPECT_EQ(hud.mLineCount(), 0u);
    EXPECT_EQ(scroll.mLineCount(), 0u);
    tMemorySurface drawn = Surface();
    EXPECT_FALSE(hud.mDraw(drawn.mGet()));
    scroll.mDraw(drawn.mGet());
    EXPECT_EQ(Lit(drawn), 0);
    // The failure is final for the box, even once a font is there.
    SetCRTFileRootForTesting(QV_SAMPLE_DATA_DIR);
    // The first failed search set the box's fFailed, so the sample folder being back makes no
    // difference to this box.
    hud.mAddLine("still lost", nullptr);
    EXPECT_EQ(hud.mLineCount(), 0u);
}

TEST_F(HudTextTest, ANewLogLineFlashesBrightAndFadesToItsColourIn0Point2Seconds)
{
    tScrollText_VQX box;
    Place(box);
    box.mSetHoldScale(25);
    const uint32_t colour = 0x80204090;
    box.mAddLine("Second", &colour);
    tMemorySurface flash = Surface(), expected = Surface();
    box.mDraw(flash.mGet());
    // On its first draw a line gets the full boost of 127 (0x7F) on each channel: 0x20 becomes
    // 0x9F, 0x40 becomes 0xBF, and 0x90 would pass 255 and stops at 0xFF.
    Expect(expected, kShort, kBox.fTop, 0xFF9FBFFF);
    EXPECT_EQ(flash.mBytes(), expected.mBytes());

    Seconds(1000.05);
    tMemorySurface half = Surface(), halfExpected = Surface();
    box.mDraw(half.mGet());
    // After 0.05 s a quarter of the flash is over, so the boost is 0.75 * 127 = 95.25, rounded to
    // 95 (0x5F). That turns 0x20, 0x40 and 0x90 into 0x7F, 0x9F and 0xEF.
    Expect(halfExpected, kShort, kBox.fTop, 0xFF7F9FEF);
    EXPECT_EQ(half.mBytes(), halfExpected.mBytes());

    Seconds(1000.2);
    tMemorySurface settled = Surface(), settledExpected = Surface();
    box.mDraw(settled.mGet());
    // At 0.2 s the line has its own colour. Should rounding leave the elapsed time a hair short,
    // the boost still rounds to 0, and the alpha that then differs does not show in 5-6-5.
    Expect(settledExpected, kShort, kBox.fTop, colour);
    EXPECT_EQ(settled.mBytes(), settledExpected.mBytes());
    EXPECT_NE(settled.mBytes(), flash.mBytes());
    Save(flash, "scroll_box_new_line");
    Save(settled, "scroll_box_line_after_0.2s");
}

// A text the font lays out at no height (a backslash) takes the line height: the next
// line follows it by a line height less half of one, plus 4 and the gap.
TEST_F(HudTextTest, ABackslashLogLineLaysOutAtTheLineHeight)
{
    tScrollText_VQX box;
    Place(box);
    const uint32_t colour = 0x80204090;
    box.mAddLine("\\", &colour);
    box.mAddLine("Second", &colour);
    tMemorySurface drawn = Surface(), expected = Surface();
    box.mDraw(drawn.mGet());
    // With a line height of 12, for example, the advance is 12 - 6 + 4 = 10 and the gap 4, so the
    // second line would start 14 below the top.
    const int32_t advance = fLineHeight - fLineHeight / 2 + 4;
    // Both lines are drawn for the first time in this frame, so the second one shows the full
    // flash colour.
    Expect(expected, kShort, kBox.fTop + advance + fLineHeight / 3, 0xFF9FBFFF);
    EXPECT_GT(Lit(expected), 0);
    EXPECT_EQ(drawn.mBytes(), expected.mBytes());
}

TEST_F(HudTextTest, TheOldestLogLineGoesAfterTheHoldTime)
{
    // A new log holds lines for 0.75 s until its hold time is first computed. The hold scale
    // starts at 0, so computing it without setting a scale gives (50 - 25) * 0 = 0.
    EXPECT_FLOAT_EQ(tScrollText_VQX().mHoldTime(), 0.75f);
    tScrollText_VQX box;
    Place(box);
    box.mUpdateHoldTime();
    EXPECT_FLOAT_EQ(box.mHoldTime(), 0.0f);
    // The scale becomes 25 / 25 = 1, which at the starting speed of 25 gives (50 - 25) * 1 = 25 s.
    box.mSetHoldScale(25);
    EXPECT_FLOAT_EQ(box.mHoldTime(), 25.0f);
    box.mAddLine("one", nullptr);
    box.mAddLine("two", nullptr);
    tMemorySurface surface = Surface();
    box.mDraw(surface.mGet());
    // Exactly 25 s have gone and the hold time must be exceeded, so both lines stay. At 1025.01
    // the first one goes, within that same draw.
    Seconds(1025);
    box.mDraw(surface.mGet());
    EXPECT_EQ(box.mLineCount(), 2u);
    Seconds(1025.01);
    box.mDraw(surface.mGet());
    EXPECT_EQ(box.mLineCount(), 1u);
    // The next line has been the oldest only from then on.
    Seconds(1050);
    // The second line became the oldest at 1025.01, so here it has been held for 24.99 s. At
    // 1050.02 it is 25.01 s and the line goes.
    box.mDraw(surface.mGet());
    EXPECT_EQ(box.mLineCount(), 1u);
    Seconds(1050.02);
    box.mDraw(surface.mGet());
    EXPECT_EQ(box.mLineCount(), 0u);
}

TEST_F(HudTextTest, AtSpeedFiftyTheOldestLineGoesOnTheNextFrame)
{
    // SetScrollTextSpeed recomputes the hold times of the two global logs only. The local box
    // below gets its own from mSetHoldScale, which reads the speed in force at that moment: (50 -
    // 50) * 1 = 0.
    tScrollText_VQX& top = *static_cast<tScrollText_VQX*>(gScrollTextTop);
    top.mSetHoldScale(25);
    SetScrollTextSpeed(50);
    EXPECT_FLOAT_EQ(gScrollTextSpeed, 50.0f);
    EXPECT_FLOAT_EQ(top.mHoldTime(), 0.0f);
    tScrollText_VQX box;
    Place(box);
    box.mSetHoldScale(25);
    box.mAddLine("one", nullptr);
    tMemorySurface surface = Surface();
    // The clock has not moved since the line was added, and 0 is not greater than a hold time of
    // 0, so the line is still drawn once.
    box.mDraw(surface.mGet());
    EXPECT_EQ(box.mLineCount(), 1u);
    Seconds(1000.02);
    box.mDraw(surface.mGet());
    EXPECT_EQ(box.mLineCount(), 0u);
    // The speed is a global that later tests count on being 25, so it is put back here.
    SetScrollTextSpeed(25);
    EXPECT_FLOAT_EQ(top.mHoldTime(), 25.0f);
}

TEST_F(HudTextTest, AFullLogDropsItsOldestLineOnTheNextFrame)
{
    tScrollText_VQX box;
    // Three line heights are too few for six lines, which is what makes the log count as full.
    box.mSetRect(kBox.fLeft, kBox.fTop, kBox.fRight, kBox.fTop + 3 * fLineHeight);
    box.mSetHoldScale(25);
    for (const char* text : {"one", "two", "three", "four", "five", "six"})
        box.mAddLine(text, nullptr);
    tMemorySurface surface = Surface();
    // The draw that runs out of room only notes that a line has to go. The next draw removes it,
    // even though the clock stands still and the hold time has not passed.
    box.mDraw(surface.mGet());
    EXPECT_EQ(box.mLineCount(), 6u);
    box.mDraw(surface.mGet());
    EXPECT_EQ(box.mLineCount(), 5u);
}

// The log over a string table of its own (the font stays listed from the sample tree).
class ScrollTagTest : public HudTextTest {
protected:
    void SetUp() override
    {
        HudTextTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so this one has to
        // check and stop by itself.
        if (HasFatalFailure())
            return;
        SetCRTFileRootForTesting(fTemp.Path());
        // An entry beginning with two bars adds a variant to the tag above it. Variants count from
        // 0, the tag's own text: VAR 2 is "Two" and FMT 1 is "Alternative %n%".
        nTestFiles::WriteUtf16(fTemp / "strings.txt", u"|ONE|First\n|TWO|Second\n|VAR|Zero\n||One\n||Two\n||Three\n"
                                                      u"|FMT|Count %n%\n||Alternative %n%\n");
        ASSERT_TRUE(fPart.mLoadFile("strings.txt", false));
        tPart::mSelectAll();
        tPart::mStartAll();
    }
    void TearDown() override
    {
        // The parts are stopped while the table and its temporary folder still exist, since
        // members are destroyed only after TearDown.
        tPart::mStopAll();
        HudTextTest::TearDown();
    }

    nPlatform::tTestFolder fTemp;
    // Members are built in this order and destroyed in reverse, so the sandbox is in place before
    // fPart is constructed and outlasts it.
    tPart::tRegistrySandbox fSandbox;
    tgStrManager fPart;
};

TEST_F(ScrollTagTest, TheRepeatFilterDropsTheLastMessageWithinItsSeconds)
{
    tScrollText_VQX box;
    box.mAddTagged("ONE", nullptr, 5);
    // Only 4 of the 5 s have gone since the first ONE at 50, so the second is dropped.
    gGameSeconds = 54;
    box.mAddTagged("ONE", nullptr, 5);
    EXPECT_EQ(box.mLineCount(), 1u);
    // TWO becomes the last message, so the ONE after it passes although game time has not moved.
    // The filter remembers a single key, not a history.
    box.mAddTagged("TWO", nullptr, 5);
    box.mAddTagged("ONE", nullptr, 5);
    EXPECT_EQ(box.mLineCount(), 3u);
    // The last ONE passed at 54, and 59 is not less than 54 + 5, so the limit itself lets the
    // message through.
    gGameSeconds = 59;
    box.mAddTagged("ONE", nullptr, 5);
    EXPECT_EQ(box.mLineCount(), 4u);

    // Repeat 0 neither filters nor becomes the last message.
    box.mAddTagged("ONE", nullptr, 0);
    EXPECT_EQ(box.mLineCount(), 5u);
    EXPECT_FALSE(box.mPassesRepeatFilter(5, "ONE", -1));

    // A variant's key is the tag, a hyphen and the number.
    EXPECT_TRUE(box.mPassesRepeatFilter(5, "VAR", 3));
    // Both calls build the key "VAR-3", so the plain tag is taken for the variant that has just
    // passed.
    EXPECT_FALSE(box.mPassesRepeatFilter(5, "VAR-3", -1));
    box.mAddTaggedVariant("VAR", 3, nullptr, 5);
    EXPECT_EQ(box.mLineCount(), 5u);
    box.mAddTaggedVariant("VAR", 2, nullptr, 5);
    EXPECT_EQ(box.mLineCount(), 6u);
}

TEST_F(ScrollTagTest, TaggedLinesShowTheirTableTextsAndValues)
{
    struct tCase {
        std::function<void(tScrollText_Base&, tFormatStr&)> fAdd;
        std::u16string fShown;
    };
    const std::vector<tCase> cases{
        {[](tScrollText_Base& box, tFormatStr&) { box.mAddTagged("TWO", nullptr, 0); }, u"Second"},
        {[](tScrollText_Base& box, tFormatStr&) { box.mAddTaggedVariant("VAR", 2, nullptr, 0); }, u"Two"},
        {[](tScrollText_Base& box, tFormatStr& values) { box.mAddTaggedFormatted(values, "FMT", nullptr, 0); },
         u"Count 7"},
        {[](tScrollText_Base& box, tFormatStr& values) {
             box.mAddTaggedVariantFormatted(values, "FMT", 1, nullptr, 0);
         },
         u"Alternative 7"},
    };
    for (const tCase& c : cases) {
        tScrollText_VQX box;
        Place(box);
        // At the default hold time of 0.75 s the first case's line would be gone by the draw at
        // 1001.
        box.mSetHoldScale(25);
        tFormatStr values;
        values.mAddIntTag("n", 7);
        c.fAdd(box, values);
        // The previous case left the clock at 1001. The first draw at 1000 starts the flash, and a
        // second later it is over, so the line shows in the default grey.
        Seconds(1000);
        tMemorySurface flash = Surface(), drawn = Surface();
        box.mDraw(flash.mGet());
        Seconds(1001);
        box.mDraw(drawn.mGet());
        tMemorySurface expected = Surface();
        Expect(expected, c.fShown, kBox.fTop, 0xAFAFAFAF);
        EXPECT_EQ(drawn.mBytes(), expected.mBytes()) << std::string(c.fShown.begin(), c.fShown.end());
    }
}

}  // namespace
