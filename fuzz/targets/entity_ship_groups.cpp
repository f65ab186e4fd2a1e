// A ship class's weapon-group file of arbitrary bytes read by a ship with a weapon at
// every mount: groups take only their own tables' mounts, groups without a table stay
// without, and the groups written out read back to the same text.
#include "FuzzSupport.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/ShipTestSupport.h"
#include "platform/FileAccess.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kClass = "CA";

void Prepare()
{
    static const bool sPrepared = [] {
        SetCRTFileRootForTesting(nFuzz::Folder());
        nPlatform::MakeFolder(nFuzz::InFolder("assets"));
        nPlatform::MakeFolder(nFuzz::InFolder("assets/WeaponGroups"));
        return true;
    }();
    (void)sPrepared;
}

// The groups' text of a ship that read the class's file as it stands.
std::string ReadGroups(tEntityMgr& manager, nShipTest::tRecordingMaker& maker)
{
    tEntityShip ship(manager);
    ship.SetClassName(kClass);
    for (int32_t mount = 0; mount < tEntityShip::kGroupSize; ++mount)
        maker.fLast->AddWeaponAt(mount, mount);
    ship.LoadWeaponGroups();
    for (int32_t group = 0; group < tEntityShip::kGroupSlots; ++group) {
        const tEntityShip::tWeaponGroup* table = ship.GetWeaponGroup(group);
        if ((table != nullptr) != (group >= 1 && group <= 4))
            std::abort();
        for (int32_t mount = 0; table != nullptr && mount < tEntityShip::kGroupSize; ++mount)
            if ((*table)[mount] != nullptr && (*table)[mount] != maker.fLast->GetWeapon(49 + mount))
                std::abort();
    }
    std::string text = ship.WeaponGroupsText();
    // Unchanged groups write nothing back.
    tEntityShipTestAccess::GroupsLoaded(ship) = false;
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Prepare();
    nFuzz::WriteFile(data, size, std::string("assets/WeaponGroups/") + kClass);
    nShipTest::tRecordingMaker maker;
    tEntityMgr manager;
    const std::string first = ReadGroups(manager, maker);
    nFuzz::WriteFile(first.data(), first.size(), std::string("assets/WeaponGroups/") + kClass);
    if (ReadGroups(manager, maker) != first)
        std::abort();
    nFuzz::Observe(first);
    return 0;
}
