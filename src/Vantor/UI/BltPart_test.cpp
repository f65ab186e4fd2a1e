/*
 * Checks the blit part's row size, release, palette answers, copy callback and lookup. Each test
 * declares its registry sandbox before its parts, so the parts are destroyed first, while the
 * sandbox still exists. The callback test records into file-level variables, and the lookup test
 * depends on the order in which its parts are constructed.
 */
#include "Vantor/UI/BltPart.h"

#include "Vantor/Base/Debug/DebugPart.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct tPitchCase {
    int32_t fWidth;
    uint32_t fPitch;
};

class FrameBufferPitch : public testing::TestWithParam<tPitchCase> {};

TEST_P(FrameBufferPitch, RowsAreRoundedUpToFourBytes)
{
    tPart::tRegistrySandbox sandbox;
    tVantorX5BltPart part;
    ASSERT_TRUE(part.mCreateFrameBuffer(5, 7, GetParam().fWidth, 3));
    EXPECT_EQ(part.mGetPitch(), GetParam().fPitch);
    EXPECT_EQ(part.mGetWidth(), GetParam().fWidth);
    EXPECT_EQ(part.mGetHeight(), 3);
    EXPECT_TRUE(part.mIsReady());
    EXPECT_FALSE(part.mIsBottomUp());
    EXPECT_EQ(part.mGetOrigin(), tPoint16{});
    ASSERT_NE(part.mGetPixels(), nullptr);
    // With a pitch of 8 a row holds 4 values, so three rows end at index 11. For odd widths this
    // slot is row padding, which has to be writable too.
    part.mGetPixels()[GetParam().fPitch / 2 * 3 - 1] = 0x7FFF;  // the last pixel of the buffer
}

// Widths 1 and 2 fit one 4-byte unit, 3 spills into a second, and 640 needs no padding. The
// generated names must differ, so a width may appear once.
INSTANTIATE_TEST_SUITE_P(Widths, FrameBufferPitch,
                         testing::Values(tPitchCase{1, 4}, tPitchCase{2, 4}, tPitchCase{3, 8}, tPitchCase{640, 1280}),
                         [](const auto& info) { return "Width" + std::to_string(info.param.fWidth); });

TEST(BltPartTest, ReleaseClearsEveryFieldAndAFailedCreateKeepsNothing)
{
    tPart::tRegistrySandbox sandbox;
    tVantorX5BltPart part;
    EXPECT_FALSE(part.mCreateFrameBuffer(0, 0, 0, 10));
    EXPECT_FALSE(part.mIsReady());
    ASSERT_TRUE(part.mCreateFrameBuffer(0, 0, 8, 8));
    part.mReleaseFrameBuffer();
    EXPECT_FALSE(part.mIsReady());
    EXPECT_EQ(part.mGetPixels(), nullptr);
    EXPECT_EQ(part.mGetPitch(), 0u);
    EXPECT_EQ(part.mGetWidth(), 0);
    EXPECT_EQ(part.mGetHeight(), 0);
    // 256 entries of 4 bytes make 1024.
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(part.mGetPalette()[i], 0);
}

TEST(BltPartTest, ThePaletteIsRefusedInSixteenBitModeButReportsSuccess)
{
    tPart::tRegistrySandbox sandbox;
    twDebugPart debug;  // the trace channel prints through it once started
    tVantorX5BltPart part;
    tPart::mSelectAll();
    tPart::mStartAll();
    // The first bytes are not zero, so the zero found in the part's palette below shows that the
    // entries were not stored.
    const uint8_t entries[1024] = {1, 2, 3, 4};
    tDebugPart::tCaptureText capture;
    EXPECT_TRUE(part.mBeginPalette());
    EXPECT_TRUE(part.mSetPalette(entries));
    EXPECT_TRUE(part.mEndPalette());
    EXPECT_NE(capture.mText().find("tVantorX5BltPart::mSetPalette(): Running in 16bit mode!\n"), std::string::npos);
    EXPECT_EQ(part.mGetPalette()[0], 0);
    tPart::mStopAll();
}

// The base interface without the framework's own part.
class tBareBltPart : public tBltPart {
public:
    bool mWantsToRun() override { return false; }
    bool mReadyToStart() override { return false; }
    void mStart() override {}
    void mStop() override {}
    // Pure in tBltPart, so it needs a body here; the palette and copy slots are left to the base.
    bool mCreateFrameBuffer(int32_t, int32_t, int32_t, int32_t) override { return false; }
};

// The callback is a plain function pointer and cannot capture locals, so Record leaves what it saw
// here.
tGLRect gSeen;
void* gSeenData = nullptr;
void Record(const tGLRect& rect, void* data)
{
    gSeen = rect;
    gSeenData = data;
}

TEST(BltPartTest, TheBaseSlotsAnswerFalseAndTheCopyReportsItsDestination)
{
    tPart::tRegistrySandbox sandbox;
    tBareBltPart part;
    EXPECT_FALSE(part.mBeginPalette());
    EXPECT_FALSE(part.mSetPalette(nullptr));
    EXPECT_FALSE(part.mEndPalette());
    EXPECT_FALSE(part.mBeginCopy());
    EXPECT_FALSE(part.mEndCopy());
    EXPECT_TRUE(part.mIsSameService(&part));
    EXPECT_TRUE(part.mCopyRect(1, 2, 30, 40, 5, 6)) << "without a callback";
    int data = 0;
    part.mSetRectCallback(&Record, &data);
    EXPECT_TRUE(part.mCopyRect(1, 2, 30, 40, 5, 6));
    // The right edge is 5 + 30 and the bottom 6 + 40; the source position 1, 2 does not show up.
    EXPECT_EQ(gSeen, (tGLRect{5, 6, 35, 46}));
    EXPECT_EQ(gSeenData, &data);
}

TEST(BltPartTest, GetBltPartFindsTheFirstRegisteredOneAndThrowsWithoutAny)
{
    {
        // The inner scope ends this empty sandbox before the next one opens.
        tPart::tRegistrySandbox sandbox;
        EXPECT_THROW(GetBltPart(), tPart::tPartBindingException);
    }
    tPart::tRegistrySandbox sandbox;
    tVantorX5BltPart first;
    tVantorX5BltPart second;
    EXPECT_EQ(GetBltPart(), &first) << "registered, not started";
    EXPECT_EQ(GetBltPart(), &first);
    // This clears the pointer cached by the calls above, so the next lookup walks the registry
    // again.
    tPart::mResetBindings();
    EXPECT_EQ(GetBltPart(), &first) << "bound again after the caches were cleared";
}

}  // namespace
