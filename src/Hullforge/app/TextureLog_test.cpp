/*
 * Runs the texture log against the real texture table with small bitmaps written to a test folder.
 * The fixture makes that folder current, since the log's name is relative, and switches the log
 * on; a test then loads textures by name and compares the file's whole text.
 */
#include "Hullforge/app/TextureLog.h"

#include "fx/testing/FxTestSupport.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"

#include <gtest/gtest.h>

namespace {

class TextureLog : public nFxTest::FxTest {
protected:
    void SetUp() override
    {
        FxTest::SetUp();
        fPrevious = nPlatform::CurrentFolder();
        ASSERT_TRUE(nPlatform::ChangeFolder(fFolder.Path()));
        nTextureLog::Watch(true);
    }
    // The hook is static and would outlive the test, so it is taken off before the folder changes
    // back.
    void TearDown() override
    {
        nTextureLog::Watch(false);
        nPlatform::ChangeFolder(fPrevious);
        FxTest::TearDown();
    }
    // A 4 x 4 bitmap in one colour: above 8 bits the recipe gives it as #ff0000, at 8 or less as
    // the index 1.
    static nFxTest::tBytes Bmp(int depth)
    {
        const std::string recipe = "format bmp\nsize 4 4\ndepth " + std::to_string(depth) +
                                   (depth > 8 ? "\nfill 0 0 4 4 #ff0000\n" : "\nfill 0 0 4 4 1\n");
        return nVqxImg::WriteImage(nVqxImg::DrawRecipe(recipe, "t.recipe"));
    }
    std::string Log() const { return nPlatform::ReadFileText(fFolder / nTextureLog::kFileName); }
    std::string fPrevious;
};

TEST_F(TextureLog, EveryDeepTextureReadIntoTheTableAddsItsNameOnce)
{
    Write("deep1.bmp", Bmp(24));
    Write("deep2.bmp", Bmp(24));
    Write("flat.bmp", Bmp(8));
    tTexMgrBmpTable& table = tTexMgrBmpTable::GameTable();
    const uint32_t first = table.mLoad("deep1.bmp");
    ASSERT_NE(first, 0u);
    ASSERT_NE(table.mLoad("deep2.bmp"), 0u);
    ASSERT_NE(table.mLoad("flat.bmp"), 0u);
    EXPECT_EQ(Log(), "deep1.bmp\ndeep2.bmp\n");
    // A name the table holds already is not read again; once freed it is.
    table.mLoad("deep1.bmp");
    EXPECT_EQ(Log(), "deep1.bmp\ndeep2.bmp\n");
    // deep1.bmp was loaded twice, so it takes two releases before the table lets it go and the
    // next load reads the file.
    table.mRelease(first);
    table.mRelease(first);
    table.mLoad("deep1.bmp");
    EXPECT_EQ(Log(), "deep1.bmp\ndeep2.bmp\ndeep1.bmp\n");
}

TEST_F(TextureLog, AFailingAppendLeavesTheTextureLoaded)
{
    Write("deep.bmp", Bmp(24));
    // A folder in the file's place: the append cannot open it.
    ASSERT_TRUE(nPlatform::MakeFolder(fFolder / nTextureLog::kFileName));
    EXPECT_NE(tTexMgrBmpTable::GameTable().mLoad("deep.bmp"), 0u);
    nTextureLog::Watch(false);
    EXPECT_NE(tTexMgrBmpTable::GameTable().mLoad("deep.bmp"), 0u);
}

}  // namespace
