#pragma once
// The security panel of control area 3 (panel 5): the ship's marines. In hit-and-run
// mode ("A3_SECURITY") it shows the target's schematic, whose system buttons queue raids
// with the security officer, and the officer's queue of up to eight raids
// ("A3_HitNRunQueue"); in capture mode ("A3_SECURITY_CAPTURE") the boarding parties
// ("A3_CapMarines") that may be sent. The mode outlives the panel. Missions of flag 0x10
// use "A3_MultiSECURITY" and never capture.
//
// Marines, raids and the pause go only to the ship driven here: marines by the
// transporter's own path, the queue and pause as the officer's state. Main thread only.
#include "battle/panels/Area3Panel.h"

#include <array>
#include <cstdint>
#include <string>

class tHitNRunBtn;
class tPushToggle;
class tTallyGroup;
class tVarButtonGroup;

class tSecurityPanel : public tArea3Panel {
public:
    static constexpr uint32_t kCapture = 0x10078;
    static constexpr uint32_t kHitAndRun = 0x10079;
    static constexpr uint32_t kSendAllMarines = 0x1007A;
    static constexpr uint32_t kSendOneMarine = 0x1007B;
    static constexpr uint32_t kPauseRaids = 0x1007C;
    static constexpr uint32_t kMultiMissionFlag = 0x10;
    static constexpr int32_t kMaxMarines = 25;
    static constexpr int32_t kMarineMission = 2;
    static constexpr int32_t kRaidButtons = 8;

    tSecurityPanel();
    ~tSecurityPanel() override;

    void Show() override;
    // Conceals the panel's scene and its mode's part.
    void Hide();
    void HandleEvent(const tGameEvent& event) override;
    void Update() override;

    // The mode every security panel opens in.
    static bool IsCaptureMode();
    static void SetCaptureMode(bool capture);

    int32_t GetTargetId() const { return fTargetId; }
    int32_t GetOccupiedRaidSlots() const { return fOccupied; }
    const std::string& GetHullScene() const { return fHullScene; }
    const std::string& GetSystemsScene() const { return fSystemsScene; }
    bool HasSchematic() const { return fSchematic != nullptr; }

private:
    static bool IsMultiMission();
    const char* PreloadedScene() const;
    void BuildSchematic();
    void HideSchematic();
    void SendMarines(int32_t parties);
    void SetMarineTally();

    std::string fHullScene;
    std::string fSystemsScene;
    tVarButtonGroup* fSchematic = nullptr;
    tTallyGroup* fMarines = nullptr;
    tVarButtonGroup* fRaidQueue = nullptr;
    int32_t fTargetId = -1;
    int32_t fOccupied = 0;
    std::array<tHitNRunBtn*, kRaidButtons> fRaidButtons{};
    tPushToggle* fPauseToggle = nullptr;
    tPanelThrottle fThrottle;
};
