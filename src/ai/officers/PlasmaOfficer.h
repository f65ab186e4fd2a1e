#pragma once
// tAIPlasmaOfficer: runs the ship's plasma launchers (kinds 0 to 5). A torpedo is rated
// by whether one launched now catches the target by the moment and how much of its
// warhead is left then; each launcher keeps one fixed option (kinds 3 and 5 share one),
// its charge units are paid unit by unit (a launcher not fully paid loses what it got),
// and no small craft is fired at, even when forced. After a volley that fired nothing
// it may bluff with a pseudo torpedo.
//
// Its chances (the torpedo's speed, the warhead floor) come from the AI manager's
// machine-local generator; a shot is the launcher's own Fire on the driving machine.
#include "ai/officers/WeaponOfficer.h"

#include <array>
#include <cstdint>

namespace nAI {

class tMomentCatches;

class tAIPlasmaOfficer : public tAIWeaponOfficer {
public:
    static constexpr float kTorpedoSpeed = 32.0f;
    static constexpr int32_t kSpeedSpread = 5;
    static constexpr int32_t kFloorSpread = 5;
    static constexpr float kFloorDivisor = 8.0f;
    // After a volley that fired nothing: the chance of a pseudo torpedo (higher with
    // nothing ready), sent only within kBluffRangeBase + kBluffRangeSpread x a fraction.
    static constexpr double kBluffChanceIdle = 0.33;
    static constexpr double kBluffChance = 0.25;
    static constexpr float kBluffRangeBase = 30.0f;
    static constexpr float kBluffRangeSpread = 80.0f;

    tAIPlasmaOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID);

    // The option of a plasma kind: 0, 1, 2, 3 (kinds 3 and 5) or 4.
    static int32_t OptionOfKind(int32_t kind);

    // Only while the ship does not shoot to disable and is at neither end of a tractor
    // link; otherwise the granted energy stays for a later Act.
    void Act(const tAIPlan& plan, int32_t targetId) override;
    int32_t Fire(const tAIPlan& plan, bool force, int32_t most) override;
    // With the hold on shields down and not forced: nothing planned, 0.0.
    float Evaluate(const tAIPlan& plan, int32_t targetId, const tMomentSamples& samples, bool force) override;
    void ChooseOptions(const tAIPlan& plan, int32_t targetId) override;
    bool IsSeekingWeaponOfficer() const override { return true; }
    void DamagesAt(int32_t first, int32_t end, const tFiringSolution& solution, const tMomentSample& sample,
                   float* each) override;
    float ApplyEnergy(const tAIPlan& plan, int32_t targetId, float energy) override;

    float WarheadStrength(int32_t weapon) const { return fWarheads[static_cast<std::size_t>(weapon)]; }

private:
    // A torpedo's damage from the weapon at the sample (two draws of the manager's sequence).
    float mDamageOf(int32_t weapon, const tFiringSolution& solution, const tMomentSample& sample,
                    tMomentCatches& catches);
    // The bluff's conditions: a cloak that is not down, a fleet that lets the ship fire,
    // and the target near enough.
    bool MayBluff(const tAIPlan& plan);
    // The first launcher that sends a pseudo torpedo (its special launch) ends the try.
    void FirePseudoTorpedo();

    std::array<float, kMaxWeapons> fWarheads{};
};

}  // namespace nAI
