#pragma once
// tAIManager: the hub of the ships' minds, one per battle world (the session or a test
// harness owns it). It keeps the captains' thinking timers, the AI's skill factor and
// switches, one admiral for every team and a captain for every ship handed to the AI,
// and the admirals' view of teams, members and contacts.
//
// The battle world reaches it through tEntityAI (ships handed over, taken back, moved
// between teams, gone), tTeamAI (teams made and gone, members, relations) and
// tEntityCaptains (what a ship's captain is doing). Captains and admirals are
// machine-local entities of the world: never hashed, sent or accepted from a peer. A
// captain is made only for a ship this machine drives, and acts on it only through the
// driver's operations and queued messages; every chance decision draws from the
// manager's own generator.
#include "ai/captain/AICaptainCrew.h"
#include "ai/captain/AIOfficerMaker.h"
#include "ai/data/AIData.h"
#include "ai/designation/Designation.h"
#include "ai/manager/AIDebugSwitches.h"
#include "ai/manager/AILocalRandom.h"
#include "ai/manager/AIRelations.h"
#include "ai/manager/AITimers.h"
#include "ai/manager/AIWorld.h"
#include "ai/officers/WeaponScratch.h"
#include "ai/paths/FlightPathCache.h"
#include "entity/binding/EntityServices.h"
#include "entity/core/Entity.h"
#include "entity/teams/TeamMgr.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class tEntityMgr;

namespace nAI {

class tAIAdmiral;
class tAICaptain;
class tShipCommand;

class tAIManager : public tEntityAI, public tTeamAI, public tEntityCaptains {
public:
    // world and crew may be null: the world without a mission, the crew of empty seats.
    // Neither is owned; both outlive the manager.
    tAIManager(tEntityMgr& entities, tTeamMgr& teams, const tAIWorld* world = nullptr,
               const tAICrewMaker* crew = nullptr);
    ~tAIManager() override;
    tAIManager(const tAIManager&) = delete;
    tAIManager& operator=(const tAIManager&) = delete;

    // Enables the AI, its two behaviour switches on and the debug drawing off.
    void Init();

    // After the frame's simulation: raises the captains' timers that are due and
    // reclaims idle AI data slots when it is time.
    void Update();

    // The world, its entities and teams.
    tEntityMgr& Entities() const { return fEntities; }
    tTeamMgr& Teams() const { return fTeams; }
    const tAIWorld& World() const { return *fWorld; }
    const tAICrewMaker& CrewMaker() const { return *fCrew; }
    const tAIOfficerMaker& OfficerMaker() const { return *fOfficerMaker; }
    // The officer maker of captains made from now on (null: none); not owned.
    void SetOfficerMaker(const tAIOfficerMaker* maker);
    tAILocalRandom& Random() { return fRandom; }
    tAIRelations& Relations() { return fRelations; }
    const tAIRelations& Relations() const { return fRelations; }
    int32_t Relation(int32_t from, int32_t to) const { return fRelations.Relation(from, to); }
    int32_t GetSideIndex(int32_t team) const { return fRelations.GetSideIndex(team); }
    double GameSeconds() const;
    double RealMicros() const;
    // A trace line through the world's services.
    void Trace(const char* line) const;

    // Timers.
    uint8_t* AddTimer();
    void RemoveTimer(uint8_t* flag);
    const tAITimers& Timers() const { return fTimers; }

    // The skill of captains made from now on.
    void SetSkill(float factor) { fSkill = factor; }
    float GetSkill() const { return fSkill; }
    // The skill a captain of a ship of that team gets: 1.0 for a team allied to the
    // local player's (relation 1, 2 or 3) or in the online campaign, else the factor.
    float CaptainSkill(int32_t shipTeam) const;

    // Captains. Each refuses a ship this machine does not drive.
    bool CreateCaptain(tEntity* ship);
    bool AddCaptain(std::unique_ptr<tAICaptain> captain, tEntity& ship);
    void HoldCaptain(tEntity& ship);
    void ResumeCaptain(tEntity& ship);
    tAICaptain* GetCaptainOfEntity(int32_t id);
    // The captain of the ship, where this manager made one; never makes one.
    tAICaptain* FindCaptain(int32_t shipID) const;
    bool RemoveCaptainOfEntity(tEntity& ship);
    bool MoveShipToTeam(tEntity& ship, int32_t newTeam);
    bool GiveOrderToShip(int32_t id, const tShipCommand& order);
    bool AddCaptainContact(int32_t ship, int32_t contact, int32_t priority);
    int32_t CaptainCount() const;

    // Admirals, one per team.
    bool CreateAdmiralForTeam(int32_t team);
    bool RemoveAdmiralOfTeam(int32_t team);
    tAIAdmiral* GetAdmiralOfTeam(int32_t team) const;
    const std::vector<int32_t>& Admirals() const { return fAdmirals; }
    bool AddContact(int32_t id, int32_t priority, int32_t team);
    bool RemoveContact(int32_t id, int32_t team);
    bool OnRelationChanged(int32_t team, int32_t other);
    bool SetAdmiralStance(int32_t team, int32_t enemy, uint32_t stance);
    // A captain of this machine was attacked across the pair: it reads 6 in the AI's
    // view from now on and the admiral of from takes to's members as contacts; false
    // unless the pair read 5.
    bool RaiseToWar(int32_t from, int32_t to);

    // The entity's AI data record (null when the entity is missing or all slots are
    // used), stamped now.
    tAIData* GetAIData(int32_t entity, bool transient);
    tAIDataSlots& DataSlots() { return fDataSlots; }
    // The predicted flight paths of the entities, kept in their AI data records.
    tFlightPathCache& FlightPaths() { return fFlightPaths; }
    // The weapon officers' scratch table of this machine.
    tWeaponScratch& WeaponScratch() { return fWeaponScratch; }
    // The mission's target designation; its result goes to the admirals of the sides.
    tAIDesignation& Designation() { return fDesignation; }
    // The entity a mission's unit became here.
    void MapUnitId(int32_t unit, int32_t entity) { fDesignation.MapUnitId(unit, entity); }
    // A mission's ship as a unit of its team's side (class type 3 or more is big); false
    // for a team without a side.
    bool AddUnit(int32_t unit, int32_t team, float value, int32_t classType);
    void AddPriorityUnit(int32_t unit, int32_t team);
    // The unit as a threat to the side of team, when team's admiral has a stance other
    // than 0 towards the unit's team; true when added.
    bool AddThreat(int32_t team, int32_t unitTeam, int32_t unit, float value);
    bool StartDesignation(bool* done, bool deferred) { return fDesignation.StartDesignation(done, deferred); }
    void CancelDesignation() { fDesignation.CancelDesignation(); }
    void ApplyDesignations() { fDesignation.ApplyDesignations(); }
    void ClearApplyFlag() { fDesignation.ClearApplyFlag(); }

    // Switches.
    bool IsEnabled() const { return fEnabled; }
    bool MovementPower() const { return fMovementPower; }
    bool OfficersOn() const { return fOfficers; }
    bool DebugDrawing() const { return fDebug.Any(); }
    const tAIDebugSwitches& DebugSwitches() const { return fDebug; }
    // For a developer's view; Init turns every switch off again.
    tAIDebugSwitches& MutableDebugSwitches() { return fDebug; }

    // tEntityAI.
    void AddEntity(tEntity& entity) override { CreateCaptain(&entity); }
    void RemoveEntity(tEntity& entity) override { RemoveCaptainOfEntity(entity); }
    void ResumeEntity(tEntity& entity) override { ResumeCaptain(entity); }
    void SuspendEntity(tEntity& entity) override { HoldCaptain(entity); }
    void MoveEntityToTeam(tEntity& entity, int32_t newTeam) override { MoveShipToTeam(entity, newTeam); }
    void RecordScriptedShip(tEntity& ship, int32_t assignment) override { MapUnitId(assignment, ship.fID); }
    // The carrier's order becomes the craft's orders, where this machine drives the craft.
    void OrderCraft(tEntity& carrier, int32_t order, int32_t craftID, int32_t targetID) override;
    void DisengageCaptain(tEntity& ship, bool disengage) override;
    // The ship's firing solution over this manager's flight paths.
    std::unique_ptr<tShipCombatRecord> MakeCombatRecord(tEntityShip& ship) override;

    // tTeamAI.
    void TeamMade(int32_t team) override { CreateAdmiralForTeam(team); }
    void TeamGone(int32_t team) override { RemoveAdmiralOfTeam(team); }
    void MemberAdded(int32_t team, int32_t id) override;
    void MemberRemoved(int32_t team, int32_t id) override;
    void RelationChanged(int32_t team, int32_t other) override { OnRelationChanged(team, other); }
    std::unique_ptr<tTeamFleet> MakeFleet(int32_t team) override;

    // tEntityCaptains.
    bool PredictedPath(int32_t kind, int32_t from, int32_t to, float& time, float& distance) const override;
    int32_t CaptainCommandKind(const tEntity& entity) const override;
    bool CaptainDestination(const tEntity& entity, tVector3& out) const override;

private:
    std::vector<tDesignationTarget> DesignationTargets();
    // Registers a machine-local entity of the AI under a new local id; false (the
    // entity deleted) when none is free.
    bool AddLocal(std::unique_ptr<tEntity> entity);
    tAICaptain* CaptainOf(const tEntity& ship) const;

    tEntityMgr& fEntities;
    tTeamMgr& fTeams;
    const tAIWorld* fWorld;
    const tAICrewMaker* fCrew;
    const tAIOfficerMaker* fOfficerMaker;
    tAILocalRandom fRandom;
    tAIRelations fRelations;
    tAITimers fTimers;
    tAIDataSlots fDataSlots;
    // Mutable: the stacking forecast asks through a const binding.
    mutable tFlightPathCache fFlightPaths;
    tWeaponScratch fWeaponScratch;
    tAIDesignation fDesignation;
    std::vector<int32_t> fAdmirals;
    // The ids of the captains and admirals this manager registered.
    std::set<int32_t> fLocal;
    float fSkill = 1.0f;
    bool fEnabled = false;
    bool fMovementPower = false;
    bool fOfficers = false;
    tAIDebugSwitches fDebug;
};

}  // namespace nAI
