#pragma once
// The anti-drone rack: point defence that nobody aims. While its ship is at alert it
// scans the ship's threat list for drones and small craft between 10.0 and 40.0 away,
// picks the one its hit table favours and shoots at it, one shot each shot interval
// from 6- or 12-shot magazines. A shot is a seeker made at the target's position that
// carries the damage already rolled (0 for a miss).
#include "network/msg/NetMsgId.h"
#include "weapons/DefenceRack.h"

#include <array>
#include <cstdint>

class tAntiDroneRack : public tDefenceRack {
public:
    static constexpr int32_t kSixShotType = 43;
    static constexpr int32_t kTwelveShotType = 44;
    static constexpr int32_t kBrackets = 4;
    static constexpr std::array<float, kBrackets> kBracketBounds = {10.0f, 20.0f, 30.0f, 40.0f};
    // Die faces that hit, and the damage per hit, by bracket.
    static constexpr std::array<int32_t, kBrackets> kHitFaces = {0, 2, 3, 4};
    static constexpr std::array<int32_t, kBrackets> kHitDamage = {0, 6, 6, 6};
    // A candidate this near asks for a scan at the next step.
    static constexpr float kNearDistance = 80.0f;

    tAntiDroneRack(tShipSystems* owner, const tSpecRecord& record);
    ~tAntiDroneRack() override = default;

    // The magazine, then the scan and at most one shot.
    void Update(float step) override;
    // For a drone (types 25 to 34 but 28) or a small craft as the entity a: the bracket's
    // hit chance times its damage; 0.0 for any other entity.
    float GetExpectedDamage(uint8_t bracket, int32_t a, int32_t dieShift) override;
    float GetMaxDamage(uint8_t bracket) override;
    void BuildRangeTable() override;

    // The shot at the target: the id-11 seeker at its position; a hit that destroys it
    // drops it from the team's threats.
    void FireInterceptor(int32_t targetID, bool missed);

    // The bracket of a distance by the four bounds; kBrackets beyond them.
    static int32_t BracketOf(float distance);

private:
    void Scan();
};
