#pragma once
// What a ship's systems and weapons may know of another entity, in one value record:
// the world answers it for an id in one look-up (tShipWorld::Facts), where each fact
// used to be a question of its own. Every fact is alike on every machine except
// fControlledHere (which machine drives the entity), fSystems (a pointer into this
// machine's world) and, for a seeker whose end is on its way, fAlive. An id the world
// does not hold answers the neutral record below, except that fControlledHere still
// follows the id scheme.
#include "CORE/vxr3d/math/Vector3.h"
#include "entity/specs/CloakState.h"
#include "entity/specs/EntityBits.h"

#include <cstdint>

class tShipSystems;

struct tShipEntityFacts {
    bool fExists = false;
    tVector3 fPosition{0, 0, 0};
    // Team index 0 to 19, -1 for none.
    int32_t fTeam = -1;
    // The entity is alive (a missing one is not). A seeker whose touch this machine
    // decided, and which that touch ends, is not, though it stays in the world until its
    // contact runs on every machine: only this machine's own decisions read it so.
    bool fAlive = false;
    // The classification bits (1 physical, 2 ship, 4 weapon, 16384 mine) and the
    // property bits of the entity.
    tEntityClassification fClassification = 0;
    uint32_t fPropertyFlags = 0;
    // A physical entity: its health units (128 to a ship's box), whether a tractor beam
    // may take it and whether one holds it.
    bool fPhysical = false;
    int32_t fHealth = 0;
    bool fTractorable = false;
    bool fHeld = false;
    // This machine drives the entity (answered only here: it differs between machines).
    bool fControlledHere = false;
    // The entity it targets, -1 for none.
    int32_t fTargetID = -1;

    // A ship (fighters and shuttles included): its hull type, class type (1: PF), race,
    // special role, whether it is a fighter or a shuttle, whether it has a wild weasel
    // out, its cloak's state and whether the cloak is down for a moment, and
    // its system set (null for none). An entity that is no ship: -1, -1, -1, -1, false,
    // false, visible, false, null; the hull type is answered for every entity.
    bool fShip = false;
    int32_t fHullType = -1;
    int32_t fClassType = -1;
    int32_t fRace = -1;
    int32_t fSpecialRole = -1;
    bool fSmallCraft = false;
    bool fWildWeasel = false;
    tCloakState fCloakState = kCloakVisible;
    bool fCloakDown = false;
    tShipSystems* fSystems = nullptr;

    // A fired weapon entity (a seeker, a bolt, a torpedo): its weapon type (-1 for an
    // entity that is no weapon), its firing ship (-1 none) and damage value; a mine's
    // strength byte.
    bool fWeapon = false;
    int32_t fWeaponType = -1;
    int32_t fFiringShip = -1;
    int32_t fShotDamage = 0;
    int32_t fMineStrength = 0;
};
