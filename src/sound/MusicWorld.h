#pragma once
// What the music director reads of the battle: the application clock in seconds, the
// local player's race and whether they have a ship, the nebula flag, and per entity the
// facts its threat scan and strength measure take. The game binds it to its world; the
// director only reads it.
#include <cstdint>
#include <span>

struct tMusicEntity {
    // Entity kinds the scan tells apart (asteroid field 3, sun 21, hypermass 22,
    // wormhole, fissure, Ethranian hazard and pulsar 25 to 28).
    int32_t fKind = 0;
    // Ship facts: hull type (starbase 6; ships below 21), race, the relation of its team
    // to the player's (own side 1 and 2, hostile 5 and 6) and its condition (0 to 1).
    bool fIsShip = false;
    int32_t fHullType = -1;
    int32_t fRace = -1;
    int32_t fRelation = 0;
    float fCondition = 0.0f;
    // The squared distance to the player's ship.
    double fDistanceSquared = 0.0;
    // A fired weapon in flight, and the facts of the ship that launched it while it
    // exists.
    bool fIsFiredWeapon = false;
    bool fLauncherExists = false;
    bool fLauncherIsPlayer = false;
    int32_t fLauncherHullType = -1;
    int32_t fLauncherRace = -1;
    int32_t fLauncherRelation = 0;
};

class tMusicWorld {
public:
    virtual ~tMusicWorld() = default;
    virtual double mSeconds() = 0;
    virtual int32_t mLocalRace() = 0;
    virtual bool mHasPlayerShip() = 0;
    virtual bool mNebulaActive() = 0;
    // The entities of the battle, valid until the next call.
    virtual std::span<const tMusicEntity> mEntities() = 0;
};
