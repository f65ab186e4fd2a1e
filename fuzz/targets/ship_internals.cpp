// The internals broadcast applied to the sample cruiser's set on a machine that does not
// drive it: the input is the message's write flags (4 bytes), its body size (4 bytes,
// any value) and up to 480 body bytes. The read stays within the body, the cloak's state
// stays one of its stages, and the set steps on afterwards.
#include "FuzzSupport.h"
#include "network/msg/NetMsgEntity.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "weapons/FactoryWeaponMaker.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kHeadBytes = 8;

void Observe(tIndividualShipSystemList& list)
{
    for (tIndividualShipSystem* system = list.First(); system != nullptr;
         system = tIndividualShipSystemList::Next(system)) {
        nFuzz::Observe(static_cast<uint64_t>(static_cast<uint32_t>(system->GetHealth())));
        nFuzz::Observe(static_cast<uint64_t>(system->IsOnLine()));
        if (system->GetSubSystems() != nullptr)
            Observe(*system->GetSubSystems());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AnchorFactoryWeaponMaker();
    nFuzz::tReader reader(data, size);
    tNetMsg_kUpdateInternals message;
    message.fFlags = reader.U32();
    message.fInternals.fSize = reader.U32();
    if (size > kHeadBytes)
        std::memcpy(message.fInternals.fBytes, data + kHeadBytes,
                    std::min(size - kHeadBytes, sizeof(message.fInternals.fBytes)));

    nShipSysTest::tFakeShipServices services;
    services.fDrivenHere = false;
    tShipSystemsExt set(nullptr, services);
    SetSystemIDCounter(2);
    BuildShipSystems(set, nShipRows::Cruiser());

    set.ApplyInternalsUpdate(message);
    const int32_t state = set.GetCloak()->GetState();
    if (state < 0 || state >= kCloakStateCount)
        __builtin_trap();
    services.fEngineTime += 1000000.0;
    services.fGameTime += 0.03125;
    set.Update();
    set.SendHealthUpdate();
    Observe(*set.GetSystemList());
    nFuzz::Observe(static_cast<uint64_t>(state));
    nFuzz::Observe(std::bit_cast<uint32_t>(set.HealthValue()->GetFloatValue()));
    return 0;
}
