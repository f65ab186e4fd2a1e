#pragma once
// Test support of the duty officers: two ships of the flight world (the own ship and its
// target), each on a hand-filled test system set whose systems the test hands it, and
// an AI manager over them. Not used by the programs.
#include "ai/manager/AIManager.h"
#include "ai/manager/AIWorld.h"
#include "ai/officers/AIPlan.h"
#include "entity/teams/TeamMgr.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/FlightTestSupport.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/damage/DamageControlSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nAITest {

// A test set answering the systems the test gives it (null: none); it owns none of them.
class tDutySet : public tTestShipSystems {
public:
    using tTestShipSystems::tTestShipSystems;
    tSensorGroupSystem* GetSensorGroup() override { return fSensorGroup; }
    tCloakSystem* GetCloak() override { return fCloak; }
    tShuttleBaySystem* GetShuttleBay() override { return fBay; }
    tHelmOfficerSystem* GetHelmOfficer() override { return fHelm; }
    tShieldGroup* GetShieldGroup() override { return fShields; }
    tDamageControlSystem* GetDamageControl() override { return fDamageControl; }
    tTractorSystem* GetTractor() override { return fTractor; }
    float GetAvailableEnergy() override { return fEnergy; }
    void SetGeneralReinforcement(float energy) override { fGeneralReinforcements.push_back(energy); }
    float GetSizeClassFactor() override { return fStandingCosts[0]; }
    float GetWeaponCountFactor() override { return fStandingCosts[1]; }
    float GetTransporterPowerDraw() override { return fStandingCosts[2]; }
    float fEnergy = 0.0f;
    std::array<float, 3> fStandingCosts{};
    tSensorGroupSystem* fSensorGroup = nullptr;
    tCloakSystem* fCloak = nullptr;
    tShuttleBaySystem* fBay = nullptr;
    tHelmOfficerSystem* fHelm = nullptr;
    tShieldGroup* fShields = nullptr;
    tDamageControlSystem* fDamageControl = nullptr;
    tTractorSystem* fTractor = nullptr;
    std::vector<float> fGeneralReinforcements;
};

// One ship's set with its services and the systems a test made for it.
struct tDutyShip {
    tDutyShip() = default;
    // A sensor group of the usual members (11 sensor boxes).
    tSensorGroupSystem& AddSensors()
    {
        constexpr int32_t kBox = 128;
        const std::vector<tSystemDescriptor> descriptors = {WholeSystem(kKindSensors, 11 * kBox),
                                                            WholeSystem(kKindScanners, 3 * kBox),
                                                            WholeSystem(kKindSpecialSensors, kBox)};
        fSensors = std::make_unique<tSensorGroupSystem>(&fSet, nullptr, descriptors.data(),
                                                        static_cast<int32_t>(descriptors.size()));
        fSet.fSensorGroup = fSensors.get();
        // One paced update rates the sensors, which bounds the points bought.
        fServices.fEngineTime += 200000.0;
        fSensors->Update(0.05f);
        return *fSensors;
    }
    tCloakSystem& AddCloak()
    {
        fCloakSystem = std::make_unique<tCloakSystem>(&fSet, nullptr, nullptr, 0);
        fSet.fCloak = fCloakSystem.get();
        return *fCloakSystem;
    }

    tShuttleBaySystem& AddBay()
    {
        fBaySystem = std::make_unique<tShuttleBaySystem>(&fSet, nullptr, nullptr, 0);
        fSet.fBay = fBaySystem.get();
        return *fBaySystem;
    }

    tHelmOfficerSystem& AddHelm()
    {
        fHelmSystem = std::make_unique<tHelmOfficerSystem>(&fSet, nullptr, nullptr, 0);
        fSet.fHelm = fHelmSystem.get();
        return *fHelmSystem;
    }

    // A shield generator with a shield of the health at each of the six places; the
    // strengths the set reports are its fFacingStrengths.
    tShieldGroup& AddShields(int32_t health)
    {
        std::vector<tSystemDescriptor> descriptors;
        for (int32_t place = 0; place < tShieldGroup::kPlaces; ++place)
            descriptors.push_back(WholeSystem(kKindForeShield + place, health));
        fShieldGroup = std::make_unique<tShieldGroup>(&fSet, nullptr, descriptors.data(),
                                                      static_cast<int32_t>(descriptors.size()));
        fSet.fShields = fShieldGroup.get();
        return *fShieldGroup;
    }

    nShipSysTest::tFakeShipServices fServices;
    tDutySet fSet{fServices};
    std::unique_ptr<tHelmOfficerSystem> fHelmSystem;
    std::unique_ptr<tSensorGroupSystem> fSensors;
    std::unique_ptr<tCloakSystem> fCloakSystem;
    std::unique_ptr<tShuttleBaySystem> fBaySystem;
    std::unique_ptr<tShieldGroup> fShieldGroup;
};

class tDutyOfficerFixture : public testing::Test {
protected:
    static constexpr int32_t kShip = 1030;
    static constexpr int32_t kTarget = 1031;

    tDutyOfficerFixture() : fTeams(fWorld.fManager)
    {
        fShip = fWorld.AddShip(kShip);
        fTarget = fWorld.AddShip(kTarget, {10, 0, 0});
        fOwnSets = {tEntityShipTestAccess::Systems(*fShip), tEntityShipTestAccess::Systems(*fTarget)};
        tEntityShipTestAccess::Systems(*fShip) = &fOwn.fSet;
        tEntityShipTestAccess::Systems(*fTarget) = &fTheirs.fSet;
        fAI = std::make_unique<nAI::tAIManager>(fWorld.fManager, fTeams, &fAIWorld);
        fPlan.fShipID = kShip;
        fPlan.fTargetID = kTarget;
    }
    // The target at that surface distance from the ship, along the x axis.
    void PlaceTarget(float surface)
    {
        fTarget->SetPosition({surface + fShip->GetRadius() + fTarget->GetRadius(), 0.0f, 0.0f});
    }
    ~tDutyOfficerFixture() override
    {
        fAI.reset();
        tEntityShipTestAccess::Systems(*fShip) = fOwnSets[0];
        tEntityShipTestAccess::Systems(*fTarget) = fOwnSets[1];
    }

    nShipTest::tFlightWorld fWorld;
    tTeamMgr fTeams;
    nAI::tAIWorld fAIWorld;
    tDutyShip fOwn;
    tDutyShip fTheirs;
    tEntityShip* fShip = nullptr;
    tEntityShip* fTarget = nullptr;
    std::array<tShipSystems*, 2> fOwnSets{};
    std::unique_ptr<nAI::tAIManager> fAI;
    nAI::tAIPlan fPlan;
};

}  // namespace nAITest
