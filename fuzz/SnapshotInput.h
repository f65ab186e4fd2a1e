#pragma once
// The input of the ship snapshot target and its seeds: a head byte, the sizes of the
// damage and stores bodies (16-bit little-endian each), then the damage, stores and
// officer-list bodies (the officers take the rest); and the cruiser of class "CA-F"
// (race 3, boarding parties and bombs) that both capture from and apply to, built from
// its row through the full set's builder.
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipFromSpec.h"
#include "shipsys/testing/ShipRows.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nFuzz {

using tSnapshotBytes = std::vector<uint8_t>;

struct tSnapshotInput {
    uint8_t fHead = 0;
    tSnapshotBytes fDamage;
    tSnapshotBytes fStores;
    tSnapshotBytes fOfficers;
};

inline tSnapshotInput SplitSnapshotInput(const uint8_t* data, std::size_t size)
{
    tSnapshotInput input;
    std::size_t at = 0;
    auto take = [&](std::size_t count) {
        const std::size_t n = count < size - at ? count : size - at;
        tSnapshotBytes part(data + at, data + at + n);
        at += n;
        return part;
    };
    const tSnapshotBytes head = take(5);
    if (head.size() < 5)
        return input;
    input.fHead = head[0];
    input.fDamage = take(static_cast<std::size_t>(head[1] | head[2] << 8));
    input.fStores = take(static_cast<std::size_t>(head[3] | head[4] << 8));
    input.fOfficers = take(size - at);
    return input;
}

inline tSnapshotBytes JoinSnapshotInput(uint8_t head, const tSnapshotBytes& damage, const tSnapshotBytes& stores,
                                        const tSnapshotBytes& officers)
{
    tSnapshotBytes bytes{head, static_cast<uint8_t>(damage.size()), static_cast<uint8_t>(damage.size() >> 8),
                         static_cast<uint8_t>(stores.size()), static_cast<uint8_t>(stores.size() >> 8)};
    for (const tSnapshotBytes* part : {&damage, &stores, &officers})
        bytes.insert(bytes.end(), part->begin(), part->end());
    return bytes;
}

// Not registered; the caller owns it.
inline tEntityShip* MakeSnapshotShip(tEntityMgr& manager)
{
    return CreateShipFromSpec(manager, nShipRows::StockedCruiser("CA-F"), 5, false, "Fuzz", 0);
}

}  // namespace nFuzz
