#pragma once
// The weapon status value: one record per weapon of the player's ship, filled by the
// battle panels' weapon shadows and read by the weapon buttons.
#include <cstdint>

#include "values/Value.h"

struct tWeaponStat {
    static constexpr int32_t kBarrels = 5;
    static constexpr int32_t kGroups = 10;

    int32_t fWeaponType = -1;
    int32_t fState = 13;
    uint8_t fSelected = 0;
    uint8_t fHighlight = 0;
    int32_t fDisplayMode = 0;
    float fBarrelCharge[kBarrels] = {};
    float fFullCharge = 1.0f;
    int32_t fBarrelCount = 1;
    float fChargeFraction = 1.0f;
    int32_t fA3ArcCode = 0;
    int32_t fFiringArc = 0;
    int32_t fGroups[kGroups] = {};

    bool operator==(const tWeaponStat&) const = default;
};

class tValueWeaponStat : public tValue<tWeaponStat> {
public:
    tValueWeaponStat() = default;
    ~tValueWeaponStat() override;

    // Copies the whole record and notifies, equal or not.
    virtual void mSet(tWeaponStat record);
};
