// A ship's system changes read from arbitrary bytes, as a copy of a ship driven
// elsewhere reads them, in the compact and the text form. The first byte picks the
// flags (tSmallShip::FlagsOf). The read never looks past its bytes and leaves every
// health within 0 and its maximum; the state it leaves writes and reads back alike.
#include "FuzzSupport.h"
#include "SmallShip.h"
#include "common/DataStore/FieldStream.h"

#include <cstdint>
#include <vector>

namespace {

// The seven state fields of every system, with headers, in the compact form.
std::vector<uint8_t> State(nFuzz::tSmallShip& ship)
{
    std::vector<uint8_t> bytes(4096);
    tFieldStream out(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ship.List().StreamSystems(out, tIndividualShipSystem::kStreamState, tFieldStream::kWrite);
    bytes.resize(out.GetWriteLength());
    return bytes;
}

void Read(nFuzz::tSmallShip& ship, std::vector<uint8_t> bytes, uint32_t flags)
{
    // A block of at least one byte, so that an empty input still has a base.
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    bytes.push_back(0);
    tFieldStream in(bytes.data(), length);
    in.SetWriteLength(length);
    ship.List().ReadSystemChanges(in, flags);
    if (in.GetReadPosition() > in.GetWritePosition())
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint32_t flags = nFuzz::tSmallShip::FlagsOf(data[0]);
    nFuzz::tSmallShip ship;
    Read(ship, std::vector<uint8_t>(data + 1, data + size), flags);
    for (const tIndividualShipSystem* system : ship.Systems()) {
        if (system->GetHealth() < 0 || system->GetHealth() > system->GetMaxHealth())
            __builtin_trap();
        nFuzz::Observe(static_cast<uint64_t>(system->GetHealth()));
    }

    const std::vector<uint8_t> state = State(ship);
    nFuzz::tSmallShip copy;
    Read(copy, state, tIndividualShipSystem::kStreamState);
    if (State(copy) != state)
        __builtin_trap();
    return 0;
}
