#pragma once
// Test support of the Lumenar banks: a ship at the origin (heading 0, team 0) whose set
// has a capacitor of 10.0, sensors that answer the distance as it is, and an enemy
// (team 1) ahead along +x; banks made directly with a record, targeting the enemy.
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/LumenarBank.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace nLumenarTest {

// Weapon type and system kind of each kind.
struct tKind {
    const char* fName;
    int32_t fWeaponType;
    int32_t fKind;
};
inline constexpr tKind kL1{"L1", 6, 33};
inline constexpr tKind kL2{"L2", 7, 34};
inline constexpr tKind kL3{"L3", 8, 35};
inline constexpr tKind kL4{"L4", 9, 37};
inline constexpr tKind kLG{"LG", 10, 36};

// The fields of a queued direct-fire body, in wire order.
struct tDirectShot {
    int32_t fTarget = 0;
    int32_t fID = 0;
    uint8_t fWeaponType = 0;
    uint8_t fMount = 0;
    uint8_t fMode = 0;
    int32_t fDamage = 0;
    uint8_t fFlag = 0;
};

inline int32_t BodyI32(const std::vector<uint8_t>& body, std::size_t offset)
{
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4 && offset + i < body.size(); ++i)
        value |= static_cast<uint32_t>(body[offset + i]) << (8 * i);
    return static_cast<int32_t>(value);
}

inline tDirectShot DirectShotOf(const nShipSysTest::tRecordingNetQueue::tQueued& queued)
{
    const std::vector<uint8_t>& body = queued.fBody;
    EXPECT_EQ(body.size(), 16u);
    if (body.size() < 16)
        return {};
    return tDirectShot{BodyI32(body, 0), BodyI32(body, 4), body[8], body[9], body[10], BodyI32(body, 11), body[15]};
}

class tLumenarFixture : public testing::Test {
protected:
    static constexpr int32_t kEnemyID = 20;
    static constexpr int32_t kMount = 59;
    static constexpr int32_t kArcAllAround = 21;  // "ALL"

    tLumenarFixture()
    {
        fServices.fTargetID = kEnemyID;
        fServices.fClockRate = 1.0f;
        fServices.fOthers[kEnemyID] = nShipSysTest::tFakeShipServices::tOther{tVector3{10, 0, 0}, 1, -1};
        fServices.fThreatEntities[kEnemyID] = nShipSysTest::tFakeShipServices::tThreatEntity{true, false, 0, 0};
        fSet.SetEffectiveRange(1.0f, 0.0f);
        fSet.SetMaxLumenarCapacity(10.0f);
        fSet.SetLumenarCharge(10.0f);
    }

    // A bank of that kind at the next mount with banks banks, every bank ready, in an
    // all-round arc and targeting the enemy; the set owns it.
    tLumenarBank& AddBank(const tKind& kind, int32_t banks = 1, int32_t variant = 0)
    {
        auto* bank = new tLumenarBank(&fSet, tBaseWeapon::tSpecRecord{kind.fWeaponType, variant, banks - 1});
        bank->SetKind(kind.fKind);
        fSet.AddWeapon(bank, fNextMount);
        bank->SetMountID(fNextMount++);
        bank->SetArcCode(kArcAllAround);
        bank->SetTargetID(kEnemyID);
        for (int32_t b = 0; b < tBaseWeapon::kMaxElements; ++b)
            bank->SetRecoverTimer(b, 0.0f);
        return *bank;
    }

    void PlaceEnemy(float distance) { fServices.fOthers[kEnemyID].fPosition = tVector3{distance, 0, 0}; }
    // The next die of the shared sequence (1 to 6).
    void ScriptDie(int32_t die) { fServices.fSequence.ScriptBelow(die - 1, 6); }
    const std::vector<nShipSysTest::tRecordingNetQueue::tQueued>& Queued() const { return fServices.fNet.fQueued; }

    nShipSysTest::tFakeShipServices fServices;
    tTestShipSystems fSet{fServices};
    int32_t fNextMount = kMount;
};

}  // namespace nLumenarTest
