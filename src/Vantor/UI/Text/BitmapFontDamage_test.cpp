// Damaged .bft files fail to load, before anything is sized from a field they give; and
// the text of a lone backslash draws nothing without reading past it.
#include "Vantor/UI/Text/BitmapFont.h"
#include "Vantor/UI/Text/FontTestSupport.h"
#include "platform/LittleEndian.h"

#include <array>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Two glyphs: code 0 without pixels, code 1 of 2 × 2 pixels.
std::vector<uint8_t> GoodFile()
{
    nFontGen::tBitmapFontFile font;
    font.fLineHeight = 9;
    font.fExtraMetric = 7;
    font.fGlyphs.resize(2);
    font.fGlyphs[1].fAdvance = 3;
    font.fGlyphs[1].fWidth = 2;
    font.fGlyphs[1].fHeight = 2;
    font.fGlyphs[1].fCoverage = {1, 2, 3, 4};
    return nFontGen::WriteBitmapFont(font);
}

// fName ends up in the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct tBftDamage {
    std::string fName;
    std::vector<uint8_t> fBytes;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in tBftDamage's namespace.
void PrintTo(const tBftDamage& damage, std::ostream* out)
{
    *out << damage.fName;
}

tBftDamage WithField(const std::string& name, size_t at, int32_t value)
{
    std::vector<uint8_t> bytes = GoodFile();
    // The int32_t value overwrites four bytes; nothing here checks the position, so at + 4 must
    // not exceed the file's length.
    nPlatform::PutLittleEndian(bytes.data() + at, value);
    return {name, bytes};
}

// The file cut after every byte, and each count and size made negative or absurd.
std::vector<tBftDamage> Damages()
{
    std::vector<tBftDamage> damages;
    const std::vector<uint8_t> good = GoodFile();
    // Stops one byte short of the whole file, which is valid and must not be in the list.
    for (size_t length = 0; length < good.size(); ++length)
        damages.push_back(
            {"CutAt" + std::to_string(length), std::vector<uint8_t>(good.begin(), good.begin() + length)});
    constexpr size_t kCount = 8;
    // 12 header bytes, the 20 of glyph 0's record and 12 into glyph 1's give 44; the height
    // follows at 48. Giving glyph 0 pixels in GoodFile would move both.
    constexpr size_t kSecondWidth = 12 + 20 + 12;
    constexpr size_t kSecondHeight = kSecondWidth + 4;
    damages.push_back(WithField("CountNegative", kCount, -1));
    damages.push_back(WithField("CountAbsurd", kCount, 0x7FFFFFFF));
    damages.push_back(WithField("CountOneMore", kCount, 3));
    damages.push_back(WithField("LineHeightNegative", 0, -5));
    damages.push_back(WithField("WidthNegative", kSecondWidth, -2));
    // Times the height of 2 this is 0x80000000, one more than an int32_t holds, so a 32-bit
    // product would hide the size needed.
    damages.push_back(WithField("WidthAbsurd", kSecondWidth, 0x40000000));
    damages.push_back(WithField("HeightNegative", kSecondHeight, -2));
    damages.push_back(WithField("HeightAbsurd", kSecondHeight, 0x40000000));
    // 2 × 3 pixels need 6 coverage bytes, while the file ends after 4.
    damages.push_back(WithField("SizeProductPastTheEnd", kSecondHeight, 3));
    // The file is complete here, so the advance's value alone has to get it refused.
    damages.push_back(WithField("AdvanceAbsurd", 12 + 20 + 8, 0x7FFFFFFF));
    return damages;
}

class DamagedBitmapFonts : public nFontTest::FontFolder, public testing::WithParamInterface<tBftDamage> {};

TEST_P(DamagedBitmapFonts, FailToLoad)
{
    nTestFiles::WriteBytes(fTemp / "assets/aafonts/Bad.bft", GetParam().fBytes);
    tBitmapFontEx font;
    EXPECT_FALSE(font.mLoad("assets/aafonts/Bad.bft"));
    EXPECT_EQ(font.mGetGlyphCount(), 0);
    EXPECT_EQ(tBitmapFont::Load("Bad"), nullptr);
    EXPECT_EQ(tBitmapFont::GetFirstFont(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedBitmapFonts, testing::ValuesIn(Damages()),
                         [](const testing::TestParamInfo<tBftDamage>& info) { return info.param.fName; });

class BitmapFontFiles : public nFontTest::FontFolder {};

TEST_F(BitmapFontFiles, TheUndamagedFileLoads)
{
    // The damaged files start from these same bytes, so this load shows that the damage is what
    // gets them refused.
    nTestFiles::WriteBytes(fTemp / "assets/aafonts/Good.bft", GoodFile());
    tBitmapFont* font = tBitmapFont::Load("Good");
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->mGetGlyphCount(), 2);
    EXPECT_EQ(font->mGetGlyph(1)->fPixels[3], 4);
}

TEST_F(BitmapFontFiles, ALoneBackslashDrawsNothingAndReadsNoFurther)
{
    nTestFiles::WriteBytes(fTemp / "assets/aafonts/Good.bft", GoodFile());
    tBitmapFont* font = tBitmapFont::Load("Good");
    ASSERT_NE(font, nullptr);
    nSurfaceTest::tMemorySurface surface(tGLPixFmt(kPixFmtRGB565), 8, 8);
    // Exactly one character, with no terminator behind it.
    const std::unique_ptr<char16_t[]> lone = std::make_unique<char16_t[]>(1);
    lone[0] = u'\\';
    tGLRect bounds{1, 1, 1, 1};
    // Dropping the backslash takes the count from 1 to 0. It must not fall below 0, since DrawText
    // reads a negative count as text up to a terminator, and there is none here.
    tBitmapFont::DrawText(surface.mGet(), font, 100, 0, 0, 0xFFFF, 0, 0, lone.get(), 1, nullptr, &bounds, true);
    tBitmapFont::DrawText(surface.mGet(), font, 100, 0, 0, 0xFFFF, 0, 0, u"\\", -1, nullptr, nullptr, true);
    const std::unique_ptr<char16_t[]> prefix = std::make_unique<char16_t[]>(3);
    prefix[0] = u'\\';
    prefix[1] = u'v';
    prefix[2] = u'\\';
    // The count of 2 ends the text after the v, so the backslash in prefix[2] must not be taken as
    // the alignment letter.
    tBitmapFont::DrawText(surface.mGet(), font, 100, 0, 0, 0xFFFF, 0, 0, prefix.get(), 2, nullptr, nullptr, true);
    for (uint8_t byte : surface.mBytes())
        EXPECT_EQ(byte, 0);
    EXPECT_TRUE(bounds.mIsEmpty());
}

}  // namespace
