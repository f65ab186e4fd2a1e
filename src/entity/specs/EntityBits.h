#pragma once
// The entity's classification and property bits (tEntity, entity/core/Entity.h), below the
// ship systems and the weapons, which ask them of entities by id.
#include <cstdint>

// The classification of an entity: any of the bits below, tested true when any bit of
// the mask is set.
using tEntityClassification = uint32_t;
enum : tEntityClassification {
    kEntityPhysical = 0x1,
    kEntityShip = 0x2,
    kEntityWeapon = 0x4,
    kEntityPlanet = 0x8,
    kEntityAsteroidOrSun = 0x10,
    kEntitySeeker = 0x20,
    kEntityDirectFire = 0x40,
    kEntityBlastOrBeam = 0x80,
    kEntityWaypoint = 0x100,
    kEntitySpecialShip = 0x200,
    // Carries the six influence parameters (set by no class of the game).
    kEntityInfluence = 0x400,
    kEntityAIAdmiral = 0x800,
    kEntityAICaptain = 0x1000,
    kEntityDriftingSeeker = 0x2000,
    kEntityMine = 0x4000,
    kEntityHypermass = 0x8000,
};

// Property bits.
enum : uint32_t {
    kPropertyDrawn = 0x1,
    kPropertyTargetable = 0x2,
    kPropertyDirectFire = 0x4,
    kPropertyCollides = 0x8,
    kPropertyMayTarget = 0x10,
};
