/*
 * Checks the game texture manager together with the real table and a test view that records the
 * uploads it accepts. The tests follow two separate states of an entry: its use count, which loads
 * and releases move, and its pending mark, which only an accepted upload clears. The view is made
 * current inside the tests that need it, so the order of SetCurrentView3D and mLoad is part of
 * what is tested.
 */
#include "fx/VQXTexMgr.h"

#include "fx/testing/FxTestSupport.h"

#include <gtest/gtest.h>

namespace {

using nFxTest::FxTest;
using nFxTest::SolidBmp;
using nFxTest::tTextureView;

class VQXTexMgrTest : public FxTest {
protected:
    void SetUp() override
    {
        FxTest::SetUp();
        fView.mOpen(64, 64);
        Write("assets/textures/Grid.bmp", SolidBmp("#102030"));
    }
    void TearDown() override
    {
        FxTest::TearDown();
        fView.fUploads.clear();
    }

    tVQXTexMgrEx& fManager = GameTextureManager();
    tTextureView fView;
};

TEST_F(VQXTexMgrTest, TheProcessManagerIsTheGlobalOne)
{
    EXPECT_EQ(gVQXTexMgr, static_cast<tVQXTexMgr*>(&fManager));
}

TEST_F(VQXTexMgrTest, TwoLetterCasesShareOneHandleCountedTwice)
{
    SetCurrentView3D(&fView);
    const uint32_t handle = fManager.mLoad("assets/textures/Grid.bmp", 1, 0, 0);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(fManager.mLoad("ASSETS/TEXTURES/grid.BMP", 1, 0, 0), handle);
    EXPECT_EQ(fManager.mGetEntry(handle)->fUseCount, 2);
    // Two uses in the manager are still one count in the table, because the second mLoad finds the
    // name among the manager's own entries and does not ask the table.
    EXPECT_EQ(tTexMgrBmpTable::GameTable().mGetRefCount(handle), 1);
    EXPECT_EQ(fManager.mRelease(handle), 1);
    EXPECT_NE(tTexMgrBmpTable::GameTable().mGetTexture(handle), nullptr);
    EXPECT_EQ(fManager.mRelease(handle), 0);
    EXPECT_EQ(fManager.mGetEntry(handle)->fTexture, nullptr);
    EXPECT_EQ(tTexMgrBmpTable::GameTable().mGetTexture(handle), nullptr);
}

TEST_F(VQXTexMgrTest, ReleasesOfInvalidOrFreeHandlesAnswerZeroAndChangeNothing)
{
    const uint32_t handle = fManager.mLoad("assets/textures/grid.bmp", 1, 0, 0);
    ASSERT_EQ(handle, 1u);
    // 0 and 4097 are out of range, while 2 is a proper handle that nobody holds; all three must
    // answer alike.
    for (const uint32_t other : {0u, 4097u, 2u}) {
        EXPECT_EQ(fManager.mRelease(other), 0) << other;
        EXPECT_EQ(fManager.mGetEntry(handle)->fUseCount, 1) << other;
        EXPECT_FALSE(fManager.mIsPending(other)) << other;
    }
    EXPECT_EQ(fManager.mGetEntry(0), nullptr);
    EXPECT_EQ(fManager.mGetEntry(4097), nullptr);
}

TEST_F(VQXTexMgrTest, ASecondLoadKeepsTheFirstOptions)
{
    SetCurrentView3D(&fView);
    const uint32_t handle = fManager.mLoad("assets/textures/grid.bmp", 1, 1, 7);
    ASSERT_NE(handle, 0u);
    // This call asks for flag 0 and parameter 9 but only adds a use. The entry is no longer
    // pending either, so the view has seen one upload, keyed as the first load asked.
    EXPECT_EQ(fManager.mLoad("assets/textures/grid.bmp", 1, 0, 9), handle);
    EXPECT_EQ(fManager.mGetEntry(handle)->fTexFlag, 1);
    EXPECT_EQ(fManager.mGetEntry(handle)->fTexParam, 7u);
    ASSERT_EQ(fView.fUploads.size(), 1u);
    EXPECT_TRUE(fView.fUploads[0].fKeyed);
    EXPECT_EQ(fView.fUploads[0].fWidth, 8);
}

TEST_F(VQXTexMgrTest, AMissingFileGivesNoHandleAndNoEntry)
{
    EXPECT_EQ(fManager.mLoad("assets/textures/none.bmp", 1, 0, 0), 0u);
    EXPECT_EQ(fManager.mLoad("", 1, 0, 0), 0u);
    EXPECT_EQ(fManager.mLoad(nullptr, 1, 0, 0), 0u);
    // Four entries are enough to look at, since a load takes the lowest free one.
    for (uint32_t handle = 1; handle <= 4; ++handle) {
        EXPECT_EQ(fManager.mGetEntry(handle)->fTexture, nullptr);
        EXPECT_EQ(tTexMgrBmpTable::GameTable().mGetRefCount(handle), 0);
    }
}

TEST_F(VQXTexMgrTest, WithoutAViewTheEntryStaysPendingUntilALaterLoad)
{
    const uint32_t handle = fManager.mLoad("assets/textures/grid.bmp", 1, 0, 0);
    // The load succeeds without a view; only the hand-over is still owed.
    ASSERT_NE(handle, 0u);
    EXPECT_TRUE(fManager.mIsPending(handle));
    SetCurrentView3D(&fView);
    EXPECT_EQ(fManager.mLoad("assets/textures/grid.bmp", 1, 0, 0), handle);
    EXPECT_FALSE(fManager.mIsPending(handle));
    ASSERT_EQ(fView.fUploads.size(), 1u);
    EXPECT_EQ(fView.fUploads[0].fHandle, handle);
    // An uploaded entry is not handed over again.
    EXPECT_EQ(fManager.mLoad("assets/textures/grid.bmp", 1, 0, 0), handle);
    EXPECT_EQ(fView.fUploads.size(), 1u);
}

TEST_F(VQXTexMgrTest, ARefusedUploadStaysPendingAndIsTriedAgain)
{
    SetCurrentView3D(&fView);
    fView.fRefuse = true;
    const uint32_t handle = fManager.mLoad("assets/textures/grid.bmp", 1, 0, 0);
    ASSERT_NE(handle, 0u);
    EXPECT_TRUE(fManager.mIsPending(handle));
    fView.fRefuse = false;
    // A direct mUpload is enough for the retry and counts no further use. The refused try is not
    // in fUploads, so the list ends with one upload.
    fManager.mUpload(handle);
    EXPECT_FALSE(fManager.mIsPending(handle));
    EXPECT_EQ(fView.fUploads.size(), 1u);
}

TEST_F(VQXTexMgrTest, WithoutUploadNowTheEntryWaitsForAnUpload)
{
    SetCurrentView3D(&fView);
    // With upload-now at 0 the file is read, but the view gets nothing even though one is current.
    const uint32_t handle = fManager.mLoad("assets/textures/grid.bmp", 0, 0, 0);
    EXPECT_TRUE(fManager.mIsPending(handle));
    EXPECT_TRUE(fView.fUploads.empty());
    fManager.mUpload(handle);
    EXPECT_FALSE(fManager.mIsPending(handle));
}

TEST_F(VQXTexMgrTest, WithoutATableNothingLoads)
{
    // The table stays on the list, so the manager still finds it, but without entries its mLoad
    // answers 0.
    tTexMgrBmpTable::GameTable().mReleaseAll();
    EXPECT_EQ(fManager.mLoad("assets/textures/grid.bmp", 1, 0, 0), 0u);
}

}  // namespace
