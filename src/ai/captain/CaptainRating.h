#pragma once
// The arithmetic of a captain's full rating of its four manoeuvre options: the score of
// one option from its helm, offensive and defensive parts, and whether a score takes the
// option over the best so far.
#include <cstdint>

namespace nAI::nRating {

struct tContext {
    // The predicted range to the target and the reach of the close-range rating.
    float fDistance = 0.0f;
    float fReach = 80.0f;
    // The ship's own facing toward the threat (0 front .. 3 rear) and the engage flag.
    int32_t fFacing = 0;
    bool fEngage = false;
    bool fStronger = false;
    bool fWeaker = false;
    // Ready weapons over usable ones, and the weapons ready within 0.3.
    float fReadyShare = 0.0f;
    int32_t fReady30 = 0;
    float fT1 = 0.0f, fT2 = 0.0f, fT3 = 0.0f;
};

// The score S of an option with helm part h, offensive part o and defensive part d (each
// already weighted).
float Score(const tContext& context, float h, float o, float d);

// Whether a score s of option takes it over best (of option bestOption): higher, or equal
// and the last chosen option; equal otherwise, the coin (a draw above 0.5) decides,
// unless the best so far is the last chosen one. coin is asked only then.
template <class tCoin>
bool Takes(float s, float best, int32_t option, int32_t bestOption, int32_t lastChosen, tCoin&& coin)
{
    if (s > best)
        return true;
    if (s != best)
        return false;
    if (option == lastChosen)
        return true;
    return bestOption != lastChosen && coin() > 0.5f;
}

}  // namespace nAI::nRating
