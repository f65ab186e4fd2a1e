/*
 * Draws numbers either from a linear generator that keeps its state in the object or from a
 * C-runtime-style one that steps a tCrtState shared by the sequences bound to it. The base class
 * adds counting, history and scaling on top of the mGenerate its derived class supplies.
 * Constructing a tCRandomSequence leaves the bound state untouched; its mSetSeed writes that state
 * in every mode and passes the seed on to the state named by fAlsoSeeded. The globals further down
 * bind sequences to the lockstep, set-up and local states.
 */
#include "lockstep/RandomSequence.h"

#include "platform/CrtRand.h"

#include <cstddef>

tSequencePart::tSequencePart(uint32_t seed, uint32_t historySize)
    : fHistorySize(historySize),
      fHistory(historySize, 0),
      fSeed(seed),
      fCurrent(seed)
{
}

uint32_t tSequencePart::mSetSeed(uint32_t seed)
{
    fSeed = seed;
    fCurrent = seed;
    return seed;
}

uint32_t tSequencePart::mGetDraw(uint32_t n)
{
    if (fHistory.empty() || n == 0 || n > fDrawCount)
        return 0;
    // With 5 draws made and a history of 3, draw 3 has 2 draws after it and sits at index 2, while
    // draw 2 has 3 after it and is made afresh. The empty check above keeps fHistorySize - 1 from
    // wrapping round at 0.
    uint32_t after = fDrawCount - n;
    if (after <= fHistorySize - 1)
        return fHistory[after];
    fCurrent = fSeed;
    uint32_t value = fCurrent;
    for (uint32_t i = 0; i < n; ++i)
        value = mGenerate();
    return value;
}

uint32_t tSequencePart::mDraw()
{
    uint32_t value = mGenerate();
    ++fDrawCount;
    if (!fHistory.empty()) {
        // Shifts from the oldest end, so no entry is overwritten before it has been copied; the
        // oldest drops out.
        for (std::size_t i = fHistory.size() - 1; i > 0; --i)
            fHistory[i] = fHistory[i - 1];
        fHistory[0] = value;
    }
    return value;
}

int32_t tSequencePart::mRandomBelow(int32_t m)
{
    double value = static_cast<double>(mNextValue());
    return static_cast<int32_t>(static_cast<double>(m) * value / static_cast<double>(mRange()));
}

double tSequencePart::mRandomFraction()
{
    double value = static_cast<double>(mNextValue());
    return value / static_cast<double>(mRange());
}

float tSequencePart::mRandomFractionFloat()
{
    return static_cast<float>(mRandomFraction());
}

tCRandomSequence::tCRandomSequence(uint32_t seed, uint32_t historySize, tCrtState* crt)
    : tSequencePart(seed, historySize),
      fState(seed),
      fCrt(crt ? crt : &LockstepCrtState())
{
    mSetMode(eMode::kCrt, 31);
}

tCRandomSequence::tCRandomSequence(uint8_t bits, uint32_t seed, uint32_t historySize, tCrtState* crt)
    : tSequencePart(seed, historySize),
      fState(seed),
      fCrt(crt ? crt : &LockstepCrtState())
{
    mSetMode(eMode::kLinear, bits);
}

tCRandomSequence::tCRandomSequence(eMode mode, uint32_t seed, uint32_t historySize, tCrtState* crt)
    : tSequencePart(seed, historySize),
      fState(seed),
      fCrt(crt ? crt : &LockstepCrtState())
{
    mSetMode(mode, 31);
}

tCRandomSequence::tCRandomSequence(uint32_t seed, uint32_t historySize, eMode mode, uint8_t bits, tCrtState* crt)
    : tSequencePart(seed, historySize),
      fState(seed),
      fCrt(crt ? crt : &LockstepCrtState())
{
    mSetMode(mode, bits);
}

void tCRandomSequence::mSetMode(eMode mode, uint8_t bits)
{
    fMode = mode;
    if (mode == eMode::kCrt)
        fRange = static_cast<uint32_t>(nPlatform::kCrtRandMax) + 1;
    else if (mode == eMode::kLinear)
        mSetLinear(bits);
}

void tCRandomSequence::mSetLinear(uint8_t bits)
{
    if (bits < 8 || bits > 31)
        bits = 31;
    fBits = bits;
    // Width 8 gives range 256, mask 255 and increment 129. The odd increment, with a multiplier
    // one above a multiple of 4, makes the generator visit each value of the range once before it
    // repeats.
    fRange = 1u << bits;
    fMask = fRange - 1;
    fMultiplier = 201;
    fIncrement = (1u << (bits - 1)) + 1;
}

uint32_t tCRandomSequence::mGenerate()
{
    if (fMode == eMode::kCrt)
        fState = static_cast<uint32_t>(nPlatform::CrtRandStep(fCrt->fValue));
    else if (fMode == eMode::kLinear)
        fState = (fState * fMultiplier + fIncrement) & fMask;
    fCurrent = fState;
    return fState;
}

// Follows fAlsoSeeded one step only, and leaves the draw count and the history as they were.
uint32_t tCRandomSequence::mSetSeed(uint32_t seed)
{
    fSeed = seed;
    fCrt->fValue = seed;
    if (fCrt->fAlsoSeeded != nullptr)
        fCrt->fAlsoSeeded->fValue = seed;
    fState = seed;
    return seed;
}

namespace {

tCrtState gSetupState;
tCrtState gLockstepState{1, &gSetupState};
tCrtState gLocalState;

tCRandomSequence MakeSetup()
{
    return tCRandomSequence(tCRandomSequence::eMode::kCrt, 1, 0, &gSetupState);
}

tCRandomSequence gSetupRandom = MakeSetup();

tCRandomSequence MakeLocal()
{
    return tCRandomSequence(static_cast<uint8_t>(31), 1, 0, &gLocalState);
}

tCRandomSequence gLocalRandom = MakeLocal();

}  // namespace

tCrtState& LockstepCrtState()
{
    return gLockstepState;
}

tCRandomSequence gRandomSequence(static_cast<uint8_t>(31), 1, 0);
tSequencePart* gRandom = &gRandomSequence;

tCrtState& SetupCrtState()
{
    return gSetupState;
}

tCRandomSequence& SetupRandom()
{
    return gSetupRandom;
}

tCRandomSequence& LocalRandom()
{
    return gLocalRandom;
}

void ResetRandomSequences()
{
    // The states are put back explicitly because constructing a sequence does not write them.
    // Everything is assigned in place, so references and pointers taken earlier stay valid.
    gSetupState = tCrtState{};
    gLockstepState = tCrtState{1, &gSetupState};
    gLocalState = tCrtState{};
    gSetupRandom = MakeSetup();
    gRandomSequence = tCRandomSequence(static_cast<uint8_t>(31), 1, 0);
    gRandom = &gRandomSequence;
    gLocalRandom = MakeLocal();
}
