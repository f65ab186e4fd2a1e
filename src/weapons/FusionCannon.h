#pragma once
// The fusion cannon: a short-range direct-fire shot whose damage one die decides at
// firing and which falls steeply with range, in three modes (standard, overload and a
// maximum mode whose every shot costs the cannon a box and its ship a point). It
// charges in its own step, in which an underfed element decays and a fired element
// takes no charge for its refire time.
#include "weapons/BaseWeapon.h"

#include <array>
#include <cstdint>

class tFusionCannon : public tBaseWeapon {
public:
    static constexpr uint8_t kStandard = 0;
    static constexpr uint8_t kOverload = 1;
    static constexpr uint8_t kMaximum = 7;
    static constexpr int32_t kShipType = 14;
    static constexpr int32_t kFighterType = 15;
    static constexpr int32_t kBrackets = 6;
    static constexpr int32_t kFighterBrackets = 3;
    // A fired element's refire time, and how fast the charge step runs it down a turn.
    static constexpr float kRefireTime = 100.0f;
    static constexpr float kRefirePerTurn = 100.0f;

    tFusionCannon(tShipSystems* owner, const tSpecRecord& record);
    ~tFusionCannon() override = default;

    void SetMode(uint8_t mode) override;
    void SetOverload(bool on) override { SetMode(on ? kOverload : kStandard); }
    // ChargeElements, then the refire timers run (on line or not).
    float TakeEnergy(float energy, float step) override;
    float GetExpectedDamage(uint8_t bracket, int32_t unused, int32_t dieShift) override;
    float GetMinDamage(uint8_t bracket) override;
    float GetMaxDamage(uint8_t bracket) override;
    void SetReadyCount(int32_t count) override;
    int32_t CheckRange() override;
    // Any element full, one working, on line.
    bool IsReady() const override;
    float GetTimeToCharge(uint8_t element) const override;
    int32_t Fire(bool all) override;
    float GetHoldEnergy(int8_t element, uint8_t mode) override;
    float GetArmEnergy(int8_t element, uint8_t mode) override;
    void BuildRangeTable() override;

    // One shot at the target; angle is its off-centre angle in degrees.
    void FireShot(float angle);
    int32_t RollDamage();
    // A die above 6 moves the look-up one bracket farther for each step above.
    int32_t LookUpDamage(int32_t die, float range) const;
    // The cannon's charge step; answers the energy left.
    float ChargeElements(float energy, float step);

    float GetRefireTimer(int32_t element) const;

private:
    // The entry at die row 1 to 6 and column of the table the type and mode use, 0
    // where there is none.
    int32_t Entry(int32_t die, int32_t column) const;

    std::array<float, kMaxElements> fRefireTimers{};
};

// Keeps the family's creators in a program that calls it: answers how many of them
// the creator list holds.
int32_t FusionCreatorAnchor();
