#pragma once
// The world-state hash: what every machine of a battle keeps alike, folded into one
// number per frame, so that peers fed the same messages can be compared. Per live entity
// in list order: its kind code, classification and property bits, team, health (not a
// ship's: its set's total, which the driving machine's repairs raise between the set's
// health broadcasts) and its maximum and tractor links, for a ship its identity and
// target and a squadron's
// strength (HashShip); then the relations between the teams that exist. With kMotion
// also each entity's position, angles and velocity, bit for bit, and a ship's
// flight-model state.
//
// Left out: entity ids (a machine's fresh ids for what it alone makes differ), dead
// entities (one machine moved them to a contact point before they died) and what only
// draws (tEntity::OnlyDraws). Session peers hash without kMotion, as ship copies follow
// corrections timed on each machine's wall clock; peers on one test clock with it.
#include <cstdint>

class tEntityMgr;

enum : uint32_t {
    kWorldHashState = 0,
    kWorldHashMotion = 0x1,
};

uint64_t WorldStateHash(const tEntityMgr& manager, uint32_t parts);
