#pragma once
// Test support of the firing solution and the officers that read it: a weapon with
// hand-made range brackets, and the sample tree's cruisers (without their models).
#include "QvTestPaths.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipFromSpec.h"
#include "entity/specs/ShipSpecManager.h"
#include "platform/testing/FolderTestSupport.h"
#include "weapons/FactoryWeaponMaker.h"
#include "weapons/testing/WeaponTestSupport.h"

#include <cstdint>
#include <vector>

namespace nAITest {

// Damage 10 × (bracket + 1) of its own brackets, strength 7 as a seeker launcher, a
// drone size byte and a seeker limit.
class tBracketWeapon : public nWeaponTest::tHandSetWeapon {
public:
    tBracketWeapon(tShipSystems* owner, int32_t kind, int32_t weaponType, const std::vector<float>& ranges)
        : tHandSetWeapon(owner, weaponType)
    {
        SetKind(kind);
        fTable.AddRanges(ranges.data(), static_cast<int32_t>(ranges.size()));
    }
    tRangeBracketTable* GetRangeTable() override { return &fTable; }
    float GetExpectedDamage(uint8_t bracket, int32_t, int32_t) override { return 10.0f * (bracket + 1); }
    float GetExpectedDamageAtRange(float, int32_t, int32_t) override { return 7.0f; }
    bool GetDroneBytes(uint8_t& first, uint8_t& second) const override
    {
        first = fDroneSize;
        second = 0;
        return true;
    }

    int32_t GetSeekerLimit() const override { return fSeekerLimit; }

    tRangeBracketTable fTable;
    uint8_t fDroneSize = 0;
    int32_t fSeekerLimit = 0;
};

// The sample table's CA-V cruiser, made by id in a manager.
struct tSampleCruisers {
    bool Load()
    {
        AnchorFactoryWeaponMaker();
        SetCRTFileRootForTesting(fFolder.Path());
        fTable.SetProgramFolder(QV_SAMPLE_DATA_DIR);
        return fTable.Load("assets/specs", "shiplist.txt") && fTable.FindSpec("CA-V", fSpec);
    }
    tEntityShip* Add(tEntityMgr& manager, int32_t id)
    {
        tEntityShip* ship = CreateShipFromSpec(manager, fSpec, id, false, nullptr, 0);
        if (ship == nullptr || !manager.AddEntity(ship))
            return nullptr;
        return ship;
    }

    nPlatform::tTestFolder fFolder;
    tShipSpecManager fTable;
    tShipSpecs fSpec;
};

}  // namespace nAITest
