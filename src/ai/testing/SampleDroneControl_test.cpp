// The sample ship table as the AI's drone officer reads it: the officer launches only
// while the ship guides fewer drones than its drone control allows, so a class that
// carries a drone rack without a drone control rating could never launch from it.
#include "QvTestPaths.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "entity/specs/FighterSpecs.h"
#include "entity/specs/ShipSpecManager.h"
#include "shipsys/set/SystemKind.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace nAISampleDroneControlTest {
namespace {

TEST(SampleShipTable, EveryClassWithADroneRackGuidesAtLeastOneDrone)
{
    SetCRTFileRootForTesting(QV_SAMPLE_DATA_DIR);
    ShipSpecManager().Reset();
    FighterSpecMgr().Reset();
    ShipSpecManager().SetProgramFolder(QV_SAMPLE_DATA_DIR);
    FighterSpecMgr().SetFolder(QV_SAMPLE_DATA_DIR);
    ASSERT_TRUE(ShipSpecManager().Load("assets/specs", "shiplist.txt"));
    int32_t racked = 0;
    for (int32_t n = 0; n < ShipSpecManager().GetSpecCount(); ++n) {
        const tShipSpecs* spec = ShipSpecManager().GetSpecByIndex(n);
        ASSERT_NE(spec, nullptr) << n;
        bool carriesRack = false;
        for (const tShipSpecs::tWeaponMount& mount : spec->fWeaponMount)
            carriesRack = carriesRack || (mount.fNumber >= 1 && nSystemKind::IsDroneRack(mount.fWeaponType));
        if (!carriesRack)
            continue;
        ++racked;
        EXPECT_GE(spec->fDroneControl, 1) << spec->fClassName;
    }
    // The battles' warship among them: both sample races fly drone racks.
    EXPECT_GE(racked, 2);
    ShipSpecManager().Reset();
    FighterSpecMgr().Reset();
}

}  // namespace
}  // namespace nAISampleDroneControlTest
