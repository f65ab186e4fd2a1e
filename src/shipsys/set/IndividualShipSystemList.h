#pragma once
// The ordered list of a ship's top-level systems, and the list each group system keeps
// of its members. Members stand in descending power priority (equal priorities in
// insertion order); the energy passes serve them in that order. The list does not own
// its members by itself: the owner deletes them through DeleteAllSystems before the
// list goes, and the destructor only unlinks what is left.
//
// The energy passes run every simulation step for every ship; they allocate nothing
// and touch each member once.
#include "Vantor/Base/List/ListMember.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "values/MinMaxFloat.h"

#include <cstdint>
#include <vector>

class tFieldStream;

class tIndividualShipSystemList : public tDynamicMemoryFreeList {
public:
    // The panels' range of every statistic but the two totals.
    static constexpr float kStatisticMaximum = 31.0f;

    tIndividualShipSystemList();
    ~tIndividualShipSystemList() override;

    // Before the first member of lower priority, else at the tail. False for a null
    // system or one already linked.
    virtual bool InsertByPriority(tIndividualShipSystem* system);
    // Unlinks and deletes a member; false, with nothing deleted, for anything else.
    virtual bool RemoveAndDelete(tIndividualShipSystem* system);
    virtual bool DeleteAllSystems();
    // Writing: every member with its header. Reading: blocks until the data ends or a
    // block names a system this list does not hold (its bytes cannot be attributed).
    virtual uint32_t StreamSystems(tFieldStream& stream, uint32_t flags, uint32_t mode);
    // Reads the blocks of WriteSystemChanges, with the same safe end as StreamSystems.
    virtual void ReadSystemChanges(tFieldStream& stream, uint32_t flags);
    // Writes the changed members from resumeFrom (the head when null) until the stream
    // holds more than half its capacity, or one system with kFlagOnePerCall; answers
    // the member to resume with in the next stream, null when all are written. A
    // block is never split: one that does not fit is left for the next stream. flags
    // as for tIndividualShipSystem::WriteIfChanged; kStreamOneSystem stops after one.
    virtual tIndividualShipSystem* WriteSystemChanges(tFieldStream& stream, uint32_t flags,
                                                      tIndividualShipSystem* resumeFrom);
    // Totals and weapons used go up to scale, asked for up to scale + 5.
    virtual void SetEnergyScale(int32_t scale);
    // The holding pass (before the allocation pass): answers the energy left of
    // available; what a member needs beyond it is drawn from *reserve.
    virtual float PayHoldingCosts(float available, float* reserve, float step);
    // The allocation pass over the members of power group `group` (0: all), each
    // updated after it was served.
    virtual float AllocateEnergy(float available, float* reserve, float step, int32_t group);
    // Asked for by category: 0 weapons, 2 sensor group, 3 tractors; 0.0 for others.
    virtual float GetEnergyDemand(int32_t category);
    // Members and their members at any depth.
    virtual tIndividualShipSystem* FindSystemByUniqueID(int32_t id);
    virtual void RepairAllFully();
    virtual void SetAllHealthFractions(float fraction);

    // The ship's point value.
    int32_t ShipBPV();
    void RecordEnergyUse(tIndividualShipSystem* system, float amount, bool fromReserve);
    void RecordEnergyDemand(tIndividualShipSystem* system, float amount);

    // Every energy pass walks the list with these: inline, and bound to the list's own
    // links (neither the list nor a system class redefines them).
    tIndividualShipSystem* First() const
    {
        return static_cast<tIndividualShipSystem*>(tDynamicMemoryFreeList::mGetHead());
    }
    static tIndividualShipSystem* Next(const tIndividualShipSystem* system)
    {
        return static_cast<tIndividualShipSystem*>(system->tListMember::mGetNext());
    }

    // Asks for every member and every member of theirs ahead of the step's passes, all
    // at once: the members lie apart on the heap, and the passes' reads of them would
    // otherwise wait for memory one after another. The places are taken anew after the
    // list changed; a place kept from a member gone since is only asked for, never read.
    void PrefetchMembers();

    // The statistics the panels watch.
    tMinMaxFloat& TotalUsed() { return fTotalUsed; }
    tMinMaxFloat& TotalAsked() { return fTotalAsked; }
    float GetReserveUsed() const { return fReserveUsed; }
    tMinMaxFloat& SensorGroupUsed() { return fSensorGroupUsed; }
    tMinMaxFloat& SensorGroupAsked() { return fSensorGroupAsked; }
    tMinMaxFloat& TractorUsed() { return fTractorUsed; }
    tMinMaxFloat& TractorAsked() { return fTractorAsked; }
    tMinMaxFloat& WeaponsUsed() { return fWeaponsUsed; }
    tMinMaxFloat& WeaponsAsked() { return fWeaponsAsked; }
    float GetWeaponReserveUsed() const { return fWeaponReserveUsed; }
    tMinMaxFloat& OtherUsed() { return fOtherUsed; }
    tMinMaxFloat& OtherAsked() { return fOtherAsked; }
    // The ship's housekeeping energy of the step, asked for and paid; the full set
    // writes both.
    float GetDesiredHousekeeping() const { return fDesiredHousekeeping; }
    float GetUsedHousekeeping() const { return fUsedHousekeeping; }
    void SetHousekeeping(float desired, float used)
    {
        fDesiredHousekeeping = desired;
        fUsedHousekeeping = used;
    }

    // Every change of the members passes here (removing all and deleting all go through
    // mRemove): the group chains are built again after it.
    bool mAddFirst(tListMember* member) override;
    bool mAddLast(tListMember* member) override;
    bool mInsertAfter(tListMember* after, tListMember* member) override;
    bool mInsertBefore(tListMember* member, tListMember* before) override;
    bool mRemove(tListMember* member) override;
    void mInit() override;

private:
    enum class tCategory { kWeapons, kSensorGroup, kTractor, kOther };
    static tCategory CategoryOf(const tIndividualShipSystem& system);
    static tCategory CategoryOfKind(int32_t kind);
    tMinMaxFloat& StatisticOf(tCategory category, bool used);
    // Books an amount asked for or used (above 0) in the totals and the category.
    void BookDemand(tCategory category, float amount);
    void BookUse(tCategory category, float amount, bool fromReserve);
    using tTake = float (tIndividualShipSystem::*)(float amount, float step);
    // Offers a member what is available, with the reserve when it needs more, and
    // books its need and what it used: from available first, the rest from the reserve.
    template <tTake kTake>
    void Serve(tIndividualShipSystem& system, tCategory category, float need, float& available, float* reserve,
               float step);
    void ReadBlocks(tFieldStream& stream, uint32_t flags, uint32_t mode);
    // The members of each power group in list order, chained through the members; built
    // again when the list or any power group changed since.
    static constexpr int32_t kGroupChains = 8;
    bool GroupChainsValid() const { return !fChainsStale && fChainedGroupChanges == GetPowerGroupChanges(); }
    tIndividualShipSystem* FirstOfGroup(int32_t group)
    {
        if (!GroupChainsValid())
            BuildGroupChains();
        return fGroupHeads[group];
    }
    void BuildGroupChains();
    // The member after system in a pass over group: along the chain while nothing changed
    // since the pass began, else by the list's own links.
    tIndividualShipSystem* NextOfGroup(const tIndividualShipSystem* system, int32_t group, bool chained) const;

    tMinMaxFloat fTotalUsed;
    tMinMaxFloat fTotalAsked;
    float fReserveUsed = 0.0f;
    tMinMaxFloat fSensorGroupUsed;
    tMinMaxFloat fSensorGroupAsked;
    tMinMaxFloat fTractorUsed;
    tMinMaxFloat fTractorAsked;
    tMinMaxFloat fWeaponsUsed;
    tMinMaxFloat fWeaponsAsked;
    float fWeaponReserveUsed = 0.0f;
    tMinMaxFloat fOtherUsed;
    tMinMaxFloat fOtherAsked;
    float fDesiredHousekeeping = 0.0f;
    float fUsedHousekeeping = 0.0f;
    bool fChainsStale = true;
    bool fPlacesStale = true;
    std::vector<const tIndividualShipSystem*> fPlaces;
    uint32_t fChainedGroupChanges = 0;
    tIndividualShipSystem* fGroupHeads[kGroupChains] = {};
};
