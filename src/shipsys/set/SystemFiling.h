#pragma once
// How a system set files what it makes: its list owns every system and weapon, kept in
// descending order of power priority (equal ones in the order they came), the order in
// which the energy passes serve them; its 74-entry table points into the list by
// hard-point index, and the weapon view (25 entries, from index 49) points at the
// weapons of the same entries.
#include "shipsys/set/WeaponMaker.h"

#include <cstdint>
#include <typeinfo>

class tBaseWeapon;
class tIndividualShipSystem;
class tIndividualShipSystemList;
class tShipSystems;

struct tSystemFiling {
    tShipSystems& fOwner;
    tIndividualShipSystemList& fList;
    tIndividualShipSystem** fTable;
    tBaseWeapon** fWeapons;
};

// A made system at index 0 to 73 (the caller checks it): the table's entry (its weapon
// view emptied), the set its owner, in the list by its power priority.
void FileSystem(const tSystemFiling& filing, int32_t index, tIndividualShipSystem* system);

// A mount's weapon from the registered maker, filed at index: in the list by its power
// priority, owned by the set, with its kind and hard-point index, in the table and its weapon
// view. Both views null, with nothing made, for a kind outside 0 to 40, a mount outside
// 49 to 73, no maker, or a code no creator answers.
tWeaponMaker::tMade FileMountWeapon(const tSystemFiling& filing, int32_t kind, int32_t elements, int32_t arcCode,
                                    int32_t index, uint8_t shots);

// The entry as T (null when it is none). The exact class, the usual case, is told by its
// type alone; a derived one takes the full cast.
template <class T, class tEntry>
T* EntryAs(tEntry* entry)
{
    if (entry == nullptr)
        return nullptr;
    if (typeid(*entry) == typeid(T))
        return static_cast<T*>(entry);
    return dynamic_cast<T*>(entry);
}
