// A ship's full system set built from a specification read out of up to 480 bytes of
// the named-field stream, as a peer's create-ship message carries it (the first byte
// picks text or binary): whatever the row, the build ends with at most one system per
// table entry, weapons only at the mounts, and every system owned by the set.
#include "FuzzSupport.h"
#include "ShipSpecMessage.h"
#include "entity/specs/ShipSpecs.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "weapons/FactoryWeaponMaker.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    AnchorFactoryWeaponMaker();
    tShipSpecs spec;
    nFuzz::ReadSpecMessage(data, size, spec);

    nShipSysTest::tFakeShipServices services;
    tShipSystemsExt set(nullptr, services);
    SetSystemIDCounter(2);
    BuildShipSystems(set, spec);

    int32_t entries = 0;
    for (int32_t index = 0; index < tShipSystems::kSystemTableSize; ++index) {
        tIndividualShipSystem* system = set.GetSystem(index);
        if (system == nullptr)
            continue;
        ++entries;
        if (system->GetOwner() != &set || (system->IsWeapon() && !tShipSystems::IsWeaponIndex(index)))
            std::abort();
    }
    if (entries > tShipSystems::kSystemTableSize || set.GetSystemList()->mGetCount() > tShipSystems::kSystemTableSize)
        std::abort();
    nFuzz::Observe(set.GetTotalBoxes());
    nFuzz::Observe(set.GetTotalInternalHealth());
    return 0;
}
