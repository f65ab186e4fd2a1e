/*
 * Builds the officers listed in a ship's descriptors as subsystems of one group and passes time on
 * to them. The constructor puts an officer both in the slot of its type, from which the getters
 * and updates reach it, and in the group's subsystem list. Update and Tick then share one visiting
 * order that does not depend on the order of the descriptors, and a slot without a descriptor
 * stays null.
 */
#include "shipsys/officers/OfficerGroupSystem.h"

#include "shipsys/officers/CaptainOfficerSystem.h"
#include "shipsys/officers/CommunicationsOfficerSystem.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/officers/SecurityOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/SystemDescriptor.h"

namespace {

// Makes the officer of the descriptor's kind into its member slot.
template <class tOfficer>
void Make(tOfficer*& member, tShipSystems* owner, tIndividualShipSystem* group, const tSystemDescriptor& descriptor)
{
    member = new tOfficer(owner, group, &descriptor, 1);
    group->AddSubSystem(member);
}

}  // namespace

tOfficerGroupSystem::tOfficerGroupSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                         const tSystemDescriptor* descriptors, int32_t count)
{
    fParent = parent;
    SetOwner(owner);
    fKind = kKindOfficerGroup;
    fPowerPriority = 20;
    MakeGroup();
    // A null table ends the loop before the first read, as does a count of zero or less, and the
    // group then has no officers.
    for (int32_t i = 0; descriptors != nullptr && i < count; ++i) {
        const tSystemDescriptor& descriptor = descriptors[i];
        switch (descriptor.fKind) {
        case kKindEngineeringOfficer:
            Make(fEngineering, owner, this, descriptor);
            break;
        case kKindScienceOfficer:
            Make(fScience, owner, this, descriptor);
            break;
        case kKindSecurityOfficer:
            Make(fSecurity, owner, this, descriptor);
            break;
        case kKindWeaponsOfficer:
            Make(fWeapons, owner, this, descriptor);
            break;
        case kKindHelmOfficer:
            Make(fHelm, owner, this, descriptor);
            break;
        case kKindCommunicationsOfficer:
            Make(fCommunications, owner, this, descriptor);
            break;
        case kKindCaptainOfficer:
            Make(fCaptain, owner, this, descriptor);
            break;
        default:
            break;
        }
    }
}

template <class tVisit>
void tOfficerGroupSystem::ForEachOfficer(tVisit visit)
{
    // The slots fix this order, so science comes last even if its descriptor came second; a new
    // officer kind needs an entry here as well as a case in the constructor.
    tOfficerSystem* const order[] = {fEngineering, fSecurity, fWeapons, fHelm, fCommunications, fCaptain, fScience};
    for (tOfficerSystem* officer : order) {
        if (officer != nullptr)
            visit(*officer);
    }
}

void tOfficerGroupSystem::Update(float step)
{
    float gathered = 0.0f;
    if (!ThrottleUpdate(step, gathered))
        return;
    // The officers get the gathered time, not the last step: steps of 0.5 and 0.25 with a run on
    // the second deliver 0.75, so countdowns lose nothing.
    ForEachOfficer([gathered](tOfficerSystem& officer) { officer.Update(gathered); });
}

void tOfficerGroupSystem::Tick(float step)
{
    ForEachOfficer([step](tOfficerSystem& officer) { officer.Tick(step); });
}

int32_t tOfficerGroupSystem::GetPowerCategory() const
{
    return 2;
}
