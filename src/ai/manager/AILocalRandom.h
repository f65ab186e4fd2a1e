#pragma once
// tAILocalRandom: the AI manager's own machine-local generator. Every chance decision of
// the AI draws here and nowhere else: never the shared sequence, the entity code's or
// the set-up sequence, so an AI decision leaves its machine only as a message. It is the
// linear kind of 31 bits on a state of its own, seed 1 at construction and at Reset,
// so two managers in one process (two simulated peers) share no draws.
#include "lockstep/RandomSequence.h"

#include <cstdint>

namespace nAI {

class tAILocalRandom {
public:
    tAILocalRandom() = default;
    tAILocalRandom(const tAILocalRandom&) = delete;
    tAILocalRandom& operator=(const tAILocalRandom&) = delete;

    // Back to seed 1 and no draws.
    void Reset();
    // A float in [0, 1).
    float NextFraction() { return fSequence.mRandomFractionFloat(); }
    // A double in [0, 1).
    double NextFractionDouble() { return fSequence.mRandomFraction(); }
    // A whole number in [0, n); 0 for n below 1.
    int32_t NextBelow(int32_t n) { return n < 1 ? 0 : fSequence.mRandomBelow(n); }
    // The generator itself, for code that draws through a sequence.
    tSequencePart& Sequence() { return fSequence; }

private:
    static constexpr uint8_t kBits = 31;
    static constexpr uint32_t kSeed = 1;

    tCrtState fState;
    tCRandomSequence fSequence{kBits, kSeed, 0, &fState};
};

}  // namespace nAI
