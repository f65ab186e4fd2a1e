// A ship built on the full system set from a specification read out of up to 480 bytes
// of the named-field stream, as a peer's create-ship message carries it (the first
// byte picks text or binary): whatever the row, race, hull, class and turn mode are
// within their tables or -1, the names are terminated, weapons sit only at mounts the
// row names, and the ship deletes cleanly. No model is read: the row's file name only
// reaches a recording loader.
#include "FuzzSupport.h"
#include "ShipSpecMessage.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipFromSpec.h"
#include "entity/specs/ShipEnums.h"
#include "entity/specs/ShipSpecs.h"
#include "entity/testing/EntityServiceSlots.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/FactoryWeaponMaker.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool Within(int32_t value, int32_t count)
{
    return value == -1 || (value >= 0 && value < count);
}

bool Terminated(const char* text, std::size_t size)
{
    return std::memchr(text, '\0', size) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    AnchorFactoryWeaponMaker();
    static const bool sRooted = (SetCRTFileRootForTesting(nFuzz::Folder()), true);
    (void)sRooted;
    tShipSpecs spec;
    nFuzz::ReadSpecMessage(data, size, spec);

    tEntityMgr manager;
    nEntityTest::tServiceSlots slots{manager};
    slots.fLoadModel = [](const char* name) -> t3DVisual* {
        nFuzz::Observe(name);
        return nullptr;
    };
    tEntityShip* ship = CreateShipFromSpec(manager, spec, 5, true, "Given", 0);
    if (ship == nullptr)
        std::abort();
    if (!Within(ship->GetRace(), kRaceCount) || !Within(ship->GetHullType(), kHullTypeCount) ||
        !Within(ship->GetClassTypeOfShip(), kClassTypeCount) || !Within(ship->GetTurnMode(), kTurnModeCount) ||
        !Terminated(ship->GetClassName(), tEntityShip::kClassNameSize) ||
        !Terminated(ship->GetInstanceName(), tPhysicalEntity::kNameSize) ||
        !Terminated(ship->GetUIName(), tPhysicalEntity::kNameSize))
        std::abort();
    if (tShipSystems* set = ship->GetSystems()) {
        for (int32_t mount = 1; mount <= kWeaponMounts; ++mount)
            if (set->GetWeapon(tShipSystems::kFirstWeaponIndex + mount - 1) != nullptr &&
                spec.GetWeaponMount(mount).fWeaponType == -1)
                std::abort();
        nFuzz::Observe(static_cast<uint64_t>(set->GetTotalInternalHealth()));
    }
    nFuzz::Observe(ship->GetInstanceName());
    delete ship;
    return 0;
}
