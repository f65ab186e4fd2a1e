/*
 * Keeps the AI of one machine: captains that drive ships and admirals that lead teams, held as
 * entities under machine-local ids. A ship points to its captain and a team record to its admiral
 * by id, and fLocal lists the ids this manager made. Orders and contacts pass through the admiral
 * of the team concerned, and a ship gets orders or a captain here only if this machine controls
 * it. The constructor hooks the manager into the entity and team managers, which then call back
 * into it; the destructor unhooks it and takes its captains and admirals away.
 */
#include "ai/manager/AIManager.h"

#include "ai/admiral/AIAdmiral.h"
#include "ai/captain/AICaptain.h"
#include "ai/fleet/FleetGroup.h"
#include "ai/orders/CraftOrders.h"
#include "ai/paths/RelativeFlightPath.h"
#include "ai/solution/ShipFiringSolution.h"
#include "entity/core/EntityMgr.h"

#include <algorithm>

namespace nAI {

namespace {

// This and the two functions below supply a default where the caller passes null, so the pointers
// kept by the manager can be used without a check. The objects are static and shared by all
// managers, hence const.
const tAIWorld& NoMission()
{
    static const tAIWorld world;
    return world;
}

const tAICrewMaker& EmptySeats()
{
    static const tAICrewMaker maker;
    return maker;
}

const tAIOfficerMaker& NoOfficers()
{
    static const tAIOfficerMaker maker;
    return maker;
}

}  // namespace

// Members are built in the order of their declaration, not of this list. fRelations reads through
// fWorld and fFlightPaths takes fDataSlots, so fWorld and fDataSlots must be declared ahead of
// them.
tAIManager::tAIManager(tEntityMgr& entities, tTeamMgr& teams, const tAIWorld* world, const tAICrewMaker* crew)
    : fEntities(entities),
      fTeams(teams),
      fWorld(world != nullptr ? world : &NoMission()),
      fCrew(crew != nullptr ? crew : &EmptySeats()),
      fOfficerMaker(&NoOfficers()),
      fRelations(&teams, *fWorld),
      fDataSlots(entities),
      fFlightPaths(entities, fDataSlots),
      fDesignation([this] { return DesignationTargets(); })
{
    Init();
    // Comes after Init, so that the entity and team code can reach the manager only once its
    // members and switches are set.
    fEntities.Services().fAI = this;
    fTeams.SetAI(this);
}

tAIManager::~tAIManager()
{
    // Unhooked first, so that the teams do not call into the manager while its entities are being
    // taken down.
    fTeams.SetAI(nullptr);
    // Cleared only if it still points here; another manager may have put itself in this place
    // since.
    if (fEntities.Services().fAI == this)
        fEntities.Services().fAI = nullptr;
    // The captains and admirals go with their manager; their ships are no longer driven.
    for (tEntity* entity = fEntities.FirstEntity(); entity != nullptr; entity = entity->fNextEntity) {
        // CaptainOf accepts only captains listed in fLocal, so a ship with any other captain id is
        // left alone. The loop must run before the removal below, while the captains can still be
        // looked up.
        if (entity->GetCaptainID() != -1 && CaptainOf(*entity) != nullptr) {
            entity->TakeCaptainID();
            entity->SetAIControlled(false);
        }
    }
    // Works on a copy of the ids, so the loop stays valid even if a removal changes fLocal.
    for (const int32_t id : std::vector<int32_t>(fLocal.begin(), fLocal.end()))
        fEntities.RemoveEntity(id);
}

void tAIManager::SetOfficerMaker(const tAIOfficerMaker* maker)
{
    fOfficerMaker = maker != nullptr ? maker : &NoOfficers();
}

// Can be called again on a running manager: it resets the switches and the random draws, but
// leaves captains, admirals, the skill and the officer maker as they are.
void tAIManager::Init()
{
    fEnabled = true;
    fDebug = tAIDebugSwitches{};
    fMovementPower = true;
    fOfficers = true;
    fRandom.Reset();
    fDesignation.SetEnabled(true);
}

void tAIManager::Update()
{
    // One reading of the clock serves both, so timers and data slots agree on the time of this
    // update.
    const double now = GameSeconds();
    fTimers.Update(now);
    fDataSlots.Update(now);
}

tAIData* tAIManager::GetAIData(int32_t entity, bool transient)
{
    return fDataSlots.GetAIData(entity, transient, GameSeconds());
}

// A team without a side, whose index is below 0, is refused. Class types from 3 up set the last
// flag: 3 passes true, 2 passes false.
bool tAIManager::AddUnit(int32_t unit, int32_t team, float value, int32_t classType)
{
    const int32_t side = GetSideIndex(team);
    if (side < 0)
        return false;
    fDesignation.UnitData().AddUnit(unit, side, value, classType >= 3);
    return true;
}

void tAIManager::AddPriorityUnit(int32_t unit, int32_t team)
{
    const int32_t side = GetSideIndex(team);
    if (side >= 0)
        fDesignation.UnitData().AddPriorityUnit(unit, side);
}

// The threat is filed under the side of the team that sees it, not of the unit's own team. A
// stance of 0 towards the unit's team means no threat is recorded; any other stance is passed
// along with the value.
bool tAIManager::AddThreat(int32_t team, int32_t unitTeam, int32_t unit, float value)
{
    const tAIAdmiral* admiral = GetAdmiralOfTeam(team);
    const int32_t side = GetSideIndex(team);
    if (admiral == nullptr || side < 0 || admiral->GetStance(unitTeam) == 0)
        return false;
    fDesignation.UnitData().AddThreat(side, unit, value, static_cast<int32_t>(admiral->GetStance(unitTeam)));
    return true;
}

// Built anew on each call from the ids, so admirals that are gone drop out. The pointers in the
// result are not owned and hold only as long as those admirals exist.
std::vector<tDesignationTarget> tAIManager::DesignationTargets()
{
    std::vector<tDesignationTarget> targets;
    for (const int32_t id : fAdmirals) {
        tEntity* found = fEntities.GetEntity(id);
        if (found != nullptr && found->IsClassification(kEntityAIAdmiral)) {
            auto* admiral = static_cast<tAIAdmiral*>(found);
            targets.push_back({admiral, GetSideIndex(admiral->GetTeam())});
        }
    }
    return targets;
}

double tAIManager::GameSeconds() const
{
    return fEntities.GameSeconds();
}

double tAIManager::RealMicros() const
{
    return fEntities.RealMicros();
}

void tAIManager::Trace(const char* line) const
{
    fEntities.Trace(line);
}

uint8_t* tAIManager::AddTimer()
{
    return fTimers.AddTimer(GameSeconds());
}

void tAIManager::RemoveTimer(uint8_t* flag)
{
    fTimers.RemoveTimer(flag, GameSeconds());
}

// Ships whose team has relation 1 to 3 with the local team get full skill, as does every ship in
// an online campaign. For example relation 2 gives 1.0, while relation 4 in another game type
// gives fSkill.
float tAIManager::CaptainSkill(int32_t shipTeam) const
{
    const int32_t relation = Relation(shipTeam, fWorld->LocalTeam());
    if ((relation >= 1 && relation <= 3) || fWorld->GameType() == tAIWorld::kOnlineCampaign)
        return 1.0f;
    return fSkill;
}

// Ownership passes to the entity manager only once it has accepted the entity. On any failure
// before that the unique_ptr still holds it and frees it, and the id is not listed in fLocal.
bool tAIManager::AddLocal(std::unique_ptr<tEntity> entity)
{
    const int32_t id = fEntities.NextFreeLocalID();
    if (id < 0) {
        Trace("tAIManager: no free machine-local id\n");
        return false;
    }
    entity->fID = id;
    if (!fEntities.AddLocalEntity(entity.get()))
        return false;
    entity.release();
    fLocal.insert(id);
    return true;
}

// The id must be in fLocal before it is looked up, so a captain id this manager did not hand out
// yields null. The classification check makes the cast valid, since fLocal holds admirals too.
tAICaptain* tAIManager::CaptainOf(const tEntity& ship) const
{
    tEntity* entity = fLocal.contains(ship.GetCaptainID()) ? fEntities.GetEntity(ship.GetCaptainID()) : nullptr;
    return entity != nullptr && entity->IsClassification(kEntityAICaptain) ? static_cast<tAICaptain*>(entity) : nullptr;
}

bool tAIManager::CreateCaptain(tEntity* ship)
{
    if (ship == nullptr || !fEntities.IsControlledLocally(ship->fID))
        return false;
    return AddCaptain(std::make_unique<tAICaptain>(*this, CaptainSkill(ship->GetTeam()), ship->fID), *ship);
}

bool tAIManager::AddCaptain(std::unique_ptr<tAICaptain> captain, tEntity& ship)
{
    if (captain == nullptr || !fEntities.IsControlledLocally(ship.fID))
        return false;
    // Kept before the move, which leaves the unique_ptr empty; the entity manager owns the captain
    // afterwards.
    tAICaptain* made = captain.get();
    if (!AddLocal(std::move(captain)))
        return false;
    ship.SetCaptainID(made->fID);
    ship.SetAIControlled(true);
    tAIAdmiral* admiral = GetAdmiralOfTeam(ship.GetTeam());
    if (admiral == nullptr)
        return false;
    admiral->AddCaptain(made->fID);
    // The ship joins its team's fleet, where the team has one.
    if (tTeam* team = fTeams.FindTeam(ship.GetTeam()); team != nullptr && team->GetFleet() != nullptr)
        team->GetFleet()->AddShip(ship.fID, 0);
    // The player's ship has a captain as well, but on hold. This has to follow
    // SetAIControlled(true) above, which it takes back.
    if (fEntities.GetPlayerShipID() == ship.fID)
        HoldCaptain(ship);
    return true;
}

// The captain's hold and the ship's AI control change together, here and in ResumeCaptain. A ship
// without a captain of this manager is left untouched by both.
void tAIManager::HoldCaptain(tEntity& ship)
{
    if (tAICaptain* captain = CaptainOf(ship)) {
        captain->SetHold(true);
        ship.SetAIControlled(false);
    }
}

void tAIManager::ResumeCaptain(tEntity& ship)
{
    if (tAICaptain* captain = CaptainOf(ship)) {
        captain->SetHold(false);
        ship.SetAIControlled(true);
    }
}

// Goes straight by the ship's captain id, without asking who controls the ship. GetCaptainOfEntity
// below asks the team's admiral instead and answers only for ships controlled on this machine.
tAICaptain* tAIManager::FindCaptain(int32_t shipID) const
{
    const tEntity* ship = fEntities.GetEntity(shipID);
    return ship != nullptr ? CaptainOf(*ship) : nullptr;
}

tAICaptain* tAIManager::GetCaptainOfEntity(int32_t id)
{
    tEntity* entity = fEntities.GetEntity(id);
    if (entity == nullptr || !fEntities.IsControlledLocally(id))
        return nullptr;
    tAIAdmiral* admiral = GetAdmiralOfTeam(entity->GetTeam());
    return admiral != nullptr ? admiral->GetCaptainOfShip(entity) : nullptr;
}

bool tAIManager::RemoveCaptainOfEntity(tEntity& ship)
{
    // The admiral must be told first, because TakeCaptainID takes the id from the ship.
    if (tAIAdmiral* admiral = GetAdmiralOfTeam(ship.GetTeam()))
        admiral->RemoveCaptain(ship.GetCaptainID());
    const int32_t id = ship.TakeCaptainID();
    if (tEntity* captain = fLocal.contains(id) ? fEntities.GetEntity(id) : nullptr)
        captain->Destroy();
    fLocal.erase(id);
    return false;
}

// Reads the old team from the ship itself, so it must be called before the ship's team is changed.
// The captain entity stays the same and only passes from one admiral to the other.
bool tAIManager::MoveShipToTeam(tEntity& ship, int32_t newTeam)
{
    if (tAIAdmiral* old = GetAdmiralOfTeam(ship.GetTeam()))
        old->RemoveCaptain(ship.GetCaptainID());
    tAIAdmiral* admiral = GetAdmiralOfTeam(newTeam);
    if (admiral == nullptr)
        return false;
    admiral->AddCaptain(ship.GetCaptainID());
    return true;
}

bool tAIManager::GiveOrderToShip(int32_t id, const tShipCommand& order)
{
    tEntity* ship = fEntities.GetEntity(id);
    if (ship == nullptr || !fEntities.IsControlledLocally(id))
        return false;
    // A ship without a captain, id -1, gets one on its first order, since the admiral passes
    // orders on to captains.
    if (ship->GetCaptainID() == -1 && !CreateCaptain(ship))
        return false;
    tAIAdmiral* admiral = GetAdmiralOfTeam(ship->GetTeam());
    return admiral != nullptr && admiral->GiveOrder(id, order);
}

bool tAIManager::AddCaptainContact(int32_t ship, int32_t contact, int32_t priority)
{
    tEntity* entity = fEntities.GetEntity(ship);
    if (entity == nullptr || fEntities.GetEntity(contact) == nullptr || !fEntities.IsControlledLocally(ship))
        return false;
    tAIAdmiral* admiral = GetAdmiralOfTeam(entity->GetTeam());
    tAICaptain* captain = admiral != nullptr ? admiral->GetCaptainOfShip(entity) : nullptr;
    return captain != nullptr && captain->AddContact(contact, priority);
}

int32_t tAIManager::CaptainCount() const
{
    int32_t count = 0;
    for (const int32_t id : fLocal) {
        const tEntity* entity = fEntities.GetEntity(id);
        // fLocal also holds admirals and may still list entities that are dead or gone, so each id
        // is checked for all three.
        count += entity != nullptr && entity->fIsAlive && entity->IsClassification(kEntityAICaptain) ? 1 : 0;
    }
    return count;
}

bool tAIManager::CreateAdmiralForTeam(int32_t team)
{
    tTeam* record = fTeams.FindTeam(team);
    if (record == nullptr)
        return false;
    // A second call for the same team changes nothing and reports success.
    if (GetAdmiralOfTeam(team) != nullptr)
        return true;
    auto made = std::make_unique<tAIAdmiral>(*this, team);
    tAIAdmiral* admiral = made.get();
    if (!AddLocal(std::move(made)))
        return false;
    record->SetAdmiralID(admiral->fID);
    const int32_t side = GetSideIndex(team);
    // An admiral made after the designation was applied is given its side's share at once.
    if (fDesignation.ApplyFlag() && side >= 0)
        admiral->SetDesignation(fDesignation.Result().fSides[static_cast<std::size_t>(side)]);
    // The new admiral is not yet in fAdmirals, so it does not meet itself here. It learns the
    // ships of the teams it is at war with; the other admirals are not told of its team in this
    // loop.
    for (const int32_t id : fAdmirals) {
        const tEntity* other = fEntities.GetEntity(id);
        if (other != nullptr && other->IsClassification(kEntityAIAdmiral)) {
            const int32_t otherTeam = static_cast<const tAIAdmiral*>(other)->GetTeam();
            if (Relation(team, otherTeam) == tAIRelations::kAtWar)
                admiral->AddTeamContacts(otherTeam, 1);
        }
    }
    fAdmirals.push_back(admiral->fID);
    return true;
}

bool tAIManager::RemoveAdmiralOfTeam(int32_t team)
{
    tTeam* record = fTeams.FindTeam(team);
    if (record == nullptr)
        return false;
    const int32_t id = record->TakeAdmiralID();
    if (tEntity* admiral = fLocal.contains(id) ? fEntities.GetEntity(id) : nullptr)
        admiral->Destroy();
    fLocal.erase(id);
    // The result tells whether the id stood in the list, not whether the entity was still there to
    // destroy.
    const auto found = std::find(fAdmirals.begin(), fAdmirals.end(), id);
    if (found == fAdmirals.end())
        return false;
    fAdmirals.erase(found);
    return true;
}

// An admiral that is dead but not yet removed counts as none, so the callers need to test only for
// null.
tAIAdmiral* tAIManager::GetAdmiralOfTeam(int32_t team) const
{
    const tTeam* record = fTeams.FindTeam(team);
    tEntity* entity = record != nullptr ? fEntities.GetEntity(record->GetAdmiralID()) : nullptr;
    if (entity == nullptr || !entity->fIsAlive || !entity->IsClassification(kEntityAIAdmiral))
        return nullptr;
    return static_cast<tAIAdmiral*>(entity);
}

// With a team given, that admiral gets the contact whatever the relation. With -1 it goes to each
// admiral at war with the entity's own team, and the result is true even if there is none.
bool tAIManager::AddContact(int32_t id, int32_t priority, int32_t team)
{
    const tEntity* entity = fEntities.GetEntity(id);
    if (entity == nullptr)
        return false;
    if (team != -1) {
        tAIAdmiral* admiral = GetAdmiralOfTeam(team);
        return admiral != nullptr && admiral->AddContact(id, priority);
    }
    for (const int32_t admiralID : fAdmirals) {
        tEntity* found = fEntities.GetEntity(admiralID);
        if (found == nullptr || !found->IsClassification(kEntityAIAdmiral))
            continue;
        auto* admiral = static_cast<tAIAdmiral*>(found);
        if (Relation(admiral->GetTeam(), entity->GetTeam()) == tAIRelations::kAtWar)
            admiral->AddContact(id, priority);
    }
    return true;
}

// Unlike AddContact it does not look the entity up, so a contact can be dropped after its entity
// is gone. With -1 all admirals are told, whatever their relation to it.
bool tAIManager::RemoveContact(int32_t id, int32_t team)
{
    if (team != -1) {
        tAIAdmiral* admiral = GetAdmiralOfTeam(team);
        return admiral != nullptr && admiral->RemoveContact(id);
    }
    for (const int32_t admiralID : fAdmirals) {
        tEntity* found = fEntities.GetEntity(admiralID);
        if (found != nullptr && found->IsClassification(kEntityAIAdmiral))
            static_cast<tAIAdmiral*>(found)->RemoveContact(id);
    }
    return true;
}

bool tAIManager::OnRelationChanged(int32_t team, int32_t other)
{
    tAIAdmiral* admiral = GetAdmiralOfTeam(team);
    if (admiral == nullptr)
        return true;
    const int32_t relation = Relation(team, other);
    // Relations 1 to 5 and 7 drop the other team's contacts, war adds them with priority 1, and
    // any other value leaves the list as it is.
    if ((relation >= 1 && relation <= 5) || relation == 7)
        admiral->RemoveTeamContacts(other);
    else if (relation == tAIRelations::kAtWar)
        admiral->AddTeamContacts(other, 1);
    return true;
}

bool tAIManager::SetAdmiralStance(int32_t team, int32_t enemy, uint32_t stance)
{
    tAIAdmiral* admiral = GetAdmiralOfTeam(team);
    return admiral != nullptr && admiral->SetStance(enemy, stance);
}

bool tAIManager::RaiseToWar(int32_t from, int32_t to)
{
    // Contacts are added only if the relation was in fact raised, and only to the admiral of the
    // declaring team.
    if (!fRelations.RaiseToWar(from, to))
        return false;
    if (tAIAdmiral* admiral = GetAdmiralOfTeam(from))
        admiral->AddTeamContacts(to, 1);
    return true;
}

void tAIManager::OrderCraft(tEntity& carrier, int32_t order, int32_t craftID, int32_t targetID)
{
    (void)carrier;
    // Each command takes the path of any ship order, so the craft must be controlled here and gets
    // a captain if it has none.
    GiveCraftOrders(order, targetID,
                    [this, craftID](const tShipCommand& command) { GiveOrderToShip(craftID, command); });
}

std::unique_ptr<tShipCombatRecord> tAIManager::MakeCombatRecord(tEntityShip& ship)
{
    return std::make_unique<tShipFiringSolution>(&ship, nullptr, &fFlightPaths);
}

void tAIManager::DisengageCaptain(tEntity& ship, bool disengage)
{
    if (tAICaptain* captain = CaptainOf(ship))
        captain->Withdraw(disengage);
}

void tAIManager::MemberAdded(int32_t team, int32_t id)
{
    (void)team;
    // The -1 addresses all admirals at war with the new member, which are found from the entity's
    // own team rather than from the team passed in.
    AddContact(id, 1, -1);
}

void tAIManager::MemberRemoved(int32_t team, int32_t id)
{
    (void)team;
    RemoveContact(id, -1);
}

std::unique_ptr<tTeamFleet> tAIManager::MakeFleet(int32_t team)
{
    return std::make_unique<tFleetGroup>(*this, team);
}

bool tAIManager::PredictedPath(int32_t kind, int32_t from, int32_t to, float& time, float& distance) const
{
    // Set before the checks, so the caller reads 0 for both whenever the answer is false.
    time = 0.0f;
    distance = 0.0f;
    if (kind < 0 || kind > static_cast<int32_t>(kManoeuvreKeepTurn))
        return false;
    // Only the forecast the AI keeps for itself, as it last built it: ship stacking asks,
    // which is drawing, and a display switch must not change what the AI knows or decides.
    const tRealitiveFlightPath* path = fFlightPaths.KeptRelativePath(from, to, 0, static_cast<uint32_t>(kind));
    if (path == nullptr || path->GetSegmentCount() == 0)
        return false;
    MinimumRangeOf(*path, &time, &distance);
    return true;
}

int32_t tAIManager::CaptainCommandKind(const tEntity& entity) const
{
    const tAICaptain* captain = CaptainOf(entity);
    return captain != nullptr ? captain->CurrentCode() : -1;
}

// Without a captain of this manager the result is false and out keeps its old value.
bool tAIManager::CaptainDestination(const tEntity& entity, tVector3& out) const
{
    const tAICaptain* captain = CaptainOf(entity);
    if (captain == nullptr)
        return false;
    out = captain->GetAimPoint();
    return true;
}

}  // namespace nAI
