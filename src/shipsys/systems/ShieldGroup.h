#pragma once
// The shield generator: the group of the ship's shields (places 0 to 5: fore, right
// fore, right aft, aft, left aft, left fore; damage bits 1 to 0x20). It keeps the
// minimum level the ship pays before any shield may stand, charges a reinforcement
// capacitor from what it is given beyond that, runs its shields' timers and decides how
// much of a hit passes through to the ship.
//
// The set's power step gives it its upkeep (a plain value, not streamed, 0 unless given
// this step) and then, once, the power it grants with UpdateShields. Runs where the
// ship is driven; its draws come from the shared sequence.
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/systems/ShieldSystem.h"

#include <array>
#include <cstdint>

class tShipSystems;
struct tSystemDescriptor;

class tShieldGroup : public tIndividualShipSystem {
public:
    static constexpr int32_t kPlaces = 6;
    // Place codes of TakeShieldDamage beyond the six bits.
    static constexpr int32_t kAllShields = 0x3f;
    static constexpr int32_t kWeakestShields = 0x40;

    using tStrengths = std::array<float, kPlaces>;

    // One shield per descriptor of kinds 42 to 47; others skipped.
    tShieldGroup(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                 int32_t count);
    ~tShieldGroup() override = default;

    uint32_t StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode) override;
    // The shield power class.
    int32_t GetPowerCategory() const override;

    virtual float GetRequestedChargePerTurn() const;
    // The group update with the power granted this step (at most the requested charge).
    virtual void UpdateShields(float power, float step);
    // Present shields: maximum and health the whole part of the value (not finite or
    // below 0: 0).
    virtual void SetShieldStrengths(const tStrengths& strengths);
    // The health of each shield that is up, 0 for others.
    virtual void GetShieldStrengths(tStrengths& strengths) const;
    // Whole-number damage on a place bit, all shields (0x3f) or the weakest (0x40);
    // answers what passes through to the ship. Damage of 0 or less: 0, nothing changes.
    virtual int32_t TakeShieldDamage(int32_t code, int32_t damage);
    // Answers the new total desired energy.
    virtual float SetTotalDesiredEnergy(float energy);
    virtual float GetTotalDesiredEnergy() const;
    virtual float GetDesiredReinforcementLevel() const;
    // Stores it (not finite: ignored); answers the total desired energy.
    virtual float SetDesiredReinforcementLevel(float level);
    virtual float GetReinforcementCapacitor() const;
    // Computed on first use and kept.
    virtual float GetMinShieldLevel();
    virtual int32_t GetShieldReinforcement(int32_t kind);
    virtual bool IsShieldReinforced(int32_t kind);
    virtual int32_t GetShieldLevel(int32_t place);
    virtual void ReinforceShield(int32_t kind);
    virtual void UnreinforceShield(int32_t kind);
    // Reinforced with at least 64 units, up or not.
    virtual int32_t CountReinforcedShields() const;
    // Up with health above 0.
    virtual int32_t CountShieldsUp() const;
    virtual void ReinforceAllShields();
    virtual void UnreinforceAllShields();
    virtual void RaiseShields();
    // The setting of a ship the AI commands: the shields are raised, and the group
    // remembers it (IsAIMode).
    virtual void SetAIMode();
    // Also sets the set's desired power for shields to 0.
    virtual void LowerShields();
    virtual void AddOnlineOrSwitching();
    virtual bool HasMinimumCharge();
    virtual void CreateShields(const tSystemDescriptor* descriptors, int32_t count);

    // The power step's words for the generator.
    // The upkeep it holds this step: given by the set, 0 unless given this step.
    virtual void SetUpkeepPower(float power);
    virtual float GetUpkeepPower() const;
    // The set's step begins: the upkeep of the last step is gone.
    virtual void ClearUpkeepPower();
    // The generator is switched on (by a raise or by the power step).
    virtual bool IsTrueOnline() const;
    virtual void SetTrueOnline(bool on);

    // Not virtual.
    // The shield of a place 0 to 5, null for others and absent places.
    tShieldSystem* GetShield(int32_t place) const;
    // Answers whether a shield went up or down since the last call, and clears it.
    bool TakeShieldsChanged();
    void MarkShieldsChanged() { fShieldsChanged = 1; }
    // The place of a kind 42 to 47, -1 for others.
    static int32_t PlaceOfKind(int32_t kind);
    const tShieldCounters& GetCounters() const { return fCounters; }
    float GetLastPowerAccepted() const { return fLastPowerAccepted; }
    bool IsAIMode() const { return fAIMode != 0; }

protected:
    // Stores the shield in its kind's place and appends it to the list; false (and the
    // shield not taken) for a kind without a place or a place taken.
    bool AddShield(tShieldSystem* shield);

private:
    tShieldSystem* ShieldOfKind(int32_t kind) const;
    // The group's own arithmetic reads its shields directly.
    bool Up(const tShieldSystem* shield) const { return shield != nullptr && fOnLine && shield->IsStanding(); }
    static bool CountsAsReinforced(const tShieldSystem* shield)
    {
        return shield != nullptr && shield->ReinforcedFlag() &&
               shield->CurrentHealth() >= tShieldSystem::kLeastStandingHealth;
    }
    bool ReinforcedAndUp(const tShieldSystem* shield) const { return Up(shield) && CountsAsReinforced(shield); }
    int32_t CountReinforced() const;
    // Strength units each reinforced shield that is up adds.
    int32_t Reinforcement() const;
    float MinimumLevel() { return fMinShieldLevel >= 0.0f ? fMinShieldLevel : ComputeMinimumLevel(); }
    float ComputeMinimumLevel();
    int32_t TakeOnOneShield(int32_t place, int32_t damage);
    int32_t TakeOnAllShields(int32_t damage);
    int32_t TakeOnWeakestShields(int32_t damage);
    float ShareOf(int32_t reinforced) const;
    void MoveRequestedCharge(float power, float step);

    uint8_t fTrueOnline = 0;
    uint8_t fNebulaApplied = 0;
    std::array<tShieldSystem*, kPlaces> fShields{};
    float fReinforcementCapacitor = 0.0f;
    float fTotalDesiredEnergy = 0.0f;
    float fRequestedChargePerTurn = 0.0f;
    std::array<float, kPlaces + 1> fReinforcementShare{0.0f, 64.0f, 53.12f, 45.44f, 40.0f, 35.84f, 32.0f};
    float fLastPowerAccepted = 0.0f;
    tShieldCounters fCounters;
    float fMinShieldLevel = -1.0f;
    float fDesiredReinforcementLevel = 0.0f;
    uint8_t fShieldsChanged = 0;
    float fUpkeepPower = 0.0f;
    uint8_t fAIMode = 0;
};

// The minimum shield level of a size class (1: 6, 2: 4, 3: 2, 4: 1, others 0); inside
// an active nebula at most 1.
float MinShieldLevelOf(int32_t sizeClass, bool nebula);
