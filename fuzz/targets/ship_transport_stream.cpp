// The transporters' or the tractor's stream read from arbitrary bytes in a block of
// 8192 bytes, in the compact and the text form under the complete, change and state
// flags (the first byte picks them and the system, tTransportShip). Nothing reads past
// its bytes or a table; the read values stay in their ranges, also after the system has
// updated, paid, beamed or changed its level.
#include "FuzzSupport.h"
#include "SystemStreamInput.h"
#include "TransportShip.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

constexpr uint32_t kBlockSize = 8192;

void CheckHealth(const tIndividualShipSystem& system)
{
    if (system.GetHealth() < 0 || system.GetHealth() > system.GetMaxHealth())
        __builtin_trap();
}

void Check(const tTransporterSystem& transporters)
{
    CheckHealth(transporters);
    for (int32_t i = 0; i < tTransporterSystem::kTransporterCount; ++i) {
        const int32_t status = transporters.GetTransporterStatus(i);
        const tMinMaxFloat* timer = transporters.GetTransporterTimer(i);
        if (status < tTransporterSystem::kNone || status > tTransporterSystem::kDestroyed || timer == nullptr)
            __builtin_trap();
        const float value = timer->GetFloatValue();
        if (!std::isfinite(value) || value < 0.0f || value > 1.0f || timer->mGetMin() != 0.0f ||
            timer->mGetMax() != 1.0f)
            __builtin_trap();
    }
    const int32_t item = transporters.GetTransporterItem();
    const bool itemKind = (item >= 0 && item < tTransporterSystem::kItemKinds) ||
                          (item >= tTransporterSystem::kTakeMark &&
                           item < tTransporterSystem::kTakeMark + tTransporterSystem::kItemKinds);
    if (!itemKind || transporters.GetNumberOfMen() < 0 || transporters.GetHitAndRunTarget() < 0 ||
        transporters.GetHitAndRunTarget() > 73 || transporters.CountReadyTransporters() > 25)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t head = data[0];
    const uint32_t flags = nFuzz::tTransportShip::FlagsOf(head);
    nFuzz::tTransportShip ship(head);
    nFuzz::ReadSystemInput(ship.System(), data, size, flags, kBlockSize);

    if (tTransporterSystem* transporters = ship.Transporters()) {
        Check(*transporters);
        ship.Services().fEngineTime += 200000.0;
        transporters->Update(0.5f);
        nFuzz::Observe(std::bit_cast<uint32_t>(transporters->PayHolding(0.25f, 0.5f)));
        nFuzz::Observe(static_cast<uint64_t>(transporters->UseTransporters(3)));
        ship.Services().fEngineTime += 200000.0;
        transporters->Update(1.0f);
        Check(*transporters);
    } else {
        tTractorSystem& tractor = *ship.Tractor();
        CheckHealth(tractor);
        tractor.SetPowerLevel(static_cast<int32_t>(head >> 4));
        tractor.SetOnLine();
        nFuzz::Observe(std::bit_cast<uint32_t>(tractor.PayHolding(20.0f, 0.25f)));
        ship.Services().fEngineTime += 100000.0;
        tractor.Update(0.25f);
        CheckHealth(tractor);
        if (tractor.GetPowerLevel() < 0 || tractor.GetPowerLevel() >= tTractorSystem::kLevelCount)
            __builtin_trap();
    }
    nFuzz::Observe(ship.Services().fNet.fQueued.size());
    return 0;
}
