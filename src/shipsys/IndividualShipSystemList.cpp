/*
 * Priority order is made at insertion by a linear walk from the head; nothing here sorts again
 * when a member's priority changes later.
 */
#include "shipsys/IndividualShipSystemList.h"

#include "shipsys/IndividualShipSystem.h"

bool tIndividualShipSystemList::InsertByPriority(tIndividualShipSystem* system)
{
    if (system == nullptr)
        return false;
    for (tIndividualShipSystem* at = First(); at != nullptr; at = Next(at)) {
        // The strict comparison keeps equals in order: 5 put into 7, 5, 3 goes before the 3.
        if (at->GetPowerPriority() < system->GetPowerPriority())
            return mInsertBefore(system, at);
    }
    return mAddLast(system);
}

bool tIndividualShipSystemList::DeleteAllSystems()
{
    mDeleteAll();
    return true;
}

tIndividualShipSystem* tIndividualShipSystemList::First() const
{
    return static_cast<tIndividualShipSystem*>(mGetHead());
}

// The system must not be null; the last member ends the walk.
tIndividualShipSystem* tIndividualShipSystemList::Next(const tIndividualShipSystem* system)
{
    return static_cast<tIndividualShipSystem*>(system->mGetNext());
}
