/*
 * Checks the drawing context against the pixels it leaves: the fixture's tests draw text or
 * rectangles into a small memory surface, then compare the ink read back with positions worked out
 * from the test font. Its glyphs are 5 wide and 10 high, with ink in column 2 on the rows looked
 * at. The fixture sets the colours first and binds the surface last, so its drawing depends on the
 * colours being mapped after that. The plain tests cover an unbound context, rebinding between
 * surfaces, and text conversion through Windows-1252.
 */
#include "Vantor/UI/Text/GLDC.h"

#include "Vantor/UI/Text/FontTestSupport.h"
#include "Vantor/UI/Text/MultiByte.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nGLDCTest {

namespace {

using nFontTest::InkColumns;
using nFontTest::InkRows;
using nFontTest::kInkColumn;
using nFontTest::kWidth;
using nSurfaceTest::tMemorySurface;

// White sets all sixteen bits in 5-6-5; kBack below is full blue, the low five bits.
constexpr uint32_t kInk = 0xFFFF;
constexpr uint32_t kBack = 0x001F;
constexpr int kSurfaceWidth = 120;
constexpr int kSurfaceHeight = 40;

// A context bound to a 5-6-5 surface, drawing white with the test font as face 2 size 8.
class DrawingContext : public nFontTest::FontFolder {
protected:
    void SetUp() override
    {
        FontFolder::SetUp();
        WriteFont("mono8.fnt", nFontTest::MakeFont(0x10208u, 32, 126));
        WriteList("mono8.fnt\n");
        ASSERT_TRUE(fSurface.mCreated());
        const tGLColor white = tGLColor::FromRGB(255, 255, 255);
        const tGLColor blue = tGLColor::FromRGB(0, 0, 255);
        // A null out pointer drops the previous colour. No surface is bound yet, so there is no
        // format to map these colours to until mSetSurface.
        fDC.mSetForeColor(nullptr, &white);
        fDC.mSetBackColor(nullptr, &blue);
        fDC.mSetSurface(fSurface.mGet());
    }
    std::vector<int> Columns(int row) const { return InkColumns(fSurface, kSurfaceWidth, row, kInk); }
    // Where the glyphs' ink columns are for glyphs drawn from x.
    static std::vector<int> GlyphColumns(int x, int glyphs)
    {
        // For example, GlyphColumns(40, 4) gives 42, 47, 52 and 57.
        std::vector<int> columns;
        for (int i = 0; i < glyphs; ++i)
            columns.push_back(x + i * kWidth + kInkColumn);
        return columns;
    }

    tMemorySurface fSurface{tGLPixFmt(kPixFmtRGB565), kSurfaceWidth, kSurfaceHeight};
    tGLDC fDC;
};

TEST(GLDC, ANewContextDrawsNothingAndHasNoSize)
{
    // The font key checked at the end is the one the fixture builds its font with, so a fresh
    // context already asks for that font.
    tGLDC dc;
    EXPECT_FALSE(dc.mDrawText(0, 0, "A", -1, false));
    EXPECT_FALSE(dc.mDrawTextW(0, 0, u"A", -1, false));
    EXPECT_FALSE(dc.mFillRect(nullptr, nullptr));
    EXPECT_EQ(dc.mGetWidth(), 0);
    EXPECT_EQ(dc.mGetSurface(), nullptr);
    EXPECT_EQ(*dc.mGetClipRect(), (tGLRect{0, 0, 0, 0}));
    EXPECT_EQ(dc.mGetFont()->mGetKey(), 0x10208u);
}

TEST(GLDC, BindingSetsTheClipOnceAndMapsColoursSetBefore)
{
    // The surfaces differ in size and format, so rebinding has to cut the clip again and map the
    // colour again: red is 0xF800 in 5-6-5 but 0x7C00 in 5-5-5.
    tMemorySurface first(tGLPixFmt(kPixFmtRGB565), 20, 10);
    tMemorySurface second(tGLPixFmt(kPixFmtRGB555), 8, 8);
    tGLDC dc;
    const tGLColor red = tGLColor::FromRGB(255, 0, 0);
    tGLColor previous = tGLColor::FromRGB(1, 2, 3);
    dc.mSetForeColor(&previous, &red);
    EXPECT_EQ(previous, tGLColor{});
    EXPECT_EQ(dc.mSetSurface(first.mGet()), nullptr);
    EXPECT_EQ(dc.mGetForePixel(), 0xF800u);
    EXPECT_EQ(*dc.mGetClipRect(), (tGLRect{0, 0, 20, 10}));
    EXPECT_EQ(dc.mGetWidth(), 20);
    EXPECT_EQ(dc.mGetHeight(), 10);
    const tGLRect clip{2, 3, 15, 9};
    dc.mSetClipRect(&clip);
    EXPECT_EQ(*dc.mGetClipRect(), clip);
    EXPECT_EQ(dc.mSetSurface(second.mGet()), first.mGet());
    // 2, 3, 15, 9 cut to 8 by 8 is 2, 3, 8, 8. The requested clip must survive that cut, because
    // binding the larger surface again brings back 15 and 9.
    EXPECT_EQ(*dc.mGetClipRect(), (tGLRect{2, 3, 8, 8}));
    EXPECT_EQ(dc.mGetForePixel(), 0x7C00u);
    EXPECT_EQ(dc.mSetSurface(first.mGet()), second.mGet());
    EXPECT_EQ(*dc.mGetClipRect(), clip);
}

TEST_F(DrawingContext, AmpersandPairsDrawOneAmpersandAndAPrefixUnderlinesTheNextCharacter)
{
    EXPECT_TRUE(fDC.mDrawText(0, 0, "A&&B", -1, false));
    EXPECT_EQ(Columns(0), GlyphColumns(0, 3));
    EXPECT_TRUE(fDC.mDrawText(0, 12, "&File", -1, false));
    EXPECT_EQ(Columns(12), GlyphColumns(0, 4));
    // Glyph ink ends just above the baseline row, so that row stays blank and the underline lies
    // on the one after it. It spans all 5 columns of the F, not only its ink.
    const int underline = 12 + static_cast<int>(nFontTest::kBaseline) + 1;
    EXPECT_EQ(Columns(underline), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(Columns(underline - 1).empty());
    // A last '&' has no character to mark and is drawn itself: two glyphs here and three from the
    // first text make 5 columns on row 0.
    EXPECT_TRUE(fDC.mDrawText(60, 0, "A&", -1, false));
    EXPECT_EQ(Columns(0).size(), 5u);
    // With noPrefix the '&' is a glyph too, so five columns from 62 on join the four that the
    // earlier text left on this row.
    EXPECT_TRUE(fDC.mDrawText(60, 12, "&File", -1, true));
    EXPECT_EQ(Columns(12), (std::vector<int>{2, 7, 12, 17, 62, 67, 72, 77, 82}));
}

TEST_F(DrawingContext, Flags62CentreOnThePointAndFlags24PutTheBaselineOnIt)
{
    // 62 is 6 | 56, centred both ways. ABCD is 20 by 10, so the point 50, 20 puts its left at 40
    // and its top at 15.
    fDC.mSetTextFlags(62);
    EXPECT_TRUE(fDC.mDrawText(50, 20, "ABCD", -1, false));
    EXPECT_EQ(Columns(15), GlyphColumns(40, 4));
    EXPECT_EQ(InkRows(fSurface, kSurfaceHeight, 42, kInk).front(), 15);
    fSurface->mFillRect(0, nullptr);
    fDC.mSetTextFlags(24);
    EXPECT_TRUE(fDC.mDrawText(10, 30, "A", -1, false));
    const std::vector<int> rows = InkRows(fSurface, kSurfaceHeight, 10 + kInkColumn, kInk);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), 30 - static_cast<int>(nFontTest::kBaseline));
    EXPECT_EQ(rows.back(), 29);
}

TEST_F(DrawingContext, WithFlagOneASecondTextFollowsTheFirst)
{
    // Under flag 1 the 0, 0 given to mDrawText has no effect. The pen goes from 10 to 20 after AB
    // and to 25 after C, and its y stays.
    fDC.mSetTextFlags(1);
    fDC.mMoveTo(10, 5);
    EXPECT_TRUE(fDC.mDrawText(0, 0, "AB", -1, false));
    EXPECT_TRUE(fDC.mDrawText(0, 0, "C", -1, false));
    EXPECT_EQ(Columns(5), GlyphColumns(10, 3));
    int x = 0;
    int y = 0;
    fDC.mGetPen(&x, &y);
    EXPECT_EQ(x, 10 + 3 * kWidth);
    EXPECT_EQ(y, 5);
}

TEST_F(DrawingContext, OpaqueTextFillsExactlyTheTextBoxCutToTheClip)
{
    // The text box is 25 by 10 from 5, 3 and would end at column 30; the clip ends it at 20, which
    // leaves A, B and C.
    const tGLRect clip{0, 0, 20, 40};
    fDC.mSetClipRect(&clip);
    fDC.mSetOpaque(true);
    EXPECT_TRUE(fDC.mDrawText(5, 3, "ABCDE", -1, false));
    for (int y = 0; y < kSurfaceHeight; ++y) {
        for (int x = 0; x < kSurfaceWidth; ++x) {
            const bool inBox = x >= 5 && x < 20 && y >= 3 && y < 13;
            const uint32_t pixel = fSurface.mPixel(x, y);
            if (inBox)
                EXPECT_TRUE(pixel == kBack || pixel == kInk) << x << "," << y;
            else
                EXPECT_EQ(pixel, 0u) << x << "," << y;
        }
    }
    EXPECT_EQ(Columns(3), GlyphColumns(5, 3));
}

TEST_F(DrawingContext, TextLeftOfTheClipSkipsItsGlyphsAndOutsideDrawsNothing)
{
    // The glyphs start at -3, 2, 7, 12, 17 and 22. C reaches into the clip, but its ink at 9 lies
    // left of it, so 14 is the first column seen.
    const tGLRect clip{10, 0, 60, 40};
    fDC.mSetClipRect(&clip);
    EXPECT_TRUE(fDC.mDrawText(-3, 0, "ABCDEF", -1, false));
    EXPECT_EQ(Columns(0), (std::vector<int>{14, 19, 24}));
    // The clip's right and bottom edges are exclusive, so column 60 and row 40 are already
    // outside.
    EXPECT_FALSE(fDC.mDrawText(60, 0, "A", -1, false));
    EXPECT_FALSE(fDC.mDrawText(0, 40, "A", -1, false));
    EXPECT_FALSE(fDC.mDrawText(0, 0, "AB", -1, false));  // wholly left of the clip
}

TEST_F(DrawingContext, DrawTextInRectNeedsSingleLineAndComputesTheBox)
{
    // Without the single-line bit, rect must stay as it was. With it, a text 50 wide centred in
    // 100 to 300 gives 175 to 225, and without a vertical bit top and bottom keep the caller's
    // values.
    tGLRect rect{100, 0, 300, 20};
    EXPECT_EQ(fDC.mDrawTextInRect("ABCDEFGHIJ", &rect, 0x01 | 0x40, -1), 0);
    EXPECT_EQ(rect, (tGLRect{100, 0, 300, 20}));
    EXPECT_EQ(fDC.mDrawTextInRect("ABCDEFGHIJ", &rect, 0x20 | 0x40 | 0x01, -1), 1);
    EXPECT_EQ(rect, (tGLRect{175, 0, 225, 20}));
    tGLRect bottom{0, 0, 100, 30};
    EXPECT_EQ(fDC.mDrawTextInRect("AB", &bottom, 0x20 | 0x40 | 0x02 | 0x10, -1), 1);
    EXPECT_EQ(bottom, (tGLRect{90, 20, 100, 30}));
    tGLRect drawn{0, 10, 100, 30};
    EXPECT_EQ(fDC.mDrawTextInRect("AB", &drawn, 0x20 | 0x02 | 0x10, -1), 1);
    EXPECT_EQ(Columns(20), GlyphColumns(90, 2));
    EXPECT_EQ(fDC.mDrawTextInRectW(u"AB", &drawn, 0x20, -1), 0);
}

TEST_F(DrawingContext, FillAndCopyGoThroughTheSurface)
{
    const tGLRect box{1, 1, 3, 2};
    EXPECT_TRUE(fDC.mFillRect(&box, nullptr));
    EXPECT_EQ(fSurface.mPixel(1, 1), kInk);
    const tGLColor blue = tGLColor::FromRGB(0, 0, 255);
    EXPECT_TRUE(fDC.mFillRect(&box, &blue));
    EXPECT_EQ(fSurface.mPixel(2, 1), kBack);
    tMemorySurface other(tGLPixFmt(kPixFmtRGB565), 4, 4);
    tGLDC source;
    // source has no surface yet, so the copy must fail. Once bound, its zero pixels have to
    // replace the blue.
    EXPECT_FALSE(fDC.mCopyRect(&box, &source, 0, 0));
    source.mSetSurface(other.mGet());
    EXPECT_TRUE(fDC.mCopyRect(&box, &source, 0, 0));
    EXPECT_EQ(fSurface.mPixel(2, 1), 0u);
}

TEST(MultiByte, StringsConvertThroughWindows1252)
{
    // The first two characters have single bytes in Windows-1252, E9 and 80; U+4E00 has none and
    // becomes a question mark.
    const char16_t text[] = {u'\u00E9', u'\u20AC', u'\u4E00', u'a', 0};
    const char* narrow = StringToMultiByte(tString(text));
    EXPECT_EQ(std::string(narrow), "\xE9\x80?a");
    const tString wide = MultiByteToString("\x80\xE9");
    ASSERT_EQ(wide.mLength(), 2);
    EXPECT_EQ(wide[0], u'\u20AC');
    EXPECT_EQ(wide[1], u'\u00E9');
}

TEST(MultiByte, ATextLongerThanTheBufferIsTheNarrowCopyAndLeavesTheBufferAlone)
{
    // Kept to show that the long conversion neither returns nor overwrites the storage of this
    // short one.
    const char* buffer = StringToMultiByte(tString("short"));
    const tString longText(std::string(5000, 'x') + "\xE9");
    const char* narrow = StringToMultiByte(longText);
    EXPECT_NE(narrow, buffer);
    EXPECT_EQ(std::string(narrow), std::string(5000, 'x') + "\xE9");
    EXPECT_STREQ(buffer, "short");
    const std::string longBytes(5000, 'y');
    EXPECT_EQ(MultiByteToString(longBytes.c_str()).mLength(), 5000);
}

}  // namespace

}  // namespace nGLDCTest
