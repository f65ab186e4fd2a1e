/*
 * Writes small fonts and a font list into a temporary folder, then checks what the process's font
 * store and the tUniFont handles answer. A test puts its list on disk before the first lookup,
 * because that lookup loads the store and the resulting state stays until mClear. Where several
 * fonts could answer, they differ in glyph width, so the width tells which one did. Two tests need
 * no store: one checks the character mapping, the other the line reader.
 */
#include "Vantor/UI/Text/FontStore.h"

#include "Vantor/UI/Text/FontFileIO.h"
#include "Vantor/UI/Text/FontTestSupport.h"
#include "Vantor/UI/Text/UniFont.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The store outlives a test, so the base class clears it in TearDown; otherwise the next test
// would still see this one's fonts.
class FontStore : public nFontTest::FontFolder {};

TEST_F(FontStore, AListWithACommentAnEmptyLineAndNoLastLineEndLoadsTheTwoFiles)
{
    // Key 0x10208 is what tUniFont(2, 1, 8) looks up: 1 from bit 16, 2 from bit 8 and 8 in the low
    // byte.
    WriteFont("one.fnt", nFontTest::MakeFont(0x10208u, 'A', 'A'));
    WriteFont("two.fnt", nFontTest::MakeFont(0x10209u, 'B', 'B'));
    // The second CR after one.fnt is an empty line of its own, and two.fnt ends with the file.
    WriteList("; the fonts\r\n\r\none.fnt\r\rtwo.fnt");
    ASSERT_EQ(GetFontStore().mLoad(), tFontStore::kLoaded);
    EXPECT_EQ(GetFontStore().mGetFontCount(), 2u);
    EXPECT_NE(tUniFont(2, 1, 8).mGetGlyph('A'), nullptr);
    EXPECT_NE(tUniFont(2, 1, 9).mGetGlyph('B'), nullptr);
    EXPECT_EQ(tUniFont(2, 1, 9).mGetHeight('B'), static_cast<int32_t>(nFontTest::kHeight));
}

TEST_F(FontStore, OfTwoFontsOfOneKeyCoveringACharacterTheOneListedLaterServesIt)
{
    WriteFont("early.fnt", nFontTest::MakeFont(0x10208u, 'A', 'C', 5));
    WriteFont("late.fnt", nFontTest::MakeFont(0x10208u, 'A', 'A', 7));
    WriteList("early.fnt\nlate.fnt\n");
    const tUniFont font(2, 1, 8);
    EXPECT_EQ(font.mGetCharWidth('A'), 7);
    EXPECT_EQ(font.mGetCharWidth('B'), 5);
    // Asking for A again after B matters: early.fnt covers A too, so reusing the font just found
    // for B would give 5.
    EXPECT_EQ(font.mGetCharWidth('A'), 7);
    const char16_t text[] = u"ABC";
    // A comes from late.fnt, B and C from early.fnt: 7 + 5 + 5 = 17.
    EXPECT_EQ(font.mGetTextWidth(text), 17);
}

TEST_F(FontStore, ARangeFrom32To126CoversNeither31Nor127)
{
    WriteFont("ascii.fnt", nFontTest::MakeFont(0x10208u, 32, 126));
    WriteList("ascii.fnt\n");
    const tUniFont font(2, 1, 8);
    EXPECT_EQ(font.mGetGlyph(31), nullptr);
    EXPECT_EQ(font.mGetGlyph(127), nullptr);
    EXPECT_NE(font.mGetGlyph(32), nullptr);
    EXPECT_NE(font.mGetGlyph(126), nullptr);
    // The height is that of the font covering the character, so an uncovered character has height
    // 0.
    EXPECT_EQ(font.mGetHeight(127), 0);
}

TEST_F(FontStore, ANameOnDiskIsReadFromDiskAndOthersFromTheArchive)
{
    const std::vector<uint8_t> archived = nFontGen::WriteGlyphFont(nFontTest::MakeFont(0x10208u, 'A', 'A', 5));
    const std::vector<uint8_t> other = nFontGen::WriteGlyphFont(nFontTest::MakeFont(0x10209u, 'A', 'A', 6));
    nTestFiles::WriteBytes(fTemp / "assets/fonts.zip",
                           nTestFiles::BuildZip({nTestFiles::tZipItem{"assets/fonts/both.fnt", archived},
                                                 nTestFiles::tZipItem{"assets/fonts/zip.fnt", other}}));
    // This copy has width 9 against 5 in the archive, which shows where the glyph came from.
    WriteFont("assets/fonts/both.fnt", nFontTest::MakeFont(0x10208u, 'A', 'A', 9));
    WriteList("assets/fonts/both.fnt\nassets/fonts/zip.fnt\n");
    EXPECT_EQ(tUniFont(2, 1, 8).mGetCharWidth('A'), 9);
    EXPECT_EQ(tUniFont(2, 1, 9).mGetCharWidth('A'), 6);
}

TEST_F(FontStore, AMissingListLeavesStateTwoAndEveryLookupYieldsNothing)
{
    WriteFont("a.fnt", nFontTest::MakeFont(0x10208u, 'A', 'A'));
    const tUniFont font(2, 1, 8);
    EXPECT_EQ(font.mLoadFonts(), tFontStore::kFailed);
    EXPECT_EQ(font.mGetGlyph('A'), nullptr);
    EXPECT_EQ(font.mGetHeight(' '), 0);
    EXPECT_EQ(font.mFaceFromName(tString("DejaVu Sans")), 0);
    // The list now exists, but the failed state is kept until mClear; after that the glyph lookup
    // loads the store by itself.
    WriteList("a.fnt\n");
    EXPECT_EQ(font.mLoadFonts(), tFontStore::kFailed);
    EXPECT_EQ(font.mGetGlyph('A'), nullptr);
    GetFontStore().mClear();
    EXPECT_NE(font.mGetGlyph('A'), nullptr);
}

TEST_F(FontStore, AGlyphIsReadOnceAndCountsItsLookups)
{
    WriteFont("a.fnt", nFontTest::MakeFont(0x10208u, 'A', 'Z'));
    WriteList("a.fnt\n");
    tGlyph* first = GetFontStore().mGetGlyph('Q', 0x10208u);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->fTag, 'Q');
    EXPECT_EQ(first->fWidth, nFontTest::kWidth);
    EXPECT_EQ(first->fBaseline, static_cast<int32_t>(nFontTest::kBaseline));
    // A row of 5 pixels takes (5 + 31) / 32 = 1 unit of 4 bytes, so 10 rows take 40 bytes.
    EXPECT_EQ(first->fBitmapSize, 4u * nFontTest::kHeight);
    EXPECT_EQ(GetFontStore().mGetGlyph('Q', 0x10208u), first);
    // The lookup that reads the glyph counts as well.
    EXPECT_EQ(first->fUses, 2u);
}

TEST_F(FontStore, TheASCIICharacterSetSwitchMapsCharactersBeforeTheLookup)
{
    WriteFont("a.fnt", nFontTest::MakeFont(0x10208u, 0xE1, 0xE1, 4));
    WriteList("a.fnt\n");
    const tUniFont font(2, 1, 8);
    EXPECT_EQ(font.mGetCharWidth(0xE4), 0);
    SetASCIICharacterSet(1);
    EXPECT_EQ(font.mGetCharWidth(0xE4), 4);
    // The high byte is dropped in the mapping: 0x1E4 becomes 0xE1 just as 0xE4 does.
    EXPECT_EQ(font.mGetCharWidth(0x1E4), 4);
    // TearDown does not touch this switch, so it is put back here for the tests that follow.
    ResetASCIICharacterSet();
    EXPECT_EQ(GetASCIICharacterSet(), 0);
}

TEST(ASCIICharacterSet, PrintableCharactersStayUpperCodesMoveTheRestBecomeZero)
{
    EXPECT_EQ(MapASCIICharacter(' '), u' ');
    EXPECT_EQ(MapASCIICharacter('~'), u'~');
    EXPECT_EQ(MapASCIICharacter(0x80), 0xC5);
    EXPECT_EQ(MapASCIICharacter(0xFC), 0xF8);
    EXPECT_EQ(MapASCIICharacter(0xAD), 0x9F);
    EXPECT_EQ(MapASCIICharacter(10), 0);
    EXPECT_EQ(MapASCIICharacter(127), 0);
    EXPECT_EQ(MapASCIICharacter(0x91), 0);
    EXPECT_EQ(MapASCIICharacter(0xE9), 0);
}

TEST_F(FontStore, ListLinesEndAtCRLFOrCRLFAndLongLinesSplitAt511Bytes)
{
    // A 512-byte buffer holds 511 characters and the terminator, so 600 characters come back as
    // 511 and then 89.
    const std::string longLine(600, 'x');
    nTestFiles::WriteText(fTemp / "list.txt", "a\rb\r\nc\n" + longLine);
    tTextFontFileIO reader;
    ASSERT_TRUE(reader.mOpen("list.txt"));
    char line[512];
    ASSERT_NE(reader.mGetLine(line, 512), nullptr);
    EXPECT_STREQ(line, "a");
    ASSERT_NE(reader.mGetLine(line, 512), nullptr);
    EXPECT_STREQ(line, "b");
    ASSERT_NE(reader.mGetLine(line, 512), nullptr);
    EXPECT_STREQ(line, "c");
    ASSERT_NE(reader.mGetLine(line, 512), nullptr);
    EXPECT_EQ(std::string(line), longLine.substr(0, 511));
    ASSERT_NE(reader.mGetLine(line, 512), nullptr);
    EXPECT_EQ(std::string(line), longLine.substr(511));
    EXPECT_EQ(reader.mGetLine(line, 512), nullptr);
}

}  // namespace
