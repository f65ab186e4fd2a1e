#pragma once
// tAIDroneOfficer: runs the ship's drone racks (kinds 25 to 34). A launch is rated by
// whether a drone of the rack's reach catches the target by the moment; no more racks
// fire than the ship can still control, and an unforced launch never crosses another
// ship on the line of fire. Drones bid for no energy.
//
// A launch is the rack's own Fire on the driving machine (the seeker's creation message).
#include "ai/officers/WeaponOfficer.h"

#include <array>
#include <cstdint>

namespace nAI {

class tMomentCatches;

class tAIDroneOfficer : public tAIWeaponOfficer {
public:
    static constexpr float kLaunchRange = 160.0f;
    static constexpr float kRulesLaunchRange = 80.0f;
    // A drone that needs half its flight or more to catch the target is not rated.
    static constexpr float kLateCatch = 0.5f;
    // The line of fire keeps this many tens of world units clear.
    static constexpr float kClearance = 0.75f;

    tAIDroneOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID);

    // A ship that shoots to disable, or a target held in a tractor link, launches from
    // the bay only beyond kBusyLaunchBase x (1 + a fresh fraction).
    static constexpr float kBusyLaunchBase = 80.0f;
    // The bay launches within (the longest drone reach - the target's thrust, scaled by
    // its bearing) x kLaunchWindowScale.
    static constexpr float kLaunchWindowScale = 25.0f;
    // A scatter pack needs the target beyond kScatterPackDistance x a fresh fraction and
    // a launch allowance of kPackAllowance + (a whole number below kPackAllowanceDraw).
    static constexpr float kScatterPackDistance = 70.0f;
    static constexpr int32_t kPackAllowance = 3;
    static constexpr int32_t kPackAllowanceDraw = 4;

    // The bay's launches: a scatter pack at a target no drone officer has sent one at
    // (which marks it), else a suicide shuttle, each only when a seeker of the launch
    // range catches the target. Nothing while holding on shields down.
    void Act(const tAIPlan& plan, int32_t targetId) override;
    int32_t Fire(const tAIPlan& plan, bool force, int32_t most) override;
    float Evaluate(const tAIPlan& plan, int32_t targetId, const tMomentSamples& samples, bool force) override;
    void RequestPower(const tAIPlan& plan, int32_t targetId) override;
    bool IsSeekingWeaponOfficer() const override { return true; }
    void DamagesAt(int32_t first, int32_t end, const tFiringSolution& solution, const tMomentSample& sample,
                   float* each) override;

    float DroneRange(int32_t weapon) const { return fRanges[static_cast<std::size_t>(weapon)]; }
    float LaunchRange() const { return fLaunchRange; }
    // How many more seekers the ship may launch: the fleet's free capacity, else its
    // sensors' limit less the seekers they guide (0 without sensors).
    int32_t LaunchAllowance() const;
    // Whether a ship other than the own and the target lies within the clearance of the
    // line from the ship to the target.
    bool LineBlocked() const;

private:
    // A drone's damage from the weapon at the sample, when one of its range catches the target.
    float mDamageOf(int32_t weapon, const tFiringSolution& solution, const tMomentSample& sample,
                    tMomentCatches& catches);
    // Whether a seeker of the launch range launched now catches the target.
    bool Catches(int32_t targetId) const;

    std::array<float, kMaxWeapons> fRanges{};
    float fLaunchRange = kLaunchRange;
};

}  // namespace nAI
