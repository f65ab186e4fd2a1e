#pragma once
// The dissolve's position generator. A bucket holds a window of pending positions of a
// width x height area; the fader picks one of them at random, copies that pixel and
// refills the slot with the generator's next position, until every pixel was taken.
//
// Generator orders by mode: 0 rows, 1 and 2 columns, 3 rows from the far corner, 4
// columns from the far corner, 5 a spiral inwards from the top-left, 6 a spiral
// outwards from the centre. Mode 7 needs no bucket: it walks the area through the
// k-bit shift register (FaderRandomBits).
//
// The random draws come from one process-wide Galois shift-register state that every
// bucket construction sets back to 1, so a dissolve's order is the same each time. It
// is a presentation draw, never a lockstep sequence.
#include "Vantor/UI/Core/Rect16.h"

#include <cstdint>
#include <memory>

// One 8-bit step (taps 0xB8), one 19-bit step (taps 0x72000), one k-bit step (k from
// 0 to 31); each returns the new state.
uint32_t FaderRandom8();
uint32_t FaderRandom19();
uint32_t FaderRandomBits(int32_t bits);
void ResetFaderRandom();
// The smallest k with 2 to the power k >= count.
int32_t FaderBitWidth(uint32_t count);

class tBucket {
public:
    static constexpr int32_t kModeCount = 8;

    tBucket();
    tBucket(const tBucket&) = delete;
    tBucket& operator=(const tBucket&) = delete;

    // Sets the mode (0 to 7) and the mode-set flag.
    void mSetMode(int32_t mode);
    // -1 when no mode was set.
    int32_t mGetMode() const { return fModeSet ? fMode : -1; }

    // Starts the generator over for an area and takes up to size positions while
    // remaining >= 1 (one off remaining each). False, and nothing taken, when the buffer
    // cannot be had (size must be positive).
    bool mFill(int32_t width, int32_t height, int32_t size, int32_t& remaining);
    // The generator's next position, then advances it.
    tPoint16 mNext();
    // Picks a pending position at random into out; its slot takes the next generated
    // position while remaining > 0 (one off remaining), else the last pending one. False
    // when none is pending.
    bool mTake(tPoint16& out, int32_t& remaining);

    int32_t mGetCount() const { return fCount; }
    bool mHasBuffer() const { return fPositions != nullptr; }

private:
    void mAdvanceSpiral();

    int32_t fCount = 0;
    std::unique_ptr<uint32_t[]> fPositions;
    int32_t fCapacity = 0;
    int32_t fX = 0;
    int32_t fY = 0;
    int32_t fDirection = 0;
    int32_t fRun = 0;
    int32_t fStep = 0;
    bool fSpiralStarted = false;
    int32_t fHorizontalRun = 0;
    int32_t fVerticalRun = 0;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fDifference = 0;
    int32_t fHalfDifference = 0;
    int32_t fMode = 0;
    bool fModeSet = false;
};
