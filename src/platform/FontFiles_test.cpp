#include "platform/FontFiles.h"

#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

std::string FileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

struct tFaceCase {
    const char* fName;
    const char* fFace;
    bool fBold;
    bool fItalic;
    const char* fFile;
};

void PrintTo(const tFaceCase& c, std::ostream* out)
{
    *out << c.fName;
}

class FindFontFileTest : public ::testing::TestWithParam<tFaceCase> {};

// The faces the engine's fonts are made from ship with the build (fonts-dejavu-core).
TEST_P(FindFontFileTest, FindsTheFileOfTheFaceAndStyle)
{
    const tFaceCase& c = GetParam();
    std::optional<nPlatform::tFontFile> file = nPlatform::FindFontFile(c.fFace, c.fBold, c.fItalic);
    ASSERT_TRUE(file) << nPlatform::FontFileErrorText();
    EXPECT_EQ(FileName(file->fPath), c.fFile);
    EXPECT_EQ(file->fBold, c.fBold);
    EXPECT_EQ(file->fItalic, c.fItalic);
}

INSTANTIATE_TEST_SUITE_P(
    DejaVu, FindFontFileTest,
    ::testing::Values(tFaceCase{"Sans", "DejaVu Sans", false, false, "DejaVuSans.ttf"},
                      tFaceCase{"SansMono", "DejaVu Sans Mono", false, false, "DejaVuSansMono.ttf"},
                      tFaceCase{"Serif", "DejaVu Serif", false, false, "DejaVuSerif.ttf"},
                      tFaceCase{"SansBold", "DejaVu Sans", true, false, "DejaVuSans-Bold.ttf"},
                      tFaceCase{"MonoCaseFolded", "dejavu sans mono", false, false, "DejaVuSansMono.ttf"}),
    [](const ::testing::TestParamInfo<tFaceCase>& info) { return std::string(info.param.fName); });

TEST(FindFontFileErrors, AFaceNotInstalledIsNamed)
{
    EXPECT_FALSE(nPlatform::FindFontFile("No Such Face 42"));
    EXPECT_NE(nPlatform::FontFileErrorText().find("No Such Face 42"), std::string::npos);
}

// A folder holding only a damaged font and a copy of a real one under another name:
// the damaged file is passed over, the copy found; a style the family lacks falls
// back to its plain file and says so.
TEST(FindFontFileErrors, SkipsUnreadableFilesAndFallsBackToThePlainStyle)
{
    nPlatform::tTestFolder temp;
    temp.Write("a/broken.ttf", "not a font at all");
    std::optional<nPlatform::tFontFile> mono = nPlatform::FindFontFile("DejaVu Sans Mono");
    ASSERT_TRUE(mono);
    std::filesystem::create_directories(temp / "b/deeper");
    std::filesystem::copy_file(mono->fPath, temp / "b/deeper/Copy.TTF");

    std::optional<nPlatform::tFontFile> found =
        nPlatform::FindFontFileIn("DejaVu Sans Mono", true, true, {temp.Path()});
    ASSERT_TRUE(found) << nPlatform::FontFileErrorText();
    EXPECT_EQ(found->fPath, temp / "b/deeper/Copy.TTF");
    EXPECT_FALSE(found->fBold);
    EXPECT_FALSE(found->fItalic);
    EXPECT_FALSE(nPlatform::FindFontFileIn("DejaVu Sans Mono", false, false, {temp / "a", temp / "missing"}));
}

}  // namespace
