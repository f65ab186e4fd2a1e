#pragma once
// The ordered list of a ship's top-level systems, and of a group's members: highest
// power priority first, equal priorities in insertion order. The list does not own its
// members by itself: their owner deletes them through DeleteAllSystems before the list
// goes, and the list's destructor only unlinks what is left.
//
// Only what the system base needs so far; the energy passes, the streaming of the
// systems and the ship's point value join it.
#include "Vantor/Base/List/ListMember.h"

class tIndividualShipSystem;

class tIndividualShipSystemList : public tDynamicMemoryFreeList {
public:
    tIndividualShipSystemList() = default;
    ~tIndividualShipSystemList() override = default;

    // Before the first member of lower priority, else at the tail; false for a null
    // system or one linked already.
    virtual bool InsertByPriority(tIndividualShipSystem* system);
    // Deletes every member; answers true.
    virtual bool DeleteAllSystems();

    tIndividualShipSystem* First() const;
    static tIndividualShipSystem* Next(const tIndividualShipSystem* system);
};
