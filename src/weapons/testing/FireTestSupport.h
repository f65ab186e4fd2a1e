#pragma once
// Test support of the firing families: a family weapon whose charges a test sets by
// hand, and a fixture with a driven ship (id 7, team 0, a rank-5 weapons officer at
// hand) aiming at an enemy (id 20, team 1) ahead, whose surface distance the test sets.
// The sensors answer the distance as the effective range with no shift; dice are
// scripted through the shared sequence; shots land in the recording queue.
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/BaseWeapon.h"

#include <array>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <vector>

namespace nWeaponTest {

template <class tFamily>
class tHandCharged : public tFamily {
public:
    using tFamily::tFamily;

    void SetCharges(float first, float second = 0.0f, float third = 0.0f, float fourth = 0.0f)
    {
        this->fCharge = first;
        this->fCharge2 = second;
        this->fCharge3 = third;
        this->fCharge4 = fourth;
    }
    std::array<float, 4> Charges() const { return {this->fCharge, this->fCharge2, this->fCharge3, this->fCharge4}; }
    float HoldingRate() const { return this->fHoldingRate; }
    float PowerRate() const { return this->fPowerConsumptionRate; }
};

class tFireFixture : public testing::Test {
protected:
    static constexpr int32_t kShipID = 7;
    static constexpr int32_t kEnemyID = 20;
    static constexpr int32_t kMount = 49;
    static constexpr int32_t kArcFA = 8;

    tFireFixture()
    {
        fServices.fShipID = kShipID;
        fServices.fTargetID = kEnemyID;
        fServices.fClockRate = 1.0f;
        fServices.fOthers[kEnemyID] = nShipSysTest::tFakeShipServices::tOther{tVector3{10, 0, 0}, 1, -1};
        fSet.SetEffectiveRange(1.0f, 0.0f);
        fOfficer->SetOfficerRank(5);
    }
    ~tFireFixture() override { fSet.SetWeaponsOfficer(nullptr); }

    // A family weapon of that type at the next mount, elements elements on the forward
    // arc, targeting the enemy; the set owns it.
    template <class tFamily>
    tHandCharged<tFamily>& Add(int32_t weaponType, int32_t elements = 1)
    {
        auto* weapon = fSet.AddWeapon(
            new tHandCharged<tFamily>(&fSet, tBaseWeapon::tSpecRecord{weaponType, 0, elements - 1}), fNextMount);
        weapon->SetMountID(fNextMount++);
        weapon->SetLastElementIndex(elements - 1);
        weapon->SetArcCode(kArcFA);
        weapon->SetTargetID(kEnemyID);
        return *weapon;
    }

    void SetRange(float range) { fServices.fSurfaceDistances[kEnemyID] = range; }
    // The next dice of the shared sequence, 1 to 6 each.
    void Dice(std::initializer_list<int32_t> dice)
    {
        for (const int32_t die : dice)
            fServices.fSequence.ScriptBelow(die - 1, 6);
    }
    void WithSharpshooter() { fSet.SetWeaponsOfficer(fOfficer.get()); }

    const std::vector<nShipSysTest::tRecordingNetQueue::tQueued>& Queued() const { return fServices.fNet.fQueued; }
    template <class tBody>
    tBody Body(std::size_t index) const
    {
        tBody body;
        const auto& queued = Queued().at(index);
        EXPECT_NE(tNetMsg::mStreamIn(body, queued.fBody.data(), queued.fBody.size()), kNetStreamRefused);
        return body;
    }

    nShipSysTest::tFakeShipServices fServices;
    tTestShipSystems fSet{fServices};
    std::unique_ptr<tWeaponsOfficerSystem> fOfficer =
        std::make_unique<tWeaponsOfficerSystem>(&fSet, nullptr, nullptr, 0);
    int32_t fNextMount = kMount;
};

}  // namespace nWeaponTest
