#pragma once
// The battle panels' view of one ship system: its kind, health, maximum health and
// whether it is a weapon, read from the system at each refresh (each frame, where the
// panels' shadows are refreshed). A refresh that finds a reading changed notifies code 3.
// The system must outlive the adapter. Main thread only.
#include "values/UIShipSystem.h"

class tIndividualShipSystem;

class tUIShipSystemAdapter : public tUIShipSystem {
public:
    // Reads the system at once (no one is told yet).
    explicit tUIShipSystemAdapter(const tIndividualShipSystem& system);

    void mRefresh();
    const tIndividualShipSystem& mGetSystem() const { return fSystem; }

private:
    const tIndividualShipSystem& fSystem;
};
