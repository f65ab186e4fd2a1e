// The shield generator's and the shields' streams read from arbitrary bytes in a block
// of 480 bytes, in the compact and the text form under the complete, change and state
// flags (the first byte picks them, tShieldShip::FlagsOf). The read never looks past
// its bytes and leaves every health within 0 and its maximum, also after the shields
// are updated and hit.
#include "FuzzSupport.h"
#include "ShieldShip.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kBlockSize = 480;

void CheckHealth(const nFuzz::tShieldShip& ship)
{
    for (const tIndividualShipSystem* system : ship.Systems()) {
        if (system->GetHealth() < 0 || system->GetHealth() > system->GetMaxHealth())
            __builtin_trap();
        nFuzz::Observe(static_cast<uint64_t>(system->GetHealth()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint32_t flags = nFuzz::tShieldShip::FlagsOf(data[0]);
    const uint32_t mode = (flags & tIndividualShipSystem::kStreamText) != 0 ? tFieldStream::kText : 0u;
    const uint32_t length = static_cast<uint32_t>(std::min<size_t>(size - 1, kBlockSize));
    std::vector<uint8_t> block(kBlockSize, 0);
    std::copy(data + 1, data + 1 + length, block.begin());

    nFuzz::tShieldShip ship;
    tFieldStream in(block.data(), kBlockSize);
    in.SetWriteLength(length);
    while (in.GetReadPosition() < in.GetWritePosition()) {
        const uint8_t* before = in.GetReadPosition();
        const int32_t depth = in.GetDepth();
        tIndividualShipSystem* system = ship.Group().FindByUniqueID(ReadSystemHeader(in, flags, mode));
        if (system == nullptr)
            break;
        system->ReadStream(in, flags);
        while (in.GetDepth() > depth)
            in.DecreaseDepth();
        if (in.GetReadPosition() <= before)
            break;
    }
    if (in.GetReadPosition() > in.GetWritePosition())
        __builtin_trap();
    CheckHealth(ship);

    tShieldGroup& group = ship.Group();
    group.UpdateShields(3.0f, 0.125f);
    nFuzz::Observe(static_cast<uint64_t>(group.TakeShieldDamage(0x40, 300)));
    nFuzz::Observe(static_cast<uint64_t>(group.TakeShieldDamage(0x3f, 120)));
    nFuzz::Observe(static_cast<uint64_t>(group.TakeShieldDamage(1, 200)));
    group.RaiseShields();
    group.UpdateShields(3.0f, 0.5f);
    CheckHealth(ship);
    return 0;
}
