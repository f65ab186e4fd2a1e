#pragma once
// The weapon status value: one record per weapon of the player's ship, filled by the
// battle panels' weapon shadows and read by the weapon buttons. Each field has a setter
// of its own that tells the observers only of a change (floats by the float rule); a
// group or charge index outside the record changes nothing.
#include "ui/ShadowFields.h"
#include "values/Value.h"

#include <cstdint>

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

    // The record without a copy.
    const tWeaponStat& Record() const { return fValue; }

    // Inline: the shadows set every field of 25 records at each update.
    void SetWeaponType(int32_t type) { SetFieldAndNotify(*this, fValue.fWeaponType, type); }
    void SetState(int32_t state) { SetFieldAndNotify(*this, fValue.fState, state); }
    void SetSelected(uint8_t selected) { SetFieldAndNotify(*this, fValue.fSelected, selected); }
    // Whether the weapon bears on its target.
    void SetHighlight(uint8_t bears) { SetFieldAndNotify(*this, fValue.fHighlight, bears); }
    // The weapon's health code.
    void SetDisplayMode(int32_t code) { SetFieldAndNotify(*this, fValue.fDisplayMode, code); }
    void SetBarrelCharge(int32_t barrel, float charge)
    {
        if (barrel >= 0 && barrel < tWeaponStat::kBarrels)
            SetFieldAndNotify(*this, fValue.fBarrelCharge[barrel], charge);
    }
    void SetFullCharge(float charge) { SetFieldAndNotify(*this, fValue.fFullCharge, charge); }
    void SetBarrelCount(int32_t count) { SetFieldAndNotify(*this, fValue.fBarrelCount, count); }
    void SetChargeFraction(float fraction) { SetFieldAndNotify(*this, fValue.fChargeFraction, fraction); }
    // The beam mode flag.
    void SetA3ArcCode(int32_t flag) { SetFieldAndNotify(*this, fValue.fA3ArcCode, flag); }
    // The arc code, 0 while the arcs are hidden.
    void SetFiringArc(int32_t code) { SetFieldAndNotify(*this, fValue.fFiringArc, code); }
    void SetGroup(int32_t group, int32_t member)
    {
        if (group >= 0 && group < tWeaponStat::kGroups)
            SetFieldAndNotify(*this, fValue.fGroups[group], member);
    }
};
