// The beams of the sample ship table charge: a ship's Lumenar banks draw on the
// capacitor only as far as the banks on line at the light weapon mounts (hard points 59
// to 72) fill it, so a beam mounted among the heavy weapons would never be ready. Every
// sample class with beams is built on the program's weapon factory and brought to red
// alert; within two turns each of its beams on line is ready.
#include "QvTestPaths.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "entity/specs/ShipSpecManager.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "weapons/BaseWeapon.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nSampleBeamsTest {
namespace {

constexpr float kTurns = 2.0f;

TEST(SampleBeams, EveryBeamOfTheSampleClassesIsReadyWithinTwoTurnsAtRedAlert)
{
    SetCRTFileRootForTesting(QV_SAMPLE_DATA_DIR);
    ShipSpecManager().Reset();
    ShipSpecManager().SetProgramFolder(QV_SAMPLE_DATA_DIR);
    ASSERT_TRUE(ShipSpecManager().Load("assets/specs", "shiplist.txt"));
    int32_t classes = 0;
    for (int32_t n = 0; n < ShipSpecManager().GetSpecCount(); ++n) {
        const tShipSpecs* spec = ShipSpecManager().GetSpecByIndex(n);
        ASSERT_NE(spec, nullptr) << n;
        nShipSysTest::tFakeShipServices services;
        services.fClockRate = 1.0f;
        services.fSizeClass = spec->fSizeClass;
        tShipSystemsExt set{nullptr, services};
        SetSystemIDCounter(2);
        BuildShipSystems(set, *spec);
        std::vector<tBaseWeapon*> beams;
        for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index)
            if (tBaseWeapon* weapon = set.GetWeapon(index); weapon != nullptr && weapon->IsLumenarKind())
                beams.push_back(weapon);
        if (beams.empty())
            continue;
        ++classes;
        set.SetRedAlert();
        for (float time = 0.0f; time < kTurns; time += services.fFrameStep)
            set.Update();
        for (const tBaseWeapon* beam : beams)
            if (beam->IsOnLine())
                EXPECT_TRUE(beam->IsReady())
                    << spec->fClassName << " beam of kind " << beam->GetKind() << ", capacitor "
                    << set.GetLumenarCharge() << " of " << set.GetMaxLumenarCapacity();
    }
    // The sample cruiser and the six Vehlani line classes.
    EXPECT_GE(classes, 7);
    ShipSpecManager().Reset();
}

}  // namespace
}  // namespace nSampleBeamsTest
