#pragma once
// What the battle panels' system buttons observe of one ship system: its kind, health,
// maximum health and whether it is a weapon. The ship's side keeps the readings fresh
// (each frame, or by hand in tests); a change of any reading notifies code 3.
// Main thread only.
#include "values/Value.h"

#include <cstdint>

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

// What the shuttle buttons observe of the shuttle bay and ask of it: the selected slot,
// the bay's mode and each slot's value. The ship's side keeps the readings fresh and
// carries out the selection where the ship is driven.
struct tShuttleBayReadings {
    static constexpr int32_t kSlots = 8;
    int32_t fSelectedSlot = 0;
    int32_t fMode = 0;
    int32_t fSlotValues[kSlots] = {};

    bool operator==(const tShuttleBayReadings&) const = default;
};

class tUIShuttleBay : public tValueBase {
public:
    ~tUIShuttleBay() override = default;

    const tShuttleBayReadings& mGetReadings() const { return fReadings; }
    void mSetReadings(const tShuttleBayReadings& readings)
    {
        if (readings == fReadings)
            return;
        fReadings = readings;
        mNotify(kChanged);
    }
    // The value of the slot; 0 outside the slots.
    int32_t mSlotValue(int32_t slot) const
    {
        return slot >= 0 && slot < tShuttleBayReadings::kSlots ? fReadings.fSlotValues[slot] : 0;
    }
    virtual void mSelectSlot(int32_t slot) = 0;

private:
    tShuttleBayReadings fReadings;
};

// What the transporter buttons observe of the transporter and ask of it: its mode.
class tUITransporter : public tValueBase {
public:
    ~tUITransporter() override = default;

    int32_t mGetMode() const { return fMode; }
    void mSetReadMode(int32_t mode)
    {
        if (mode == fMode)
            return;
        fMode = mode;
        mNotify(kChanged);
    }
    virtual void mSetMode(int32_t mode) = 0;

private:
    int32_t fMode = 0;
};
