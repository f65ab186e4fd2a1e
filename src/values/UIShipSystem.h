#pragma once
// What the battle panels' system buttons observe of one ship system: its kind, health,
// maximum health and whether it is a weapon. The ship's side keeps the readings fresh
// (each frame, or by hand in tests); a change of any reading notifies code 3.
// Main thread only.
#include <cstdint>

#include "values/Value.h"

struct tShipSystemReadings {
    int32_t fType = -1;
    int32_t fHealth = 0;
    int32_t fMaxHealth = 0;
    bool fWeapon = false;

    bool operator==(const tShipSystemReadings&) const = default;
};

class tUIShipSystem : public tValueBase {
public:
    ~tUIShipSystem() override = default;

    const tShipSystemReadings& mGetReadings() const { return fReadings; }
    // Stores the readings and notifies code 3 when any of them changed.
    void mSetReadings(const tShipSystemReadings& readings)
    {
        if (readings == fReadings)
            return;
        fReadings = readings;
        mNotify(kChanged);
    }
    // Health over maximum health; 0 without a maximum.
    float mHealthRatio() const
    {
        return fReadings.fMaxHealth > 0
                   ? static_cast<float>(fReadings.fHealth) / static_cast<float>(fReadings.fMaxHealth)
                   : 0.0f;
    }

private:
    tShipSystemReadings fReadings;
};
