#pragma once
// The Vortane: a seeking bolt whose hit two dice decide at launch against a hit number
// that falls with range; a miss still launches, its damage sent negative. A close
// overloaded hit also hurts the firing ship.
#include "weapons/BaseWeapon.h"

#include <cstdint>

class tVortane : public tBaseWeapon {
public:
    static constexpr uint8_t kStandard = 0;
    static constexpr uint8_t kOverload = 1;
    static constexpr int32_t kShipType = 16;
    static constexpr int32_t kFighterType = 17;
    static constexpr int32_t kBrackets = 7;
    // The fire flag every bolt carries.
    static constexpr uint8_t kBoltFlag = 2;

    tVortane(tShipSystems* owner, const tSpecRecord& record);
    ~tVortane() override = default;

    void SetMode(uint8_t mode) override;
    void SetOverload(bool on) override { SetMode(on ? kOverload : kStandard); }
    float GetExpectedDamage(uint8_t bracket, int32_t unused, int32_t dieShift) override;
    float GetMinDamage(uint8_t bracket) override;
    float GetMaxDamage(uint8_t bracket) override;
    void SetReadyCount(int32_t count) override;
    int32_t CheckRange() override;
    bool IsReady() const override;
    int32_t Fire(bool all) override;
    // The fire flag as it is set, also while the set shoots to disable.
    uint8_t GetByteFlag() const override;
    float GetHoldEnergy(int8_t element, uint8_t mode) override;
    float GetArmEnergy(int8_t element, uint8_t mode) override;
    void BuildRangeTable() override;

    // One bolt at the target; angle is its off-centre angle in degrees.
    void FireBolt(float angle);
    // The two dice and the damage: negative for a miss.
    int32_t RollHit();
    // The damage for a roll at a distance: positive when the roll is at most the
    // bracket's hit number, else negative; 0 beyond the last bracket.
    int32_t LookUpDamage(int32_t roll, float range) const;

private:
    // The damage of a hit into that bracket for the type and mode, 0 for none.
    int32_t HitDamage(int32_t bracket) const;
};

// The damage of a hit at a distance: the fighter row, else the standard row or, with
// overload, the overload row; 0 beyond the last bracket.
int32_t DamageAtRange(float range, bool overload, bool fighter);
// The damage is the overload damage of the bracket holding the distance; false beyond
// the last bracket.
bool IsOverloadDamage(float range, int32_t damage);
