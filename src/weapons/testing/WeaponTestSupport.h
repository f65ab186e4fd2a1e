#pragma once
// Test support of the weapons: a stand-in weapon whose charge state a test sets by
// hand, and a fixture with a ship's set over fake services that owns the weapons.
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/StandInWeapon.h"

#include <array>
#include <gtest/gtest.h>

namespace nWeaponTest {

class tHandSetWeapon : public tStandInWeapon {
public:
    tHandSetWeapon(tShipSystems* owner, int32_t weaponType) : tStandInWeapon(owner, tSpecRecord{weaponType, 0, 0}) {}

    void SetCharges(float first, float second = 0.0f, float third = 0.0f, float fourth = 0.0f)
    {
        fCharge = first;
        fCharge2 = second;
        fCharge3 = third;
        fCharge4 = fourth;
    }
    std::array<float, 4> Charges() const { return {fCharge, fCharge2, fCharge3, fCharge4}; }
    void SetChargeRate(float rate) { fChargeRate = rate; }
    // Ready whatever its charge, for the firing sequence alone.
    void SetAlwaysReady(bool on) { fAlwaysReady = on; }
    bool IsReady() const override { return fAlwaysReady || tStandInWeapon::IsReady(); }

private:
    bool fAlwaysReady = false;
};

// A ship at the origin with heading 0 on team 0, and an enemy (team 1) 10 units ahead
// along +x, which a forward arc holds.
class tWeaponFixture : public testing::Test {
protected:
    static constexpr int32_t kEnemyID = 20;
    static constexpr int32_t kMount = 49;

    tWeaponFixture()
    {
        fServices.fFullStepCharging = true;
        fServices.fOthers[kEnemyID] = nShipSysTest::tFakeShipServices::tOther{tVector3{10, 0, 0}, 1, -1};
    }

    // A weapon of that type at the next mount with elements elements and the arcs of
    // arcCode, targeting the enemy; the set owns it.
    tHandSetWeapon& AddWeapon(int32_t elements = 1, int32_t arcCode = 8, int32_t weaponType = 0)
    {
        auto* weapon = fSet.AddWeapon(new tHandSetWeapon(&fSet, weaponType), fNextMount++);
        weapon->SetLastElementIndex(elements - 1);
        weapon->SetArcCode(arcCode);
        weapon->SetTargetID(kEnemyID);
        return *weapon;
    }

    nShipSysTest::tFakeShipServices fServices;
    tTestShipSystems fSet{fServices};
    int32_t fNextMount = kMount;
};

}  // namespace nWeaponTest
