#pragma once
// tFader: a screen object that dissolves an area of its drawing surface from the old
// contents to new ones. It is given the new pixels (width x height, 16-bit, row y from
// the top at source[y * width + x]), a position on the surface and a mode (tBucket.h),
// and per drawn frame copies "pixels per step" of them, drawn at random from its
// bucket (or, in mode 7, walked by the k-bit shift register), onto the surface. After
// the last copy it becomes idle and calls its end callback (the callback may delete
// the fader: nothing of it is touched afterwards).
//
// Pixels per step, bucket size and duration are process-wide settings shared by every
// fader. With a duration, each step spreads the pixels still to copy over the frames
// the rest of the duration leaves (the first step counts as 66 ms).
//
// Results: 5 done, 3 not initialised, 2 already running, 1 bad argument, 0 no source.
// Main thread only.
#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Fader/Bucket.h"

#include <cstdint>

class tFader : public tObjBase {
public:
    using tEndCallback = void (*)(uint32_t a, uint32_t b);
    // Microseconds; the engine clock when none is set.
    using tClock = double (*)();

    enum : int32_t { kNoSource = 0, kBadArgument = 1, kRunning = 2, kNotInitialised = 3, kDone = 5 };
    static constexpr uint32_t kDefaultPixelsPerStep = 7500;
    static constexpr int32_t kDefaultBucketSize = 30000;

    tFader();
    ~tFader() override = default;

    void mDraw(const tRect16* clip) override;
    void mTick() override;

    int32_t mInit(const uint16_t* pixels, uint32_t width, uint32_t height);
    int32_t mSetPosition(uint16_t x, uint16_t y);
    int32_t mSetBucketSize(int32_t size);
    static void mSetPixelsPerStep(uint32_t pixels);
    static void mSetDuration(uint32_t milliseconds);
    static void mResetPixelsPerStep();
    static void mResetBucketSize();
    static uint32_t mGetPixelsPerStep();
    static int32_t mGetBucketSize();
    int32_t mSetMode(int32_t mode);
    int32_t mGetMode() const { return fBucket.mGetMode(); }
    int32_t mStart(tEndCallback callback, uint32_t a, uint32_t b, int32_t mode);
    int32_t mInitAndStart(const uint16_t* pixels, uint32_t width, uint32_t height, int32_t mode);
    int32_t mSetSource(const uint16_t* pixels, uint32_t width, uint32_t height);

    bool mIsIdle() const { return fIdle; }
    static void SetClockForTesting(tClock clock);

private:
    // A new area size and source; every pixel is still to copy.
    void mTakeSource(const uint16_t* pixels, uint32_t width, uint32_t height);
    void mPace();
    // One dissolve step; false when a position lies outside the area.
    bool mStep();
    bool mCopy(tPoint16 p);
    void mFinish();

    tEndCallback fCallback = nullptr;
    uint32_t fA = 0;
    uint32_t fB = 0;
    bool fInitialised = false;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fPixelCount = 0;
    int16_t fX = 0;
    int16_t fY = 0;
    const uint16_t* fSource = nullptr;
    int32_t fRemaining = 0;
    bool fNeedsFill = false;
    tBucket fBucket;
    tSurface* fDestination = nullptr;
    bool fIdle = true;
};
