#pragma once
// The entity-id scheme of a battle, a wire contract: every machine creates entities with
// ids of its own block, so that no two machines ever pick the same id, and every
// machine works out an id's owner alike from the id and the session's host.
//
//   0 to 1023          the host's block (the map's bodies, the script's ships)
//   1024 + (p - 1) * 2560 to 1024 + p * 2560 - 1   player p's block (1 to 6)
//   from 0x4000 (16384) on: no entity of the battle; the wire never carries such an id
//   as an entity.
//
// The machine-local range (kLocalIds ids from kMachineLocalFirst) is kept for what one
// machine makes for itself alone (the ships' captains, the teams' admirals): ids there
// are never sent, never hashed, never owned by a player and never taken from a peer; the
// entity manager keeps them apart from the battle's (tEntityMgr::AddLocalEntity).
//
// The drawn range (kDrawnIds ids from kDrawnFirst, after the machine-local range) is for
// what every machine makes and draws on its own, by its own count: blasts, beams, wrecks,
// a broken ship's pieces, waypoint markers. Their ids are never sent or hashed either, so
// they take no id of a player's block, which a shared creation of this machine's (a
// launch, a probe, a mine) needs: a film played back runs the recorded creations with the
// ids they had, while the machine makes its drawn entities by itself.
#include <cstdint>

namespace nEntityIds {

inline constexpr int32_t kNoEntity = -1;
inline constexpr int32_t kHostIds = 1024;
inline constexpr int32_t kPlayerBlockSize = 2560;
inline constexpr int32_t kMaxPlayers = 6;
// The first id past the table: entity ids are 0 to kIdBound - 1.
inline constexpr int32_t kIdBound = 0x4000;
inline constexpr int32_t kLastId = kIdBound - 1;
inline constexpr int32_t kMachineLocalFirst = kIdBound;
inline constexpr int32_t kLocalIds = 1024;
inline constexpr int32_t kDrawnFirst = kMachineLocalFirst + kLocalIds;
// As many as a player's block.
inline constexpr int32_t kDrawnIds = kPlayerBlockSize;

static_assert(kHostIds + kMaxPlayers * kPlayerBlockSize == kIdBound, "the blocks fill the table");

// The first id of player's block (player 1 to 6).
constexpr int32_t FirstIdOfPlayer(int32_t player)
{
    return kHostIds + (player - 1) * kPlayerBlockSize;
}

constexpr bool IsEntityId(int32_t id)
{
    return id >= 0 && id < kIdBound;
}

constexpr bool IsMachineLocalID(int32_t id)
{
    return id >= kMachineLocalFirst && id < kMachineLocalFirst + kLocalIds;
}

constexpr bool IsDrawnID(int32_t id)
{
    return id >= kDrawnFirst && id < kDrawnFirst + kDrawnIds;
}

// An id this machine alone gives out (machine-local or drawn): no peer's message names it.
constexpr bool IsMadeHereID(int32_t id)
{
    return IsMachineLocalID(id) || IsDrawnID(id);
}

// The player (1 to 6) whose machine creates and drives the id: host (the session's host
// player) for the host's block, the block's player otherwise; -1 for an id outside the
// table. A host of -1 (not known yet) gives -1 for the host's block.
constexpr int32_t OwnerOfId(int32_t id, int32_t host)
{
    if (!IsEntityId(id))
        return -1;
    if (id < kHostIds)
        return host;
    return (id - kHostIds) / kPlayerBlockSize + 1;
}

}  // namespace nEntityIds
