/*
 * Puts the generator back to its seed, clearing the state before the sequence is rebuilt on it.
 */
#include "ai/manager/AILocalRandom.h"

namespace nAI {

void tAILocalRandom::Reset()
{
    fState = tCrtState{};
    fSequence = tCRandomSequence(kBits, kSeed, 0, &fState);
}

}  // namespace nAI
