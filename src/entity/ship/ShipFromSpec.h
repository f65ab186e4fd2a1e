#pragma once
// A live ship from one ship-table row (or a squadron row): identity, marks and name,
// race, hull, class and turn mode, the system set (the reduced one of a fighter or
// shuttle), model, hard points, user-interface name and weapon groups, in that order,
// which every machine of a battle follows alike.
//
// Two callers: the create-ship message's handler (the new entity id, a model, the
// message's name and session slot; the caller registers the ship) and the ship systems'
// snapshot (id kSnapshotShipID, no model, session slot 0; deleted at once). A world
// ship's name variant draws the set-up sequence, which every machine draws alike; the
// snapshot's ship lives on one machine and draws the machine-local generator.
//
// A row off the wire may hold anything: race, hull, class and turn mode outside their
// tables become -1 in the ship and in its copy of the row.
#include <cstdint>

class tEntityMgr;
class tEntityShip;
class tShipSpecs;

inline constexpr int32_t kSnapshotShipID = -1;

// The new ship, not registered anywhere; null when it cannot be allocated. name: the
// name to take when the class has no name variants (null: none).
tEntityShip* CreateShipFromSpec(tEntityMgr& manager, const tShipSpecs& spec, int32_t entityID, bool loadModel,
                                const char* name, int32_t sessionSlot);
