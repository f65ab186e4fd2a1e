/*
 * Tests how keys are packed and when they fall back, how the setters act on key and fields, which
 * face ids named fonts get, and what the style switches do. The face tests write font files and a
 * list into the fixture's folder and reach them through the shared store. The switch test changes
 * process-wide flags and ends with the reset that turns them off again.
 */
#include "Vantor/UI/Text/UniFont.h"

#include "Vantor/UI/Text/FontStore.h"
#include "Vantor/UI/Text/FontTestSupport.h"
#include "Vantor/UI/Text/TextProcessState.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct tKeyCase {
    const char* fName;
    int32_t fFace;
    int32_t fStyle;
    int32_t fSize;
    uint32_t fKey;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const tKeyCase& c, std::ostream* out)
{
    *out << c.fName;
}

class PackFontKeyCases : public testing::TestWithParam<tKeyCase> {};

TEST_P(PackFontKeyCases, PacksOrFallsBack)
{
    const tKeyCase& c = GetParam();
    EXPECT_EQ(PackFontKey(c.fFace, c.fStyle, c.fSize), c.fKey);
    const tUniFont font(c.fFace, c.fStyle, c.fSize);
    // The constructor packs the same way as long as both style switches are off.
    EXPECT_EQ(font.mGetKey(), c.fKey);
}

// The last argument turns each case's name into a part of the test name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, PackFontKeyCases,
    testing::Values(tKeyCase{"MonoPlain8", 2, 1, 8, 0x10208u}, tKeyCase{"FaceTooLarge", 300, 1, 8, 0x1010Cu},
                    tKeyCase{"StyleZeroCountsAsOne", 2, 0, 8, 0x10208u}, tKeyCase{"SizeTooLarge", 2, 1, 256, 0x1010Cu},
                    tKeyCase{"NegativeFace", -1, 1, 8, 0x1010Cu}, tKeyCase{"BoldSerif12", 3, 4, 12, 0x4030Cu}),
    [](const testing::TestParamInfo<tKeyCase>& info) { return std::string(info.param.fName); });

TEST(UniFont, SettersRecomputeTheKeyAndSetKeyKeepsTheFields)
{
    tUniFont font(2, 1, 8);
    font.mSetSize(12);
    EXPECT_EQ(font.mGetKey(), 0x1020Cu);
    font.mSetFace(3);
    font.mSetStyle(4);
    EXPECT_EQ(font.mGetKey(), 0x4030Cu);
    font.mSet(1, 2, 9);
    EXPECT_EQ(font.mGetKey(), 0x20109u);
    // This key has no style byte and gains 0x10000, while the fields keep the 1, 2 and 9 of the
    // mSet before it.
    font.mSetKey(0x0208u);
    EXPECT_EQ(font.mGetKey(), 0x10208u);
    EXPECT_EQ(font.mGetFace(), 1);
    EXPECT_EQ(font.mGetStyle(), 2);
    EXPECT_EQ(font.mGetSize(), 9);
}

class FontFaces : public nFontTest::FontFolder {};

TEST_F(FontFaces, NamedFilesXYXGetFaces201And202And201)
{
    // All three keys carry face byte 0xC9, which is 201, yet Y is found under 202: the id follows
    // the order in which new names are met, and the second X file shares the first one's id.
    WriteFont("x10.fnt", nFontTest::MakeNamedFont(0x1C90Au, u"X"));
    WriteFont("y11.fnt", nFontTest::MakeNamedFont(0x1C90Bu, u"Y", 2));
    WriteFont("x12.fnt", nFontTest::MakeNamedFont(0x1C90Cu, u"X"));
    WriteList("x10.fnt\ny11.fnt\nx12.fnt\n");
    const tUniFont probe(1, 1, 8);
    ASSERT_EQ(probe.mLoadFonts(), tFontStore::kLoaded);
    EXPECT_NE(tUniFont(201, 1, 10).mGetGlyph('A'), nullptr);
    EXPECT_NE(tUniFont(202, 1, 11).mGetGlyph('A'), nullptr);
    EXPECT_NE(tUniFont(201, 1, 12).mGetGlyph('A'), nullptr);
    // Size 11 exists only for Y, and no neighbouring size of X stands in for it.
    EXPECT_EQ(tUniFont(201, 1, 11).mGetGlyph('A'), nullptr);
    EXPECT_EQ(probe.mFaceFromName(tString("X")), 201);
    EXPECT_EQ(probe.mFaceFromName(tString("Y")), 202);
    EXPECT_EQ(probe.mFaceFromName(tString("Z")), 0);
}

TEST_F(FontFaces, TheThreeDejaVuNamesAreFacesOneToThreeWithoutAnyFileOfThatName)
{
    WriteFont("plain.fnt", nFontTest::MakeFont(0x10208u, 'A', 'B'));
    WriteList("plain.fnt\n");
    const tUniFont font(2, 1, 8);
    EXPECT_EQ(font.mFaceFromName(tString("DejaVu Sans")), 1);
    EXPECT_EQ(font.mFaceFromName(tString("DejaVu Sans Mono")), 2);
    EXPECT_EQ(font.mFaceFromName(tString("DejaVu Serif")), 3);
    EXPECT_EQ(font.mFaceFromName(tString("DejaVu")), 0);
    EXPECT_EQ(font.mFaceFromName(tString("dejavu sans")), 0);
}

TEST_F(FontFaces, ANameMetAfterFiftyFiveNamesGetsFaceZeroWhichNeverMatches)
{
    // Ids 201 to 255 are 55 values, the last ones that fit in the key's face byte.
    for (int i = 0; i < 55; ++i)
        EXPECT_EQ(AssignFontFace(tString(("Name" + std::to_string(i)).c_str())), 201u + static_cast<uint32_t>(i));
    // A name already in the table still gets its id when the table is full.
    EXPECT_EQ(AssignFontFace(tString("Name3")), 204u);
    WriteFont("late.fnt", nFontTest::MakeNamedFont(0x1C909u, u"Late"));
    WriteList("late.fnt\n");
    const tUniFont font(0, 1, 9);
    ASSERT_EQ(font.mLoadFonts(), tFontStore::kLoaded);
    EXPECT_EQ(GetFontStore().mGetFontCount(), 1u);
    // The font is loaded and counted, but neither face 0 nor the 201 in the file's own key reaches
    // it.
    EXPECT_EQ(font.mGetGlyph('A'), nullptr);
    EXPECT_EQ(tUniFont(201, 1, 9).mGetGlyph('A'), nullptr);
    EXPECT_EQ(font.mFaceFromName(tString("Late")), 0);
    EXPECT_EQ(AssignFontFace(tString("Later")), 0u);
}

// The style word a font packs, as the key's bits from 16 up hold it.
uint32_t PackedStyle(int32_t style)
{
    return tUniFont(2, style, 8).mGetKey() >> 16;
}

TEST(FontStyleSwitches, OffKeepEveryBitOnTakeTheirBitOutAndResetTurnsThemOff)
{
    EXPECT_FALSE(tUniFont::mNoStyle4());
    EXPECT_FALSE(tUniFont::mNoStyle2());
    for (int32_t style : {1, 2, 4, 6, 7})
        EXPECT_EQ(PackedStyle(style), static_cast<uint32_t>(style)) << style;

    EXPECT_TRUE(tUniFont::mSetNoStyle4(true));
    // Style 4 has no bit left and becomes 1, while 6 and 7 keep their other bits as 2 and 3.
    EXPECT_EQ(PackedStyle(4), 1u);
    EXPECT_EQ(PackedStyle(6), 2u);
    EXPECT_EQ(PackedStyle(7), 3u);
    // The style field keeps what the caller asked for; only the key follows the switch.
    tUniFont font(2, 4, 8);
    EXPECT_EQ(font.mGetStyle(), 4);

    EXPECT_TRUE(tUniFont::mSetNoStyle2(true));
    EXPECT_EQ(PackedStyle(6), 1u);
    EXPECT_EQ(PackedStyle(7), 1u);
    EXPECT_FALSE(tUniFont::mSetNoStyle4(false));
    // Only bit 2 is taken out now, so 6 gives 4, and 2 is left with nothing and becomes 1.
    EXPECT_EQ(PackedStyle(6), 4u);
    EXPECT_EQ(PackedStyle(2), 1u);

    // Also leaves the switches off for whatever test runs next in this process.
    nText::ResetProcessState();
    EXPECT_FALSE(tUniFont::mNoStyle4());
    EXPECT_FALSE(tUniFont::mNoStyle2());
    EXPECT_EQ(PackedStyle(6), 6u);
}

}  // namespace
