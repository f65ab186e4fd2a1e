#pragma once
// The battle panels' views of the shuttle bay and the transporters, read at each refresh
// (each frame, where the panels' shadows are refreshed; a changed reading notifies code 3).
// What the buttons ask of them (the bay's selected slot, the transporters' mode) changes
// the system only on the machine that drives the ship, as the officers' settings do, and
// reaches the others through the ship's state broadcasts. The system must outlive its
// adapter. Main thread only.
#include "values/UIShipSystem.h"

class tShuttleBaySystem;
class tTransporterSystem;

// Selected slot: the bay's launch kind; mode: its standing craft order; slot values: the
// last order each fighter slot's squadron was given (-1 none).
class tUIShuttleBayAdapter : public tUIShuttleBay {
public:
    // Reads the bay at once (no one is told yet).
    explicit tUIShuttleBayAdapter(tShuttleBaySystem& bay);

    void mRefresh();
    void mSelectSlot(int32_t slot) override;

private:
    tShuttleBaySystem& fBay;
};

// Mode: the transporters' mission.
class tUITransporterAdapter : public tUITransporter {
public:
    explicit tUITransporterAdapter(tTransporterSystem& transporters);

    void mRefresh();
    void mSetMode(int32_t mode) override;

private:
    tTransporterSystem& fTransporters;
};
