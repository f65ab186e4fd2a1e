#pragma once
// A test world that builds ships from the sample tree's table: the weapon makers
// anchored, files under a temporary folder, the sample models, this machine the host
// with its frames queued rather than run at once, and the sample cruiser's row. Test
// programs that know QV_SAMPLE_DATA_DIR only.
#include "QvTestPaths.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipFromSpec.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/SampleModels.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "weapons/FactoryWeaponMaker.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace nEntityTest {

class tSampleCruiserTest : public ::testing::Test {
protected:
    // A fixture's SetUp calls it after binding what it needs beyond this.
    void SetUpSampleWorld()
    {
        AnchorFactoryWeaponMaker();
        SetCRTFileRootForTesting(fFolder.Path());
        fWorld.fSlots.fLoadModel = LoadSampleModel;
        fWorld.fManager.SetHost();
        fWorld.fNet.fImmediate = false;
        fTable.SetProgramFolder(QV_SAMPLE_DATA_DIR);
        ASSERT_TRUE(fTable.Load("assets/specs", "shiplist.txt"));
        ASSERT_TRUE(fTable.FindSpec("CA-V", fSpec));
    }

    // The sample cruiser added to the world under that id; null when it cannot be.
    tEntityShip* AddCruiserShip(int32_t id)
    {
        tEntityShip* ship = CreateShipFromSpec(fWorld.fManager, fSpec, id, false, nullptr, 0);
        if (ship == nullptr || !fWorld.fManager.AddEntity(ship))
            return nullptr;
        return ship;
    }
    // Its full set.
    tShipSystemsExt* AddCruiser(int32_t id)
    {
        tEntityShip* ship = AddCruiserShip(id);
        return ship != nullptr ? dynamic_cast<tShipSystemsExt*>(ship->GetSystems()) : nullptr;
    }

    nPlatform::tTestFolder fFolder;
    tWorld fWorld;
    tShipSpecManager fTable;
    tShipSpecs fSpec;
};

}  // namespace nEntityTest
