/*
 * Checks the software cursor pixel by pixel on surfaces filled with one background colour: after a
 * show, a move, a new image or a frame, the image must stand at the pointer less the hot spot,
 * with background around it. The fixture supplies the pointer position from its own fields, so no
 * window is needed. The movement tests also compare the list of copies made to the front surface,
 * which ties them to the order in which mMove restores its strips. Other tests cover attaching and
 * the lock held between drawing a frame and presenting it.
 */
#include "app/MouseMgrEx.h"

#include "app/testing/CursorSurfaceTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nMouseMgrExTest {

namespace {

using nCursorTest::tCursorOwner;
using nCursorTest::tScreenSurface;

// Differs from the colour key and from the four palette colours, so a stray cursor pixel or an
// unmasked key pixel shows up.
constexpr uint32_t kBackground = 0x1234;
// Red and blue full, green zero: 31 << 11 | 31.
constexpr uint32_t kKey565 = 0xF81F;
// Palette entries blue, green, red, unused: black, red, green, blue.
const std::vector<uint8_t> kPalette{0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
// The palette entries as 5-6-5 pixels, in the same order, so an image index also picks the
// expected pixel.
constexpr uint32_t k565[] = {0x0000, 0xF800, 0x07E0, 0x001F};
constexpr int kSize = 4;
// The two hot spot offsets differ, so swapping the axes would fail the tests.
constexpr int kHotX = 1;
constexpr int kHotY = 2;

// After SetUp the cursor is attached and has an image, but its show count is 0: a test that wants
// it drawn must call mShow first.
class SoftwareCursor : public testing::Test {
protected:
    void SetUp() override
    {
        fOwner.fFrontSurface.mFill(kBackground);
        fOwner.fBackSurface.mFill(kBackground);
        // Read afresh at each query, so a test moves the pointer by setting fX and fY; the cursor
        // notices at its next refresh or draw. The source outlasts attaching and detaching,
        // because mReset leaves it alone.
        fCursor.mSetPositionSource([this](int32_t& x, int32_t& y) {
            x = fX;
            y = fY;
            return fReadable;
        });
        ASSERT_TRUE(fCursor.mAttach(nullptr, nullptr, &fOwner, false, false));
        // (x + y) % 4, the top left corner transparent, (3, 3) past the palette.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                fBits[y * kSize + x] = static_cast<uint8_t>((x + y) % 4);
        // The palette has 4 entries, so index 7 becomes the colour key.
        fBits[3 * kSize + 3] = 7;
        // The top bit of a mask byte is the leftmost of its eight pixels.
        fMask[0] = 0x80;
        ASSERT_TRUE(SetImage());
    }
    bool SetImage()
    {
        return fCursor.mSetImage(fBits, kSize, kSize, kSize, kPalette.data(), 4, kHotX, kHotY, fMask, 4);
    }
    // The pixel the cursor shows at (x, y) of its image, or the background.
    static uint32_t Expected(int x, int y)
    {
        if ((x == 0 && y == 0) || (x == 3 && y == 3))
            return kBackground;
        return k565[(x + y) % 4];
    }
    // Checks the image drawn with its hot spot at (px, py), and background around it.
    void ExpectCursorAt(tScreenSurface& screen, int px, int py)
    {
        // The margin of two pixels catches remains of the old image after a short move.
        for (int y = -2; y < kSize + 2; ++y) {
            for (int x = -2; x < kSize + 2; ++x) {
                const int sx = px - kHotX + x, sy = py - kHotY + y;
                // Parts of the image beyond the 100 × 80 screen have no pixel to compare.
                if (sx < 0 || sy < 0 || sx >= 100 || sy >= 80)
                    continue;
                const bool inside = x >= 0 && y >= 0 && x < kSize && y < kSize;
                EXPECT_EQ(screen.mPixel(sx, sy), inside ? Expected(x, y) : kBackground) << sx << "," << sy;
            }
        }
    }
    void ExpectClean(tScreenSurface& screen)
    {
        // A failed ASSERT leaves only this helper, at the first wrong pixel; the calling test goes
        // on.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(screen.mPixel(x, y), kBackground) << x << "," << y;
    }

    // Declared before the cursor and so destroyed after it: the cursor's destructor releases its
    // work surfaces while their owner still exists.
    tCursorOwner fOwner{tGLPixFmt(kPixFmtRGB565), 100, 80};
    tMouseMgr_Ex fCursor;
    int32_t fX = 20;
    int32_t fY = 30;
    bool fReadable = true;
    uint8_t fBits[kSize * kSize] = {};
    uint8_t fMask[kSize * 4] = {};
};

// One pixel format and what attaching to it should give; fKey is compared only when the format is
// accepted.
struct tFormatCase {
    const char* fName;
    int32_t fCode;
    bool fAccepted;
    uint32_t fKey;
};

std::ostream& operator<<(std::ostream& out, const tFormatCase& c)
{
    return out << c.fName;
}

class CursorAttach : public testing::TestWithParam<tFormatCase> {};

TEST_P(CursorAttach, AcceptsOnlySixteenTwentyFourAndThirtyTwoBits)
{
    const tFormatCase& c = GetParam();
    tCursorOwner owner(tGLPixFmt(c.fCode), 64, 48);
    tMouseMgr_Ex cursor;
    EXPECT_EQ(cursor.mAttach(nullptr, nullptr, &owner, false, true), c.fAccepted);
    EXPECT_EQ(cursor.mIsAttached(), c.fAccepted);
    if (c.fAccepted) {
        EXPECT_EQ(cursor.mGetColourKey(), c.fKey);
        // Two background saves and the cursor image.
        EXPECT_EQ(owner.fCreated, 3);
    }
    // Detaching must also work after a refused attach, which has already detached.
    cursor.mDetach();
    EXPECT_FALSE(cursor.mIsAttached());
    EXPECT_EQ(cursor.mGetImageSurface(), nullptr);
}

const tFormatCase kFormats[] = {
    {"Palette8", kPixFmtPal8, false, 0},           {"Rgb555", kPixFmtRGB555, true, 0x7C1F},
    {"Rgb565", kPixFmtRGB565, true, kKey565},      {"Rgb888", kPixFmtRGB888, true, 0xFF00FF},
    {"Xrgb8888", kPixFmtXRGB8888, true, 0xFF00FF},
};

// GoogleTest allows only letters, digits and underscores in these names, which fName must respect.
INSTANTIATE_TEST_SUITE_P(Formats, CursorAttach, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<tFormatCase>& info) { return std::string(info.param.fName); });

TEST(CursorAttachFailures, NeedAnOwnerWithBothSurfacesAndAScreen)
{
    tMouseMgr_Ex cursor;
    EXPECT_FALSE(cursor.mAttach(nullptr, nullptr, nullptr, false, false));
    tCursorOwner noFront(tGLPixFmt(kPixFmtRGB565), 64, 48);
    noFront.fNoFront = true;
    EXPECT_FALSE(cursor.mAttach(nullptr, nullptr, &noFront, false, false));
    EXPECT_FALSE(cursor.mIsAttached());
    // Detached, nothing is drawn and nothing is shown.
    EXPECT_FALSE(cursor.mShow(true));
    // The surface is valid, so the refusal comes from the cursor being detached.
    EXPECT_FALSE(cursor.mDrawToSurface(&noFront.fBackSurface));
    uint8_t pixel = 0;
    EXPECT_FALSE(cursor.mSetImage(&pixel, 1, 1, 4, &pixel, 1, 0, 0, &pixel, 4));
}

TEST_F(SoftwareCursor, ShowDrawsAtThePointerLessTheHotSpotWithTheColourKey)
{
    EXPECT_TRUE(fCursor.mShow(true));
    ExpectCursorAt(fOwner.fFrontSurface, fX, fY);
    // Pointer (20, 30) less hot spot (1, 2) gives (19, 28); the image is 4 pixels each way.
    EXPECT_EQ(fCursor.mGetRect(), (tGLRect{19, 28, 23, 32}));
    // In the image: the masked pixel and the one past the palette hold the colour key.
    tGLSurface* image = fCursor.mGetImageSurface();
    ASSERT_TRUE(image->mLock());
    const auto* rows = image->mGetBits();
    const int pitch = image->mGetPitch();
    // The pitch counts bytes, so the row is chosen before the cast to 16-bit pixels.
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(rows)[0], kKey565);
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(rows + 3 * pitch)[3], kKey565);
    // Pixel (2, 3) has index (2 + 3) % 4 = 1, red.
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(rows + 3 * pitch)[2], k565[1]);
    image->mUnlock();
}

TEST_F(SoftwareCursor, ShowingTwiceAndHidingOnceLeavesItVisible)
{
    EXPECT_TRUE(fCursor.mShow(true));
    EXPECT_TRUE(fCursor.mShow(true));
    // The count falls from 2 to 1, which neither draws nor restores; only the next call reaches 0
    // and puts the background back.
    EXPECT_TRUE(fCursor.mShow(false));
    ExpectCursorAt(fOwner.fFrontSurface, fX, fY);
    EXPECT_FALSE(fCursor.mShow(false));
    ExpectClean(fOwner.fFrontSurface);
    EXPECT_TRUE(fCursor.mGetRect().mIsEmpty());
}

TEST_F(SoftwareCursor, ARefreshWithoutMovementRestoresNothingAndShowsItInOneBlit)
{
    fCursor.mShow(true);
    fOwner.fFrontSurface.mForget();
    fCursor.mRefresh();
    // Old and new rectangles are equal, so no strip is uncovered. The image is laid over the
    // background in a save surface, and the result reaches the screen as one plain copy, not a
    // keyed one.
    ASSERT_EQ(fOwner.fFrontSurface.fCopies.size(), 1u);
    EXPECT_EQ(fOwner.fFrontSurface.fCopies[0], (tGLRect{19, 28, 23, 32}));
    EXPECT_TRUE(fOwner.fFrontSurface.fKeyedCopies.empty());
    ExpectCursorAt(fOwner.fFrontSurface, fX, fY);
}

TEST_F(SoftwareCursor, AMoveByAFewPixelsRestoresOnlyTheUncoveredStrips)
{
    fCursor.mShow(true);
    fOwner.fFrontSurface.mForget();
    fX += 2;
    fY += 1;
    fCursor.mRefresh();
    // Old (19, 28)-(23, 32), new (21, 29)-(25, 33): the strip above and the one to the
    // left, then the composed cursor.
    ASSERT_EQ(fOwner.fFrontSurface.fCopies.size(), 3u);
    EXPECT_EQ(fOwner.fFrontSurface.fCopies[0], (tGLRect{19, 28, 23, 29}));
    EXPECT_EQ(fOwner.fFrontSurface.fCopies[1], (tGLRect{19, 29, 21, 32}));
    EXPECT_EQ(fOwner.fFrontSurface.fCopies[2], (tGLRect{21, 29, 25, 33}));
    EXPECT_TRUE(fOwner.fFrontSurface.fKeyedCopies.empty());
    ExpectCursorAt(fOwner.fFrontSurface, fX, fY);

    // Up and to the left: the strips below and to the right.
    fOwner.fFrontSurface.mForget();
    // The new rectangle is (18, 27)-(22, 31) and shares only (21, 29)-(22, 31) with the old one.
    // The right strip spans the rows of that shared part; the bottom one has the old rectangle's
    // full width.
    fX -= 3;
    fY -= 2;
    fCursor.mRefresh();
    ASSERT_EQ(fOwner.fFrontSurface.fCopies.size(), 3u);
    EXPECT_EQ(fOwner.fFrontSurface.fCopies[0], (tGLRect{22, 29, 25, 31}));
    EXPECT_EQ(fOwner.fFrontSurface.fCopies[1], (tGLRect{21, 31, 25, 33}));
    ExpectCursorAt(fOwner.fFrontSurface, fX, fY);

    // Far away: all of it restored, then drawn anew.
    fX = 70;
    fY = 60;
    // The rectangles no longer meet, so mMove takes its other path: restore everything, save
    // again, draw with the key.
    fCursor.mRefresh();
    ExpectCursorAt(fOwner.fFrontSurface, fX, fY);
    // A clean screen now shows that the saved background survived the swaps of the two save
    // surfaces.
    fCursor.mShow(false);
    ExpectClean(fOwner.fFrontSurface);
}

TEST_F(SoftwareCursor, ACursorPastTheEdgeIsCutAndRestoredWhole)
{
    // The rectangle starts at (-1, -2). Only its visible part is saved, at the matching offset (1,
    // 2) in the save surface.
    fX = 0;
    fY = 0;
    fCursor.mShow(true);
    ExpectCursorAt(fOwner.fFrontSurface, fX, fY);
    fX = 99;
    fY = 79;
    fCursor.mRefresh();
    ExpectCursorAt(fOwner.fFrontSurface, fX, fY);
    // An overlapping move at the edge: the uncovered strip, columns 101 to 102, lies off screen,
    // and its restore copies nothing.
    fX = 98;
    fCursor.mRefresh();
    ExpectCursorAt(fOwner.fFrontSurface, fX, fY);
    fCursor.mShow(false);
    ExpectClean(fOwner.fFrontSurface);
}

TEST_F(SoftwareCursor, WithoutTheTimerItMovesOnlyWhenFramesAreDrawn)
{
    fCursor.mShow(true);
    fX = 60;
    fY = 50;
    // No frame: the front surface still shows it where it was.
    ExpectCursorAt(fOwner.fFrontSurface, 20, 30);
    // Success leaves the lock held until mSurfaceFlipped.
    ASSERT_TRUE(fCursor.mDrawToSurface(&fOwner.fBackSurface));
    ExpectCursorAt(fOwner.fBackSurface, 60, 50);
    // Held until the frame is presented: a refresh cannot move it meanwhile.
    fX = 10;
    fY = 10;
    // The try for the lock fails, so the refresh returns without reading the pointer.
    fCursor.mRefresh();
    ExpectCursorAt(fOwner.fBackSurface, 60, 50);
    // Frees the lock. mShow spins until it gets it, so a lock still held would hang the test
    // instead of failing it.
    fCursor.mSurfaceFlipped(&fOwner.fFrontSurface);
    // A drawing operation that takes the lock does not wait for it now.
    EXPECT_TRUE(fCursor.mShow(true));
}

TEST_F(SoftwareCursor, DetachingBetweenDrawAndFlipDoesNotWaitForItself)
{
    fCursor.mShow(true);
    ASSERT_TRUE(fCursor.mDrawToSurface(&fOwner.fBackSurface));
    // mDetach gives up the frame's lock before taking it for itself; in the other order it would
    // spin forever.
    fCursor.mDetach();
    EXPECT_FALSE(fCursor.mIsAttached());
    ASSERT_TRUE(fCursor.mAttach(nullptr, nullptr, &fOwner, false, false));
}

TEST_F(SoftwareCursor, AFrameIsNotDrawnWhenThePointerCannotBeReadOrTheCursorIsHidden)
{
    EXPECT_FALSE(fCursor.mDrawToSurface(&fOwner.fBackSurface));  // hidden
    fCursor.mShow(true);
    fReadable = false;
    // The position is read before the lock is taken, so this failure has nothing to release.
    EXPECT_FALSE(fCursor.mDrawToSurface(&fOwner.fBackSurface));
    ExpectClean(fOwner.fBackSurface);
    // With no frame drawn, this sets the target surface but must not unlock.
    fCursor.mSurfaceFlipped(&fOwner.fFrontSurface);
    // The lock was not left held.
    fReadable = true;
    EXPECT_TRUE(fCursor.mDrawToSurface(&fOwner.fBackSurface));
    fCursor.mSurfaceFlipped(&fOwner.fFrontSurface);
}

TEST_F(SoftwareCursor, ANewImageIsDrawnAtOnceWithItsHotSpot)
{
    fCursor.mShow(true);
    // Rows are 4 bytes apart for an image 2 wide; the last two bytes of each are padding.
    uint8_t bits[2 * 4] = {1, 1, 0, 0, 1, 1, 0, 0};
    uint8_t mask[2 * 4] = {};
    ASSERT_TRUE(fCursor.mSetImage(bits, 2, 2, 4, kPalette.data(), 4, 0, 0, mask, 4));
    EXPECT_EQ(fOwner.fFrontSurface.mPixel(20, 30), 0xF800u);
    EXPECT_EQ(fOwner.fFrontSurface.mPixel(21, 31), 0xF800u);
    EXPECT_EQ(fOwner.fFrontSurface.mPixel(19, 28), kBackground);
    // This was pixel (3, 2) of the old image, red, so background here proves the old cursor was
    // restored first.
    EXPECT_EQ(fOwner.fFrontSurface.mPixel(22, 30), kBackground);
    // 33 wide is refused.
    uint8_t wide[40 * 33] = {};
    // The row lengths are ample for 33 pixels, so the width limit of 32 alone causes the refusal.
    EXPECT_FALSE(fCursor.mSetImage(wide, 33, 1, 40, kPalette.data(), 4, 0, 0, wide, 8));
}

}  // namespace

}  // namespace nMouseMgrExTest
