#include "shipsys/systems/HullGroupSystem.h"

#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/systems/HullSystem.h"

tHullGroupSystem::tHullGroupSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* entries,
                                   int32_t count)
{
    fKind = kKindHullGroup;
    fOwner = owner;
    fParent = parent;
    fPowerPriority = 20;
    MakeGroup();
    for (int32_t i = 0; entries != nullptr && i < count; ++i) {
        tHullSystem** slot = nullptr;
        switch (entries[i].fKind) {
        case kKindForwardHull:
            slot = &fForwardHull;
            break;
        case kKindCenterHull:
            slot = &fCenterHull;
            break;
        case kKindAftHull:
            slot = &fAftHull;
            break;
        default:
            continue;
        }
        auto* section = new tHullSystem(owner, this, entries[i]);
        // A second entry of one kind replaces the section the getter answers; both stay
        // members, so the group still deletes the first.
        AddSubSystem(section);
        *slot = section;
    }
}
