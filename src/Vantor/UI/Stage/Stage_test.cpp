/*
 * Tests the stage's draw pass, its dirty rectangle list, event delivery down to the pixels, and
 * the memory blocks under the list. The fixture builds a stage over a plain pixel vector, with a
 * blitter that merely records its calls. Tests can therefore check separately what was drawn
 * (fPixels, fClips) and what was copied to the screen (fCopies).
 */
#include "Vantor/UI/Stage/Stage.h"

#include "Vantor/UI/Core/VisObject.h"
#include "Vantor/UI/Sprite/SpriteWriter.h"
#include "Vantor/UI/Sprite/UISprite.h"
#include "Vantor/UI/Stage/EvtMgr.h"
#include "Vantor/UI/Stage/FillObj.h"
#include "Vantor/UI/Stage/MemBlocks.h"
#include "Vantor/UI/Stage/StageBlitter.h"
#include "Vantor/UI/Surface/Surface.h"
#include "platform/GlobalMemory.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// One recorded mCopy call: the source rectangle and the destination corner. The defaulted equality
// lets whole vectors of calls be compared.
struct tCopy {
    tRect16 fSource;
    int32_t fX;
    int32_t fY;
    bool operator==(const tCopy&) const = default;
};

// GoogleTest finds this function by its name and argument type and uses it to print a readable
// copy when a comparison fails.
void PrintTo(const tCopy& c, std::ostream* os)
{
    *os << "(" << c.fSource.fLeft << "," << c.fSource.fTop << "," << c.fSource.fRight << "," << c.fSource.fBottom
        << ")->" << c.fX << "," << c.fY;
}

// Accepts every frame and copies no pixels; begins and ends are counted so a test can tell a
// skipped pass from a finished one.
class tRecordingBlitter : public tStageBlitter {
public:
    bool mBeginCopy() override
    {
        ++fBegins;
        return true;
    }
    void mCopy(const tRect16& source, int32_t x, int32_t y) override { fCopies.push_back({source, x, y}); }
    void mEndCopy() override { ++fEnds; }
    bool mIsBottomUp() const override { return fBottomUp; }
    bool fBottomUp = false;
    int fBegins = 0;
    int fEnds = 0;
    std::vector<tCopy> fCopies;
};

// Notes the clip of each draw, storing a default rectangle when there is none, and then draws as
// the base class does.
class tCounting : public tObjBase {
public:
    void mDraw(const tRect16* clip) override
    {
        fClips.push_back(clip != nullptr ? *clip : tRect16{});
        tObjBase::mDraw(clip);
    }
    std::vector<tRect16> fClips;
};

class StageTest : public testing::Test {
protected:
    void SetUp() override
    {
        fPixels.assign(size_t(kWidth) * kHeight, 0);
        // The pitch is in bytes: 100 pixels of 2 bytes make 200.
        fStage.mInitSurface(fPixels.data(), kWidth, kHeight, kWidth * 2, false);
        fStage.mSetBlitter(&fBlitter);
    }
    // Clears an allocation failure that a test asked for but did not use up, so it cannot hit the
    // next test.
    void TearDown() override { nPlatform::FailNextGlobalAllocations(0); }
    void Dirty(int32_t l, int32_t t, int32_t r, int32_t b) { fStage.mInvalidateRect(MakeRect16(l, t, r, b)); }

    static constexpr int32_t kWidth = 100;
    static constexpr int32_t kHeight = 80;
    // Declared before the stage so that the pixels outlive the surface built over them.
    std::vector<uint16_t> fPixels;
    tStageBase fStage;
    tRecordingBlitter fBlitter;
};

}  // namespace

TEST_F(StageTest, RectanglesSharingAnEdgeAreCopiedApart)
{
    Dirty(0, 0, 10, 10);
    Dirty(10, 0, 20, 10);
    fStage.mDrawDirty(false);
    // The right edge is exclusive, so the two share no pixel at x = 10 and stay two copies, the
    // newer one first.
    EXPECT_EQ(fBlitter.fCopies, (std::vector<tCopy>{{{10, 0, 20, 10}, 10, 0}, {{0, 0, 10, 10}, 0, 0}}));
    EXPECT_TRUE(fStage.mGetDirtyList().mIsEmpty());
}

TEST_F(StageTest, AFirstRectangleOverlappingOnlyTheThirdEndsAsOne)
{
    // The list keeps the newest first: the first in list order is the last added.
    Dirty(30, 30, 40, 40);  // third
    Dirty(5, 5, 35, 12);    // second: overlaps the union only
    Dirty(25, 8, 35, 35);   // first: overlaps the third (and the second)
    tDirtyRectList& list = fStage.mGetDirtyList();
    EXPECT_EQ(list.mCount(), 3u);
    EXPECT_TRUE(list.mMerge());
    // The first joins the second into (5, 5, 35, 35), which then overlaps the third and grows to
    // (5, 5, 40, 40).
    EXPECT_EQ(list.mRects(), (std::vector<tRect16>{{5, 5, 40, 40}}));
}

TEST_F(StageTest, MergingRestartsUntilNoPairOverlaps)
{
    tDirtyRectList& list = fStage.mGetDirtyList();
    Dirty(0, 0, 5, 5);
    Dirty(50, 50, 60, 60);
    Dirty(4, 4, 52, 52);  // joins the two others through the union
    Dirty(70, 0, 80, 5);  // stays apart
    EXPECT_TRUE(list.mMerge());
    // In list order the big one first takes (50, 50, 60, 60) and becomes (4, 4, 60, 60); the next
    // walk adds (0, 0, 5, 5). The newest rectangle keeps its place at the front.
    EXPECT_EQ(list.mRects(), (std::vector<tRect16>{{70, 0, 80, 5}, {0, 0, 60, 60}}));
    list.mClear();
    EXPECT_FALSE(list.mMerge());
}

TEST_F(StageTest, RectanglesAreClippedWhenStoredAndDroppedWhenOutside)
{
    Dirty(90, 70, 120, 90);
    Dirty(100, 0, 120, 10);
    Dirty(-30, -30, -1, -1);
    Dirty(5, 5, 5, 10);  // empty
    // The first is cut at the 100 x 80 corner. The second begins at x = 100, just past the last
    // column, so its cut is empty.
    EXPECT_EQ(fStage.mGetDirtyList().mRects(), (std::vector<tRect16>{{90, 70, 100, 80}}));
}

TEST_F(StageTest, AFullPassWithNothingDirtyCopiesTheWholeSurfaceAndDrawsNothing)
{
    tCounting child;
    fStage.mAddChild(&child);
    child.mSetBounds(0, 0, 10, 10);
    // Drops whatever adding and placing the child invalidated, so the pass starts with nothing
    // dirty.
    fStage.mGetDirtyList().mClear();
    fStage.mDrawDirty(false);
    // The pass returned before it even asked the blitter to begin.
    EXPECT_EQ(fBlitter.fBegins, 0);
    fStage.mDrawDirty(true);
    EXPECT_TRUE(child.fClips.empty());
    EXPECT_EQ(fBlitter.fCopies, (std::vector<tCopy>{{{0, 0, kWidth, kHeight}, 0, 0}}));
    EXPECT_EQ(fBlitter.fEnds, 1);
}

TEST_F(StageTest, ABottomUpFrameBufferGetsTheRowsFromTheBottom)
{
    fBlitter.fBottomUp = true;
    Dirty(10, 5, 20, 15);
    fStage.mDrawDirty(false);
    // 80 - (5 + 10)
    EXPECT_EQ(fBlitter.fCopies, (std::vector<tCopy>{{{10, 5, 20, 15}, 10, 65}}));
}

TEST_F(StageTest, ANodeThatCannotBeAllocatedDropsOnlyItsRectangle)
{
    // The block table is shared by the whole process, so the test compares against the count at
    // its start.
    const size_t blocks = MemBlocksInUse();
    nPlatform::FailNextGlobalAllocations(1);
    Dirty(0, 0, 10, 10);
    Dirty(20, 20, 30, 30);
    EXPECT_EQ(fStage.mGetDirtyList().mRects(), (std::vector<tRect16>{{20, 20, 30, 30}}));
    // The first node failed and the second succeeded, so one block was added.
    EXPECT_EQ(MemBlocksInUse(), blocks + 1);
    fStage.mGetDirtyList().mClear();
    EXPECT_EQ(MemBlocksInUse(), blocks);
}

TEST_F(StageTest, EachDirtyRectangleRedrawsTheBackgroundAndTheChildrenItMeets)
{
    ASSERT_TRUE(fStage.mSetBackgroundColour(0x1111));
    tCounting a;
    tCounting b;
    fStage.mAddChild(&a);
    fStage.mAddChild(&b);
    a.mSetBounds(0, 0, 10, 10);
    b.mSetBounds(50, 50, 60, 60);
    fStage.mDrawDirty(false);  // the background's and the children's first invalidations
    a.fClips.clear();
    b.fClips.clear();
    Dirty(2, 2, 4, 4);
    fStage.mDrawDirty(false);
    EXPECT_EQ(a.fClips, (std::vector<tRect16>{{2, 2, 4, 4}}));
    EXPECT_TRUE(b.fClips.empty());
    // Pixel (3, 3) lies in the dirty rectangle and shows the background colour, so the background
    // was drawn there and the child left it uncovered.
    EXPECT_EQ(fPixels[size_t(3) * kWidth + 3], 0x1111);
    // A second colour replaces (and frees) the stage's own background.
    ASSERT_TRUE(fStage.mSetBackgroundColour(0x2222));
    EXPECT_EQ(static_cast<tFillObj*>(fStage.mGetBackground())->mGetColour(), 0x2222u);
}

TEST_F(StageTest, AStageBuiltByHandRedrawsWhatMouseEventsChange)
{
    // A button that paints itself in its colour and turns white while pressed.
    struct tButton : tVisObject {
        uint16_t fColour = 0x001F;
        bool mHandleEvent(tUIEvent& e) override
        {
            if (e.mType() == nUIEvent::kLeftDown)
                fColour = 0x7FFF;
            else if (e.mType() == nUIEvent::kLeftUp)
                fColour = 0x001F;
            else
                return false;
            // Changing the colour alone would leave the old pixels; this marks the button's area
            // for the draw pass of the same frame.
            mInvalidate();
            return true;
        }
        void mDraw(const tRect16* clip) override
        {
            // The clip may be a merged rectangle larger than the button, so the fill is limited to
            // the button's own area.
            const tRect16 area = clip != nullptr ? IntersectRect16(*clip, mGetBounds()) : mGetBounds();
            mGetSurface()->mFillRect(fColour, &area, 0, 0, 0);
        }
    };
    // The stage reads the process-wide manager, so events or a quit left by another test are
    // cleared first.
    GetEvtMgr().mReset();
    fStage.mSetDefaultBackground();
    tButton left;
    tButton right;
    fStage.mAddChild(&left);
    fStage.mAddChild(&right);
    for (tButton* b : {&left, &right})
        b->mSetState(b->mGetState() | tObjBase::kMouse);
    left.mSetBounds(10, 10, 20, 20);
    right.mSetBounds(30, 10, 40, 20);
    fStage.mFrame();
    const auto at = [this](int32_t x, int32_t y) { return fPixels[size_t(y) * kWidth + size_t(x)]; };
    EXPECT_EQ(at(15, 15), 0x001F);
    EXPECT_EQ(at(35, 15), 0x001F);
    // Between the buttons, which end at x = 20 and start at x = 30, the default background's
    // colour 0 shows.
    EXPECT_EQ(at(25, 15), 0);

    fBlitter.fCopies.clear();
    ASSERT_TRUE(GetEvtMgr().mPostEvent(tUIEvent::Mouse(nUIEvent::kLeftDown, 32, 12, nUIEvent::kLeftHeld)));
    fStage.mFrame();
    EXPECT_EQ(at(35, 15), 0x7FFF);
    EXPECT_EQ(at(15, 15), 0x001F);
    // Point (32, 12) lies in the right button alone, so its area is the one rectangle redrawn and
    // copied.
    EXPECT_EQ(fBlitter.fCopies, (std::vector<tCopy>{{{30, 10, 40, 20}, 30, 10}}));

    ASSERT_TRUE(GetEvtMgr().mPostEvent(tUIEvent::Mouse(nUIEvent::kLeftUp, 32, 12)));
    ASSERT_TRUE(GetEvtMgr().mPostEvent(tUIEvent::Mouse(nUIEvent::kLeftDown, 12, 18)));
    // One frame handles both events: the release restores the right button and the press at (12,
    // 18) turns the left one white.
    fStage.mFrame();
    EXPECT_EQ(at(35, 15), 0x001F);
    EXPECT_EQ(at(15, 15), 0x7FFF);
    // Removed with hiding: their areas are redrawn with the background.
    fStage.mRemoveChild(&left, true);
    fStage.mRemoveChild(&right, true);
    fStage.mFrame();
    EXPECT_EQ(at(15, 15), 0);
    EXPECT_EQ(at(35, 15), 0);
}

TEST_F(StageTest, ASurfaceObjectIsCopiedOntoTheStageWithItsKey)
{
    tSurface picture(5, 6, 3, 2, 8, 1, 1);  // pitch wider than the row, keyed, bottom-up
    picture.mFillRect(0x0123, nullptr, 0, 0, 0);
    // In the picture's own coordinates this is the single pixel (2, 1); with the picture at (5, 6)
    // it falls on stage pixel (7, 7).
    const tRect16 corner = MakeRect16(2, 1, 3, 2);
    picture.mFillRect(0xFFFF, &corner, 0, 0, 0);
    fStage.mAddChild(&picture);
    fStage.mDrawDirty(false);
    const auto at = [this](int32_t x, int32_t y) { return fPixels[size_t(y) * kWidth + size_t(x)]; };
    EXPECT_EQ(at(5, 6), 0x0123);
    EXPECT_EQ(at(7, 7), 0);  // keyed pixel skipped
    EXPECT_EQ(at(7, 6), 0x0123);
    // The picture is 3 pixels wide, so it covers x = 5 to 7 and the spare bytes of its pitch are
    // not drawn.
    EXPECT_EQ(at(8, 6), 0);
    fStage.mRemoveChild(&picture, false);
}

TEST(MemBlocks, BlocksAreZeroFilledWhenAskedAndFreedByTheirAddress)
{
    auto* data = static_cast<uint8_t*>(MemAlloc(true, 64));
    ASSERT_NE(data, nullptr);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(data[i], 0);
    int other = 0;
    EXPECT_FALSE(MemFree(&other));
    EXPECT_TRUE(MemFree(data));
    // The first free removed the address from the table, so a second one finds nothing and frees
    // nothing.
    EXPECT_FALSE(MemFree(data));
    nPlatform::FailNextGlobalAllocations(1);
    EXPECT_EQ(MemAlloc(false, 16), nullptr);
    // This test has no fixture to reset the failure count, so it does so itself.
    nPlatform::FailNextGlobalAllocations(0);
}
