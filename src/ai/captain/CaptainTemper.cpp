/*
 * Turns random draws into a captain's temperament, and that temperament into the figures its
 * officers work with. DrawPersonality maps five draws through threshold ladders to small whole
 * steps; AggressiveState starts each weight from a race group and the fraction r, shifts it by
 * those steps and clamps it, then sets a range by race that the command code may change. Nothing
 * is stored here, and all randomness comes in through the arguments.
 */
#include "ai/captain/CaptainTemper.h"

#include <algorithm>
#include <array>

namespace nAI::nTemper {

namespace {

// The first ladder step whose bound lies above n.
template <std::size_t N>
int8_t Ladder(int32_t n, const std::array<int32_t, N>& bounds, int8_t first)
{
    // Goes up one for each bound n has reached, so the bounds must ascend. With bounds 10 and 30
    // from -1, n = 10 passes the first, stops at the second and gives 0.
    int8_t value = first;
    for (const int32_t bound : bounds) {
        if (n < bound)
            return value;
        ++value;
    }
    return value;
}

bool IsOneOf(int32_t value, std::initializer_list<int32_t> set)
{
    return std::find(set.begin(), set.end(), value) != set.end();
}

constexpr float kStep = 0.05f;

}  // namespace

int8_t AggressionOf(int32_t n)
{
    return Ladder(n, std::array<int32_t, 2>{10, 30}, -1);
}

int8_t BiasOf(int32_t n)
{
    return Ladder(n, std::array<int32_t, 10>{1, 3, 7, 15, 31, 50, 70, 86, 94, 98}, -5);
}

int8_t BonusOf(int32_t n)
{
    return Ladder(n, std::array<int32_t, 5>{10, 30, 50, 70, 90}, 0);
}

tCaptainPersonality DrawPersonality(const std::function<int32_t(int32_t)>& below)
{
    tCaptainPersonality personality;
    // The order of these calls decides which draw feeds which trait; moving a line would give
    // another captain for the same draws.
    personality.fAggression = AggressionOf(below(100));
    personality.fOffenceBias = BiasOf(below(100));
    personality.fDefenceBonus = BonusOf(below(100));
    personality.fHelmBias = BiasOf(below(100));
    personality.fDefenceMalus = BonusOf(below(100));
    return personality;
}

tCaptainWeights AggressiveState(const tCaptainPersonality& personality, int32_t ownRace, int32_t targetRace,
                                int32_t code, float r, const std::function<int32_t(int32_t)>& below)
{
    tCaptainWeights weights;
    // Over r from 0 towards 1 this climbs from 0.75 to 1, while the next one climbs from 0.5.
    const float steady = r / 4.0f + 0.75f;
    const float even = r / 2.0f + 0.5f;
    weights.fHelm = IsOneOf(ownRace, {3, 4}) ? steady : even;
    // A full bias of 5 steps moves the weight by 0.25, so 0.5 - 0.25 is lifted to the floor of
    // 0.3.
    weights.fHelm = std::clamp(weights.fHelm + personality.fHelmBias * kStep, 0.3f, 1.0f);

    weights.fDefensive = IsOneOf(targetRace, {0, 1, 4, 7}) ? steady : even;
    weights.fDefensive += personality.fDefenceBonus * kStep - personality.fDefenceMalus * kStep;
    weights.fDefensive = std::clamp(weights.fDefensive, 0.2f, 1.0f);

    if (IsOneOf(ownRace, {1, 2, 3, 7}))
        weights.fOffensive = steady;
    else if (IsOneOf(ownRace, {4, 6, 9}))
        weights.fOffensive = r / 2.0f + 0.25f;
    else
        weights.fOffensive = even;
    weights.fOffensive += personality.fOffenceBias * kStep;
    if (personality.fAggression == 1)
        weights.fOffensive += 0.2f;
    else if (personality.fAggression == -1)
        weights.fOffensive -= 0.2f;
    weights.fOffensive = std::clamp(weights.fOffensive, 0.2f, 1.0f);

    float range = 40.0f * r + 60.0f;
    if (ownRace == 0)
        range = 32.0f * r + 48.0f;
    else if (IsOneOf(ownRace, {1, 7, 8}))
        range = 16.0f * r + 24.0f;
    else if (IsOneOf(ownRace, {3, 4}))
        range = 12.0f * r + 18.0f;
    switch (code) {
    case 11:
        range = 0.0f;
        break;
    case 23:
        // Draws only when the cap applies, giving 46 to 60; a shorter range stays and uses up no
        // number.
        if (range > 60.0f)
            range = 60.0f - static_cast<float>(below(15));
        break;
    case 30:
        range /= 2.0f;
        break;
    case 31:
        range *= 2.0f;
        break;
    case 34:
        if (range > 25.0f)
            range = 25.0f - static_cast<float>(below(5));
        break;
    default:
        break;
    }
    weights.fPreferredRange = range;
    return weights;
}

}  // namespace nAI::nTemper
