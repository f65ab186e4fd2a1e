/*
 * Sets up four kinds of command system through one shared base constructor. Each concrete class
 * passes only its kind, the key for its point value and its repair importance, and the base gives
 * them all the same power priority, repair cost and power category. After construction the only
 * state added here is the mark for a lost system, which StreamOwnFields carries between copies.
 */
#include "shipsys/systems/BridgeSystems.h"

#include "shipsys/damage/BPVTable.h"
#include "shipsys/set/StreamCase.h"
#include "shipsys/set/SystemSetUp.h"

namespace {

constexpr int32_t kBridgePowerPriority = 20;
constexpr int32_t kBridgeRepairCostPerBox = 6;
constexpr int32_t kBridgeBPV = 20000;

}  // namespace

tBridgeTypeSystem::tBridgeTypeSystem(const tTerms& terms, tShipSystems* owner, tIndividualShipSystem* parent,
                                     const tSystemDescriptor* descriptor)
{
    fParent = parent;
    SetOwner(owner);
    nSystemSetUp::Apply(*this, {terms.fKind, kBridgePowerPriority, terms.fRepairImportance, 0}, descriptor);
    // Apply was given 0 as the cost per box, so the cost of 6 is supplied here.
    SetRepairCost(kBridgeRepairCostPerBox, terms.fKind);
    SetBPV(LookUpBPV(terms.fBPVKey, kBridgeBPV));
}

int32_t tBridgeTypeSystem::GetPowerCategory() const
{
    return 2;
}

uint32_t tBridgeTypeSystem::StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    flags = tRepairableShipSystem::StreamOwnFields(stream, flags, mode);
    const tStreamCase which = StreamCaseOf(flags);
    // The none and health cases carry nothing of this class, not even its header.
    if (which == tStreamCase::kNone || which == tStreamCase::kHealth)
        return flags;
    flags = StreamHeader(stream, flags, mode);
    // A state stream ends after the header. Reading and writing share this branch, so both sides
    // agree on whether the mark is present.
    if (which != tStreamCase::kState)
        StreamFieldBool(fIsLosttoAttacker, stream, mode, "fIsLosttoAttacker");
    return flags;
}

tBridgeSystem::tBridgeSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptor,
                             int32_t)
    : tBridgeTypeSystem({kKindBridge, "Bridge", 0}, owner, parent, descriptor)
{
}

tFlagBridgeSystem::tFlagBridgeSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                     const tSystemDescriptor* descriptor, int32_t)
    : tBridgeTypeSystem({kKindFlagBridge, "FlagBridge", 0}, owner, parent, descriptor)
{
}

tEmergencyBridgeSystem::tEmergencyBridgeSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                               const tSystemDescriptor* descriptor, int32_t)
    : tBridgeTypeSystem({kKindEmergencyBridge, "EmergencyBridge", 0}, owner, parent, descriptor)
{
}

// The only one of the four with a repair importance other than 0.
tAuxilliaryControlSystem::tAuxilliaryControlSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                                   const tSystemDescriptor* descriptor, int32_t)
    : tBridgeTypeSystem({kKindAuxilliaryControl, "AuxControl", 6}, owner, parent, descriptor)
{
}
