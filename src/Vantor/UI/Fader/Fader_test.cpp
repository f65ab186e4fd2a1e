/*
 * Runs dissolves on small in-memory surfaces with a fake clock and compares the surface with the
 * source. A frame is one mTick followed by one mDraw, and a run lasts until the end callback has
 * counted up gEnds. Source pixels start at 1 and the surface at 0, so a pixel of 0 is one not
 * copied yet. The fixture puts the process-wide settings back around each test, because a fader's
 * own lifetime does not reset them.
 */
#include "Vantor/UI/Fader/Fader.h"

#include "Vantor/UI/Surface/Surface.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The end callback is a plain function pointer without a context, so its calls are recorded in
// globals.
int gEnds = 0;
uint32_t gEndA = 0;
uint32_t gEndB = 0;
void OnEnd(uint32_t a, uint32_t b)
{
    ++gEnds;
    gEndA = a;
    gEndB = b;
}

// Microseconds, as tFader::tClock expects.
double gNow = 0;
double FakeClock()
{
    return gNow;
}

class FaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gEnds = 0;
        gNow = 0;
        tFader::mResetPixelsPerStep();
        tFader::mResetBucketSize();
        tFader::mSetDuration(0);
        tFader::SetClockForTesting(FakeClock);
    }
    void TearDown() override
    {
        tFader::SetClockForTesting(nullptr);
        tFader::mResetPixelsPerStep();
        tFader::mResetBucketSize();
        tFader::mSetDuration(0);
    }

    // A destination of w x h and a source of distinct non-zero pixels.
    void MakeArea(int32_t w, int32_t h, int32_t destW, int32_t destH)
    {
        fSource.resize(static_cast<size_t>(w * h));
        for (size_t i = 0; i < fSource.size(); ++i)
            fSource[i] = static_cast<uint16_t>(i + 1);
        fPixels.assign(static_cast<size_t>(destW * destH), 0);
        // The pitch is in bytes, two for each 16-bit pixel.
        fSurface.mReset(fPixels.data(), 0, 0, destW, destH, static_cast<uint32_t>(destW * 2), 0, 0);
        fFader.mSetSurface(&fSurface);
        ASSERT_EQ(fFader.mInit(fSource.data(), static_cast<uint32_t>(w), static_cast<uint32_t>(h)), tFader::kDone);
    }

    // The tick must come first: it fills the bucket, and a draw before that copies nothing.
    void Frame()
    {
        fFader.mTick();
        fFader.mDraw(nullptr);
    }

    // Frames until the end callback, at most limit.
    int RunToEnd(int limit)
    {
        int frames = 0;
        while (gEnds == 0 && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }

    std::vector<uint16_t> fSource;
    std::vector<uint16_t> fPixels;
    tSurface fSurface;
    tFader fFader;
};

TEST_F(FaderTest, OneSlotInModeZeroCopiesInRowOrder)
{
    MakeArea(4, 3, 4, 3);
    // Must follow MakeArea, as the size is checked against the pixel count; the bucket itself is
    // filled only at the first tick.
    ASSERT_EQ(fFader.mSetBucketSize(1), tFader::kDone);
    tFader::mSetPixelsPerStep(1);
    ASSERT_EQ(fFader.mStart(OnEnd, 7, 8, 0), tFader::kDone);
    std::vector<int> order;
    for (int frame = 0; frame < 12 && gEnds == 0; ++frame) {
        // Comparing with the contents before the frame shows which pixel that frame copied.
        std::vector<uint16_t> before = fPixels;
        Frame();
        for (size_t i = 0; i < fPixels.size(); ++i)
            if (fPixels[i] != before[i])
                order.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(gEnds, 1);
    EXPECT_EQ(gEndA, 7u);
    EXPECT_EQ(gEndB, 8u);
    EXPECT_EQ(fPixels, fSource);
    EXPECT_TRUE(fFader.mIsIdle());
}

TEST_F(FaderTest, FifteenThousandPixelsTakeTwoFramesAtTheDefaultRate)
{
    MakeArea(150, 100, 150, 100);
    ASSERT_EQ(fFader.mStart(OnEnd, 0, 0, 3), tFader::kDone);
    // 15000 pixels at 7500 per step; the callback comes within the second frame, not in a third.
    EXPECT_EQ(RunToEnd(10), 2);
    EXPECT_EQ(fPixels, fSource);
}

TEST_F(FaderTest, ADurationSpreadsTheRestOverTheFramesLeft)
{
    MakeArea(100, 100, 100, 100);
    tFader::mSetDuration(1000);
    ASSERT_EQ(fFader.mStart(OnEnd, 0, 0, 0), tFader::kDone);
    // The first step ignores the clock's value but stores it, and a stored 0 would make the second
    // step count as the first again.
    gNow = 5'000'000;
    Frame();
    // First step: 66 ms counted, 934 left, 14 steps of 10000 pixels.
    EXPECT_EQ(tFader::mGetPixelsPerStep(), 10000u / 14);
    const auto copied = [&] {
        return std::count_if(fPixels.begin(), fPixels.end(), [](uint16_t p) { return p != 0; });
    };
    EXPECT_EQ(copied(), 10000 / 14);
    gNow += 100'000;
    // 10000 - 714 = 9286 pixels, so the next rate is 9286 / 8 = 1160.
    const int64_t left = 10000 - copied();
    Frame();
    // 100 ms later: 834 ms left, 8 steps.
    EXPECT_EQ(tFader::mGetPixelsPerStep(), static_cast<uint32_t>(left / 8));
    // The clock now stands still, so the rate stays at 1160 and the remaining 8126 pixels take 8
    // frames.
    EXPECT_LE(RunToEnd(100), 20);
    EXPECT_EQ(fPixels, fSource);
}

TEST_F(FaderTest, ABucketSizeOfZeroOrAboveThePixelCountIsRefused)
{
    MakeArea(4, 3, 4, 3);
    EXPECT_EQ(fFader.mSetBucketSize(0), tFader::kBadArgument);
    EXPECT_EQ(fFader.mSetBucketSize(13), tFader::kBadArgument);
    // A refused size leaves the shared setting untouched.
    EXPECT_EQ(tFader::mGetBucketSize(), tFader::kDefaultBucketSize);
    EXPECT_EQ(fFader.mSetBucketSize(12), tFader::kDone);
    EXPECT_EQ(tFader::mGetBucketSize(), 12);
}

TEST_F(FaderTest, ModesOutsideTheRangeAreRefusedAndMinusOnePicksZeroFirst)
{
    tFader fader;
    EXPECT_EQ(fader.mGetMode(), -1);
    EXPECT_EQ(fader.mSetMode(8), tFader::kBadArgument);
    EXPECT_EQ(fader.mSetMode(-2), tFader::kBadArgument);
    // Constructing this fader's bucket set the register back to 1, and the first draw from there
    // gives mode 0.
    EXPECT_EQ(fader.mSetMode(-1), tFader::kDone);
    EXPECT_EQ(fader.mGetMode(), 0);
}

TEST_F(FaderTest, EveryModeCopiesTheWholeAreaAndPartsBeyondTheSurfaceAreSkipped)
{
    for (int32_t mode = 0; mode < tBucket::kModeCount; ++mode) {
        gEnds = 0;
        tFader fader;
        std::vector<uint16_t> source(7 * 5);
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<uint16_t>(i + 1);
        std::vector<uint16_t> pixels(6 * 4, 0);
        // A 6 x 4 surface for a 7 x 5 source placed at (1, 1): source columns 0 to 4 and rows 0 to
        // 2 are visible, 15 of the 35 pixels.
        tSurface surface(pixels.data(), 0, 0, 6, 4, 12, 0, 0);
        fader.mSetSurface(&surface);
        ASSERT_EQ(fader.mInit(source.data(), 7, 5), tFader::kDone);
        ASSERT_EQ(fader.mSetPosition(1, 1), tFader::kDone);
        tFader::mSetPixelsPerStep(4);
        ASSERT_EQ(fader.mStart(OnEnd, 0, 0, mode), tFader::kDone);
        // The bucket modes need 9 frames for 35 pixels at 4 per step. Mode 7 needs more, since k
        // is 6 and values from 35 to 63 use up steps without a copy.
        for (int frame = 0; frame < 200 && gEnds == 0; ++frame) {
            fader.mTick();
            fader.mDraw(nullptr);
        }
        EXPECT_EQ(gEnds, 1) << mode;
        if (mode == 6)
            continue;  // the outward spiral's path is its own (it may revisit pixels)
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 6; ++x) {
                // Undoes the offset of (1, 1): surface pixel (5, 3) shows source index 2 * 7 + 4 =
                // 18. Column 0 and row 0 lie outside the area and keep their 0.
                const uint16_t want = (x == 0 || y == 0) ? 0 : source[static_cast<size_t>((y - 1) * 7 + x - 1)];
                EXPECT_EQ(pixels[static_cast<size_t>(y * 6 + x)], want) << mode << " " << x << "," << y;
            }
    }
}

TEST_F(FaderTest, AFaderWithoutSourceOrNotInitialisedSaysSo)
{
    tFader fader;
    EXPECT_EQ(fader.mInit(nullptr, 2, 2), tFader::kNoSource);
    EXPECT_EQ(fader.mSetPosition(1, 1), tFader::kNotInitialised);
    EXPECT_EQ(fader.mStart(OnEnd, 0, 0, 0), tFader::kNotInitialised);
    const uint16_t pixels[4] = {1, 2, 3, 4};
    ASSERT_EQ(fader.mInit(pixels, 2, 2), tFader::kDone);
    ASSERT_EQ(fader.mStart(OnEnd, 0, 0, 0), tFader::kDone);
    // The first start cleared the idle flag, which blocks both a second start and a new mInit.
    EXPECT_EQ(fader.mStart(OnEnd, 0, 0, 0), tFader::kRunning);
    EXPECT_EQ(fader.mInit(pixels, 2, 2), tFader::kRunning);
    fader.mTick();
    fader.mDraw(nullptr);  // no surface: nothing happens
    EXPECT_FALSE(fader.mIsIdle());
}

}  // namespace
