#pragma once
// Test support of the helm: flying ships of the flight world (AI-controlled, movement
// cost 2), an AI manager over them, a power planner and the helm of the first ship,
// and a fleet view the test sets. Not used by the programs.
#include "ai/helm/AIFleetView.h"
#include "ai/helm/AIHelmOfficer.h"
#include "ai/manager/AIManager.h"
#include "ai/manager/AIWorld.h"
#include "ai/planner/AIPowerPlanner.h"
#include "ai/testing/FixedPlannerShip.h"
#include "entity/teams/TeamMgr.h"
#include "entity/testing/FlightTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace nAITest {

// A fleet whose leader, activity, stance and slot offset the test sets.
class tFakeFleet : public nAI::tAIFleetView {
public:
    int32_t GetLeader() const override { return fLeader; }
    bool IsActive(int32_t ship) const override
    {
        (void)ship;
        return fActive;
    }
    int32_t GetStance(int32_t ship) const override
    {
        (void)ship;
        return fStance;
    }
    tVector3 GetFormationPosition(int32_t ship, const tVector3& leader) const override
    {
        (void)ship;
        return {leader.fX + fOffset.fX, leader.fY + fOffset.fY, leader.fZ + fOffset.fZ};
    }
    int32_t fLeader = -1;
    bool fActive = true;
    int32_t fStance = 0;
    tVector3 fOffset{-30.0f, 0.0f, 0.0f};
};

class tHelmWorld {
public:
    static constexpr int32_t kShip = 1030;
    static constexpr int32_t kOther = 1031;
    static constexpr float kMoveCost = 2.0f;

    tHelmWorld() : fTeams(fWorld.fManager) {}
    ~tHelmWorld()
    {
        fHelm.reset();
        fPlanner.reset();
        fAI.reset();
    }

    // A ship at the point, heading and speed (the path speed, ten times the helm's).
    tEntityShip* AddShip(int32_t id, const tVector3& at, uint16_t heading, float speed, float maxYaw = 1024.0f)
    {
        tEntityShip* ship = fWorld.AddShip(id, at);
        ship->SetHeading(heading);
        ship->SetCurrentThrust(speed);
        ship->SetMaxSpeed(std::max(speed, 310.0f));
        ship->SetMaxSpeedYaw(maxYaw);
        ship->SetAIControlled(true);
        ship->GetSpecs()->fMoveCost = kMoveCost;
        return ship;
    }
    // The manager, the planner and the helm of kShip (which must stand).
    nAI::tAIHelmOfficer& MakeHelm()
    {
        if (!fAI) {
            fAI = std::make_unique<nAI::tAIManager>(fWorld.fManager, fTeams, &fAIWorld);
            fAI->Init();
        }
        fHelm.reset();
        fPlanner = std::make_unique<nAI::tAIPowerPlanner>(kShip, fPlannerShip);
        fHelm = std::make_unique<nAI::tAIHelmOfficer>(*fAI, kShip, *fPlanner);
        return *fHelm;
    }
    // The next frame reading, so every path is rebuilt.
    void NextFrame() { fWorld.fRealMicros += 33333.0; }

    nShipTest::tFlightMaker fMaker;
    nShipTest::tFlightWorld fWorld;
    tTeamMgr fTeams;
    nAI::tAIWorld fAIWorld;
    tFixedPlannerShip fPlannerShip;
    std::unique_ptr<nAI::tAIManager> fAI;
    std::unique_ptr<nAI::tAIPowerPlanner> fPlanner;
    std::unique_ptr<nAI::tAIHelmOfficer> fHelm;
};

}  // namespace nAITest
