#pragma once
// A ship with one Lumenar bank (unique id 3) on a set over fake services, with a full
// capacitor, every bank ready, an enemy drone 8 units ahead and threats on the ship's and the team's
// lists, for the fuzz target of the bank's stream and for its seeds. The first input
// byte picks the flags (bits 0 to 2, as tShieldShip::FlagsOf), the kind (bits 3 to 5)
// and the banks (bits 6 and 7).
#include "ShieldShip.h"
#include "common/DataStore/FieldStream.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/LumenarBank.h"

#include <array>
#include <cstdint>
#include <vector>

namespace nFuzz {

class tLumenarShip {
public:
    static constexpr int32_t kTarget = 20;

    explicit tLumenarShip(uint8_t head)
    {
        constexpr std::array<int32_t, 8> kWeaponTypes = {6, 7, 8, 9, 10, 10, 8, 11};
        constexpr std::array<int32_t, 8> kKinds = {33, 34, 35, 37, 36, 36, 35, 33};
        fServices.fTargetID = kTarget;
        fServices.fClockRate = 1.0f;
        fServices.fEngineTime = 1000000.0;
        fServices.fOthers[kTarget] = nShipSysTest::tFakeShipServices::tOther{tVector3{8, 0, 0}, 1, 25};
        fServices.fThreatEntities[kTarget] = nShipSysTest::tFakeShipServices::tThreatEntity{true, true, 2, 640};
        fServices.fShipThreats = {kTarget, kTarget + 1};
        fServices.fTeamThreats[0] = {tShipServices::tThreatPair{kTarget, 3}, tShipServices::tThreatPair{22, 1}};
        fSet.SetMaxLumenarCapacity(10.0f);
        fSet.SetLumenarCharge(10.0f);
        SetSystemIDCounter(2);
        const auto kind = static_cast<std::size_t>((head >> 3) & 7);
        fBank = fSet.AddWeapon(new tLumenarBank(&fSet, tBaseWeapon::tSpecRecord{kWeaponTypes[kind], 0, head >> 6}), 59);
        fBank->SetKind(kKinds[kind]);
        fBank->SetArcCode(21);  // all round
        fBank->SetTargetID(kTarget);
        for (int32_t bank = 0; bank < tBaseWeapon::kMaxElements; ++bank)
            fBank->SetRecoverTimer(bank, 0.0f);
    }

    static uint32_t FlagsOf(uint8_t head) { return tShieldShip::FlagsOf(head); }

    tLumenarBank& Bank() { return *fBank; }
    nShipSysTest::tFakeShipServices& Services() { return fServices; }

    // Fired once and updated, then written with the flags.
    std::vector<uint8_t> Written(uint32_t flags)
    {
        fBank->Fire(false);
        fBank->Update(0.25f);
        std::vector<uint8_t> bytes(4096);
        tFieldStream out(bytes.data(), static_cast<uint32_t>(bytes.size()));
        const uint32_t mode =
            tFieldStream::kWrite | ((flags & tIndividualShipSystem::kStreamText) != 0 ? tFieldStream::kText : 0u);
        fBank->Stream(out, flags | tIndividualShipSystem::kStreamHeader, mode);
        bytes.resize(out.GetWriteLength());
        return bytes;
    }

private:
    nShipSysTest::tFakeShipServices fServices;
    tTestShipSystems fSet{fServices};
    tLumenarBank* fBank = nullptr;
};

}  // namespace nFuzz
