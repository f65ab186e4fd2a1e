#pragma once
// The cloaking device. Switched on it fades the ship out in five stages (states 1 to 5)
// to the cloaked state 6 and holds it while each turn's cost is paid; switched off it
// fades back in through states 11 down to 7 to the visible state 0. While cloaked the
// ship looks farther away to sensors and seekers lose part of their effect, except
// while a hit keeps the cloak flickering (temporarily down). The states are tCloakState
// (entity/specs/CloakState.h); a state outside 0 to 11 is refused.
#include "entity/specs/CloakState.h"
#include "shipsys/set/RepairableShipSystem.h"

#include <cstdint>

class tShipSystems;
struct tSystemDescriptor;

class tCloakSystem final : public tRepairableShipSystem {
public:
    // Turns of one fade stage, and of the flicker a hit starts.
    static constexpr double kStageTurns = 0.0313;
    static constexpr double kTemporarilyDownTurns = 0.08;
    static constexpr int32_t kSoundCloakOn = 118;
    static constexpr int32_t kSoundCloakOff = 119;

    // The descriptors are not read: every cloak has 8 boxes.
    tCloakSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                 int32_t count);
    ~tCloakSystem() override = default;

    uint32_t StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode) override;
    void Update(float step) override;
    void Tick(float step) override;
    void SetOnLine() override;
    void SetOffLine() override;
    float GetHoldingCost() override;
    float PayHolding(float amount, float step) override;
    int32_t GetPowerCategory() const override;

    virtual void SetCloakCost(int32_t cost);
    virtual int32_t GetCloakCost() const;
    // temporarilyDown: flickering in a state other than 0.
    virtual int32_t GetCloakState(bool& temporarilyDown) const;
    // A received state: sounds as the state leaves 0 or 6, no timer changes. A state
    // outside 0 to 11 is refused (false).
    virtual bool SetCloakState(int32_t state);

    // Answers the state-changed mark and clears it.
    bool TakeStateChanged();
    void SetTemporarilyDown();
    static double CloakFadeTime() { return 5 * kStageTurns; }
    // The range at which others see the ship.
    float GetSensorRangeAdjusted(float range) const;
    // The share of a seeker's damage that reaches the ship; draws a die when cloaked.
    float GetSeekerDamageFactor();

    int32_t GetState() const { return fState; }
    double GetUpDownTimer() const { return fUpDownTimer; }
    double GetTemporarilyDownTimeRemaining() const { return fTemporarilyDownTimeRemaining; }
    bool IsStateChanged() const { return fStateChanged; }

private:
    bool IsTemporarilyDown() const { return fTemporarilyDownTimeRemaining > 0.0; }
    bool IsShipHeld() const;
    int32_t ShipTractorLink() const;
    void PlaySound(int32_t sound);
    void StepFade(double step);

    bool fStateChanged = false;
    int32_t fCloakCost = 0;
    double fUpDownTimer = 0.0;
    double fTemporarilyDownTimeRemaining = 0.0;
    int32_t fState = kCloakVisible;
};
