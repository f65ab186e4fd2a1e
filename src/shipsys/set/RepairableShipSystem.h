#pragma once
// A ship system that can be repaired: the repair order (the health to repair to, the
// cost per box, the weight of the system when a group chooses what to repair next,
// the points paid and not yet spent, and the route of an order through a tree of
// groups to the member repaired), and the short damage flicker a hit starts.
//
// Members of a group that are no repairable systems are never chosen nor ordered.
#include "shipsys/set/IndividualShipSystem.h"

#include <cstdint>

class tRepairableShipSystem : public tIndividualShipSystem {
public:
    // Bits of the repair mode.
    static constexpr uint32_t kRepairNextBox = 1;
    static constexpr uint32_t kRepairFully = 2;
    static constexpr uint32_t kRepairFullyAndMoveOn = 4;
    static constexpr uint32_t kRepairPassOn = 8;  // a group on the way to the member ordered
    static constexpr uint32_t kDamageFlicker = 16;

    // Turns of game time a hit flickers.
    static constexpr float kFlickerTurns = 0.25f;

    tRepairableShipSystem() = default;
    ~tRepairableShipSystem() override = default;

    // Whole boxes: the same rule as the base.
    int32_t GetIntactBoxes() const override;
    // Boxes at least half intact: GetBoxesRounded.
    int32_t GetBoxesBegun() const override { return GetBoxesRounded(); }
    uint32_t StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode) override;
    // Runs the damage flicker.
    void Update(float step) override;
    void DamageHalfBox() override;
    void RepairHalfBox() override;
    void DamageHalfBoxes(int32_t count) override
    {
        StartDamageFlicker();
        tIndividualShipSystem::DamageHalfBoxes(count);
    }
    void RepairHalfBoxes(int32_t count) override;

    // (health + 64) / 128.
    int32_t GetBoxesRounded() const { return (fCurrentHealth + kHealthPerHalfBox) / kHealthPerBox; }
    // Missing boxes × importance, summed over a group; id not 0: that member's need.
    virtual int32_t GetRepairNeed(uint32_t id);
    virtual float GetRepairCostFactor() const;
    virtual void StartDamageFlicker()
    {
        fRepairMode |= kDamageFlicker;
        fDamageFlickerTime = kFlickerTurns;
    }
    // A group picks a member by the shared sequence, in proportion to its need.
    virtual void ChooseSubSystemToRepair();
    // Spends points on the order; answers what goes back to the caller (at least
    // 1e-21 once the order is done, 0.0 while it goes on).
    virtual float ApplyRepairPoints(float points, int32_t spare);
    virtual void SetRepairOrder(uint32_t mode, uint32_t id);
    virtual void SetRepairImportance(int32_t importance);
    virtual int32_t GetRepairImportance() const;
    // For every plain system of that kind (-1: any) in the tree.
    virtual void SetRepairCost(int32_t costPerBox, int32_t kind);
    // Ends the order, puts the system on line and answers the points held + 1e-21.
    virtual float ResetRepair();
    virtual bool IsDamageFlickerOn() const;
    virtual bool HasRepairOrder() const;
    // Ends the order along its route and answers every point pending on the way.
    virtual float CancelRepair();
    // Stores both as they are (the flicker bit does not survive); answers id.
    virtual uint32_t SetRepairModeAndTarget(uint32_t mode, uint32_t id);

    // Not virtual: the panels' repair button. Ends the order and a running flicker;
    // leaves the on-line state as it is.
    void ClearRepairState();

    uint32_t GetSubSystemToRepairID() const { return fSubSystemToRepairID; }
    uint32_t GetRepairMode() const { return fRepairMode; }
    float GetExcessRepair() const { return fExcessRepair; }
    int32_t GetRepairToThisHealth() const { return fRepairToThisHealth; }
    int32_t GetRepairCostPerBox() const { return fStandardRepairCostPerBox; }
    float GetDamageFlickerTime() const { return fDamageFlickerTime; }

protected:
    // Whether a stream with these flags carries the fields of the derived classes: the
    // complete stream, and the state stream unless it is the health-only one.
    static bool StreamsOwnFields(uint32_t flags)
    {
        return (flags & kStreamComplete) != 0 || ((flags & kStreamState) != 0 && (flags & kStreamHealth) == 0);
    }

    uint32_t fSubSystemToRepairID = 0;
    uint32_t fRepairMode = 0;
    float fExcessRepair = 0.0f;
    float fRepairCostFactor = 1.0f;
    float fDamageFlickerTime = 0.0f;
    int32_t fStandardRepairCostPerBox = 0;
    float fStandardRepairCostPerHealth = 0.0f;
    int32_t fRepairToThisHealth = 0;
    int32_t fHowImportantAmIToRepair = 0;
};
