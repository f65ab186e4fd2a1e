#pragma once
// A captain's personality, drawn once at construction (five whole numbers below 100
// mapped onto ladders), and the weights and preferred range it gives the captain's
// officers after every command start.
#include "entity/specs/ShipEnums.h"

#include <cstdint>
#include <functional>

namespace nAI {

struct tCaptainPersonality {
    int8_t fAggression = 0;    // -1, 0 or 1
    int8_t fDefenceBonus = 0;  // 0..5
    int8_t fHelmBias = 0;      // -5..5
    int8_t fDefenceMalus = 0;  // 0..5
    int8_t fOffenceBias = 0;   // -5..5
};

struct tCaptainWeights {
    float fHelm = 0.5f;
    float fOffensive = 1.0f;
    float fDefensive = 1.0f;
    float fPreferredRange = 0.0f;
};

namespace nTemper {

// The ladders of a draw n in [0, 100).
int8_t AggressionOf(int32_t n);
int8_t BiasOf(int32_t n);
int8_t BonusOf(int32_t n);

// The personality of five draws, in the order aggression, offence bias, defence bonus,
// helm bias, defence malus; below(100) answers each.
tCaptainPersonality DrawPersonality(const std::function<int32_t(int32_t)>& below);

// The race a missing ship or command target counts as.
inline constexpr int32_t kNoRace = kRaceNone;

// The weights for a fraction r in [0, 1), the own race, the command target's race and
// the current command code; below(n) answers the whole numbers the range caps draw.
tCaptainWeights AggressiveState(const tCaptainPersonality& personality, int32_t ownRace, int32_t targetRace,
                                int32_t code, float r, const std::function<int32_t(int32_t)>& below);

}  // namespace nTemper

}  // namespace nAI
