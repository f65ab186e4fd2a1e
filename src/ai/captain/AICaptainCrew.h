#pragma once
// The captain's three standing officers as seats: the helm, the offence and the
// defence. A crew maker fills them for each new captain; the seats of this base do
// nothing, so a captain without a real crew takes orders, picks targets and thinks
// without moving or firing. The real officers sit in the same seats.
#include "CORE/vxr3d/math/Vector3.h"
#include "ai/officers/AIPlan.h"

#include <cstdint>
#include <memory>

class tView3D;

namespace nAI {

class tAICaptain;
class tFleetGroup;
class tAIManager;
class tAIFleetView;
class tAIPowerPlanner;

class tAICaptainHelm {
public:
    virtual ~tAICaptainHelm() = default;
    // Head for the point.
    virtual void SetDestination(const tVector3& point) { (void)point; }
    // Close with the entity.
    virtual void SetTarget(int32_t entity) { (void)entity; }
    // Head for nothing.
    virtual void ClearTarget() {}
    // Bring the ship to a stop.
    virtual void Stop() {}
    // The ship is parked (ship mode 7).
    virtual void Park() {}
    // Fly the chosen manoeuvre option of the cycle.
    virtual void Steer(int32_t row, int32_t option) { (void)row, (void)option; }
    // The current command's code.
    virtual void SetOrderCode(int32_t code) { (void)code; }
    // The highest speed the ship may fly (31.0: no limit).
    virtual void SetMaxSpeed(float value) { (void)value; }
    // The end range the manoeuvre options aim for (the captain's temper sets it).
    virtual void SetPreferredRange(float range) { (void)range; }
    // 0 close in, 1 keep the range, 2 turn away (the captain chooses it each cycle).
    virtual void SetTacticMode(int32_t mode) { (void)mode; }
    virtual int32_t TacticMode() const { return 0; }
    // The ship's shield facing toward the threat and the threat's toward the ship.
    virtual void SetThreatFacings(int32_t own, int32_t threat) { (void)own, (void)threat; }
    // Scores the options and files the power needs, once per cycle.
    virtual void Plan() {}
    virtual void ExecuteHighEnergyTurn() {}
    // Once per thinking cycle, before the options are read.
    virtual void Update() {}
    // The fleet group the ship flies in (null: none); not owned.
    virtual void SetFleetGroup(const tAIFleetView* group) { (void)group; }
    // The score of a manoeuvre option; flag 0 open, 1 open while escaping an obstacle,
    // 2 blocked. The base's are all blocked, so the captain keeps its busy plan.
    virtual float GetOptionScore(int32_t row, int32_t option, int32_t& flag)
    {
        (void)row, (void)option;
        flag = 2;
        return 0.0f;
    }
    virtual tVector3 GetAimPoint() const { return {0, 0, 0}; }
    virtual tVector3 GetTargetPosition() const { return {0, 0, 0}; }
};

class tAICaptainOffence {
public:
    virtual ~tAICaptainOffence() = default;
    // 0 withdrawing, 1 kill, 2 capture, 3 disable.
    virtual void SetCombatStyle(int32_t style) { (void)style; }
    virtual void SetTarget(int32_t entity) { (void)entity; }
    virtual void SetAdmiral(int32_t admiral, int32_t captain) { (void)admiral, (void)captain; }
    // How the firing arcs are split this cycle (3 or 0).
    virtual void SetSectorSplit(int32_t split) { (void)split; }
    // The fleet group the ship fights in (null: none); not owned.
    virtual void SetFleetGroup(tFleetGroup* group) { (void)group; }
    // Rates the four options of row 0 for the target (at most once per frame), filing
    // the weapons' energy needs with the power planner.
    virtual void ScoreOptions() {}
    // The rating of the plan's option; the base's rates every option 0.0.
    virtual float GetOptionScore(const tAIPlan& plan, int32_t target)
    {
        (void)plan, (void)target;
        return 0.0f;
    }
    // Acts on the chosen plan and target once the planner has shared the energy.
    virtual void Act(const tAIPlan& plan, int32_t target) { (void)plan, (void)target; }
    // Its debug overlay, drawn by the captain while the offensive switch is on.
    virtual void Draw(tView3D& view) { (void)view; }
    // Weapons ready now, ready within the time, usable at all, and usable direct-fire
    // weapons.
    virtual int16_t CountReady() const { return 0; }
    virtual int16_t CountReadyBy(float time) const
    {
        (void)time;
        return 0;
    }
    virtual int16_t CountUsable() const { return 0; }
    virtual int16_t CountUsableDirectFire() const { return 0; }
};

class tAICaptainDefence {
public:
    virtual ~tAICaptainDefence() = default;
    virtual void SetTarget(int32_t entity) { (void)entity; }
    // The sector (0 front .. 3 rear) of the threat's bearing from the ship, and of the
    // ship's from the threat.
    virtual int32_t GetOwnFacing() const { return 0; }
    virtual int32_t GetThreatFacing() const { return 0; }
    // The rating of the plan's option by the shields that would face the threat.
    virtual float GetOptionScore(const tAIPlan& plan, int32_t target)
    {
        (void)plan, (void)target;
        return 0.0f;
    }
    virtual void Act(const tAIPlan& plan, int32_t threat) { (void)plan, (void)threat; }
};

struct tAICaptainCrew {
    std::unique_ptr<tAICaptainHelm> fHelm;
    std::unique_ptr<tAICaptainOffence> fOffence;
    std::unique_ptr<tAICaptainDefence> fDefence;
};

// Makes the crew of each new captain of a manager.
class tAICrewMaker {
public:
    virtual ~tAICrewMaker() = default;
    // The seats for the captain of the ship; a seat left empty gets the base's.
    virtual tAICaptainCrew MakeCrew(int32_t shipID) const
    {
        (void)shipID;
        return {};
    }
    // The seats with the captain's manager and power planner, which a real officer needs;
    // by default the seats of MakeCrew(shipID).
    virtual tAICaptainCrew MakeCrewFor(int32_t shipID, tAIManager& manager, tAIPowerPlanner& planner) const
    {
        (void)manager, (void)planner;
        return MakeCrew(shipID);
    }
};

}  // namespace nAI
