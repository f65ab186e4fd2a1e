#pragma once
// The helm panel of control area 3 (panel 1, scene "A3_HELM"): the ship's helm order on
// the radio "HelmGroup", the helm officer's erratic-manoeuvres toggle, name and
// high-energy-turn chance, and the speed bar "DesireSpeed" on the player shadow's
// desired speed: a drag orders the new speed (message 1 every machine runs) and writes
// nothing here. The default panel of the battle interface. The last helm order shown is
// shared by every helm panel of the process, so a new panel's first refresh leaves an
// unchanged radio alone (its constructor always writes it).
#include "battle/panels/Area3Panel.h"

#include <cstdint>
#include <string>

class tHelmOfficerSystem;

class tHelmPanel : public tArea3Panel {
public:
    static constexpr int32_t kErraticControl = 0x10040;

    tHelmPanel();
    void Update() override;

    // The chance as the panel shows it, in per cent with one decimal ("%3.1f").
    static std::string HetPercentText(float chance);
    // The helm order last shown on the radio (1 at first).
    static int32_t& LastHelmGroup();

private:
    void ShowOfficer(const tHelmOfficerSystem& helm);
    // Attaches the speed bar to the player shadow's desired speed once the shadow has it.
    static void ConnectSpeedBar();

    tPanelThrottle fThrottle;
    std::string fHetPercent;
};
