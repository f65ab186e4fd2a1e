// Volleys on the sample cruiser with its weapons, each from 14 input bytes: the
// direction, the amount, the key, the damage kind and the step of the game clock. Every
// volley ends within a bound of draws and leaves every health within 0 and its maximum.
#include "FuzzSupport.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "weapons/FactoryWeaponMaker.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kVolleyBytes = 14;
constexpr size_t kMaxVolleys = 8;
// Each point draws at most a handful of dice on its row and the hit choices.
constexpr uint32_t kDrawsPerPoint = 40;

template <class T>
T Take(const uint8_t* bytes)
{
    T value{};
    for (size_t i = 0; i < sizeof(T); ++i)
        value = static_cast<T>(value | static_cast<T>(static_cast<uint64_t>(bytes[i]) << (8 * i)));
    return value;
}

void CheckHealth(tIndividualShipSystemList& list)
{
    for (tIndividualShipSystem* system = list.First(); system != nullptr;
         system = tIndividualShipSystemList::Next(system)) {
        if (system->GetHealth() < 0 || system->GetHealth() > system->GetMaxHealth())
            __builtin_trap();
        nFuzz::Observe(static_cast<uint64_t>(system->GetHealth()));
        if (system->GetSubSystems() != nullptr)
            CheckHealth(*system->GetSubSystems());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AnchorFactoryWeaponMaker();
    nShipSysTest::tFakeShipServices services;
    services.fPlayerShip = true;
    tShipSystemsExt set(nullptr, services);
    SetSystemIDCounter(2);
    BuildShipSystems(set, nShipRows::Cruiser());

    for (size_t volley = 0; volley < kMaxVolleys && (volley + 1) * kVolleyBytes <= size; ++volley) {
        const uint8_t* bytes = data + volley * kVolleyBytes;
        const auto direction = Take<int16_t>(bytes);
        const auto amount = Take<int32_t>(bytes + 2);
        const auto key = Take<uint32_t>(bytes + 6);
        const auto kind = Take<int16_t>(bytes + 10);
        services.fGameTime += Take<uint16_t>(bytes + 12) / 65536.0;
        services.fRulesMode = (bytes[12] & 1) != 0;

        const uint32_t before = services.fSequence.fScaledDraws;
        set.TakeVolley(direction, amount, static_cast<uint16_t>(key & 0xFFFF), kind, 0);
        const uint32_t points = static_cast<uint32_t>(std::clamp(amount, 0, 65535)) * 2;
        if (services.fSequence.fScaledDraws - before > points * kDrawsPerPoint + 8)
            __builtin_trap();
        nFuzz::Observe(static_cast<uint64_t>(set.GetLastInternalDamage()));
        nFuzz::Observe(static_cast<uint64_t>(set.GetLastShieldDamage()));
        CheckHealth(*set.GetSystemList());
        const tVector3* at = set.GetHitLocation(direction);
        nFuzz::Observe(static_cast<uint64_t>(at->fX));
    }
    return 0;
}
