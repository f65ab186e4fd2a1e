#pragma once
// The base of every ship system: kind, health in 1/128 of a damage box, the power it
// draws and the charge it holds, the on-line switch, a per-ship unique id, its place
// in a tree of group systems and its named-field streaming. A system with a
// sub-system list is a group: the group operations act on its members instead.
//
// Health and maximum of a group are the sums of its members' as long as the members
// change only through the health operations, which pass every change up the tree.
#include "Vantor/Base/List/ListMember.h"
#include "common/DataStore/FieldStream.h"
#include "shipsys/set/SystemKind.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>

class tEntity;
class tEntityShip;
class tIndividualShipSystemList;
class tShipServices;
class tShipSystems;

class tIndividualShipSystem : public tListMember {
public:
    // Bits of the flags word of the stream operations.
    static constexpr uint32_t kStreamHeader = 2;         // write the block heading and id
    static constexpr uint32_t kStreamText = 4;           // the text form
    static constexpr uint32_t kStreamComplete = 8;       // kind and every field
    static constexpr uint32_t kStreamHealth = 0x20;      // health only
    static constexpr uint32_t kStreamChanges = 0x40;     // the network update of changed systems
    static constexpr uint32_t kStreamState = 0x80;       // the seven state fields
    static constexpr uint32_t kStreamOneSystem = 0x100;  // a change stream stops after one system

    // Health units of one damage box, and of the half box the box operations move.
    static constexpr int32_t kHealthPerBox = 128;
    static constexpr int32_t kHealthPerHalfBox = 64;

    tIndividualShipSystem();
    // A group deletes its members and their list.
    ~tIndividualShipSystem() override;

    tIndividualShipSystem(const tIndividualShipSystem&) = delete;
    tIndividualShipSystem& operator=(const tIndividualShipSystem&) = delete;

    virtual int32_t GetIntactBoxes() const;
    virtual int32_t GetBoxesBegun() const;

    virtual void SetKind(int32_t kind);
    virtual int32_t GetKind() const;
    virtual bool IsWeapon() const;
    virtual bool IsShieldGenerator() const;

    virtual int32_t GetUniqueID() const;
    // A group: the sum of its members'; a plain system: boxes begun × value per box.
    virtual int32_t GetTotalBPV() const;
    virtual void SetBPV(int32_t valuePerBox);
    // Keeps the process-wide counter at or above the id: the next system takes a new one.
    virtual void SetUniqueID(int32_t id);

    // Writes the system with its header when it changed (text when flags has 4).
    virtual void WriteIfChanged(tFieldStream& stream, uint32_t flags);
    // Reads the system's fields (the header already read by ReadSystemHeader).
    virtual void ReadStream(tFieldStream& stream, uint32_t flags);
    // The system and its members; answers the flags left once the header bit was used.
    virtual uint32_t Stream(tFieldStream& stream, uint32_t flags, uint32_t mode);
    // The fields a derived class adds; the base streams nothing.
    virtual uint32_t StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode);
    // When writing with bit 2: the kind's name, the unique id; answers flags without bit 2.
    virtual uint32_t StreamHeader(tFieldStream& stream, uint32_t flags, uint32_t mode);

    virtual bool IsHeavyWeaponKind() const;
    virtual bool IsNonBeamWeaponKind() const;
    virtual bool IsLumenarKind() const;
    virtual bool IsQRBKind() const;
    virtual bool IsDroneRackKind() const;
    virtual bool IsPlasmaKind() const;
    virtual bool IsDirectHeavyWeaponKind() const;
    virtual bool IsSeekingOrAreaWeaponKind() const;

    // The ship of the owning set (null, -1 or false without owner or ship).
    virtual tEntityShip* GetShip() const;
    virtual tEntity* GetShipTarget() const;
    virtual bool IsOnPlayerShip() const;
    virtual bool IsOnLocallyControlledShip() const;
    virtual int32_t GetShipID() const;
    virtual int32_t GetShipTargetID() const;

    // step: turns of game time. The base does nothing in either.
    virtual void Update(float step);
    virtual void Tick(float step);

    virtual tIndividualShipSystem* GetParent() const;
    virtual void SetOwner(tShipSystems* owner);
    virtual tShipSystems* GetOwner() const;
    // The system itself or the first member of the tree (depth first) with that id.
    virtual tIndividualShipSystem* FindByUniqueID(int32_t id);
    virtual tIndividualShipSystem* FindSubSystem(int32_t id);
    virtual bool IsGroup() const;

    // Clamped to 0 .. maximum; the change actually made goes to the parent.
    virtual void AddHealth(int32_t amount);
    virtual void RemoveHealth(int32_t amount);
    // The maximum never goes below 0; health above a lowered maximum is removed.
    virtual void AddMaxHealth(int32_t amount);
    virtual void RemoveMaxHealth(int32_t amount);

    // A group does nothing; a plain system moves 64 units (half a box) each.
    virtual void DamageHalfBox();
    virtual void RepairHalfBox();
    virtual void DamageHalfBoxes(int32_t count);
    virtual void RepairHalfBoxes(int32_t count);

    virtual void SetHealth(int32_t health);
    // Read in place (no system answers otherwise): a ship's health sums every system's
    // on every reading.
    int32_t GetHealth() const { return fCurrentHealth; }
    virtual void SetMaxHealth(int32_t maximum);
    int32_t GetMaxHealth() const { return fMaxHealth; }
    virtual void SetHealthAndMaximum(int32_t value);

    virtual int32_t GetPowerPriority() const;
    virtual void SetPowerPriority(int32_t priority);

    virtual void SetOnLine();
    // Off line drops the charge.
    virtual void SetOffLine();
    virtual bool IsOnLine() const;

    virtual void SetMode(uint8_t mode);
    virtual uint8_t GetMode() const;
    virtual void SetMaxCharge(float capacity);
    virtual float GetMaxCharge() const;
    virtual void SetPowerConsumptionRate(float rate);
    // A group sums its members on line and keeps the sum as its own rate.
    virtual float GetPowerConsumption();
    virtual void SetHoldingRate(float rate);
    virtual float GetHoldingCost();

    // Adds rate × a × b to the charge, up to the capacity, while on line; answers 0.0.
    virtual float Charge(float a, float b);
    // Answers the part of the offer the system leaves; the base takes nothing.
    virtual float TakeEnergy(float amount, float step);
    virtual float TakeEnergyNow(float amount);
    // A holding cost that cannot be paid in full is not paid at all.
    virtual float PayHolding(float amount, float step);

    virtual void SetHealthFraction(float fraction);
    virtual void RepairFully();
    virtual float GetCharge() const;
    virtual void ResetChargeFields();

    // Where the full set places the system among its power groups.
    virtual int32_t GetPowerCategory() const;
    virtual void SetPowerGroup(uint8_t group);

    // Not virtual.

    // The power group the set serves the system in.
    uint8_t GetPowerGroup() const { return fPowerGroup; }
    // The kind as stored (no class answers another through GetKind): the energy passes
    // read it once per member and pass.
    int32_t GetStoredKind() const { return fKind; }
    // Whole boxes of the maximum health (no system counts them otherwise).
    int32_t GetMaxBoxes() const { return fMaxHealth / kHealthPerBox; }
    // A health within 0 and the maximum (none below 0).
    static int32_t ClampedHealth(int64_t value, int32_t maximum)
    {
        return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::max(maximum, 0)));
    }
    // Marks the system and every group above it as changed.
    void MarkChanged()
    {
        for (tIndividualShipSystem* system = this; system != nullptr; system = system->fParent)
            system->fChanged = true;
    }
    // The services of the owning set, null without owner.
    tShipServices* Services() const;
    // The members of a group; null for a plain system.
    tIndividualShipSystemList* GetSubSystems() const { return fSubSystems; }
    bool IsChanged() const { return fChanged; }

    // The power fields the state streams carry beside health and the on-line switch, bit
    // for bit: the energy passes compare them around a member's turn and mark what they
    // moved, since the rates, charges and modes the members compute there do not mark
    // themselves, and a copy elsewhere would keep the old values.
    struct tPowerState {
        uint32_t fRate = 0;
        uint32_t fCapacity = 0;
        uint32_t fCharge = 0;
        uint32_t fHolding = 0;
        uint8_t fMode = 0;
        bool operator==(const tPowerState&) const = default;
    };
    tPowerState GetPowerState() const
    {
        return {std::bit_cast<uint32_t>(fPowerConsumptionRate), std::bit_cast<uint32_t>(fMaxCharge),
                std::bit_cast<uint32_t>(fCharge), std::bit_cast<uint32_t>(fHoldingRate), fMode};
    }
    // Makes the system a group (an empty member list), once.
    void MakeGroup();
    // Adds a member to the group by its power priority, as its parent; the owner passes
    // down. False when this is no group or the member is null or in a list already.
    bool AddSubSystem(tIndividualShipSystem* member);

protected:
    friend class tIndividualShipSystemList;

    // The throttle of slow periodic work: adds step to the pending time and answers
    // true, with the time gathered since the last run in work, once 100000 µs of engine
    // time have passed since the next-check time, which then moves to now plus a random
    // fraction of 100000 µs drawn from the shared sequence. False without services.
    bool ThrottleUpdate(float step, float& work);
    // The same throttle with its own period (µs).
    bool ThrottleUpdate(float step, float& work, double periodMicroseconds);
    // Marks the system alone before its health change passes to its parent, whose own
    // change marks it and those above (without a parent it is all there is to mark).
    void MarkChangedBelow() { fChanged = true; }

    int32_t fKind = kKindNone;
    int32_t fCurrentHealth = 0;
    int32_t fMaxHealth = 0;
    int32_t fBPVPerBox = 0;
    int32_t fPowerPriority = 10;
    int32_t fUniqueShipSystemID = 0;
    tIndividualShipSystemList* fSubSystems = nullptr;
    tIndividualShipSystem* fParent = nullptr;
    tShipSystems* fOwner = nullptr;
    uint8_t fMode = 0;
    float fPowerConsumptionRate = 0.0f;
    float fMaxCharge = 0.0f;
    float fCharge = 0.0f;
    float fHoldingRate = 0.0f;
    uint8_t fPowerGroup = 5;
    bool fOnLine = true;
    bool fChanged = false;
    double fNextUpdateTime = 0.0;
    float fPendingUpdateTime = 0.0f;
    // The next member of the same power group in the list that holds the system; kept
    // by that list's group chains.
    tIndividualShipSystem* fNextInPowerGroup = nullptr;
};

// Every hit passes through these two: inline, so that a caller that knows the class
// runs them without a call.
inline void tIndividualShipSystem::RemoveHealth(int32_t amount)
{
    const int32_t health = ClampedHealth(static_cast<int64_t>(fCurrentHealth) - amount, fMaxHealth);
    const int32_t removed = fCurrentHealth - health;
    fCurrentHealth = health;
    MarkChangedBelow();
    if (fParent != nullptr)
        fParent->RemoveHealth(removed);
}

inline void tIndividualShipSystem::DamageHalfBoxes(int32_t count)
{
    if (fSubSystems != nullptr)
        return;
    MarkChanged();
    RemoveHealth(static_cast<int32_t>(std::clamp<int64_t>(int64_t{count} * kHealthPerHalfBox, INT32_MIN, INT32_MAX)));
}

// Counts the power group changes of every system in the process: a list's group chains
// are valid while it stands where it stood when they were built. The passes read it after
// every member's turn, so the read is inline.
namespace nPowerGroupChanges {
inline std::atomic<uint32_t> gCount{0};
}  // namespace nPowerGroupChanges
inline uint32_t GetPowerGroupChanges()
{
    return nPowerGroupChanges::gCount.load(std::memory_order_relaxed);
}

// Reads past a system's block heading (text: the bare end-of-block line of a complete
// block and the heading line; compact: nothing), raises the depth twice around the
// unique id and answers it; the caller lowers the depth again after the block. A
// stream without an id left answers 0, which no system carries.
int32_t ReadSystemHeader(tFieldStream& stream, uint32_t flags, uint32_t mode);

// The facing bit (1, 2, 4, 8, 16, 32: fore, right fore, right aft, aft, left aft,
// left fore) of a bearing of 8192 units to the turn, read as signed.
int32_t ShieldFacingOfBearing(int16_t angle);

// The process-wide counter of unique system ids: a new system takes the next value.
// The ship factory sets it to 2 before a ship's systems are made; tests reset it to 0.
int32_t GetSystemIDCounter();
void SetSystemIDCounter(int32_t value);
