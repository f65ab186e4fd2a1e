// A drone rack's, an anti-drone rack's, a plasma D-rack's, a QRB field generator's or a
// plasma launcher's stream read from arbitrary bytes, in the compact and the text form
// under the complete, change and state flags, for the weapon and elements the first
// byte picks (tRacksShip); then the weapon takes energy, updates and fires. Nothing
// reads or writes past a table, a clock, a magazine or a bank, and the read values stay
// in their ranges.
#include "FuzzSupport.h"
#include "RacksShip.h"
#include "SystemStreamInput.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

constexpr uint32_t kBlockSize = 480;

void Check(tBaseWeapon& weapon)
{
    if (weapon.GetHealth() < 0 || weapon.GetHealth() > weapon.GetMaxHealth())
        __builtin_trap();
    if (const auto* rack = dynamic_cast<const tDroneRack*>(&weapon)) {
        if (rack->GetNumberOfRacks() < 0 || rack->GetNumberOfRacks() > tDroneRack::kMaxRacks ||
            rack->GetNumberLoaded() < 0 || rack->GetReloads() < 0 || rack->GetCapacity() < 1)
            __builtin_trap();
        uint8_t type = 0;
        uint8_t speed = 0;
        rack->GetAmmoType(type, speed);
        if (type > 5 || speed > 2)
            __builtin_trap();
    }
    if (const auto* rack = dynamic_cast<const tDefenceRack*>(&weapon)) {
        if (rack->GetNumberOfRacks() < 0 || rack->GetNumberOfRacks() > tDefenceRack::kMaxRacks ||
            rack->GetNumberLoaded() < 0 || rack->GetReloads() < 0 || rack->GetCapacity() < 1 ||
            !std::isfinite(rack->GetRefillTimer()) || !(rack->GetRefillTime() > 0.0f) ||
            !std::isfinite(rack->GetRefillTime()))
            __builtin_trap();
    }
    if (const auto* qrb = dynamic_cast<const tQRB2*>(&weapon)) {
        for (int32_t bank = 0; bank < tQRB2::kBanks; ++bank)
            if (qrb->GetDamageRemaining(bank) < 0 || qrb->GetRecoverTimer(bank) < 0.0f ||
                qrb->GetDurationTimer(bank) < 0.0f)
                __builtin_trap();
    }
    if (weapon.GetLoad() < 0 || weapon.GetLoad() > 5)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t head = data[0];
    const uint32_t flags = nFuzz::tRacksShip::FlagsOf(head);

    nFuzz::tRacksShip ship(head);
    tBaseWeapon& weapon = ship.Weapon();

    nFuzz::ReadSystemInput(weapon, data, size, flags, kBlockSize);
    Check(weapon);

    nFuzz::Observe(std::bit_cast<uint32_t>(weapon.TakeEnergy(10.0f, 0.5f)));
    weapon.Update(1.0f);
    nFuzz::Observe(static_cast<uint64_t>(weapon.Fire(true)));
    nFuzz::Observe(std::bit_cast<uint32_t>(weapon.GetTimeToCharge(static_cast<uint8_t>(head))));
    weapon.Update(0.5f);
    Check(weapon);
    nFuzz::Observe(ship.Services().fNet.fQueued.size());
    return 0;
}
