#pragma once
// The teams and their threat lists as a ship's systems and weapons ask them. Each
// operation says what its answer is (alike / driven / local as in ShipClocks.h). Every
// operation is pure: the team threat lists and the fleet groups are kept by the AI hub,
// which binds them in the game; until then the game's binding answers them neutrally
// (no list, no group) and says so.
#include <cstdint>

class tShipTeamsThreats {
public:
    virtual ~tShipTeamsThreats() = default;

    // alike: the relation team a keeps towards team b: 0 unknown, 1 same team, 2 and 3
    // friendly, 5 and 6 hostile.
    virtual int32_t GetRelation(int32_t teamA, int32_t teamB) const = 0;
    // alike: the relation between the teams of two entities.
    virtual int32_t GetRelationOfEntities(int32_t a, int32_t b) const = 0;
    // alike: adds to one of a team's counters (a ship's value on capture).
    virtual void AddToTeamCounter(int32_t team, int32_t counter, int32_t value) = 0;

    // driven: the fleet group of the ship's team that can take over its seekers (false:
    // the team has none), and the hand-off of a seeker to it.
    virtual bool HasTeamFleetGroup() const = 0;
    virtual bool HandSeekerToFleetGroup(int32_t id) = 0;

    // driven: a pair of a team's threat list: the entity and the damage still needed to
    // destroy it.
    struct tThreatPair {
        int32_t fID = -1;
        int32_t fStrength = 0;
    };
    // driven: the threat list a team shares, read and written by the beam banks of the
    // ships driven here; a pair out of the list is {-1, 0} and is not
    // written.
    virtual int32_t GetThreatCount(int32_t team) const = 0;
    virtual tThreatPair GetThreat(int32_t team, int32_t index) const = 0;
    virtual void SetThreatStrength(int32_t team, int32_t index, int32_t strength) = 0;
    // driven: adds the entity to the team's list with that strength, or sets its strength
    // there.
    virtual void AddThreat(int32_t team, int32_t id, int32_t strength) = 0;
    // driven: takes the entity off the team's list and remembers that the team dealt with
    // it, and whether it did.
    virtual void RemoveThreat(int32_t id, int32_t team) = 0;
    virtual bool WasThreatRemoved(int32_t id, int32_t team) const = 0;
};
