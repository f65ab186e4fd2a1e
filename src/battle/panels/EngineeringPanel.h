#pragma once
// The engineering panel of control area 3 (panel 4, scene "A3_ENGINEER"): the player's
// ship as a schematic of system buttons in mode 1 (a press queues the system's repair),
// the engineering officer's repair queue as the six buttons "Repair1" to "Repair6" of
// "A3_RepairQueue", the engineering option and the emergency engine repair. Scenes and
// buttons are found by name at each step; the emergency repair acts on the ship driven
// here.
#include "battle/panels/Area3Panel.h"

#include <cstdint>
#include <string>

class tDamageControlSystem;
class tEngineeringOfficerSystem;

class tEngineeringPanel : public tArea3Panel {
public:
    static constexpr uint32_t kEngineOption = 0x10038;
    static constexpr uint32_t kEmergencyRepair = 0x10039;
    static constexpr int32_t kRepairVoice = 32;
    static constexpr int32_t kRepairSlots = 6;

    tEngineeringPanel();
    // Hides the schematic's and the queue's scenes.
    ~tEngineeringPanel() override;
    void Show() override;
    void HandleEvent(const tGameEvent& event) override;
    void Update() override;
    void Refresh() override;

    int32_t GetOccupiedSlots() const { return fOccupied; }
    // Whether the emergency repair may be pressed: damage control can start one and the
    // officer has one left.
    static bool EmergencyRepairAllowed(const tDamageControlSystem& damageControl,
                                       const tEngineeringOfficerSystem& officer);

private:
    void HideSchematic();

    std::string fHullScene;
    std::string fSystemsScene;
    bool fSchematic = false;
    int32_t fOccupied = 0;
    tPanelThrottle fThrottle;
};
