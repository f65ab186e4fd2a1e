// A ship's full system set built from a specification read out of up to 480 bytes of
// the named-field stream, as a peer's create-ship message carries it (the first byte
// picks text or binary): whatever the row, the build ends with at most one system per
// table entry, weapons only at the mounts, and every system owned by the set.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "common/DataStore/FieldStream.h"
#include "entity/specs/ShipSpecs.h"
#include "shipbuild/FactoryWeaponMaker.h"
#include "shipsys/BuildShipSystems.h"
#include "shipsys/IndividualShipSystemList.h"
#include "shipsys/ShipSystemsExt.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

namespace {

constexpr uint32_t kMessageBytes = 480;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    AnchorFactoryWeaponMaker();
    const uint32_t form = (data[0] & 1) != 0 ? tFieldStream::kText : 0;
    std::vector<uint8_t> block(data + 1, data + std::min<size_t>(size, kMessageBytes + 1));
    tFieldStream stream(block.data(), static_cast<uint32_t>(block.size()));
    stream.SetWriteLength(static_cast<uint32_t>(block.size()));
    tShipSpecs spec;
    spec.Stream(stream, form);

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
    if (entries > tShipSystems::kSystemTableSize ||
        set.GetSystemList()->mGetCount() > tShipSystems::kSystemTableSize)
        std::abort();
    nFuzz::Observe(set.GetTotalBoxes());
    nFuzz::Observe(set.GetTotalInternalHealth());
    return 0;
}
