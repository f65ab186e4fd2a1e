/*
 * Plays out simulated rounds in place on a shared unit table. Exchange works out the power of a
 * shot and passes it by reference to Deal, which drains the victim and leaves the undelivered rest
 * for the shooter to carry. CasualtyCheck then settles the round, and the attack strength it sets
 * is what the next Exchange fires with.
 */
#include "ai/designation/DesignationFight.h"

#include <algorithm>

namespace nAI::nDesignationFight {

namespace {

bool Ganged(const tUnits& units, const tAttackers& attackers, int32_t unit)
{
    const int32_t target = units[unit].fTarget;
    return target >= 0 && attackers[target] >= 2;
}

}  // namespace

float Deal(tUnits& units, const tAttackers& attackers, int32_t victim, float& d)
{
    tAIUnit& v = units[victim];
    if (Ganged(units, attackers, victim)) {
        // A buffer of 5 swallows a hit of 3 and keeps 2; a hit of 12 would empty it and go on with
        // 7.
        if (d <= v.fBuffer) {
            v.fBuffer -= d;
            d = 0.0f;
            return 0.0f;
        }
        d -= v.fBuffer;
        v.fBuffer = 0.0f;
    }
    const float applied = std::min(v.fStrengthLeft - v.fBrokenThreshold, d);
    const float left = v.fStrengthLeft;
    const float initial = v.fInitialStrength;
    // With 60 left of an initial 100 the bands hold 25, 25 and 10. If the threshold is 25, a hit
    // of 40 lands 35: 10 from the top and 25 from the middle, worth 42 times the ratio, and d ends
    // at 5.
    const float bottom = std::min(left, 0.25f * initial);
    const float middle = std::min(left - bottom, 0.25f * initial);
    const float top = std::min(left - bottom - middle, 0.5f * initial);
    float rest = applied;
    const float fromTop = std::min(rest, top);
    rest -= fromTop;
    const float fromMiddle = std::min(rest, middle);
    rest -= fromMiddle;
    const float fromBottom = std::min(rest, bottom);
    const float value = (fromTop * 0.2f + fromMiddle * 1.6f + fromBottom * 2.0f) * v.fValueRatio;
    v.fStrengthLeft -= applied;
    d -= applied;
    return value;
}

bool Exchange(tUnits& units, const tAttackers& attackers, bool carried)
{
    bool fired = false;
    const int32_t count = static_cast<int32_t>(units.size());
    for (int32_t i = 0; i < count; ++i) {
        tAIUnit& unit = units[i];
        const int32_t target = unit.fTarget;
        if (target < 0)
            continue;
        if (carried) {
            // fOut is not tested in this pass, so a unit already out still delivers what it
            // carried.
            if (unit.fCarriedDamage == 0.0f)
                continue;
            float d = unit.fCarriedDamage;
            unit.fDamageDealt += Deal(units, attackers, target, d);
            unit.fCarriedDamage = d;
            fired = true;
            continue;
        }
        if (unit.fOut != 0)
            continue;
        // Attack strength stays fixed until the next CasualtyCheck, so losses earlier in this pass
        // do not weaken the shot; the buffer, however, is read as it stands now.
        float d = kShotShare * (attackers[target] >= 2 ? unit.fAttackStrength + unit.fBuffer : unit.fAttackStrength);
        unit.fDamageDealt += Deal(units, attackers, target, d);
        unit.fCarriedDamage = d;
        fired = true;
        if (units[target].fBig) {
            float back = kReturnShare * unit.fAttackStrength;
            units[target].fDamageDealt += Deal(units, attackers, i, back);
        }
    }
    return fired;
}

bool CasualtyCheck(tUnits& units, std::vector<int32_t> (&survivors)[2])
{
    for (tAIUnit& unit : units) {
        unit.fAttackStrength = unit.fStrengthLeft;
        // A unit exactly at its threshold is broken. This loop must finish before the next one,
        // which reads the fOut of targets anywhere in the table.
        if (!(unit.fBrokenThreshold < unit.fStrengthLeft))
            unit.fOut = 2;
    }
    int32_t fighting[2] = {0, 0};
    const int32_t count = static_cast<int32_t>(units.size());
    for (int32_t i = 0; i < count; ++i) {
        const tAIUnit& unit = units[i];
        if (unit.fOut != 0 && unit.fCarriedDamage == 0.0f)
            continue;
        const int32_t side = unit.fSide == 1 ? 1 : 0;
        if (unit.fOut == 0)
            ++fighting[side];
        if (unit.fTarget >= 0 && units[unit.fTarget].fOut != 0)
            survivors[side].push_back(i);
    }
    return fighting[0] == 0 || fighting[1] == 0;
}

}  // namespace nAI::nDesignationFight
