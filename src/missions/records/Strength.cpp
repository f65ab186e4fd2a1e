/*
 * Builds, compares and streams the ship strength list; the body carries no field names, so
 * WriteBody and ReadBody have to take the same words in the same order.
 */
#include "missions/records/Strength.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

#include <algorithm>

tStrength::tStrength(const std::vector<tShipStrength>& ships)
    : tStreamable(kVersion),
      fHasShips(ships.empty() ? 0 : 1),
      fShipCount(std::min<uint32_t>(static_cast<uint32_t>(ships.size()), kMaxCountedShips)),
      fShips(ships)
{
}

tStrength::~tStrength() = default;

bool tStrength::operator==(const tStrength& other) const
{
    return fHasShips == other.fHasShips && fShipCount == other.fShipCount && fShips == other.fShips;
}

void tStrength::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(fHasShips).WriteU32(fShipCount);
    output.WriteU32(static_cast<uint32_t>(fShips.size()));
    for (const tShipStrength& ship : fShips)
        nDataStore::WriteStreamable(output, ship);
}

void tStrength::ReadBody(nDataStore::tInput& input)
{
    // Both words are kept as streamed and not worked out again from the list, so 1 and 2 before an
    // empty list read back as 1 and 2.
    input.BufferTransfer32(fHasShips).BufferTransfer32(fShipCount);
    // An object that already holds entries has them replaced, not added to.
    fShips.clear();
    uint32_t count = 0;
    input.BufferTransfer32(count);
    // Every entry takes at least its body, whatever framing the flags ask for.
    input.CheckCount(count, tShipStrength::kBodySize);
    fShips.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        tShipStrength ship;
        nDataStore::ReadStreamable(input, ship);
        fShips.push_back(ship);
    }
}
