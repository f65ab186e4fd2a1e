#pragma once
// A ship with one seeker launcher, defence rack or field generator (unique id 3) on a
// set over fake services at yellow alert: a drone rack of two racks, a QRB field
// generator, a plasma R or I launcher, an anti-drone rack of 6 or 12 shots or a plasma
// D-rack, with a full QRB capacitor, an enemy ship 8 units ahead and an enemy drone 30
// units ahead on the threat lists, for the fuzz target of the racks' streams and for
// its seeds. The first input byte picks the flags (bits 0 to 2, as
// tShieldShip::FlagsOf), the weapon (bits 3 to 5) and the elements (bits 6 and 7).
#include "ShieldShip.h"
#include "common/DataStore/FieldStream.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/AntiDroneRack.h"
#include "weapons/DroneRack.h"
#include "weapons/PlasmaDRackTube.h"
#include "weapons/PlasmaLauncher.h"
#include "weapons/QRB2.h"

#include <cstdint>
#include <vector>

namespace nFuzz {

class tRacksShip {
public:
    static constexpr int32_t kTarget = 20;
    static constexpr int32_t kDrone = 21;
    static constexpr int32_t kWeapons = 7;

    explicit tRacksShip(uint8_t head)
    {
        fServices.fTargetID = kTarget;
        fServices.fClockRate = 1.0f;
        fServices.fEngineTime = 1000000.0;
        fServices.fOthers[kTarget] = nShipSysTest::tFakeShipServices::tOther{tVector3{8, 0, 0}, 1, -1};
        fServices.fThreatEntities[kTarget] = nShipSysTest::tFakeShipServices::tThreatEntity{true, false, 2, 640};
        fServices.fShips[kTarget] = nShipSysTest::tFakeShipServices::tOtherShip{nullptr, true, 0, false};
        fServices.fOthers[kDrone] = nShipSysTest::tFakeShipServices::tOther{tVector3{30, 0, 0}, 1, 25};
        fServices.fThreatEntities[kDrone] = nShipSysTest::tFakeShipServices::tThreatEntity{true, true, 2, 640};
        fServices.fShipThreats = {kTarget, kDrone};
        fServices.fTeamThreats[0] = {tShipServices::tThreatPair{kTarget, 3}};
        fServices.fNeighbours = {kTarget, kDrone};
        fSet.SetAlertState(1);
        fSet.SetMaxQRBCapacity(20.0f);
        fSet.SetQRBCharge(20.0f);
        SetSystemIDCounter(2);
        const int32_t last = head >> 6;
        const tBaseWeapon::tSpecRecord plasmaR{tPlasmaLauncher::kR, 0, last};
        const tBaseWeapon::tSpecRecord plasmaI{tPlasmaLauncher::kI, 0, last};
        const tBaseWeapon::tSpecRecord defence6{tAntiDroneRack::kSixShotType, 0, last};
        const tBaseWeapon::tSpecRecord defence12{tAntiDroneRack::kTwelveShotType, 0, last};
        const tBaseWeapon::tSpecRecord plasmaD{tPlasmaDRackTube::kWeaponType, 0, last};
        switch ((head >> 3) & 7) {
        case 0: {
            auto* rack = new tDroneRack(&fSet, tBaseWeapon::tSpecRecord{25, 0, 0});
            rack->SetNumberOfRacks(2);
            fWeapon = fSet.AddWeapon(rack, 49);
            fWeapon->SetKind(21);
            break;
        }
        case 1:
            fWeapon = fSet.AddWeapon(new tQRB2(&fSet, tBaseWeapon::tSpecRecord{tQRB2::kWeaponType, 0, last}), 49);
            fWeapon->SetKind(17);
            break;
        case 2:
            fWeapon = fSet.AddWeapon(new tPlasmaLauncher(&fSet, plasmaR), 49);
            fWeapon->SetKind(11);
            break;
        case 3:
            fWeapon = fSet.AddWeapon(new tPlasmaLauncher(&fSet, plasmaI), 49);
            fWeapon->SetKind(15);
            fWeapon->SetMode(tPlasmaLauncher::kModeEnveloping);
            break;
        case 4:
            fWeapon = fSet.AddWeapon(new tAntiDroneRack(&fSet, defence6), 49);
            fWeapon->SetKind(38);
            break;
        case 5:
            fWeapon = fSet.AddWeapon(new tAntiDroneRack(&fSet, defence12), 49);
            fWeapon->SetKind(39);
            break;
        default:
            fWeapon = fSet.AddWeapon(new tPlasmaDRackTube(&fSet, plasmaD), 49);
            fWeapon->SetKind(16);
            break;
        }
        fWeapon->SetArcCode(21);  // all round
        fWeapon->SetTargetID(kTarget);
    }

    static uint32_t FlagsOf(uint8_t head) { return tShieldShip::FlagsOf(head); }

    tBaseWeapon& Weapon() { return *fWeapon; }
    nShipSysTest::tFakeShipServices& Services() { return fServices; }

    // Charged, fired once and updated, then written with the flags.
    std::vector<uint8_t> Written(uint32_t flags)
    {
        fWeapon->TakeEnergy(20.0f, 4.0f);
        fWeapon->Fire(false);
        fWeapon->Update(0.25f);
        std::vector<uint8_t> bytes(4096);
        tFieldStream out(bytes.data(), static_cast<uint32_t>(bytes.size()));
        const uint32_t mode =
            tFieldStream::kWrite | ((flags & tIndividualShipSystem::kStreamText) != 0 ? tFieldStream::kText : 0u);
        fWeapon->Stream(out, flags | tIndividualShipSystem::kStreamHeader, mode);
        bytes.resize(out.GetWriteLength());
        return bytes;
    }

private:
    nShipSysTest::tFakeShipServices fServices;
    tTestShipSystems fSet{fServices};
    tBaseWeapon* fWeapon = nullptr;
};

}  // namespace nFuzz
