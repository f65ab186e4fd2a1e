#pragma once
// One of the six shields: a repairable system whose health is its strength. It stands
// (the base's on-line flag, clear at construction) only after a raise has waited more
// than a quarter turn while the generator draws its minimum level; a lower takes effect
// at the next update. A reinforced shield adds its share of the generator's capacitor
// to its strength; a change of reinforcement also waits a quarter turn.
#include "shipsys/set/RepairableShipSystem.h"

#include <cstdint>

class tShieldGroup;
class tShipSystems;
struct tSystemDescriptor;

// The counters a group update rebuilds from its shields.
struct tShieldCounters {
    int32_t fNumberOnline = 0;
    int32_t fNumberOnlineOrSwitching = 0;
    int32_t fNumberReinforced = 0;
    int32_t fNumberThatWillBeReinforced = 0;
};

class tShieldSystem : public tRepairableShipSystem {
public:
    // Turns a raise, lower or change of reinforcement waits.
    static constexpr float kSwitchTurns = 0.25f;
    // Health below this many units counts for nothing.
    static constexpr int32_t kLeastStandingHealth = 64;

    // Reads the descriptor (none: an empty shield of no kind).
    tShieldSystem(tShipSystems* owner, tShieldGroup* group, const tSystemDescriptor* descriptor);
    ~tShieldSystem() override = default;

    uint32_t StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode) override;
    // The base operation, then a switch starts when the shield is not as wanted.
    void AddHealth(int32_t amount) override;
    void RepairHalfBox() override;
    void RepairHalfBoxes(int32_t count) override;
    // Stands only when wanted.
    void SetOnLine() override;
    // The shield power class.
    int32_t GetPowerCategory() const override;

    // Up with at least 64 units: health plus its reinforcement; else 0.
    virtual float GetStrength() const;
    virtual void RequestReinforce();
    virtual void RequestUnreinforce();
    virtual void Raise();
    virtual void Lower();
    // Takes a standing shield down at once and raises it again.
    virtual void DropAndRaise();
    // 0 to 3 by the reinforcement: none, below 256, below 640, more.
    virtual int32_t GetReinforcementLevel() const;
    // 0 to 10: strength / 320 + 1 while up with any strength.
    virtual int32_t GetStrengthLevel() const;
    virtual bool IsReinforced() const;
    // The group is on line and the shield stands.
    virtual bool IsUp() const;

    // The group's update of this shield: timers, switches and the counters.
    virtual void UpdateShield(float step, float requestedCharge, tShieldCounters& counters);

    bool IsWantedOnLine() const { return fWantOnLine != 0; }
    bool IsSwitchingOnLine() const { return fSwitchingOnLineStatus != 0; }
    bool IsSwitchingReinforced() const { return fSwitchingReinforcedStatus != 0; }
    float GetSwitchingOnLineTime() const { return fSwitchingOnLineTime; }
    float GetSwitchingReinforcedTime() const { return fSwitchingReinforcedTime; }
    // Stands, whatever the group.
    bool IsStanding() const { return fOnLine; }
    // The group's own reads, not through the virtual operations.
    bool ReinforcedFlag() const { return fReinforced != 0; }
    int32_t CurrentHealth() const { return fCurrentHealth; }

private:
    tShieldGroup* Group() const;
    void StartSwitch();
    void CancelSwitch();
    // Down at once, with the drop sound and the group's change flag.
    void Fall();
    void PlaySound(bool raise) const;

    uint8_t fWantOnLine = 0;
    uint8_t fReinforced = 1;
    uint8_t fSwitchingOnLineStatus = 0;
    float fSwitchingOnLineTime = 0.0f;
    uint8_t fSwitchingReinforcedStatus = 0;
    float fSwitchingReinforcedTime = 0.0f;
};

// The raise and drop sounds of a race index (others: those of index 0).
int32_t ShieldRaiseSound(int32_t race);
int32_t ShieldDropSound(int32_t race);
