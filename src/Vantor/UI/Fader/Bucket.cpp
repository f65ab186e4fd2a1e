/*
 * Hands out the positions of a width by height grid in a loosely shuffled order. mNext() walks the
 * grid by rows, by columns or in a spiral; mFill() loads the first positions into a pool, and
 * mTake() draws one at random and refills its place from the walk. The caller's remaining counter
 * says how many positions the walk still has to give, so the same counter must go to mFill() and
 * then to each mTake(), until that returns false. The random state is one for all buckets.
 */
#include "Vantor/UI/Fader/Bucket.h"

#include <cstdlib>
#include <new>

namespace {

constexpr uint32_t kTaps[32] = {0x1,       0x1,        0x3,        0x6,       0xC,       0x14,      0x36,
                                0x60,      0xB8,       0x110,      0x240,     0x500,     0xCA0,     0x1B00,
                                0x3500,    0x6000,     0xB400,     0x12000,   0x20400,   0x72000,   0x90000,
                                0x140000,  0x300000,   0x420000,   0xD80000,  0x1200000, 0x3880000, 0x7200000,
                                0x9000000, 0x14000000, 0x32800000, 0x48000000};

// Starts at 1 because zero would step to zero forever.
uint32_t& State()
{
    static uint32_t state = 1;
    return state;
}

// Shifts right and, if a 1 fell out, flips the bits in taps. From state 1 with 0xB8 the results
// are 0xB8, then 0x5C.
uint32_t Step(uint32_t taps)
{
    uint32_t& state = State();
    const uint32_t low = state & 1;
    state >>= 1;
    if (low != 0)
        state ^= taps;
    return state;
}

enum : int32_t { kRight = 0, kDown = 1, kLeft = 2, kUp = 3 };

uint32_t Pack(tPoint16 p)
{
    // Going through uint16_t keeps a negative x from spreading its sign bits over the y half.
    return static_cast<uint16_t>(p.fX) | (static_cast<uint32_t>(static_cast<uint16_t>(p.fY)) << 16);
}

tPoint16 Unpack(uint32_t packed)
{
    return tPoint16{static_cast<int16_t>(packed & 0xFFFF), static_cast<int16_t>(packed >> 16)};
}

}  // namespace

uint32_t FaderRandom8()
{
    return Step(0xB8);
}
uint32_t FaderRandom19()
{
    return Step(0x72000);
}
uint32_t FaderRandomBits(int32_t bits)
{
    return Step(kTaps[bits & 31]);
}
void ResetFaderRandom()
{
    State() = 1;
}

// The smallest k with 2^k >= count: 5 and 8 both give 3, 0 and 1 give 0. The result stops at 32.
int32_t FaderBitWidth(uint32_t count)
{
    int32_t k = 0;
    while (k < 32 && (uint64_t{1} << k) < count)
        ++k;
    return k;
}

tBucket::tBucket()
{
    // Makes the draws repeatable, but also restarts the sequence for any other bucket in use.
    ResetFaderRandom();
}

void tBucket::mSetMode(int32_t mode)
{
    // The walk is not restarted here; mFill() does that.
    fMode = mode;
    fModeSet = true;
}

bool tBucket::mFill(int32_t width, int32_t height, int32_t size, int32_t& remaining)
{
    if (size <= 0)
        return false;
    if (size != fCapacity || fPositions == nullptr) {
        fPositions.reset(new (std::nothrow) uint32_t[static_cast<size_t>(size)]);
        fCapacity = fPositions != nullptr ? size : 0;
        if (fPositions == nullptr)
            return false;
    }
    fCount = 0;
    fX = fY = fDirection = fRun = 0;
    fSpiralStarted = false;
    fWidth = width;
    fHeight = height;
    fDifference = std::abs(width - height);
    fHalfDifference = fDifference / 2;
    // With size 4 and remaining 10 the pool gets 4 positions and 6 are left for mTake(); with
    // remaining 2 it holds just 2.
    while (fCount < size && remaining >= 1) {
        fPositions[static_cast<size_t>(fCount++)] = Pack(mNext());
        --remaining;
    }
    return true;
}

tPoint16 tBucket::mNext()
{
    tPoint16 out;
    switch (fMode) {
    case 0:
    case 3:
        SetPoint16(out, fX, fY);
        if (++fX >= fWidth) {
            fX = 0;
            if (++fY >= fHeight)
                fY = 0;
        }
        break;
    case 1:
    case 2:
    case 4:
        SetPoint16(out, fX, fY);
        if (++fY >= fHeight) {
            fY = 0;
            if (++fX >= fWidth)
                fX = 0;
        }
        break;
    default:
        if (!fSpiralStarted) {
            fSpiralStarted = true;
            if (fMode == 5) {
                // Inward from the top left corner. Later runs exclude the turning move, hence
                // fHeight - 2. A 3 by 3 grid goes along the top, down, back along the bottom, up
                // to (0, 1) and ends at (1, 1).
                fX = fY = 0;
                fHorizontalRun = fWidth - 1;
                fVerticalRun = fHeight - 2;
                fRun = fHorizontalRun;
                fHorizontalRun -= 1;
                fStep = -1;
            } else {
                // Outward from the middle, with the longer side's first run stretched by the
                // difference. A 4 by 4 grid starts (2, 1), (2, 2), (1, 2), (1, 1), (1, 0).
                if (fWidth <= fHeight) {
                    fX = fWidth / 2;
                    fY = fHeight / 2 - fHalfDifference - 1;
                    fHorizontalRun = 0;
                    fVerticalRun = fDifference;
                } else {
                    fX = fWidth / 2 - fHalfDifference;
                    fY = fHeight / 2 - 1;
                    fHorizontalRun = fDifference;
                    fVerticalRun = 0;
                }
                fRun = fHorizontalRun;
                fStep = 1;
            }
            fDirection = kRight;
        }
        SetPoint16(out, fX, fY);
        mAdvanceSpiral();
        return out;
    }
    // Mirrors both axes, so these modes start at the bottom right: (0, 0) in a 4 by 3 grid becomes
    // (3, 2).
    if (fMode == 3 || fMode == 4)
        SetPoint16(out, fWidth - 1 - out.fX, fHeight - 1 - out.fY);
    return out;
}

void tBucket::mAdvanceSpiral()
{
    auto move = [this](int32_t direction) {
        switch (direction) {
        case kRight:
            if (++fX >= fWidth)
                fX = 0;
            break;
        case kDown:
            if (++fY >= fHeight)
                fY = 0;
            break;
        case kLeft:
            if (fX > 0)
                --fX;
            break;
        default:
            if (fY > 0)
                --fY;
            break;
        }
    };
    if (fRun > 0) {
        --fRun;
        move(fDirection);
        return;
    }
    // The turn itself makes one move, so every call moves on by one cell.
    fDirection = (fDirection + 1) & 3;
    move(fDirection);
    int32_t& length = (fDirection == kDown || fDirection == kUp) ? fVerticalRun : fHorizontalRun;
    fRun = length;
    // Changes the stored length for the next run on this axis: shorter going inward, longer going
    // outward.
    length += fStep;
}

bool tBucket::mTake(tPoint16& out, int32_t& remaining)
{
    if (fCount <= 0 || fPositions == nullptr)
        return false;
    const auto i = static_cast<size_t>(FaderRandom19() % static_cast<uint32_t>(fCount));
    out = Unpack(fPositions[i]);
    if (remaining > 0) {
        fPositions[i] = Pack(mNext());
        --remaining;
    } else {
        // With the walk used up, the last entry fills the hole and the pool shrinks, so no
        // position is drawn twice from it.
        fPositions[i] = fPositions[static_cast<size_t>(--fCount)];
    }
    return true;
}
