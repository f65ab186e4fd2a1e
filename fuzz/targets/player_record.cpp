// Arbitrary bytes as the player record's named block, read in text or binary mode (the
// first byte chooses, and whether the stream is of version 1): nothing may read past the
// block or crash; a read that fails leaves the record as it was, and the record then
// writes its block again in both modes.
#include "FuzzSupport.h"
#include "common/DataStore/FieldStream.h"
#include "entity/specs/ShipSpecManager.h"
#include "network/VQXPlayer.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const tShipSpecManager& Ships()
{
    static tShipSpecManager* sShips = [] {
        auto* ships = new tShipSpecManager();
        for (const char* name : {"CA-P", "DD-V"}) {
            tShipSpecs spec;
            std::strncpy(spec.fClassName, name, sizeof(spec.fClassName) - 1);
            spec.fRaceType = name[3] == 'P' ? 3 : 4;
            spec.fHullType = 5;
            spec.fBPV = 100;
            ships->AddSpecCopy(spec);
        }
        return ships;
    }();
    return *sShips;
}

std::vector<uint8_t> Written(tVQXPlayer& record, uint32_t mode)
{
    tFieldStream stream(256 * 1024);
    record.Stream(stream, mode | tFieldStream::kWrite);
    return std::vector<uint8_t>(stream.GetBase(), stream.GetBase() + stream.GetWriteLength());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    const uint8_t choice = reader.U8();
    const uint32_t mode = (choice & 1) != 0 ? tFieldStream::kText : 0;
    const std::vector<uint8_t> block = reader.Bytes(size > 0 ? size - 1 : 0);
    tVQXPlayerWorld world;
    world.fShips = &Ships();
    tVQXPlayer record(world);
    record.SetPlayerName("Before");
    record.AddShipSeen("CA-P");
    const std::vector<uint8_t> before = Written(record, 0);

    tFieldStream stream(static_cast<uint32_t>(block.size()));
    stream.WriteBytes(block.data(), static_cast<uint32_t>(block.size()));
    if ((choice & 2) != 0)
        stream.SetVersion(1);
    const bool taken = record.Stream(stream, mode);
    if (!taken && Written(record, 0) != before)
        __builtin_trap();
    if (stream.GetReadPosition() > stream.GetWritePosition())
        __builtin_trap();
    Written(record, 0);
    Written(record, tFieldStream::kText);
    return 0;
}
