#pragma once
// The area-6 panels of two ship systems: the sensor panel (electronic warfare and the
// cloak controls) and the tractor panel (engage, hold or escape, power level, rotation).
// Their orders go to the ship driven here: the sensor group's desired ECM and ECCM, the
// tractor's own on and off line (which send its hold change), its mode and power; the
// rotation goes as a message every machine runs. Main thread only.
#include "battle/panels/Area6Panel.h"

#include <cstdint>

// A ship system on or off line by its own operations (a weapon's on line applies its
// firing mode again).
void SwitchSystemOn(tIndividualShipSystem& system);
void SwitchSystemOff(tIndividualShipSystem& system);

class tSensorPanel : public tArea6Panel {
public:
    static constexpr uint32_t kECMRadio = 0x100AD;
    static constexpr uint32_t kECCMRadio = 0x100AE;
    static constexpr uint32_t kSetECMto1 = 0x100AF;
    static constexpr uint32_t kSetECCMto1 = 0x100B5;

    explicit tSensorPanel(tIndividualShipSystem& system);
    void HandleEvent(const tGameEvent& event) override;
    // Without a cloak its controls are concealed.
    void PickGauges() override;
};

class tTractorPanel : public tArea6Panel {
public:
    static constexpr int32_t kEngageControl = 0x100C5;
    static constexpr int32_t kEscapeControl = 0x100C6;
    static constexpr int32_t kHoldControl = 0x100C7;
    static constexpr uint32_t kTractorEngage = 0x100C2;
    static constexpr uint32_t kTractorEscape = 0x100C3;
    static constexpr uint32_t kTractorHold = 0x100C4;
    static constexpr uint32_t kTractorPower = 0x100C9;
    static constexpr uint32_t kTractorRotateLeft = 0x100CA;
    static constexpr uint32_t kTractorRotateRight = 0x100CC;

    explicit tTractorPanel(tIndividualShipSystem& system);
    void HandleEvent(const tGameEvent& event) override;
    void Update() override;

private:
    void ShowMode(int32_t escape) const;
};
