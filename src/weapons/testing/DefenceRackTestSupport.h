#pragma once
// Test support of the self-aiming defence racks: a rack whose magazine a test sets by
// hand, and a fixture with a driven ship (id 7, team 0) at yellow alert whose threat
// list the test fills with drones, fighters and ships of team 1 placed ahead of it (or
// behind it) at exact surface distances. Each step of a rack moves the engine clock on
// past the scan throttle; dice are scripted through the shared sequence after the
// throttle's own draw.
#include "shipsys/officers/HelmOfficerSystem.h"
#include "weapons/DefenceRack.h"
#include "weapons/testing/FireTestSupport.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace nWeaponTest {

template <class tRack>
class tOpenRack : public tRack {
public:
    using tRack::tRack;

    void SetLoaded(int32_t loaded) { this->fNumberLoaded = loaded; }
    void SetStore(int32_t reloads) { this->fReloads = reloads; }
};

class tDefenceRackFixture : public tFireFixture {
protected:
    static constexpr int32_t kDroneA = 25;
    static constexpr int32_t kClassFrigate = 4;
    static constexpr int32_t kClassPF = 1;
    static constexpr int32_t kArcAllAround = 21;
    static constexpr float kStep = 0.03125f;
    // Engine microseconds each step moves on: past any throttle mark.
    static constexpr double kEngineStep = 200000.0;

    tDefenceRackFixture() { fSet.SetAlertState(1); }
    ~tDefenceRackFixture() override { fSet.SetHelmOfficer(nullptr); }

    // A rack of that type with racks racks at the next mount on the forward arc (or
    // arcCode), as the factory leaves it; the set owns it.
    template <class tRack>
    tOpenRack<tRack>& AddRack(int32_t weaponType, int32_t racks = 1, int32_t arcCode = kArcFA)
    {
        auto* rack =
            fSet.AddWeapon(new tOpenRack<tRack>(&fSet, tBaseWeapon::tSpecRecord{weaponType, 0, 0}), fNextMount);
        rack->SetMountID(fNextMount++);
        rack->SetLastElementIndex(racks - 1);
        rack->SetArcCode(arcCode);
        return *rack;
    }

    // A live fired entity of team 1 on the threat list, distance ahead (behind when
    // negative), with health units.
    int32_t AddDrone(float distance, int32_t weaponType = kDroneA, int32_t health = 640)
    {
        const int32_t id = Place(distance, weaponType);
        fServices.fThreatEntities[id] = nShipSysTest::tFakeShipServices::tThreatEntity{true, true, 2, health};
        return id;
    }
    // A ship of team 1 on the threat list: a fighter when smallCraft, else of that class.
    int32_t AddShip(float distance, bool smallCraft, int32_t classType = kClassFrigate, int32_t health = 1280)
    {
        const int32_t id = Place(distance, -1);
        fServices.fThreatEntities[id] = nShipSysTest::tFakeShipServices::tThreatEntity{true, false, 2, health};
        fServices.fShips[id] = nShipSysTest::tFakeShipServices::tOtherShip{nullptr, smallCraft, 0, false};
        fServices.fClassTypes[id] = classType;
        return id;
    }
    // A fired entity of the ship's own team chasing the target.
    int32_t AddChaser(int32_t targetID, int32_t weaponType)
    {
        const int32_t id = fNextThreat++;
        fServices.fOthers[id] = nShipSysTest::tFakeShipServices::tOther{tVector3{1, 0, 0}, 0, weaponType};
        fServices.fThreatEntities[id] = nShipSysTest::tFakeShipServices::tThreatEntity{true, true, 2, 64};
        fServices.fEntityTargets[id] = targetID;
        return id;
    }

    // One update of the rack, the engine clock moved on first.
    void Step(tDefenceRack& rack, float step = kStep)
    {
        fServices.fEngineTime += kEngineStep;
        rack.Update(step);
    }
    void Steps(tDefenceRack& rack, int32_t count, float step = kStep)
    {
        for (int32_t i = 0; i < count; ++i)
            Step(rack, step);
    }
    // The draws of one scan that shoots: the throttle's fraction, then dice 1 to 6.
    void ScanDice(std::initializer_list<int32_t> dice)
    {
        fServices.fSequence.ScriptFraction(0.0);
        Dice(dice);
    }
    void Erratic()
    {
        fHelm->SetErraticManeuvers(true);
        fSet.SetHelmOfficer(fHelm.get());
    }

    std::unique_ptr<tHelmOfficerSystem> fHelm = std::make_unique<tHelmOfficerSystem>(&fSet, nullptr, nullptr, 0);
    int32_t fNextThreat = 30;

private:
    int32_t Place(float distance, int32_t weaponType)
    {
        const int32_t id = fNextThreat++;
        fServices.fOthers[id] = nShipSysTest::tFakeShipServices::tOther{tVector3{distance, 0, 0}, 1, weaponType};
        fServices.fSurfaceDistances[id] = distance < 0.0f ? -distance : distance;
        fServices.fShipThreats.push_back(id);
        return id;
    }
};

}  // namespace nWeaponTest
