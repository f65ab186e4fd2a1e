/*
 * Copies a source image onto a surface a few pixels per frame until none is left, then reports the
 * end. mInit takes the source and mStart clears the idle flag; from then on each mTick asks for a
 * redraw and fills the bucket if needed, and each mDraw sets the pace and copies one step.
 * fRemaining counts the positions not yet generated, so outside mode 7 the pixels still to copy
 * are fRemaining plus the bucket's count. Rate, bucket size and duration live in one static
 * record, so a change made through one fader reaches all others.
 */
#include "Vantor/UI/Fader/Fader.h"

#include "Vantor/Base/Clock/ClockPart.h"
#include "Vantor/Base/Debug/Say.h"
#include "Vantor/UI/Core/UIClock.h"
#include "Vantor/UI/Core/UITrace.h"
#include "Vantor/UI/Surface/Surface.h"

#include <algorithm>

namespace {

constexpr int32_t kFirstStepMs = 66;

// fDuration is the time still left and shrinks with each paced step; 0 means a fixed rate.
// fPrevious is the time of the last paced step, 0 when the next one counts as the first.
struct tSettings {
    uint32_t fPixelsPerStep = tFader::kDefaultPixelsPerStep;
    int32_t fBucketSize = tFader::kDefaultBucketSize;
    int64_t fDuration = 0;
    double fPrevious = 0;
};

tSettings& Settings()
{
    static tSettings settings;
    return settings;
}

tFader::tClock& ClockSource()
{
    static tFader::tClock clock = nullptr;
    return clock;
}

// Microseconds from each source, since mPace divides differences by 1000 to get milliseconds.
double Now()
{
    if (ClockSource() != nullptr)
        return ClockSource()();
    if (tClockPart::IsAvailable())
        return tClockPart::Instance()->mGetTime();
    return GetUITime() * 1000.0;
}

}  // namespace

tFader::tFader()
{
    fState &= ~kActive;
}

// Only the pointer is kept, so the pixels must outlive the dissolve.
void tFader::mTakeSource(const uint16_t* pixels, uint32_t width, uint32_t height)
{
    fWidth = static_cast<int32_t>(width);
    fHeight = static_cast<int32_t>(height);
    fPixelCount = fWidth * fHeight;
    fSource = pixels;
    fRemaining = fPixelCount;
}

void tFader::SetClockForTesting(tClock clock)
{
    ClockSource() = clock;
}

// Leaves the fill to the next mTick, so a mode or bucket size set after this call still counts.
// Clearing fDestination lets the next draw pick up the current surface.
int32_t tFader::mInit(const uint16_t* pixels, uint32_t width, uint32_t height)
{
    if (pixels == nullptr)
        return kNoSource;
    if (!fIdle)
        return kRunning;
    mTakeSource(pixels, width, height);
    mSetBounds(fX, fY, fX + fWidth, fY + fHeight);
    fState &= ~kActive;
    fNeedsFill = true;
    fDestination = nullptr;
    fInitialised = true;
    return kDone;
}

int32_t tFader::mSetPosition(uint16_t x, uint16_t y)
{
    if (!fInitialised)
        return kNotInitialised;
    if (!fIdle)
        return kRunning;
    fX = static_cast<int16_t>(x);
    fY = static_cast<int16_t>(y);
    mSetBounds(fX, fY, fX + fWidth, fY + fHeight);
    return kDone;
}

// The limit is this fader's pixel count, which is 0 before mInit, so until then every size is
// refused.
int32_t tFader::mSetBucketSize(int32_t size)
{
    if (size <= 0 || size > fPixelCount)
        return kBadArgument;
    Settings().fBucketSize = size;
    return kDone;
}

void tFader::mSetPixelsPerStep(uint32_t pixels)
{
    Settings().fPixelsPerStep = pixels;
}
void tFader::mSetDuration(uint32_t milliseconds)
{
    Settings().fDuration = milliseconds;
    Settings().fPrevious = 0;
}
void tFader::mResetPixelsPerStep()
{
    Settings().fPixelsPerStep = kDefaultPixelsPerStep;
}
void tFader::mResetBucketSize()
{
    Settings().fBucketSize = kDefaultBucketSize;
}
uint32_t tFader::mGetPixelsPerStep()
{
    return Settings().fPixelsPerStep;
}
int32_t tFader::mGetBucketSize()
{
    return Settings().fBucketSize;
}

// -1 draws a mode from the shared register; straight after a bucket's construction that draw gives
// 0.
int32_t tFader::mSetMode(int32_t mode)
{
    if (mode < -1 || mode >= tBucket::kModeCount)
        return kBadArgument;
    if (mode == -1)
        mode = static_cast<int32_t>((FaderRandom8() & 0xFFF) % tBucket::kModeCount);
    fBucket.mSetMode(mode);
    return kDone;
}

int32_t tFader::mStart(tEndCallback callback, uint32_t a, uint32_t b, int32_t mode)
{
    mSetMode(mode);
    fCallback = callback;
    fA = a;
    fB = b;
    if (!fIdle)
        return kRunning;
    if (!fInitialised)
        return kNotInitialised;
    fIdle = false;
    fState |= kActive;
    return kDone;
}

// Reuses the callback and arguments of the last mStart.
int32_t tFader::mInitAndStart(const uint16_t* pixels, uint32_t width, uint32_t height, int32_t mode)
{
    const int32_t result = mInit(pixels, width, height);
    if (result != kDone)
        return result;
    mSetMode(mode);
    return mStart(fCallback, fA, fB, mode);
}

int32_t tFader::mSetSource(const uint16_t* pixels, uint32_t width, uint32_t height)
{
    if (pixels == nullptr)
        return kNoSource;
    if (!fInitialised)
        return kNotInitialised;
    if (!fIdle)
        return kRunning;
    mTakeSource(pixels, width, height);
    // Fills at once instead of at the next tick; after a failure fNeedsFill stays set and mTick
    // tries again, except in mode 7.
    fNeedsFill = !fBucket.mFill(fWidth, fHeight, Settings().fBucketSize, fRemaining);
    return kDone;
}

void tFader::mTick()
{
    if (fIdle)
        return;
    mInvalidate();
    // Mode 7 leaves the bucket empty, and the fNeedsFill set by mInit is what keeps such a fader
    // from going idle here.
    if (fBucket.mGetCount() == 0 && !fNeedsFill) {
        fIdle = true;
        return;
    }
    if (fNeedsFill && fBucket.mGetMode() != 7) {
        if (fBucket.mFill(fWidth, fHeight, Settings().fBucketSize, fRemaining))
            fNeedsFill = false;
        else
            UITrace().mPrintf("error during memory allocation\n");
    }
}

void tFader::mDraw(const tRect16*)
{
    if (fIdle)
        return;
    tSurface* surface = mGetSurface();
    if (surface == nullptr || surface->mGetPixels() == nullptr)
        return;
    if (fDestination == nullptr)
        fDestination = surface;
    if (fBucket.mGetMode() != 7 && fNeedsFill)
        return;  // the bucket is filled at the next tick
    mPace();
    if (!mStep())
        UITrace().mPrintf("error during dissolve\n");
}

// Divides the pixels left by the frames left, taking the last frame's length as typical. With 1000
// ms and 10000 pixels the first step leaves 934 ms, 934 / 66 = 14 steps and 10000 / 14 = 714
// pixels per step.
void tFader::mPace()
{
    tSettings& settings = Settings();
    if (settings.fDuration == 0)
        return;
    const double now = Now();
    const int64_t elapsed =
        settings.fPrevious == 0 ? kFirstStepMs : static_cast<int64_t>((now - settings.fPrevious) / 1000);
    settings.fDuration = std::max<int64_t>(settings.fDuration - elapsed, 0);
    // Avoids a division by zero. fPrevious stays as it was, so frames shorter than 1 ms add up
    // instead of being lost.
    if (elapsed <= 0)
        return;
    const int64_t stepsLeft = settings.fDuration / elapsed;
    // Pixels still to copy: those not yet generated and those pending in the bucket.
    const int64_t left = fRemaining + (fBucket.mGetMode() == 7 ? 0 : fBucket.mGetCount());
    if (left >= 1 && stepsLeft >= 1) {
        settings.fPixelsPerStep = static_cast<uint32_t>(std::max<int64_t>(left / stepsLeft, 1));
        settings.fPrevious = now;
    } else {
        // Less than one step of time is left: the last rate stays in force until the area is done.
        settings.fPrevious = 0;
    }
}

// False only for a position outside the source area. One that falls off the surface is skipped but
// counts as copied, so a partly visible area still reaches its end.
bool tFader::mCopy(tPoint16 p)
{
    if (p.fX < 0 || p.fY < 0 || p.fX >= fWidth || p.fY >= fHeight)
        return false;
    const int32_t x = p.fX + fX;
    const int32_t y = p.fY + fY;
    if (x >= 0 && y >= 0 && x < fDestination->mGetWidth() && y < fDestination->mGetHeight())
        fDestination->mRow(y)[x] = fSource[static_cast<size_t>(p.fY) * static_cast<size_t>(fWidth) + p.fX];
    return true;
}

void tFader::mFinish()
{
    // Idle is set before the call, so the callback can use mInit and mStart on this fader again.
    fIdle = true;
    fState &= ~kActive;
    if (fCallback != nullptr)
        fCallback(fA, fB);  // may delete this fader
}

bool tFader::mStep()
{
    const uint32_t count = Settings().fPixelsPerStep;
    if (fBucket.mGetMode() == 7) {
        const int32_t bits = FaderBitWidth(static_cast<uint32_t>(fPixelCount));
        if (fRemaining == fPixelCount)
            ResetFaderRandom();  // a state inside the k bits walks the whole period
        for (uint32_t i = 0; i < count && fRemaining > 0; ++i) {
            // The register never yields 0: pixel 0 goes with the first step.
            uint32_t p = fRemaining == fPixelCount ? 0 : FaderRandomBits(bits);
            // Skipped values use up part of the step's count. For 4 x 3 pixels k is 4: of the
            // states 1 to 15, 12 to 15 are skipped, and 1 to 11 with pixel 0 make up the 12
            // pixels.
            if (p >= static_cast<uint32_t>(fPixelCount))
                continue;
            if (!mCopy(tPoint16{static_cast<int16_t>(p % static_cast<uint32_t>(fWidth)),
                                static_cast<int16_t>(p / static_cast<uint32_t>(fWidth))}))
                return false;
            if (--fRemaining == 0) {
                mFinish();
                return true;
            }
        }
        return true;
    }
    for (uint32_t i = 0; i < count; ++i) {
        tPoint16 p;
        if (!fBucket.mTake(p, fRemaining))
            break;
        if (!mCopy(p))
            return false;
        // The count falls only once nothing is left to generate, so 0 means that the last pixel
        // was just copied.
        if (fBucket.mGetCount() == 0) {
            mFinish();
            return true;
        }
    }
    return true;
}
