#pragma once
// Test support of the weapon officers: a ship of the flight world whose system set is a
// hand-filled test set (the weapons fixture's, targeting its enemy), the enemy ship, an
// AI manager and a power planner over them, a firing solution whose damage and unit
// readiness the test sets, and an officer that reads it. Not used by the programs.
#include "ai/manager/AIManager.h"
#include "ai/manager/AIWorld.h"
#include "ai/officers/AIPlan.h"
#include "ai/officers/FiringSolution.h"
#include "ai/officers/WeaponFireControl.h"
#include "ai/officers/WeaponOfficer.h"
#include "ai/planner/AIPowerPlanner.h"
#include "ai/testing/FixedPlannerShip.h"
#include "entity/teams/TeamMgr.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/FlightTestSupport.h"
#include "weapons/testing/WeaponTestSupport.h"

#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>
#include <utility>

namespace nAITest {

// The weapon families' class types the officers' tests arm their ships with.
inline constexpr int32_t kLumenar = 6;
inline constexpr int32_t kQRB = 24;
inline constexpr int32_t kDisruptor = 18;
inline constexpr int32_t kFusion = 14;
inline constexpr int32_t kVortane = 16;
inline constexpr int32_t kQuellon = 11;
inline constexpr int32_t kQXL = 23;

// Damage by mount and aspect (0 elsewhere), the time each mount's first unit is ready
// (0 unless set) and one seeker damage.
class tFakeSolution : public nAI::tFiringSolution {
public:
    tEntityShip* GetShip() const override { return nullptr; }
    uint8_t RangeBracket(int32_t, float) const override { return 0; }
    float Damage(int32_t mount, const tBaseWeapon&, const tEntityShip&, int32_t aspect, uint8_t bracket,
                 float time) const override
    {
        return Damage(mount, -1, aspect, bracket, time);
    }
    float Damage(int32_t mount, int32_t, int32_t aspect, uint8_t, float) const override
    {
        const auto found = fDamage.find({mount, aspect});
        return found != fDamage.end() ? found->second : 0.0f;
    }
    float UnitReadyTime(int32_t mount, int32_t unit) const override
    {
        const auto found = fReady.find(mount);
        if (unit != 0)
            return std::numeric_limits<float>::infinity();
        return found == fReady.end() ? 0.0f : found->second;
    }
    // Every seeker launcher's damage, whatever the aspect and flight.
    float SeekerDamage(int32_t, int32_t, float) const override { return fSeeker; }
    std::map<std::pair<int32_t, int32_t>, float> fDamage;
    std::map<int32_t, float> fReady;
    float fSeeker = 0.0f;
};

// The fake solution over a ship of the test's.
class tShipSolution : public tFakeSolution {
public:
    tEntityShip* GetShip() const override { return fOwner; }
    tEntityShip* fOwner = nullptr;
};

// The base officer reading the fake solution.
class tTestWeaponOfficer : public nAI::tAIWeaponOfficer {
public:
    using tAIWeaponOfficer::tAIWeaponOfficer;
    const nAI::tFiringSolution* Solution() const override { return fSolution; }
    const nAI::tFiringSolution* fSolution = nullptr;
};

// A fleet whose weapons-free value and volley answer the test sets; it counts its asks.
class tFakeFireControl : public nAI::tWeaponFireControl {
public:
    uint32_t GetWeaponsFree(int32_t) const override { return fWeaponsFree; }
    bool MayFire(int32_t, int32_t, float, bool heavy) override
    {
        ++fAsked;
        fHeavy = heavy;
        return fMayFire;
    }
    uint32_t fWeaponsFree = 1;
    bool fMayFire = true;
    int32_t fAsked = 0;
    bool fHeavy = false;
};

class tWeaponOfficerFixture : public nWeaponTest::tWeaponFixture {
protected:
    static constexpr int32_t kShip = 1030;

    tWeaponOfficerFixture() : fTeams(fWorld.fManager)
    {
        fShip = fWorld.AddShip(kShip);
        fTarget = fWorld.AddShip(kEnemyID, {10, 0, 0});
        for (tEntityShip* ship : {fShip, fTarget})
            ship->SetAIControlled(true);
        fOwnSet = tEntityShipTestAccess::Systems(*fShip);
        tEntityShipTestAccess::Systems(*fShip) = &fSet;
        fAI = std::make_unique<nAI::tAIManager>(fWorld.fManager, fTeams, &fAIWorld);
        fPlanner = std::make_unique<nAI::tAIPowerPlanner>(kShip, fPlannerShip);
    }
    ~tWeaponOfficerFixture() override
    {
        fOfficer.reset();
        fPlanner.reset();
        fAI.reset();
        tEntityShipTestAccess::Systems(*fShip) = fOwnSet;
    }
    // The weapon of that type at mount (0 to 24) with elements elements, always ready.
    nWeaponTest::tHandSetWeapon& Mount(int32_t mount, int32_t weaponType, int32_t elements = 1)
    {
        auto* weapon =
            fSet.AddWeapon(new nWeaponTest::tHandSetWeapon(&fSet, weaponType), tShipSystems::kFirstWeaponIndex + mount);
        weapon->SetLastElementIndex(elements - 1);
        weapon->SetArcCode(8);
        weapon->SetTargetID(kEnemyID);
        weapon->SetAlwaysReady(true);
        return *weapon;
    }
    tTestWeaponOfficer& MakeOfficer(int32_t kind)
    {
        fOfficer = std::make_unique<tTestWeaponOfficer>(*fAI, *fPlanner, kShip, kind);
        fOfficer->fSolution = &fSolution;
        return *fOfficer;
    }
    // Samples at the times with the facing strength, all at aspect 0 and bracket 0.
    static nAI::tMomentSamples Samples(std::initializer_list<float> times, float strength = 20.0f)
    {
        nAI::tMomentSamples samples;
        for (float time : times) {
            nAI::tMomentSample& sample = samples.fSamples[static_cast<std::size_t>(samples.fCount++)];
            sample.fAspect = 0;
            sample.fBracket = 0;
            sample.fFacingStrength = strength;
            sample.fTime = time;
        }
        return samples;
    }

    nShipTest::tFlightWorld fWorld;
    tTeamMgr fTeams;
    nAI::tAIWorld fAIWorld;
    tFixedPlannerShip fPlannerShip;
    tEntityShip* fShip = nullptr;
    tEntityShip* fTarget = nullptr;
    tShipSystems* fOwnSet = nullptr;
    std::unique_ptr<nAI::tAIManager> fAI;
    std::unique_ptr<nAI::tAIPowerPlanner> fPlanner;
    std::unique_ptr<tTestWeaponOfficer> fOfficer;
    tFakeSolution fSolution;
    nAI::tAIPlan fPlan;
};

}  // namespace nAITest
