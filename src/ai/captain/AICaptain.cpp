/*
 * Runs the computer's side of one ship, turning orders into goals for the helm and targets for the
 * offence. Orders enter through AddOrder, and the order book calls back into RunAction for actions
 * and StartCommand for commands. PostUpdate processes the book and, whenever the timer flag is up,
 * checks the command and the leash, selects a target, thinks and steers, in that order. The steps
 * share fCommandTarget (what the command is about), fTarget (what to fight) and fPlan. Ship and
 * admiral are held as ids and looked up at each use, so either may be gone between calls.
 */
#include "ai/captain/AICaptain.h"

#include "ai/admiral/AIAdmiral.h"
#include "ai/admiral/AdmiralRules.h"
#include "ai/fleet/FleetGroup.h"
#include "ai/manager/AIManager.h"
#include "ai/officers/EnergyRequests.h"
#include "ai/officers/TargetSwap.h"
#include "ai/officers/TractorOfficer.h"
#include "ai/orders/Commands.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipEnums.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/ProbeSystem.h"
#include "shipsys/systems/TractorSystem.h"

#include <algorithm>
#include <cmath>

namespace nAI {

namespace {

// The ship mode of a parked ship.
constexpr int32_t kParkedMode = 7;

}  // namespace

// The order of the body matters: the crew comes first because the officers are built around its
// helm, and idle officers are dropped before weights and energy bids are handed out. fPlannerShip
// must be declared before fPlanner in the class, since the planner is constructed from it.
tAICaptain::tAICaptain(tAIManager& manager, float skill, int32_t shipID)
    : fAI(manager),
      fShipID(shipID),
      fPlannerShip(manager.Entities(), shipID),
      fPlanner(shipID, fPlannerShip),
      fSkill(skill)
{
    fCrew = manager.CrewMaker().MakeCrewFor(shipID, manager, fPlanner);
    // A crew maker may leave seats empty. Filling them with the base officers here lets the rest
    // of the class call all three seats without a null check.
    if (!fCrew.fHelm)
        fCrew.fHelm = std::make_unique<tAICaptainHelm>();
    if (!fCrew.fOffence)
        fCrew.fOffence = std::make_unique<tAICaptainOffence>();
    if (!fCrew.fDefence)
        fCrew.fDefence = std::make_unique<tAICaptainDefence>();
    fLastTactic = manager.GameSeconds();
    // The timer is a byte flag kept by the manager: raised from outside, lowered in PostUpdate and
    // handed back in the destructor.
    fTimer = manager.AddTimer();
    AddClassification(kEntityAICaptain);
    AddProperty(kProperties);
    fOfficers = manager.OfficerMaker().MakeOfficers(shipID, manager, fPlanner, *fCrew.fHelm);
    // Must come before RegisterOfficerBids: the planner is given references to the officers, so
    // one dropped after that would leave a dangling bid.
    DropIdleOfficers();
    WeighOfficers(skill);
    RegisterOfficerBids();
    fPersonality = nTemper::DrawPersonality([this](int32_t n) { return fAI.Random().NextBelow(n); });
    if (const tEntityShip* ship = tEntityShip::Of(Ship()); ship != nullptr && ship->GetTurnMode() == kParkedMode) {
        fParked = true;
        fCrew.fHelm->Park();
    }
}

tAICaptain::~tAICaptain()
{
    // Reaches into the manager, which therefore has to outlive its captains.
    fAI.RemoveTimer(fTimer);
}

// Null once the entity manager no longer knows the id, so callers test the result before use.
tEntity* tAICaptain::Ship() const
{
    return fAI.Entities().GetEntity(fShipID);
}

tAIAdmiral* tAICaptain::Admiral() const
{
    // An id below zero means no admiral. The classification test guards the downcast, because an
    // id alone does not prove what kind of entity it finds.
    tEntity* entity = fAdmiralID >= 0 ? fAI.Entities().GetEntity(fAdmiralID) : nullptr;
    return entity != nullptr && entity->IsClassification(kEntityAIAdmiral) ? static_cast<tAIAdmiral*>(entity) : nullptr;
}

bool tAICaptain::IsSmallCraft(const tEntity& ship) const
{
    // The const_cast is there because tEntityShip::Of takes a non-const pointer; the ship is just
    // read.
    const tEntityShip* craft = tEntityShip::Of(const_cast<tEntity*>(&ship));
    return craft != nullptr && craft->IsSmallCraft();
}

tSequencePart& tAICaptain::Random()
{
    return fAI.Random().Sequence();
}

void tAICaptain::Trace(const char* line)
{
    fAI.Trace(line);
}

// Works at two rates: the order book is processed on each frame that passes the gates, the
// thinking cycle when the timer flag is up. The early returns leave the flag as it is.
void tAICaptain::PostUpdate()
{
    tEntity::PostUpdate();
    if (!fAI.World().SessionRunning())
        return;
    // The captain stands aside during the first five seconds, when dead or on hold, and while the
    // player flies this ship.
    if (fAI.RealMicros() < kStartMicros || !fIsAlive || fHold || fAI.Entities().GetPlayerShipID() == fShipID)
        return;
    // An active member of a fleet group shares its energy the group's way.
    fPlanner.SetMode(fFleetGroup != nullptr && fFleetGroup->IsActive(fShipID) ? 2 : 0);
    fOrders.Process();
    // Tested after the orders are processed, so a new order need not wait for the next thinking
    // cycle to start.
    if (fTimer == nullptr || *fTimer == 0)
        return;
    *fTimer = 0;
    fLastThink = fAI.GameSeconds();
    // Both checks can finish the order and clear the targets, so they run before a target is
    // selected, and the target must be settled before Think weighs options against it.
    CheckCommand();
    CheckLeash();
    SelectTarget();
    const tEntity* ship = Ship();
    const tEntityShip* hull = tEntityShip::Of(const_cast<tEntity*>(ship));
    // A ship counts as following when it is an active group member with stance 2 or higher, the
    // same test SelectTarget uses for the group's target. A ship at a standstill that does not
    // follow gets split 3, any other 0.
    const bool follows =
        fFleetGroup != nullptr && fFleetGroup->IsActive(fShipID) && fFleetGroup->GetStance(fShipID) >= 2;
    fCrew.fOffence->SetSectorSplit(hull != nullptr && hull->GetSpeed() == 0.0f && !follows ? 3 : 0);
    Think();
    fCrew.fHelm->Steer(fPlan.fRow, fPlan.fOption);
}

void tAICaptain::HandleMessage(const tNetMsg_Header& message, std::span<const uint8_t> data)
{
    // War declarations are the one message handled here; a dead captain ignores them too.
    if (message.mId() != tNetMsgId::kAIChangeTeamRelationshipToWar || !fIsAlive)
        return;
    tNetMsg_kAIChangeTeamRelationshipToWar body;
    if (tNetMsg::mStreamIn(body, data.data(), data.size()) == kNetStreamRefused)
        return;
    // The teams are read from the entities, so both the ship and the attacker must still exist for
    // the war to be raised.
    const tEntity* ship = Ship();
    const tEntity* attacker = fAI.Entities().GetEntity(body.fAttackerID);
    if (ship == nullptr || attacker == nullptr)
        return;
    fAI.RaiseToWar(ship->GetTeam(), attacker->GetTeam());
}

void tAICaptain::AddOrder(const tShipCommand& order)
{
    // An order added while on hold stays in the book. PostUpdate also returns early on hold, so it
    // starts there once the hold is lifted.
    if (fOrders.Add(order) && !fHold)
        fOrders.Process();
}

// Called by the order book for actions, which change neither the helm's goal nor fCommandTarget.
// The cast to the probe action relies on the code matching the object's type.
void tAICaptain::RunAction(const tShipAction& action)
{
    switch (action.fCommand) {
    case kCommandHelmFireProbe:
        FireProbe(static_cast<const tCommandHelmFireProbe&>(action).fTargetID);
        break;
    case kCommandCombatStyleKill:
        fCrew.fOffence->SetCombatStyle(1);
        break;
    case kCommandCombatStyleCapture:
        fCrew.fOffence->SetCombatStyle(2);
        break;
    case kCommandCombatStyleDisable:
        fCrew.fOffence->SetCombatStyle(3);
        break;
    default:
        break;
    }
}

void tAICaptain::FireProbe(int32_t target)
{
    tEntityShip* ship = tEntityShip::Of(Ship());
    tProbeSystem* probes = ship != nullptr && ship->GetSystems() != nullptr ? ship->GetSystems()->GetProbes() : nullptr;
    if (probes == nullptr)
        return;
    // The launch reads the ship's target; the ship's own target is back as soon as the
    // probe is away, so no frame sees the swap.
    const tTargetSwap swap(*ship, target);
    // Has to stay inside the lifetime of swap, whose destructor at the end of the function gives
    // the ship its own target back.
    probes->LaunchProbe();
}

// Turns a command into a helm goal, either a point through GoTo or an entity through
// SetCommandTarget, then draws fresh weights for it. CheckCommand later decides when the command
// is over. Commands that attack pass keep as false, which lets SelectTarget fight the command's
// entity; following, defending and moving pass true.
void tAICaptain::StartCommand(const tShipCommand& command)
{
    tEntity* ship = Ship();
    switch (command.fCommand) {
    case kCommandHelmPatrol: {
        const auto& patrol = static_cast<const tCommandHelmPatrol&>(command);
        // Without waypoints there is nothing to head for, and a zero count must not reach the
        // modulo in CheckCommand, so the earlier route is left untouched.
        if (patrol.fWaypointCount == 0)
            break;
        fAlertRange = patrol.fAlertRange;
        fWaypointCount = std::min<uint8_t>(patrol.fWaypointCount, tCommandHelmPatrol::kMaxWaypoints);
        std::copy(patrol.fWaypoints.begin(), patrol.fWaypoints.end(), fWaypoints.begin());
        fWaypoint = 0;
        GoTo(fWaypoints[0]);
        break;
    }
    case kCommandHalt:
        fCrew.fHelm->ClearTarget();
        break;
    case kCommandDestination:
        GoTo(static_cast<const tCommandDestination&>(command).fDestination);
        break;
    case kCommandDisengage:
        // Small craft return to their home ship, or get target -1 when they have no systems to
        // name one. Larger ships make for a point just off the map.
        if (ship != nullptr && IsSmallCraft(*ship)) {
            tEntityShip* craft = tEntityShip::Of(ship);
            SetCommandTarget(craft->GetSystems() != nullptr ? craft->GetSystems()->GetHomeShipID() : -1, true);
        } else {
            GoTo(WithdrawalPoint());
        }
        break;
    case kCommandHelmFollowEntity:
        SetCommandTarget(static_cast<const tCommandHelmFollowEntity&>(command).fEntityID, true);
        break;
    case kCommandHelmDefendEntity:
        SetCommandTarget(static_cast<const tCommandHelmDefendEntity&>(command).fEntityID, true);
        break;
    case kCommandHelmMoveObject:
        // Starts the stages that CheckMoveObject walks through: 1 approach the object, 2 get the
        // tractor to hold it, 3 haul it to the destination.
        fMoveStage = 1;
        SetCommandTarget(static_cast<const tCommandHelmMoveObject&>(command).fObjectID, true);
        break;
    case kCommandClearCurrentOrders:
        if (static_cast<const tCommandClearCurrentOrders&>(command).fClearContacts != 0)
            ClearContacts();
        // Returns instead of breaking, as the order is finished on the spot and has no use for
        // weights of its own.
        FinishOrder();
        return;
    case kCommandTacticOverrun:
        SetCommandTarget(static_cast<const tCommandTacticOverrun&>(command).fTargetID, false);
        break;
    case kCommandTacticSnipe:
        SetCommandTarget(static_cast<const tCommandTacticSnipe&>(command).fTargetID, false);
        break;
    case kCommandAttackTillDead:
        SetCommandTarget(static_cast<const tCommandAttackTillDead&>(command).fTargetID, false);
        break;
    default:
        break;
    }
    SetAggressiveState();
}

void tAICaptain::SetAggressiveState()
{
    const tEntityShip* ship = tEntityShip::Of(Ship());
    const tEntityShip* target =
        fCommandTarget >= 0 ? tEntityShip::Of(fAI.Entities().GetEntity(fCommandTarget)) : nullptr;
    // Races count as a pair: if either ship is missing, both are passed as kNoRace. That is the
    // usual case for commands that go to a point, since GoTo clears fCommandTarget.
    const bool both = ship != nullptr && target != nullptr;
    const float r = fAI.Random().NextFraction();
    fWeights = nTemper::AggressiveState(fPersonality, both ? ship->GetRace() : nTemper::kNoRace,
                                        both ? target->GetRace() : nTemper::kNoRace, fOrders.CurrentCode(), r,
                                        [this](int32_t n) { return fAI.Random().NextBelow(n); });
    fCrew.fHelm->SetPreferredRange(fWeights.fPreferredRange);
}

// A point and an entity exclude each other as goals, so the command target is dropped here;
// otherwise SelectTarget could still take it up.
void tAICaptain::GoTo(const tVector3& point)
{
    fDestination = point;
    fCrew.fHelm->SetDestination(point);
    fCommandTarget = -1;
}

// keep marks an entity to stay with rather than fight: SelectTarget does not take it as the combat
// target while the flag is set. fDestination keeps its old value.
void tAICaptain::SetCommandTarget(int32_t entity, bool keep)
{
    fKeepTarget = keep;
    fCommandTarget = entity;
    fCrew.fHelm->SetTarget(entity);
}

// Ends a command that reached its goal. Unlike FinishOrder it leaves the targets alone and posts
// nothing to the admiral.
void tAICaptain::StopCommand()
{
    fCrew.fHelm->Stop();
    fOrders.Stop();
}

// Ends the current order and clears the goals whether or not the book resumes another one. Only
// when nothing resumes is the admiral asked for new orders.
void tAICaptain::FinishOrder()
{
    const bool resumes = fOrders.Finish();
    fCommandTarget = -1;
    fTarget = -1;
    fCrew.fHelm->ClearTarget();
    if (resumes)
        return;
    if (tAIAdmiral* admiral = Admiral())
        admiral->PostEvent({tAdmiralEvent::kCaptainNeedsOrders, fShipID, fID, -1, 0});
}

// Sets the code directly instead of adding an order, so StartCommand does not run and no weights
// are drawn. The next thinking cycle selects the target anew.
void tAICaptain::SetCombatTarget(int32_t entity, bool capture)
{
    if (Ship() == nullptr)
        return;
    fTarget = entity;
    fCrew.fOffence->SetTarget(entity);
    SetShipTarget(entity);
    fCrew.fOffence->SetCombatStyle(capture ? 2 : 1);
    fOrders.SetCurrentCode(capture ? kCommandCombatStyleCapture : kCommandCombatStyleKill);
}

// Sets the code without a tCommandHelmDefendEntity object, so it brings no alert or leash range of
// its own. CheckCommand still finishes it when the entity dies or vanishes.
void tAICaptain::DefendEntity(int32_t entity)
{
    fOrders.SetCurrentCode(kCommandHelmDefendEntity);
    SetCommandTarget(entity, true);
}

void tAICaptain::SetFleetTarget(int32_t entity)
{
    fOrders.SetCurrentCode(kFleetTargetCode);
    fFleetTarget = entity;
    // The cast gives null for an empty slot as well as for another type. The code and fFleetTarget
    // are already recorded by then, even if no tractor can act.
    auto* tractor = dynamic_cast<tAITractorOfficer*>(fOfficers[kSlotTractor].get());
    if (tractor == nullptr || !tractor->CanAct())
        return;
    if (entity != -1) {
        SetCommandTarget(entity, true);
        tractor->ForceOn();
    } else {
        tractor->ForceOff();
    }
}

void tAICaptain::SetFleetGroup(tFleetGroup* group)
{
    // The admiral takes the group only while it has none. Helm, offence and officers below get
    // every change, null included, so that none holds on to a former group.
    if (tAIAdmiral* admiral = Admiral(); admiral != nullptr && admiral->GetFleetGroup() == nullptr)
        admiral->SetFleetGroup(group);
    fFleetGroup = group;
    fCrew.fHelm->SetFleetGroup(group);
    fCrew.fOffence->SetFleetGroup(group);
    for (const std::unique_ptr<tAIOfficer>& officer : fOfficers)
        if (officer != nullptr)
            officer->SetFleetGroup(group);
}

void tAICaptain::Withdraw(bool flag)
{
    // Both ways go through AddOrder and so wait while the captain is on hold; combat style 0 takes
    // effect at once.
    if (flag) {
        fCrew.fOffence->SetCombatStyle(0);
        AddOrder(tCommandDisengage(1, 10));
    } else {
        AddOrder(tCommandClearCurrentOrders(0));
    }
}

void tAICaptain::SetAdmiral(int32_t admiral)
{
    // Set first, because Admiral() below and the request for orders in FinishOrder both go by this
    // id and must reach the new admiral.
    fAdmiralID = admiral;
    fCrew.fOffence->SetAdmiral(admiral, fID);
    const tAIAdmiral* commander = Admiral();
    // Officers work at full weight under an admiral of the local team, and at the captain's own
    // skill otherwise.
    WeighOfficers(commander != nullptr && commander->GetTeam() == fAI.World().LocalTeam() ? 1.0f : fSkill);
    FinishOrder();
}

void tAICaptain::DropIdleOfficers()
{
    // Slots are emptied, not removed, so the slot constants keep pointing at the right officers
    // and loops over the table must expect null.
    for (std::unique_ptr<tAIOfficer>& officer : fOfficers)
        if (officer != nullptr && !officer->CanAct())
            officer.reset();
}

void tAICaptain::WeighOfficers(float weight)
{
    for (std::unique_ptr<tAIOfficer>& officer : fOfficers)
        if (officer != nullptr)
            officer->SetWeight(weight);
}

void tAICaptain::RegisterOfficerBids()
{
    // The list fixes the order in which the planner receives the bids. Empty slots and officers
    // that make no energy request fail the cast and are skipped; the tractor's bid alone is added
    // with the flag set.
    for (const std::size_t slot :
         {kSlotTractor, kSlotECM, kSlotECCM, kSlotHitAndRun, kSlotTBomb, kSlotShieldReinforcement})
        if (auto* request = dynamic_cast<tExtraEnergyRequest*>(fOfficers[slot].get()))
            fPlanner.AddExtraRequest(*request, slot == kSlotTractor);
}

void tAICaptain::SetShipTarget(int32_t target)
{
    fShipTarget.Request(fAI.Entities(), fShipID, target);
}

// The list is created with the first contact. A known id just gets the new priority and keeps the
// team noted when it was added; an entity that cannot be found is still listed, with team -1.
bool tAICaptain::AddContact(int32_t id, int32_t priority)
{
    if (!fContacts)
        fContacts = std::make_unique<std::vector<tAIContact>>();
    for (tAIContact& contact : *fContacts) {
        if (contact.fTargetID == id) {
            contact.fPriority = priority;
            return true;
        }
    }
    const tEntity* entity = fAI.Entities().GetEntity(id);
    fContacts->push_back({id, entity != nullptr ? entity->GetTeam() : -1, priority, 1});
    return true;
}

bool tAICaptain::RemoveContact(int32_t id)
{
    if (!fContacts)
        return false;
    const auto found = std::find_if(fContacts->begin(), fContacts->end(),
                                    [id](const tAIContact& contact) { return contact.fTargetID == id; });
    if (found == fContacts->end())
        return false;
    fContacts->erase(found);
    return true;
}

void tAICaptain::ClearContacts()
{
    // The list itself stays, so GetContacts returns an empty list afterwards, not null.
    if (fContacts)
        fContacts->clear();
}

// On a map 100 wide and 80 high, cell (10, 5) starts with left at distance 11; top at 6 is nearer,
// right at 90 and bottom at 75 are not, giving (10, -1). Cell (4, 4) has left and top both at 5,
// and the tie stays with left, giving (-1, 4).
void tAICaptain::WithdrawalCell(int32_t x, int32_t y, int32_t width, int32_t height, int32_t& outX, int32_t& outY)
{
    // Left, then top, right and bottom, each taken only when strictly nearer.
    int32_t best = x + 1;
    outX = -1;
    outY = y;
    if (y + 1 < best) {
        best = y + 1;
        outX = x;
        outY = -1;
    }
    // Counts steps to the first column outside, as x + 1 does on the left: from the last column,
    // 99 of 100, it is 1.
    if (width - x < best) {
        best = width - x;
        outX = width;
        outY = y;
    }
    if (height - y < best) {
        outX = x;
        outY = height;
    }
}

tVector3 tAICaptain::WithdrawalPoint() const
{
    const tEntity* ship = Ship();
    const tAIWorld& world = fAI.World();
    // A missing ship is treated as standing at the world's origin, so a point comes back in any
    // case.
    const tMapPoint cell = world.WorldToMapPoint(ship != nullptr ? ship->GetPosition() : tVector3{0, 0, 0});
    tMapPoint out;
    WithdrawalCell(cell.fX, cell.fY, world.MapWidth(), world.MapHeight(), out.fX, out.fY);
    return world.MapToWorldPoint(out);
}

// Decides by the current code, not by the command object, so codes set directly by SetFleetTarget
// or DefendEntity are watched as well. Without an admiral no command is ended here.
void tAICaptain::CheckCommand()
{
    tAIAdmiral* admiral = Admiral();
    if (admiral == nullptr)
        return;
    tEntityMgr& entities = fAI.Entities();
    tEntity* ship = Ship();
    const tShipCommand* current = fOrders.Current();
    const auto near = [&](const tVector3& point) {
        return ship != nullptr && entities.SurfaceDistanceToPoint(ship, point) <= kArrived;
    };
    // With neutrals false, a target that has become neutral also ends the order. Overrun and snipe
    // ask for that; attack-till-dead and the fleet target hold on to neutrals.
    const auto targetGone = [&](bool neutrals) {
        const tEntity* target = entities.GetEntity(fCommandTarget);
        return target == nullptr || !target->fIsAlive || !admiral->IsTargetable(target, neutrals);
    };
    switch (fOrders.CurrentCode()) {
    case kCommandHelmPatrol:
        if (fWaypointCount != 0 && near(fDestination)) {
            // Wraps to the first waypoint: with three, index 2 is followed by (2 + 1) % 3 = 0. A
            // patrol has no end of its own here.
            fWaypoint = static_cast<uint8_t>((fWaypoint + 1) % fWaypointCount);
            GoTo(fWaypoints[fWaypoint]);
        }
        break;
    case kCommandDestination:
    case kCommandDisengage:
        if (near(fDestination))
            StopCommand();
        break;
    case kCommandHalt: {
        const tEntityShip* hull = tEntityShip::Of(ship);
        if (hull != nullptr && hull->GetSpeed() == 0.0f)
            StopCommand();
        break;
    }
    case kCommandHelmDefendEntity: {
        const tEntity* defended = entities.GetEntity(fCommandTarget);
        // Asks only whether the entity lives, since a ship under protection need not be one the
        // admiral could target.
        if (defended == nullptr || !defended->fIsAlive)
            FinishOrder();
        break;
    }
    case kCommandHelmMoveObject:
        if (current != nullptr)
            CheckMoveObject(static_cast<const tCommandHelmMoveObject&>(*current));
        break;
    case kCommandTacticOverrun:
    case kCommandTacticSnipe:
        if (targetGone(false))
            FinishOrder();
        break;
    case kCommandAttackTillDead:
    case kFleetTargetCode:
        if (targetGone(true))
            FinishOrder();
        break;
    default:
        break;
    }
}

// Advances at most one stage per thinking cycle. The object's death or the ship's absence ends the
// order from any stage.
void tAICaptain::CheckMoveObject(const tCommandHelmMoveObject& command)
{
    tEntityMgr& entities = fAI.Entities();
    tEntity* ship = Ship();
    const tEntity* object = entities.GetEntity(command.fObjectID);
    if (ship == nullptr || object == nullptr || !object->fIsAlive) {
        fMoveStage = 0;
        FinishOrder();
        return;
    }
    tEntityShip* hull = tEntityShip::Of(ship);
    tTractorSystem* tractor =
        hull != nullptr && hull->GetSystems() != nullptr ? hull->GetSystems()->GetTractor() : nullptr;
    switch (fMoveStage) {
    case 1:
        if (entities.SurfaceDistance(ship, object) <= kArrived) {
            // The ship stops and asks for the object as its target before engaging, because the
            // tractor takes hold of the ship's target.
            fCrew.fHelm->Stop();
            SetShipTarget(command.fObjectID);
            if (tractor != nullptr) {
                tractor->SetPowerLevel(kMoveTractorLevel);
                tractor->SetHoldMode(0);
                tractor->Engage();
            }
            fMoveStage = 2;
        }
        break;
    case 2:
        // The haul starts only once the tractor reports a hold; leaving sooner would leave the
        // object behind.
        if (tractor != nullptr && tractor->IsEngaged()) {
            GoTo(command.fDestination);
            fMoveStage = 3;
        } else if (tractor != nullptr) {
            // The selected target reaches the ship a few frames after the engage, and a
            // tractor without a target drops off line meanwhile: it engages again.
            tractor->Engage();
        }
        break;
    case 3:
        // The hold was lost on the way, so the approach begins again. The command target must be
        // set anew because GoTo cleared it when the haul began.
        if (tractor != nullptr && !tractor->IsEngaged()) {
            fMoveStage = 1;
            SetCommandTarget(command.fObjectID, true);
        } else if (entities.SurfaceDistanceToPoint(ship, command.fDestination) <= kArrived) {
            // FinishOrder does not touch the tractor, so the object has to be let go here.
            if (tractor != nullptr)
                tractor->Release();
            fCrew.fHelm->Stop();
            fMoveStage = 0;
            FinishOrder();
        }
        break;
    default:
        break;
    }
}

void tAICaptain::CheckLeash()
{
    // Reads the book's saved order, not the current one that CheckCommand watches. The cast yields
    // null when nothing is saved or the saved order is no defend order, and then there is no
    // leash.
    const auto* defend = dynamic_cast<const tCommandHelmDefendEntity*>(fOrders.Saved());
    const tEntity* ship = Ship();
    const tEntity* defended = defend != nullptr ? fAI.Entities().GetEntity(defend->fEntityID) : nullptr;
    if (ship == nullptr || defended == nullptr)
        return;
    // Being exactly at the leash range is still allowed: with a leash of 500, a distance of 500
    // stays and 501 finishes the order.
    if (fAI.Entities().SurfaceDistance(ship, defended) > defend->fLeashRange)
        FinishOrder();
}

int32_t tAICaptain::DetectShip(const tVector3& around, float range, int32_t skip) const
{
    const tAIAdmiral* admiral = Admiral();
    if (admiral == nullptr)
        return -1;
    // The first match in the grid's order is returned, which need not be the nearest ship.
    const std::vector<tEntity*>& found = fAI.Entities().Grid().QueryNeighbours(around.fX, around.fY, around.fZ, range);
    for (const tEntity* entity : found) {
        if (entity != nullptr && entity->IsShip() && entity->fID != skip && entity->fID != fShipID &&
            entity->fIsAlive && admiral->IsTargetable(entity, false))
            return entity->fID;
    }
    return -1;
}

// The target comes from the fleet group first, then from the command, then from the admiral. The
// early returns leave fTarget at -1 without telling the offence or the ship, so those keep the
// target they had.
void tAICaptain::SelectTarget()
{
    tEntity* ship = Ship();
    if (ship == nullptr)
        return;
    fTarget = -1;
    if (fFleetGroup != nullptr && fFleetGroup->IsActive(fShipID) && fFleetGroup->GetStance(fShipID) >= 2) {
        const uint32_t mode = fFleetGroup->GetMode(fShipID);
        // The group's target is taken as it is and needs no admiral; in other modes the ship
        // chooses for itself below.
        if (mode == tFleetGroup::kModeKill || mode == tFleetGroup::kModeCapture) {
            fTarget = fFleetGroup->GetGroupTarget();
            fCrew.fOffence->SetTarget(fTarget);
            SetShipTarget(fTarget);
            return;
        }
    }
    tAIAdmiral* admiral = Admiral();
    const int32_t code = fOrders.CurrentCode();
    const bool craftHome = code == kCommandDisengage && IsSmallCraft(*ship);
    if (admiral == nullptr || craftHome)
        return;
    const tShipCommand* current = fOrders.Current();
    int32_t detected = -1;
    if (code == kCommandHelmPatrol) {
        // Alert ranges are scaled by ten for the search, so an alert range of 20 looks 200 around
        // the ship.
        detected = DetectShip(ship->GetPosition(), fAlertRange * 10.0f, -1);
    } else if (const auto* defend = dynamic_cast<const tCommandHelmDefendEntity*>(current)) {
        if (const tEntity* defended = fAI.Entities().GetEntity(defend->fEntityID))
            detected = DetectShip(defended->GetPosition(), defend->fAlertRange * 10.0f, defend->fEntityID);
    }
    // A detection is merely reported; it does not become fTarget here. The admiral decides what
    // follows from it.
    if (detected != -1)
        admiral->PostEvent({tAdmiralEvent::kShipDetected, fShipID, fID, detected, fOrders.CurrentPriority()});
    // While the tractor takes hold or hauls, the ship's target must remain the moved object, so no
    // combat target may replace it.
    if (code == kCommandHelmMoveObject && (fMoveStage == 2 || fMoveStage == 3))
        return;
    const tEntity* commandTarget = fAI.Entities().GetEntity(fCommandTarget);
    // An attack order's entity becomes the target within 200. At 250, or while fully cloaked, it
    // stays the helm's goal and the admiral chooses what to fight meanwhile.
    if (commandTarget != nullptr && !IsFullyCloaked(commandTarget) && !fKeepTarget &&
        fAI.Entities().SurfaceDistance(ship, commandTarget) <= kTakeTarget) {
        fTarget = fCommandTarget;
    } else {
        const tEntityShip* hull = tEntityShip::Of(ship);
        fTarget =
            admiral->SelectTarget(fID, true, nullptr, hull != nullptr && hull->GetHullType() == kHullFTR).fTargetID;
    }
    fCrew.fOffence->SetTarget(fTarget);
    SetShipTarget(fTarget);
}

// Uses fPlan and fTarget as they stand, so SelectTarget must have run earlier in the same cycle,
// as PostUpdate arranges.
void tAICaptain::ActOffence()
{
    fCrew.fOffence->Act(fPlan, fTarget);
}

}  // namespace nAI
