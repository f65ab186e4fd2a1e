/*
 * Checks the cursor set against real files and an in-memory 5-6-5 surface. Each test loads from
 * its own copy of the bitmaps, so two of them can delete or cut a file without touching the sample
 * data. Drawing is judged by filling the surface with one value and counting the pixels that
 * differ afterwards.
 */
#include "Hullforge/app/LargeCursorSet.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "CORE/vxr3d/glsurface/GLSprite.h"
#include "CORE/vxr3d/glsurface/GLSurfMgrSurf.h"

namespace {

// Each test has a folder of its own with a copy of the sample cursors.
class LargeCursorSet : public testing::Test {
protected:
    void SetUp() override
    {
        // Files left by an earlier run would make the copy below throw, as it does not overwrite;
        // the copy creates the "mouse" folder itself.
        std::filesystem::remove_all(fFolder);
        std::filesystem::create_directories(fFolder / "assets/bitmaps");
        std::filesystem::copy(std::filesystem::path(QV_SAMPLE_DATA_DIR) / "assets/bitmaps/mouse",
                              fFolder / "assets/bitmaps/mouse");
    }
    // Pixels of the 5-6-5 surface that are not the clear value.
    static int Drawn(tGLSurface& surface)
    {
        int count = 0;
        surface.mLock();
        const tGLRect& bounds = *surface.mGetBounds();
        for (int32_t y = 0; y < bounds.fBottom; ++y)
            for (int32_t x = 0; x < bounds.fRight; ++x)
                count += reinterpret_cast<const uint16_t*>(surface.mGetBits() + y * surface.mGetPitch())[x] != 0x001F;
        surface.mUnlock();
        return count;
    }

    // Declared before fCursors, whose initialiser reads it: members are initialised in order of
    // declaration.
    std::filesystem::path fFolder = std::filesystem::path(QV_BINARY_DIR) / "hullscope_cursors" /
                                    testing::UnitTest::GetInstance()->current_test_info()->name();
    tGLSurfMgrSurf fSurface{tGLPixFmt(kPixFmtRGB565), 64, 64};
    tLargeCursorSet fCursors{fFolder.string() + "/"};
};

TEST_F(LargeCursorSet, TheThreeSampleCursorsLoadWithTheirHotSpots)
{
    ASSERT_TRUE(fCursors.mLoad(&fSurface));
    EXPECT_TRUE(fCursors.mIsLoaded());
    EXPECT_EQ(fCursors.mShowCount(), 0);
    EXPECT_EQ(fCursors.mCurrent(), 0);
    // Written out again rather than read from kFiles, so a changed hot spot in that table fails
    // here.
    const std::pair<int, int> hotSpots[] = {{0, 1}, {16, 16}, {15, 16}};
    for (int32_t i = 0; i < tLargeCursorSet::kCount; ++i) {
        SCOPED_TRACE(tLargeCursorSet::kFiles[static_cast<size_t>(i)].fName);
        const tGLSprite* sprite = fCursors.mSprite(i);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->mGetWidth(), 32);
        EXPECT_EQ(sprite->mGetHeight(), 32);
        EXPECT_EQ(const_cast<tGLSprite*>(sprite)->mGetHotX(), hotSpots[i].first);
        EXPECT_EQ(const_cast<tGLSprite*>(sprite)->mGetHotY(), hotSpots[i].second);
    }
    EXPECT_TRUE(fCursors.mSelect(2));
    // 3 and -1 lie just outside the range 0 to 2; a refused index must leave cursor 2 selected.
    EXPECT_FALSE(fCursors.mSelect(3));
    EXPECT_FALSE(fCursors.mSelect(-1));
    EXPECT_EQ(fCursors.mCurrent(), 2);
}

TEST_F(LargeCursorSet, DrawnOnlyWhileTheShowCountIsAtLeastOne)
{
    // The same value that Drawn takes as untouched; with another fill every pixel would count as
    // drawn.
    fSurface.mFillRect(0x001F, nullptr);
    EXPECT_EQ(fCursors.mStep(true), 0) << "not loaded: the count stays";
    EXPECT_FALSE(fCursors.mDraw(&fSurface, 20, 20));
    ASSERT_TRUE(fCursors.mLoad(&fSurface));
    EXPECT_FALSE(fCursors.mDraw(&fSurface, 20, 20)) << "count 0";
    EXPECT_EQ(Drawn(fSurface), 0);
    EXPECT_EQ(fCursors.mStep(true), 1);
    EXPECT_TRUE(fCursors.mDraw(&fSurface, 20, 20));
    const int drawn = Drawn(fSurface);
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, 32 * 32) << "the keyed background is not drawn";
    // Wiped again, or the pixels of the draw above would still be counted after the refused one.
    fSurface.mFillRect(0x001F, nullptr);
    EXPECT_EQ(fCursors.mStep(false), 0);
    EXPECT_FALSE(fCursors.mDraw(&fSurface, 20, 20));
    EXPECT_EQ(Drawn(fSurface), 0);
}

TEST_F(LargeCursorSet, AMissingBitmapLeavesTheSetUnloaded)
{
    // The last file in load order: two sprites are already made when the load fails, and the loop
    // below checks that they are released too.
    std::filesystem::remove(fFolder / "assets/bitmaps/mouse/NoLarge.bmp");
    EXPECT_FALSE(fCursors.mLoad(&fSurface));
    EXPECT_FALSE(fCursors.mIsLoaded());
    for (int32_t i = 0; i < tLargeCursorSet::kCount; ++i)
        EXPECT_EQ(fCursors.mSprite(i), nullptr);
    EXPECT_FALSE(fCursors.mSelect(0));
    EXPECT_FALSE(fCursors.mDraw(&fSurface, 0, 0));
}

TEST_F(LargeCursorSet, ADamagedBitmapLeavesTheSetUnloaded)
{
    // The usual BMP headers take 14 + 40 = 54 bytes, so the file now ends inside them. Unlike the
    // test above, the file exists and the failure comes from its content.
    std::filesystem::resize_file(fFolder / "assets/bitmaps/mouse/HourGlassLarge.bmp", 40);
    EXPECT_FALSE(fCursors.mLoad(&fSurface));
    EXPECT_FALSE(fCursors.mIsLoaded());
}

}  // namespace
