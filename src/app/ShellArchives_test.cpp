#include "app/ShellArchives.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "Vantor/Base/File/ZipArchive.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "app/VqxApp3d.h"
#include "app/testing/ShellTestSupport.h"
#include "platform/FileAccess.h"
#include "platform/StartFailure.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

class ShellArchivesTest : public nShellTest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        SetCRTFileRootForTesting(fRoot.Path());
    }

    void WriteFontsArchive(const std::string& name, const std::string& text) const
    {
        nTestFiles::WriteBytes(fRoot / "assets/fonts.zip", nTestFiles::BuildZip({{name, nTestFiles::Bytes(text)}}));
    }

    static std::string ReadAll(tBasicFile* file, const char* name)
    {
        const std::unique_ptr<tBasicFile> owned(file);
        if (!owned || !owned->mOpenRead(name))
            return "(not opened)";
        std::string text(owned->mSize(), '\0');
        text.resize(owned->mRead(text.data(), static_cast<uint32_t>(text.size())));
        return text;
    }

    nPlatform::tTestFolder fRoot;
};

// The framework's text code asks the shell: the list's name and files over its archive.
TEST_F(ShellArchivesTest, TheTextCodeReadsItsFontsThroughTheShell)
{
    EXPECT_STREQ(GetFontListPath(), "assets/fonts/fonts.txt");
    EXPECT_STREQ(FontListPath(), "assets/fonts/fonts.txt");
    WriteFontsArchive("face8.fnt", "glyphs");
    EXPECT_EQ(ReadAll(NewFontArchiveFile(), "face8.fnt"), "glyphs");
    EXPECT_EQ(GetFontsArchive()->mGetState(), tZipArchive::kOpen);
    // A file of the same name on disk comes first.
    nTestFiles::WriteText(fRoot / "face8.fnt", "on disk");
    EXPECT_EQ(ReadAll(GetFontsArchiveFile(), "face8.fnt"), "on disk");
}

// An archive that could not be opened is tried again by the next file.
TEST_F(ShellArchivesTest, TheArchiveIsOpenedWhenItIsNotOpen)
{
    EXPECT_EQ(ReadAll(GetFontsArchiveFile(), "face8.fnt"), "(not opened)");
    EXPECT_NE(GetFontsArchive()->mGetState(), tZipArchive::kOpen);
    WriteFontsArchive("face8.fnt", "late");
    EXPECT_EQ(ReadAll(GetFontsArchiveFile(), "face8.fnt"), "late");
}

// The 3D application's shutdown closes both archives; the next font file opens the
// fonts archive again.
TEST_F(ShellArchivesTest, ShutdownClosesBothArchives)
{
    WriteFontsArchive("face8.fnt", "glyphs");
    nTestFiles::WriteBytes(fRoot / "ui.zip", nTestFiles::BuildZip({{"menu.bmp", nTestFiles::Bytes("BM")}}));
    ASSERT_EQ(ReadAll(GetFontsArchiveFile(), "face8.fnt"), "glyphs");
    ASSERT_TRUE(GetInterfaceBitmapArchive()->mOpen("ui.zip"));
    tVqxApp3d app;
    app.mShutdown();
    EXPECT_EQ(GetFontsArchive()->mGetState(), tZipArchive::kClosed);
    EXPECT_EQ(GetInterfaceBitmapArchive()->mGetState(), tZipArchive::kClosed);
    EXPECT_EQ(ReadAll(GetFontsArchiveFile(), "face8.fnt"), "glyphs");
}

struct tDataCase {
    const char* fName;
    bool fAssets;
    bool fFonts;
    // The cause noted, before and after the root's path in it; none: the data are found.
    const char* fCauseBefore;
    const char* fCauseAfter;
};

class ShellData : public ShellArchivesTest, public testing::WithParamInterface<tDataCase> {};

// The start looks for the data before it reads any: a tree without them is refused
// with the cause, and nothing is opened.
TEST_P(ShellData, IsFoundOrTheCauseIsNoted)
{
    nPlatform::TakeStartFailureCause();
    if (GetParam().fAssets) {
        ASSERT_TRUE(nPlatform::MakeFolder(fRoot / "assets"));
    }
    if (GetParam().fFonts)
        WriteFontsArchive("face8.fnt", "glyphs");
    const bool found = GetParam().fCauseBefore == nullptr;
    EXPECT_EQ(FindShellData(), found);
    EXPECT_EQ(nPlatform::TakeStartFailureCause(),
              found ? std::string() : GetParam().fCauseBefore + fRoot.Path() + GetParam().fCauseAfter);
    EXPECT_NE(GetFontsArchive()->mGetState(), tZipArchive::kOpen);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, ShellData,
    testing::Values(tDataCase{"NoDataTree", false, false, "data tree not found: no assets folder in ", ""},
                    tDataCase{"NoFontsArchive", true, false, "fonts archive not found: ", "/assets/fonts.zip"},
                    tDataCase{"Found", true, true, nullptr, nullptr}),
    [](const testing::TestParamInfo<tDataCase>& info) { return std::string(info.param.fName); });

}  // namespace
