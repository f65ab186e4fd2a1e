/*
 * Pins the byte layout of both font formats and checks that the readers refuse damaged input. A
 * small font is written, compared with literal bytes or sizes and read back; then copies of it are
 * cut short or have a field overwritten. The offsets used in the damage cases follow from that
 * layout, so a change to the sample fonts shifts them.
 */
#include "tools/fontgen/FontFileFormat.h"

#include "platform/LittleEndian.h"

#include <gtest/gtest.h>

namespace {

using tBytes = std::vector<uint8_t>;

// Character 65 is 3 wide: 0xA0 inks pixels 0 and 2 of its first row, 0x40 pixel 1 of its second.
// Character 66 has no width and no bitmap, so its record is just the 14-byte head.
nFontGen::tGlyphFontFile TwoGlyphs(uint32_t type)
{
    nFontGen::tGlyphFontFile font;
    font.fType = type;
    font.fKey = 0x10208;
    font.fFirst = 65;
    font.fLast = 66;
    font.fHeight = 2;
    font.fBaseline = 1;
    font.fName = u"Caption";
    font.fGlyphs = {{65, 3, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}}, {66, 0, {}}};
    return font;
}

TEST(FontFileFormatTest, GlyphFontLayoutIsPinnedAndReadsBack)
{
    const tBytes bytes = nFontGen::WriteGlyphFont(TwoGlyphs(3));
    // The table entries are 40 and 62: the first record follows 32 + 8 bytes and takes 14 + 8. The
    // second takes 14, which puts the name at 76.
    const tBytes head{'F', 'O', 'N', 'T', 76, 0, 0, 0, 3, 0, 0, 0, 0x08, 0x02, 0x01, 0, 65, 0, 66, 0,
                      2,   0,   0,   0,   1,  0, 0, 0, 0, 0, 0, 0, 40,   0,    0,    0, 62, 0, 0,  0};
    ASSERT_EQ(bytes.size(), 76u + 4 + 14);  // header, table, two glyphs, counted name
    EXPECT_EQ(tBytes(bytes.begin(), bytes.begin() + 40), head);
    EXPECT_EQ(tBytes(bytes.begin() + 40, bytes.begin() + 62),
              (tBytes{65, 0, 3, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0, 0, 0, 0x40, 0, 0, 0}));
    std::string error;
    std::optional<nFontGen::tGlyphFontFile> font = nFontGen::ReadGlyphFont(bytes, error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->fName, u"Caption");
    EXPECT_TRUE(font->mInk(font->fGlyphs[0], 0, 0));
    EXPECT_FALSE(font->mInk(font->fGlyphs[0], 1, 0));
    EXPECT_TRUE(font->mInk(font->fGlyphs[0], 1, 1));
    // Type 2 has no count but a fixed 32 bytes, and its padding must not come back as part of the
    // name.
    const tBytes named = nFontGen::WriteGlyphFont(TwoGlyphs(2));
    ASSERT_EQ(named.size(), 76u + 32);
    font = nFontGen::ReadGlyphFont(named, error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->fName, u"Caption");
}

struct tDamage {
    const char* fName;
    size_t fAt;       // byte to overwrite with a 32-bit value, or the length to cut to
    uint32_t fValue;  // 0xFFFFFFFF: cut
};

// GoogleTest finds this by argument type and prints the name of a case instead of its raw bytes.
void PrintTo(const tDamage& c, std::ostream* out)
{
    *out << c.fName;
}

class GlyphFontDamage : public ::testing::TestWithParam<tDamage> {};

// A damaged file is refused; nothing is read outside the bytes (the sanitizers watch).
TEST_P(GlyphFontDamage, IsRefused)
{
    tBytes bytes = nFontGen::WriteGlyphFont(TwoGlyphs(3));
    // This value is the marker for a cut, so no case can overwrite a field with it.
    if (GetParam().fValue == 0xFFFFFFFF)
        bytes.resize(GetParam().fAt);
    else
        nPlatform::PutLittleEndian(bytes.data() + GetParam().fAt, GetParam().fValue);
    std::string error;
    EXPECT_FALSE(nFontGen::ReadGlyphFont(bytes, error));
    EXPECT_FALSE(error.empty());
}

// Positions in the 94-byte type 3 file: 4 is the name offset, 8 the type, 16 the first and last
// character as one 32-bit value, 32 the first table entry, 46 the bitmap size of the first glyph
// and 76 the name count. A cut to 85 ends within the characters of the name, which start at 80.
INSTANTIATE_TEST_SUITE_P(
    Table, GlyphFontDamage,
    ::testing::Values(tDamage{"WrongMagic", 0, 0x544E4F47}, tDamage{"Type0", 8, 0}, tDamage{"Type4", 8, 4},
                      tDamage{"LastBelowFirst", 16, 65 | 64u << 16}, tDamage{"HugeRange", 16, 0xFFFF0000},
                      tDamage{"OffsetTableCut", 36, 0xFFFFFFFF}, tDamage{"GlyphPastTheEnd", 32, 5000},
                      tDamage{"BitmapLargerThanFile", 46, 0x7FFFFFF0}, tDamage{"NameCountPastTheEnd", 76, 1000},
                      tDamage{"NameOffsetPastTheEnd", 4, 200}, tDamage{"CutInTheName", 85, 0xFFFFFFFF},
                      tDamage{"CutInTheHeader", 20, 0xFFFFFFFF}),
    [](const ::testing::TestParamInfo<tDamage>& info) { return std::string(info.param.fName); });

TEST(BitmapFontFormatTest, EveryCutAndAbsurdCountIsRefused)
{
    nFontGen::tBitmapFontFile font;
    font.fLineHeight = 10;
    font.fExtraMetric = 8;
    // The first glyph stays all zero and takes only its 20 bytes of fields; the second adds 2
    // bytes of coverage, hence 22.
    font.fGlyphs.resize(2);
    font.fGlyphs[1] = {1, 2, 5, 2, 1, {0, 255}};
    const tBytes bytes = nFontGen::WriteBitmapFont(font);
    ASSERT_EQ(bytes.size(), 12u + 20 + 22);
    std::string error;
    std::optional<nFontGen::tBitmapFontFile> read = nFontGen::ReadBitmapFont(bytes, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->fGlyphs[1].fCoverage, (tBytes{0, 255}));
    // The file has no spare bytes, so every shorter length, 0 included, must fail.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(
            nFontGen::ReadBitmapFont(tBytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut)), error))
            << cut;
    // Byte 8 is the glyph count. The second record starts at 12 + 20 = 32, with its width at 32 +
    // 12 and its height at 32 + 16. Height 0x10000 with width 2 asks for 131072 bytes that are not
    // there.
    for (const auto& [at, value] : std::vector<std::pair<size_t, int32_t>>{
             {8, -1}, {8, 0x7FFFFFFF}, {32 + 12, -2}, {32 + 12, 0x7FFFFFFF}, {32 + 16, 0x10000}}) {
        tBytes damaged = bytes;
        nPlatform::PutLittleEndian(damaged.data() + at, value);
        EXPECT_FALSE(nFontGen::ReadBitmapFont(damaged, error)) << at << " " << value;
    }
}

}  // namespace
