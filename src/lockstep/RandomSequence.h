#pragma once
// Sequences of 32-bit values with a seed, a draw count and an optional history of the
// most recent draws. tCRandomSequence is the pseudo-random kind: mode 0 takes the C
// runtime generator's arithmetic (values below 32768), mode 1 runs a linear
// congruential generator of 8 to 31 bits (multiplier 201, increment 2^(bits-1) + 1).
//
// Mode 0 and mSetSeed never touch the calling thread's C runtime generator
// (nPlatform::CrtRand, drawn by UI code on one machine only): each sequence is bound to
// a C-runtime-style state of its own kind. The lockstep sequences (gRandomSequence and
// the entity code's mode-0 instance) share LockstepCrtState(), so seeding any of them
// reaches all of them on every peer; nothing else seeds or draws that state.
//
// A state may name a second state that every seeding through it also seeds: the
// lockstep state names SetupCrtState(), on which the set-up sequence SetupRandom()
// runs (mode 0). Code that every machine runs from a message carrying no seed (entity
// construction) draws the set-up sequence only, so a machine whose own decisions drew
// the lockstep sequences more often still builds the same entities. Draws that only
// one machine makes (rate variation, voice choice, effects, UI text) come from
// LocalRandom(), a separate mode-1 instance with a state of its own.
//
// Not synchronised: main thread only.
#include <cstdint>
#include <vector>

// The state a C-runtime-style generator runs on; 1 at start, as the C runtime's.
struct tCrtState {
    uint32_t fValue = 1;
    // Seeded alongside this state by tCRandomSequence::mSetSeed; not owned.
    tCrtState* fAlsoSeeded = nullptr;
};

class tSequencePart {
public:
    tSequencePart(uint32_t seed, uint32_t historySize);
    virtual ~tSequencePart() = default;
    tSequencePart(const tSequencePart&) = default;
    tSequencePart& operator=(const tSequencePart&) = default;

    // Produces the next value and makes it current.
    virtual uint32_t mGenerate() = 0;
    virtual uint32_t mSetSeed(uint32_t seed);
    virtual uint32_t mGetSeed() { return fSeed; }
    // The value of draw n (counted from 1): from the history when it still holds it,
    // else n values made afresh, neither counted nor recorded (a generator goes on from
    // its current state); 0 without history, for 0 or beyond the draws made.
    virtual uint32_t mGetDraw(uint32_t n);
    // Produces, counts and records the next value.
    virtual uint32_t mDraw();
    // Produces the next value without counting or recording it.
    virtual uint32_t mNextValue() { return mGenerate(); }

    // The next value scaled into 0 .. m - 1, and into [0, 1).
    int32_t mRandomBelow(int32_t m);
    double mRandomFraction();
    float mRandomFractionFloat();

    uint32_t fDrawCount = 0;
    uint32_t fHistorySize = 0;
    std::vector<uint32_t> fHistory;  // newest first; empty without history
    uint32_t fSeed = 0;
    uint32_t fCurrent = 0;

protected:
    // Exclusive upper bound of the values, for the scaling helpers.
    virtual uint32_t mRange() const = 0;
};

class tCRandomSequence : public tSequencePart {
public:
    enum class eMode : int32_t { kCrt = 0, kLinear = 1 };

    // Mode 0.
    tCRandomSequence(uint32_t seed, uint32_t historySize, tCrtState* crt = nullptr);
    // Mode 1 of that width; a width outside 8 to 31 gives 31.
    tCRandomSequence(uint8_t bits, uint32_t seed, uint32_t historySize, tCrtState* crt = nullptr);
    // Mode 0 as the first form, mode 1 with width 31; any other mode repeats the seed.
    tCRandomSequence(eMode mode, uint32_t seed, uint32_t historySize, tCrtState* crt = nullptr);
    // Mode 0 as the first form, mode 1 with the width checked as in the second.
    tCRandomSequence(uint32_t seed, uint32_t historySize, eMode mode, uint8_t bits, tCrtState* crt = nullptr);

    uint32_t mGenerate() override;
    // Sets the seed, seeds the bound C-runtime-style state (and the state it names to be
    // seeded alongside) and restarts the generator; fCurrent keeps its value until the
    // next one is produced.
    uint32_t mSetSeed(uint32_t seed) override;

    // The state this sequence seeds and (in mode 0) draws.
    tCrtState* mGetCrtState() const { return fCrt; }

    eMode fMode = eMode::kCrt;
    uint8_t fBits = 0;
    uint32_t fRange = 0;
    uint32_t fState = 0;
    uint32_t fMask = 0;
    uint32_t fMultiplier = 201;
    uint32_t fIncrement = 0;

protected:
    uint32_t mRange() const override { return fRange; }

private:
    void mSetLinear(uint8_t bits);
    void mSetMode(eMode mode, uint8_t bits);

    tCrtState* fCrt;
};

// The lockstep sequences' shared state.
tCrtState& LockstepCrtState();

// The engine's global sequence: 31 bits, seed 1, no history, on the lockstep state.
extern tCRandomSequence gRandomSequence;
// The game's shared generator; points at gRandomSequence.
extern tSequencePart* gRandom;

// The machine-local generator: mode 1, width 31, seed 1, on a state of its own.
tCRandomSequence& LocalRandom();

// The set-up sequence's state, seeded with the lockstep state.
tCrtState& SetupCrtState();
// The set-up sequence: mode 0, seed 1, no history, on SetupCrtState().
tCRandomSequence& SetupRandom();

// Back to the state after static construction: the lockstep and set-up states,
// gRandomSequence, gRandom, the set-up sequence and the machine-local generator (for
// tests).
void ResetRandomSequences();
