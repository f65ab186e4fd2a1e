#pragma once
// The plasma D-rack: point defence that fires small plasma torpedoes (weapon type 5,
// 10 points each) by itself at drones, small craft and PFs closer than 70.0 inside its
// firing arcs, from 4-torpedo magazines refilled after 1.33 turns. It holds fire while
// the helm makes erratic maneuvers, and never sends a torpedo after a target that one
// already chases or that a D-rack of this machine took at the same game time.
#include "weapons/DefenceRack.h"

#include <cstdint>

class tPlasmaDRackTube : public tDefenceRack {
public:
    static constexpr int32_t kWeaponType = 5;
    static constexpr int32_t kCapacity = 4;
    static constexpr float kRefillTime = 1.33f;
    static constexpr int16_t kTorpedoDamage = 10;
    // Targets are engaged below this distance, which is also the one bracket published.
    static constexpr float kReach = 70.0f;
    // A candidate this near asks for a scan at the next step.
    static constexpr float kNearDistance = 160.0f;

    tPlasmaDRackTube(tShipSystems* owner, const tSpecRecord& record);
    ~tPlasmaDRackTube() override = default;

    // The magazine, then the scan and at most one launch.
    void Update(float step) override;
    // 8.0 below bracket 70 for a drone (types 25 to 34 but 28) or a small craft as the
    // entity a; 0.0 otherwise.
    float GetExpectedDamage(uint8_t bracket, int32_t a, int32_t dieShift) override;
    float GetMaxDamage(uint8_t bracket) override;
    // One bracket, kReach.
    void BuildRangeTable() override;

    // The launch at the target: an id-10 torpedo, and the target taken for this game time.
    void FireTorpedo(int32_t targetID);

    float GetTimeSinceShot() const { return fTimeSinceShot; }

private:
    void Scan();
    // A drone, a small craft or a PF whose cloak is off.
    bool IsCandidate(int32_t id) const;

    float fTimeSinceShot = kShotInterval;
};
