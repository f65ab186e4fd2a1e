/*
 * Checks the font generator by writing recipes to temporary folders, rendering them either in
 * process through Run or by starting the built program, and reading the files back with the tool's
 * own readers. A malformed recipe is tried twice, against the parser for its exact message and
 * against the program for its exit code and lack of output. The last tests look at the sample data
 * folder, so those files must have been built before they run.
 */
#include "tools/fontgen/FontGen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/BasicFileZip.h"
#include "Vantor/Base/File/ZipArchive.h"
#include "platform/testing/FolderTestSupport.h"
#include "tools/common/ToolSupport.h"
#include "tools/common/ToolTestSupport.h"

namespace {

using nToolTest::ErrorOf;

// Throws when the reader refuses the bytes, with the path put before the reader's message, so that
// a test stops at the bad file and never dereferences an empty optional.
nFontGen::tGlyphFontFile ReadFont(const std::string& path)
{
    std::string error;
    std::optional<nFontGen::tGlyphFontFile> font = nFontGen::ReadGlyphFont(nPlatform::ReadFileAsBytes(path), error);
    if (!font)
        throw std::runtime_error(path + ": " + error);
    return *font;
}

// Counts the set pixels over the glyph's own width and the font's common height. A glyph of width
// 0 gives 0 without a single mInk call.
int Ink(const nFontGen::tGlyphFontFile& font, const nFontGen::tGlyphBits& glyph)
{
    int ink = 0;
    for (uint32_t y = 0; y < font.fHeight; ++y)
        for (int32_t x = 0; x < glyph.fWidth; ++x)
            ink += font.mInk(glyph, x, static_cast<int32_t>(y)) ? 1 : 0;
    return ink;
}

TEST(FontGenTest, KeysPackFaceStyleAndSize)
{
    // Size 8, face 2 shifted by 8 (0x200) and style 1 shifted by 16 (0x10000) add up to 0x10208.
    EXPECT_EQ(nFontGen::FontKey(2, 1, 8), 0x10208u);
    // Face 300 does not fit in a byte, so the whole request falls back to face 1, style 1, size
    // 12; the size 8 that was asked for is lost too.
    EXPECT_EQ(nFontGen::FontKey(300, 1, 8), 0x1010Cu);
    // Style 0 would leave bits 16 to 23 empty; it gets bit 16 and so shares the key of style 1.
    EXPECT_EQ(nFontGen::FontKey(2, 0, 8), 0x10208u);
    EXPECT_EQ(nFontGen::FontKey(1, 4, 12), 0x4010Cu);
}

class FontGenRunTest : public ::testing::Test {
protected:
    // The ASSERT leaves only this helper: a failed run is recorded, but the calling test goes on
    // to its own reads.
    void Generate(const std::string& recipe)
    {
        fTemp.Write("r.txt", recipe);
        std::ostringstream out;
        ASSERT_EQ(nFontGen::Run({fTemp / "r.txt", "--glyphs", fTemp / "g", "--list", fTemp / "d/fonts.txt", "--bft",
                                 fTemp / "d/aa"},
                                out),
                  0);
    }
    nPlatform::tTestFolder fTemp;
};

// The fonts come out with the keys asked, named fonts with face 201 and their names,
// and the list names them as the game opens them.
TEST_F(FontGenRunTest, FontsCarryTheKeysAskedAndTheListNamesThem)
{
    // Two fonts of one face, plain and bold, two named fonts and a bitmap font. The bitmap font
    // must not turn up in the list, which holds glyph fonts only.
    Generate("font m8.fnt 2 8 1 30-66\nfont m8b.fnt 2 8 4 65-65\nnamed n.fnt 3 10 2 65-66 3 \"Caption\"\n"
             "named t.fnt 1 9 1 65-65 2 \"Sixteen chars ok\"\nbft Tiny 1 8 1 65-66\n");
    EXPECT_EQ(nPlatform::ReadFileText(fTemp / "d/fonts.txt"),
              "; glyph fonts made by fontgen from r.txt\nassets/fonts/m8.fnt\nassets/fonts/m8b.fnt\n"
              "assets/fonts/n.fnt\nassets/fonts/t.fnt\n");
    const nFontGen::tGlyphFontFile mono = ReadFont(fTemp / "g/assets/fonts/m8.fnt");
    EXPECT_EQ(mono.fType, 1u);
    EXPECT_EQ(mono.fKey, 0x10208u);
    EXPECT_EQ(mono.fFirst, 30);
    EXPECT_EQ(mono.fLast, 66);
    EXPECT_GT(mono.fHeight, mono.fBaseline);
    // Both ends count: 66 - 30 + 1 = 37. A glyph's index is its code minus the first code, so 'A'
    // sits at 35.
    ASSERT_EQ(mono.fGlyphs.size(), 37u);
    EXPECT_EQ(mono.fGlyphs[0].fWidth, 0);  // a control character: an empty cell
    EXPECT_TRUE(mono.fGlyphs[0].fBitmap.empty());
    const nFontGen::tGlyphBits& a = mono.fGlyphs[65 - 30];
    EXPECT_EQ(a.fTag, 65);
    // A loose bound, which shows that something was drawn without fixing the exact shape.
    EXPECT_GT(Ink(mono, a), 8);
    EXPECT_EQ(mono.fGlyphs[32 - 30].fWidth, a.fWidth);  // fixed pitch
    // A space keeps its advance but has no ink, unlike the control character above, which has
    // neither.
    EXPECT_EQ(Ink(mono, mono.fGlyphs[32 - 30]), 0);
    const nFontGen::tGlyphFontFile bold = ReadFont(fTemp / "g/assets/fonts/m8b.fnt");
    EXPECT_EQ(bold.fKey, 0x40208u);
    // The bold font covers 65-65, so its glyph 0 is the same 'A' as in the plain font and the two
    // ink counts can be compared.
    EXPECT_GT(Ink(bold, bold.fGlyphs[0]), Ink(mono, a));
    const nFontGen::tGlyphFontFile named = ReadFont(fTemp / "g/assets/fonts/n.fnt");
    EXPECT_EQ(named.fType, 3u);
    // Style 2, face 201 (0xC9) and size 10 (0x0A). Face 3 of the recipe only supplies the shapes
    // and does not appear in the key.
    EXPECT_EQ(named.fKey, 0x2C90Au);
    EXPECT_EQ(named.fName, u"Caption");
    const nFontGen::tGlyphFontFile sixteen = ReadFont(fTemp / "g/assets/fonts/t.fnt");
    EXPECT_EQ(sixteen.fType, 2u);
    // This name is exactly 16 characters long, the most that a type 2 name may have.
    EXPECT_EQ(sixteen.fName, u"Sixteen chars ok");

    std::string error;
    std::optional<nFontGen::tBitmapFontFile> tiny =
        nFontGen::ReadBitmapFont(nPlatform::ReadFileAsBytes(fTemp / "d/aa/Tiny.bft"), error);
    ASSERT_TRUE(tiny) << error;
    ASSERT_EQ(tiny->fGlyphs.size(), 67u);  // codes 0 to 66
    // The request starts at 65, so code 64 is only an empty slot that keeps the index equal to the
    // code.
    EXPECT_EQ(tiny->fGlyphs[64].fAdvance, 0);
    const nFontGen::tBitmapGlyphRecord& glyph = tiny->fGlyphs[65];
    EXPECT_GT(glyph.fAdvance, 0);
    EXPECT_GE(glyph.fOffsetY, 0);
    // The ink box has to stay within the line: offset plus height may reach the line height but
    // not pass it.
    EXPECT_LE(glyph.fOffsetY + glyph.fHeight, tiny->fLineHeight);
    // One coverage value for each pixel of the ink box, with no padding at the end of a row.
    EXPECT_EQ(glyph.fCoverage.size(), static_cast<size_t>(glyph.fWidth * glyph.fHeight));
    EXPECT_GT(tiny->fExtraMetric, 0);  // the baseline
    EXPECT_LT(tiny->fExtraMetric, tiny->fLineHeight);
    EXPECT_NE(nFontGen::Dump(fTemp / "g/assets/fonts/m8.fnt", "A").find("U+0041 width"), std::string::npos);
}

// The first font can be rendered and stands before the failing one. That it is missing from disk
// as well shows that writing starts only after the last font has been rendered.
TEST_F(FontGenRunTest, AFaceNotInstalledFailsNamingItAndWritesNothing)
{
    fTemp.Write("r.txt", "font ok.fnt 1 8 1 65-66\nface 4 \"No Such Face\"\nfont x.fnt 4 8 1 32-126\n");
    const std::string recipe = fTemp / "r.txt";
    const nToolTest::tProgramRun run = nToolTest::RunProgram(
        QV_FONTGEN, {recipe, "--glyphs", fTemp / "g", "--list", fTemp / "fonts.txt", "--bft", fTemp / "aa"});
    EXPECT_EQ(run.fExitCode, 1);
    EXPECT_EQ(run.fOutput, "fontgen: " + recipe + ":3: face \"No Such Face\" is not installed\n");
    EXPECT_FALSE(std::filesystem::exists(fTemp / "g"));
    EXPECT_FALSE(std::filesystem::exists(fTemp / "fonts.txt"));
}

// One faulty line and the message it must give, without the file and line prefix that the test
// adds. fName becomes part of the test's name, so it must be unique and made of letters and
// digits.
struct tBadRecipe {
    const char* fName;
    const char* fLine;
    const char* fError;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const tBadRecipe& c, std::ostream* out)
{
    *out << c.fName;
}

class FontGenBadLine : public ::testing::TestWithParam<tBadRecipe> {};

TEST_P(FontGenBadLine, IsLocatedAndLeavesNoOutput)
{
    nPlatform::tTestFolder temp;
    // A comment and a good font come first, so the faulty line is number 3 in each case, and
    // SameFile has an ok.fnt to collide with.
    temp.Write("r.txt", std::string("# fonts\nfont ok.fnt 1 8 1 65-66\n") + GetParam().fLine + "\n");
    const std::string recipe = temp / "r.txt";
    EXPECT_EQ(ErrorOf([&] { nFontGen::ParseRecipe(nPlatform::ReadFileText(recipe), recipe); }),
              recipe + ":3: " + GetParam().fError);
    const nToolTest::tProgramRun run = nToolTest::RunProgram(
        QV_FONTGEN, {recipe, "--glyphs", temp / "g", "--list", temp / "fonts.txt", "--bft", temp / "aa"});
    EXPECT_EQ(run.fExitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(temp / "g"));
    EXPECT_FALSE(std::filesystem::exists(temp / "fonts.txt"));
}

// Messages are compared whole, so a change of wording in ParseRecipe has to be made here too. Some
// cases sit right at a limit: the type 2 name has 17 characters where 16 are allowed, and the cast
// font ends at 256 where 255 is the last. SameFile differs from the first font only in case, which
// still counts as the same name.
INSTANTIATE_TEST_SUITE_P(
    Lines, FontGenBadLine,
    ::testing::Values(
        tBadRecipe{"Unknown", "glyph a.fnt 1 8 1 1-2", "unknown line \"glyph\" (expected dpi, face, font, named, bft or art)"},
        tBadRecipe{"LastBelowFirst", "font a.fnt 1 8 1 66-65", "the last character is below the first"},
        tBadRecipe{"NoRange", "font a.fnt 1 8 1 65", "range \"65\" is not first-last"},
        tBadRecipe{"SameFile", "font OK.fnt 1 9 1 65-66", "a second font named \"OK.fnt\""},
        tBadRecipe{"NoFaceLine", "font a.fnt 9 8 1 65-66", "face 9 has no face line"},
        tBadRecipe{"FileInFolder", "font x/a.fnt 1 8 1 65-66",
                   "file name \"x/a.fnt\" may hold only letters, digits, '_', '-', '.'"},
        tBadRecipe{"Type2NameTooLong", "named a.fnt 1 8 1 65-66 2 \"Seventeen chars!!\"",
                   "a type 2 name is at most 16 characters"},
        tBadRecipe{"SizeZero", "font a.fnt 1 0 1 65-66", "size 0 is outside 1 to 255"},
        tBadRecipe{"WordCount", "bft Sans 1 8 1", "expected 6 words on a bft line"},
        tBadRecipe{"ArtLetterPastK", "art fntL.art 1 8 1 32-126", "a cast font is named fntA.art to fntK.art"},
        tBadRecipe{"ArtPast255", "art fntA.art 1 8 1 32-256", "a cast font holds the characters 0 to 255"}),
    [](const ::testing::TestParamInfo<tBadRecipe>& info) { return std::string(info.param.fName); });

// The fonts of the sample data: every listed font is an entry of the archive that reads
// back with the key its name promises, and the bitmap fonts read back.
TEST(SampleFontsTest, TheSampleSetIsInTheBuildFolder)
{
    const std::string data = QV_SAMPLE_DATA_DIR;
    // The archive is opened by a relative name, so the root has to be set before mOpen.
    SetCRTFileRootForTesting(data);
    tZipArchive archive;
    ASSERT_TRUE(archive.mOpen("assets/fonts.zip"));
    tBasicFileZipNamespace::tBasicFileZip file(&archive);
    std::set<uint32_t> keys;
    int listed = 0;
    for (const nTools::tLine& line : nTools::SplitLines(nPlatform::ReadFileText(data + "/assets/fonts/fonts.txt"))) {
        // Skips the heading that the generator puts at the top of the list.
        if (line.fText.starts_with(";"))
            continue;
        ++listed;
        ASSERT_TRUE(file.mOpenRead(line.fText.c_str())) << line.fText;
        // The font has to come out of the archive, not from a loose file of the same name.
        ASSERT_TRUE(file.mIsInArchive());
        std::vector<uint8_t> bytes(file.mSize());
        ASSERT_EQ(file.mRead(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
        std::string error;
        std::optional<nFontGen::tGlyphFontFile> font = nFontGen::ReadGlyphFont(bytes, error);
        ASSERT_TRUE(font) << line.fText << ": " << error;
        keys.insert(font->fKey);
    }
    // Each listed name was found in the archive, so equal counts mean that it holds no entry the
    // list leaves out, provided no name is listed twice; ParseRecipe refuses such duplicates.
    EXPECT_EQ(static_cast<uint32_t>(listed), archive.mGetCount());
    // Face 1 must exist in seven sizes, each plain, bold and italic. Style 4 at size 12, for
    // example, looks for 0x4010C.
    for (uint32_t size : {8, 9, 10, 12, 14, 20, 28})
        for (uint32_t style : {1, 4, 2})
            EXPECT_TRUE(keys.contains(style << 16 | 1 << 8 | size)) << size << " " << style;
    EXPECT_TRUE(keys.contains(0x10208u));   // the drawing context's default
    // Style 1, face 201 and size 10.
    EXPECT_TRUE(keys.contains(0x1C90Au));   // the named face
    for (const char* name : {"Sans8", "Sans12"}) {
        std::string error;
        EXPECT_TRUE(nFontGen::ReadBitmapFont(
            nPlatform::ReadFileAsBytes(data + "/assets/aafonts/" + name + ".bft"), error))
            << name << ": " << error;
    }
}

// Two builds of the sample fonts give the same bytes, and the same as the build's.
TEST(SampleFontsTest, TwoBuildsGiveIdenticalBytes)
{
    nPlatform::tTestFolder temp;
    const std::string recipe = std::string(QV_DATA_SRC_DIR) + "/fonts/fonts.recipe";
    for (const char* build : {"one", "two"}) {
        const std::string root = temp / build;
        ASSERT_EQ(nToolTest::RunProgram(QV_FONTGEN, {recipe, "--glyphs", root + "/g", "--list",
                                                     root + "/assets/fonts/fonts.txt", "--bft",
                                                     root + "/assets/aafonts"})
                      .fExitCode,
                  0);
        // Packing belongs to the check: a time stamp or a varying folder order that got into the
        // zip would show up as differing bytes.
        ASSERT_EQ(nToolTest::RunProgram(QV_VQXZIP, {root + "/g", root + "/assets/fonts.zip"}).fExitCode, 0);
    }
    for (const char* file : {"assets/fonts.zip", "assets/fonts/fonts.txt", "assets/aafonts/Sans8.bft",
                             "assets/aafonts/Sans12.bft"}) {
        const std::vector<uint8_t> one = nPlatform::ReadFileAsBytes(temp / "one/" + file);
        // Two empty results would compare equal, so emptiness is tested separately.
        EXPECT_FALSE(one.empty()) << file;
        EXPECT_EQ(one, nPlatform::ReadFileAsBytes(temp / "two/" + file)) << file;
        EXPECT_EQ(one, nPlatform::ReadFileAsBytes(std::string(QV_SAMPLE_DATA_DIR) + "/" + file)) << file;
    }
}

}  // namespace
