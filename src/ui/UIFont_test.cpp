/*
 * Checks the order in which font names are tried and how the current face is chosen and emptied.
 * The lookup cases each write their own small set of font files into a temporary folder,
 * optionally select a face, and identify the returned font by its line height. The current face is
 * global, so the fixture clears it before and after each case.
 */
#include "ui/UIFont.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "Vantor/UI/Text/BitmapFont.h"
#include "platform/testing/FolderTestSupport.h"
#include "tools/fontgen/FontFileFormat.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct tFontCase {
    const char* fName;
    std::vector<std::string> fFonts;  // the .bft files present
    const char* fFace;                // argument, may be null
    int32_t fSize;
    int32_t fSelect;        // SelectUIFont argument before the lookup; -1 none
    const char* fExpected;  // the font found, null for none
};

// GoogleTest prints a failing parameter through this operator; without it the struct would appear
// as raw bytes.
std::ostream& operator<<(std::ostream& out, const tFontCase& c)
{
    return out << c.fName;
}

class UIFontLookup : public testing::TestWithParam<tFontCase> {
protected:
    void SetUp() override
    {
        SetCRTFileRootForTesting(fTemp.Path());
        ClearUIFontFace();
    }
    void TearDown() override
    {
        tBitmapFontEx::ResetForTesting();
        ClearUIFontFace();
    }
    // Each font's line height is its place in the list, so the font found names itself.
    void WriteFonts(const std::vector<std::string>& names)
    {
        for (size_t i = 0; i < names.size(); ++i) {
            nFontGen::tBitmapFontFile font;
            // Heights start at 1, so {"Sans8", "Sans12", "12"} become 1, 2 and 3.
            font.fLineHeight = static_cast<int32_t>(i + 1);
            nTestFiles::WriteBytes(fTemp / ("assets/aafonts/" + names[i] + ".bft"), nFontGen::WriteBitmapFont(font));
        }
    }

    nPlatform::tTestFolder fTemp;
};

TEST_P(UIFontLookup, FindsTheFirstNameThatLoads)
{
    const tFontCase& c = GetParam();
    WriteFonts(c.fFonts);
    // With -1 the face stays empty, as SetUp left it.
    if (c.fSelect >= 0)
        SelectUIFont(c.fSelect);
    tBitmapFont* font = FindUIFont(c.fFace, c.fSize);
    if (c.fExpected == nullptr) {
        EXPECT_EQ(font, nullptr);
        return;
    }
    ASSERT_NE(font, nullptr);
    std::string name;
    // If no height matches, the name stays empty and the comparison below fails.
    for (size_t i = 0; i < c.fFonts.size(); ++i) {
        if (font->mGetLineHeight() == static_cast<int32_t>(i + 1))
            name = c.fFonts[i];
    }
    EXPECT_EQ(name, c.fExpected);
}

// Several cases also write files that must not be chosen. At size 3, "Mono3" and "Sans3" exist,
// yet sized names are skipped, so after "Mono" fails the search goes straight to "Sans8".
const tFontCase kFontCases[] = {
    // Without a face and with an empty current face: "12", "Sans12", "Sans8".
    {"NoFaceTriesTheBareSizeFirst", {"Sans8", "Sans12", "12"}, nullptr, 12, -1, "12"},
    {"NoFaceThenSansWithTheSize", {"Sans8", "Sans12"}, nullptr, 12, -1, "Sans12"},
    {"NoFaceLastSans8", {"Sans8"}, nullptr, 12, -1, "Sans8"},
    {"NothingLoads", {}, nullptr, 12, -1, nullptr},
    {"AFaceByItsExactName", {"Sans8", "Sans12", "Mono12", "Mono"}, "Mono", 12, -1, "Mono"},
    {"AFaceWithTheSize", {"Sans8", "Sans12", "Mono12"}, "Mono", 12, -1, "Mono12"},
    {"AMissingFaceFallsToSans", {"Sans8", "Sans12"}, "Mono", 12, -1, "Sans12"},
    {"TheCurrentFaceBeforeSans", {"Sans8", "Sans12", "sans12"}, nullptr, 12, 0, "sans12"},
    {"SizeFourIsSized", {"Sans8", "Sans4"}, nullptr, 4, -1, "Sans4"},
    {"SizeFortyEightIsSized", {"Sans8", "Sans48"}, nullptr, 48, -1, "Sans48"},
    {"SizeThreeSkipsSizedNames", {"Sans8", "Sans3", "3", "Mono3"}, "Mono", 3, -1, "Sans8"},
    {"SizeFortyNineSkipsSizedNames", {"Sans8", "Sans49", "49"}, nullptr, 49, -1, "Sans8"},
    {"AnExactFaceStillLoadsAtSizeFortyNine", {"Sans8", "Mono"}, "Mono", 49, -1, "Mono"},
};

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, UIFontLookup, testing::ValuesIn(kFontCases),
                         [](const testing::TestParamInfo<tFontCase>& info) { return std::string(info.param.fName); });

TEST(UIFontFace, IndexesOutsideTheTableEmptyTheFace)
{
    for (int32_t index = 0; index < kUIFontFaceCount; ++index) {
        SelectUIFont(index);
        // The table's entries are all the same text, so this proves that each index is accepted,
        // not which entry was read.
        EXPECT_STREQ(GetUIFontFace(), "sans") << index;
    }
    for (const int32_t index : {-1, 8}) {
        // Fills the face first; otherwise an index that was simply ignored would still leave the
        // empty text expected below.
        SelectUIFont(0);
        SelectUIFont(index);
        EXPECT_STREQ(GetUIFontFace(), "") << index;
    }
    SelectUIFont(3);
    ClearUIFontFace();
    EXPECT_STREQ(GetUIFontFace(), "");
}

}  // namespace
