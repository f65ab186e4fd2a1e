/*
 * Drives one AI ship: it turns a target, a point or a formation slot into scored turns, a wanted
 * speed, a move order and queued speed messages. The setters choose the mode and aim the path
 * keys; Update then refreshes limits and positions and runs Plan, which scores the options and
 * files the power needs. The scores are read through GetOptionScore, and Steer carries out the
 * chosen option and spends the granted energy through ApplyEnergy. The mode gates these steps, and
 * fPlanned keeps Plan to one run between two updates.
 */
#include "ai/helm/AIHelmOfficer.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "ai/helm/AIFleetView.h"
#include "ai/helm/FormationHelpers.h"
#include "ai/manager/AIManager.h"
#include "ai/officers/AIPlan.h"
#include "ai/paths/FlightPath.h"
#include "ai/paths/FlightPathCache.h"
#include "ai/planner/AIPowerPlanner.h"
#include "entity/binding/ShipWorldServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/set/ShipSystems.h"

#include <algorithm>
#include <cmath>

namespace nAI {

namespace {

// The speed accessor's scale against the helm's.
constexpr float kSpeedScale = 10.0f;
// The bearings of the target's rear arc.
constexpr int32_t kRearFrom = 3073;
// Excluded from the arc. With 8192 steps to the circle, the arc runs from about 135 to 225 degrees
// around dead astern at 4096.
constexpr int32_t kRearTo = 5120;

}  // namespace

tAIHelmOfficer::tAIHelmOfficer(tAIManager& manager, int32_t shipID, tAIPowerPlanner& planner)
    : tPriorityPowerRequest(planner),
      fAI(manager),
      fPaths(manager.FlightPaths()),
      fShipID(shipID)
{
    // The move cost is read once, here, so a later change of the ship's cost reaches only a new
    // helm. An entity that is no ship gives a radius but leaves the cost at 0, which makes
    // ApplyEnergy hand all energy back.
    if (tEntityShip* ship = ShipObject()) {
        fRadius = ship->GetRadius();
        fMoveCost = ship->GetShipServices().GetShipMoveCost();
    } else if (const tEntity* entity = Ship()) {
        fRadius = entity->GetRadius();
    }
    fMinSpeedEnergy = fMinSpeed * fMoveCost;
    AimKeys(tPathQuery::kOtherEntity, -1, {0, 0, 0});
}

// Looked up by id on each call instead of keeping a pointer, so callers must handle null once the
// entity is gone.
tEntity* tAIHelmOfficer::Ship() const
{
    return fAI.Entities().GetEntity(fShipID);
}

tEntityShip* tAIHelmOfficer::ShipObject() const
{
    return tEntityShip::Of(Ship());
}

// The leader steers for itself, so it does not count as a member, and neither does an inactive
// ship.
bool tAIHelmOfficer::IsFormationMember() const
{
    return fFleetGroup != nullptr && fFleetGroup->GetLeader() != fShipID && fFleetGroup->IsActive(fShipID);
}

// Rebuilds the keys from scratch so that nothing of the former aim survives; they differ only in
// the manoeuvre, which equals the option's index.
void tAIHelmOfficer::AimKeys(uint32_t mode, int32_t entity, const tVector3& point)
{
    for (int32_t option = 0; option < kOptions; ++option) {
        tPathQuery& key = fOptionKeys[static_cast<std::size_t>(option)];
        key = tPathQuery{};
        key.fOwnID = fShipID;
        key.fVariant = 0;
        key.fManoeuvre = static_cast<uint32_t>(option);
        key.fMode = mode;
        key.fOtherID = entity;
        key.fPoint = point;
        key.fCreate = 1;
    }
}

// Parking holds against SetTarget, SetDestination, ClearTarget and Stop, which all leave this mode
// alone; SetFleetGroup does replace it.
void tAIHelmOfficer::Park()
{
    fMode = kParked;
    fTargetID = -1;
    AimKeys(tPathQuery::kFixedPoint, -1, {0, 0, 0});
}

void tAIHelmOfficer::SetFleetGroup(const tAIFleetView* group)
{
    fFleetGroup = group;
    fMode = group != nullptr ? kKeepFormation : kIdle;
}

void tAIHelmOfficer::SetTarget(int32_t entity)
{
    // A repeated target must not reach SetTacticMode, which would throw away the chosen options
    // and the steady count. The mode stays as it was, too.
    if (entity == fTargetID || fMode == kParked)
        return;
    fMode = kPursue;
    fTargetID = entity;
    AimKeys(tPathQuery::kOtherEntity, entity, {0, 0, 0});
    SetTacticMode(0);
}

void tAIHelmOfficer::SetDestination(const tVector3& point)
{
    if (fMode == kParked)
        return;
    fAimPoint = point;
    fTargetID = -1;
    fMode = kHeadForPoint;
    AimKeys(tPathQuery::kFixedPoint, -1, point);
}

void tAIHelmOfficer::ClearTarget()
{
    fTargetID = -1;
    // In a group the helm just goes idle and sends nothing. Alone it queues a speed of 0 and keeps
    // its mode.
    if (fFleetGroup != nullptr) {
        if (fMode != kParked)
            fMode = kIdle;
        return;
    }
    if (tNetMsgQueue* net = fAI.Entities().Services().fNet)
        net->QueueMsg(tNetMsg_kAdjustSpeed{0.0f}, tNetMsgId::kAdjustSpeedAbs, fShipID, kAloneDelay);
}

void tAIHelmOfficer::Stop()
{
    // Runs before the mode changes, so that a ship without a group still gets its order to stop.
    ClearTarget();
    if (fMode != kParked)
        fMode = kIdle;
}

void tAIHelmOfficer::SetTacticMode(int32_t mode)
{
    fTacticMode = mode;
    // -1 matches no option, so Steer cannot take the tail-following branch until a tactic has
    // chosen again.
    fPrimaryOption = fSecondaryOption = -1;
    fTailTarget = 0;
    fSteadyCount = 0;
}

void tAIHelmOfficer::SetThreatFacings(int32_t own, int32_t threat)
{
    fOwnFacing = own;
    fThreatFacing = threat;
}

// Takes five draws whatever the case, two for the raw limits and three for the jitter, so the
// generator advances equally for all difficulties.
void tAIHelmOfficer::DrawSpeedLimits(int32_t difficulty, bool smallCraft)
{
    tAILocalRandom& random = fAI.Random();
    const auto draw = [&random](int32_t n) { return static_cast<float>(random.NextBelow(n)); };
    if (difficulty <= 0) {
        fMinSpeed = smallCraft ? 8.0f + draw(4) : 8.0f + draw(5);
        fMaxSpeed = smallCraft ? 16.0f - draw(4) : 20.0f - draw(5);
    } else if (difficulty == 1) {
        fMinSpeed = smallCraft ? 10.0f + draw(4) : 18.0f + draw(5);
        fMaxSpeed = smallCraft ? 20.0f - draw(4) : 28.0f - draw(5);
    } else {
        fMinSpeed = 20.0f + draw(4);
        fMaxSpeed = 28.0f - draw(4);
    }
    for (int32_t i = 2; i <= 4; ++i) {
        // A roll of 0 raises both limits by i and a roll of 1 lowers them by i; the other eight
        // change nothing. Three raises give 2 + 3 + 4 = 9, the largest shift, and the gap between
        // the limits stays the same until the bounds below.
        const int32_t r = random.NextBelow(10);
        const float step = r == 0 ? static_cast<float>(i) : r == 1 ? -static_cast<float>(i) : 0.0f;
        fMinSpeed += step;
        fMaxSpeed += step;
    }
    fMinSpeed = std::max(fMinSpeed, 8.0f);
    fMaxSpeed = std::min(fMaxSpeed, 31.0f);
    fMinSpeedEnergy = fMinSpeed * fMoveCost;
}

void tAIHelmOfficer::Update()
{
    tEntity* ship = Ship();
    if (ship == nullptr)
        return;
    // Cleared first, or Plan would return at once and leave the scores of the last cycle standing.
    fPlanned = 0;
    fDesiredHeading = -1;
    fFormationSpeed = -1.0f;
    if (IsFormationMember()) {
        // With a minimum of 0 a member may slow right down, and Plan files its whole need in
        // category 4.
        fMinSpeed = 0.0f;
        fMinSpeedEnergy = 0.0f;
        KeepFormation();
        fPosition = ship->GetPosition();
        Plan();
        return;
    }
    const tEntityShip* hull = tEntityShip::Of(ship);
    DrawSpeedLimits(fAI.World().Difficulty(), hull != nullptr && hull->IsFighterOrShuttle());
    if (fMode == kPursue) {
        if (const tEntity* target = fAI.Entities().GetEntity(fTargetID)) {
            // Aims where the target will be at the end of its predicted path if it keeps its turn.
            // Without a usable path the former aim point stays.
            if (tShipFlightPath* path = fPaths.GetShipFlightPath(fTargetID, 0, kManoeuvreKeepTurn, true);
                path != nullptr && path->GetSegmentCount() > 0)
                fAimPoint = path->EndPosition();
            fTargetPosition = target->GetPosition();
            fTargetRadius = target->GetRadius();
        }
    }
    fPosition = ship->GetPosition();
    Plan();
}

void tAIHelmOfficer::Plan()
{
    // Update and GetOptionScore both call this, and a second run in the same cycle would file the
    // needs twice.
    if (fPlanned != 0)
        return;
    fPlanned = 1;
    if (fMode == kParked) {
        fOptionScores.fill(0.0f);
        return;
    }
    if (Ship() == nullptr)
        return;
    // Has to come before the scoring, because a lost target turns the mode to idle here and the
    // call below reads the mode.
    if (fMode == kPursue)
        UpdatePursuitSpeed();
    else if (fFormationSpeed >= 0.0f)
        fDesiredSpeed = fFormationSpeed;
    ScoreOptions(fMode != kIdle && fAI.Entities().GetEntity(fTargetID) != nullptr);
    tAIPowerPlanner& planner = Planner();
    planner.SetMode(fSprint != 0 && fInsideObstacle == 0 ? 2 : 1);
    fDesiredSpeed = std::max(fDesiredSpeed, fMinSpeed);
    float lower = 0.0f;
    float upper = 0.0f;
    // Splits the need at the minimum speed. With a minimum of 10, a wanted 18 and a move cost of
    // 2, category 4 gets 20 and category 3 gets 16. Without a minimum, a ship outside a formation
    // splits at 8 instead, provided it wants at least that much.
    if (fMinSpeed > 0.0f) {
        lower = fMinSpeedEnergy;
        upper = (fDesiredSpeed - fMinSpeed) * fMoveCost;
    } else if (fDesiredSpeed >= 8.0f && !IsFormationMember()) {
        lower = 8.0f * fMoveCost;
        upper = (fDesiredSpeed - 8.0f) * fMoveCost;
    } else {
        lower = fDesiredSpeed * fMoveCost;
    }
    planner.AddNeed(4, lower, 0, Handle(), nullptr);
    planner.AddNeed(3, upper, 0, Handle(), nullptr);
}

// The counter works against flicker. Starting takes three opening updates to bring it from 0 to 3
// and a fourth beyond range 80. Ending takes three updates outside the arc or closer than 80, from
// 0 to -3, and good updates in between win back one step each, up to 0.
void tAIHelmOfficer::UpdateSprint(float r, int32_t a)
{
    const bool rear = kRearFrom <= a && a < kRearTo;
    if (fSprint != 0) {
        if (rear && r >= 80.0f && fSprintCounter < 0)
            ++fSprintCounter;
        else if (!rear || r < 80.0f)
            --fSprintCounter;
        if (fSprintCounter < -2) {
            fSprint = 0;
            fSprintCounter = 0;
        }
    } else {
        // Opening means that the range grew by more than 2 since the last update, or is beyond 150
        // anyway.
        const bool opening = rear && (r > fLastRange + 2.0f || r > 150.0f);
        if (opening && fSprintCounter >= 3 && r > 80.0f) {
            fSprint = 1;
            fSprintCounter = 0;
        } else if (opening) {
            if (fSprintCounter < 3)
                ++fSprintCounter;
        } else if (fSprintCounter > 0) {
            --fSprintCounter;
        }
    }
    fLastRange = r;
}

// The first case that applies wins: formation speed, matched speed, normal pursuit, sprint. For a
// target at 10 with own facing 3, normal pursuit gives 10 + 5 + 5 = 20.
float tAIHelmOfficer::PursuitSpeed(float r, float targetSpeed, bool smallCraftDisengaging) const
{
    float speed = 0.0f;
    if (fFormationSpeed >= 0.0f) {
        speed = fFormationSpeed;
    } else if (fMatchTargetSpeed != 0) {
        speed = targetSpeed;
    } else if (fSprint == 0) {
        speed = targetSpeed + 5.0f;
        if (fOwnFacing == 2 || fOwnFacing == 3 || fOwnFacing == 4)
            speed += 5.0f;
        if (r > 200.0f)
            speed = std::max(speed, 20.0f);
        if (smallCraftDisengaging)
            speed = fMaxSpeed;
    } else {
        speed = 31.0f;
    }
    // The cap holds for all cases, so even a sprint stays within the drawn maximum.
    return std::min(speed, fMaxSpeed);
}

void tAIHelmOfficer::UpdatePursuitSpeed()
{
    const tEntity* target = fAI.Entities().GetEntity(fTargetID);
    // A target that is gone or is no ship ends the pursuit; the desired speed keeps its former
    // value.
    if (target == nullptr || !target->IsShip()) {
        fTargetID = -1;
        fMode = kIdle;
        return;
    }
    const float r = fPaths.RangeAt(0.0f, Key(0));
    const int32_t a = fPaths.CurrentBearing(fTargetID, fShipID);
    UpdateSprint(r, a);
    const auto* physical = const_cast<tEntity*>(target)->AsPhysicalEntityObject();
    // The accessor counts in tenths of the helm's unit, so 100 becomes 10.
    const float targetSpeed = physical != nullptr ? physical->GetSpeed() / kSpeedScale : 0.0f;
    const tEntityShip* own = ShipObject();
    fDesiredSpeed = PursuitSpeed(r, std::isfinite(targetSpeed) ? targetSpeed : 0.0f,
                                 own != nullptr && own->IsSmallCraft() && fOrderCode == kCodeDisengage);
}

// Returns the energy left over: all of it when the helm may not or cannot use it, otherwise 0,
// even if the speed change is too small to send.
float tAIHelmOfficer::ApplyEnergy(const tAIPlan& plan, int32_t targetId, float energy)
{
    (void)plan, (void)targetId;
    const tEntityShip* ship = ShipObject();
    if (ship == nullptr || !ship->IsAIControlled() || fMode == kIdle || fMode == kParked || fMoveCost == 0.0f)
        return energy;
    const float wanted = energy / fMoveCost;
    const float current = ship->GetSpeed() / kSpeedScale;
    float delta = wanted - current;
    // Big changes are taken in halves: from 10 to a wanted 13 the order is 11.5, while a wanted 12
    // goes out in full.
    if (std::fabs(delta) > 2.0f)
        delta *= 0.5f;
    const float speed = current + delta;
    // Compared with the last speed sent, not the current one, so a ship still gaining speed does
    // not get the same order again.
    if (std::isfinite(speed) && std::fabs(speed - fLastSpeedSent) > 1.0f)
        QueueSpeed(speed);
    return 0.0f;
}

void tAIHelmOfficer::QueueSpeed(float speed)
{
    if (tNetMsgQueue* net = fAI.Entities().Services().fNet)
        net->QueueMsg(tNetMsg_kAdjustSpeed{speed}, tNetMsgId::kAdjustSpeedAbs, fShipID,
                      fFleetGroup != nullptr ? kGroupDelay : kAloneDelay);
    fLastSpeedSent = speed;
}

void tAIHelmOfficer::Steer(int32_t row, int32_t option)
{
    tEntityShip* ship = ShipObject();
    if (ship == nullptr || !ship->IsAIControlled() || fMode == kIdle)
        return;
    const int32_t current = ship->GetControllerHeading(false) & kAngleMask;
    bool useOptions = true;
    const tMinMaxFloat* speedValue = ship->GetSpeedValue();
    // The formation heading is used directly only by a moving ship in a group whose stance is not
    // 3, and only while no option it relies on is blocked; otherwise the captain's option decides.
    if (fDesiredHeading >= 0 && fFleetGroup != nullptr && speedValue != nullptr && speedValue->Get() > 0.1f &&
        fFleetGroup->GetStance(fShipID) != 3) {
        useOptions = false;
        if (Score(0) < 0.0f || fInsideObstacle != 0 || fSideLocked != 0) {
            useOptions = true;
        } else {
            const bool behind = IsHeadingBehind(current, fDesiredHeading);
            if ((fTurnNegative != 0 || behind) && Score(3) < 0.0f)
                useOptions = true;
            if ((fTurnPositive != 0 || !behind) && Score(1) < 0.0f)
                useOptions = true;
            // Either way round the circle, up to 960 steps (about 42 degrees) counts as nearly
            // ahead, so straight on must be open. From 100 to 8000 the difference wraps to 292.
            const int32_t apart = (current - fDesiredHeading) & kAngleMask;
            if ((apart <= 960 || 8192 - apart <= 960) && Score(2) < 0.0f)
                useOptions = true;
        }
    }
    tNetMsg_kMoveInDirection order;
    bool send = true;
    const tEntity* target = fAI.Entities().GetEntity(fTargetID);
    if (IsFormationMember() && fDesiredHeading >= 0 && !useOptions) {
        option = 0;
        // A ship already on its heading needs no new order.
        send = fDesiredHeading != current;
        order.fDirection = fDesiredHeading;
        order.fFlag = static_cast<uint8_t>(fTurnNegative != 0 ? -1 : fTurnPositive != 0 ? 1 : 0);
    } else if (fTailTarget != 0 && option == fPrimaryOption && target != nullptr && target->IsShip()) {
        option = 0;
        const auto* physical = const_cast<tEntity*>(target)->AsPhysicalEntityObject();
        order.fDirection = static_cast<int16_t>(physical->GetControllerHeading(false) & kAngleMask);
        order.fFlag = 0;
    } else {
        tShipFlightPath* path =
            fPaths.GetShipFlightPath(fShipID, static_cast<uint32_t>(row), static_cast<uint32_t>(option), true);
        if (path == nullptr || path->GetSegmentCount() == 0) {
            send = false;
        } else {
            const int32_t rate = path->GetTurnRate();
            order.fFlag = static_cast<uint8_t>(rate < 0 ? -1 : rate > 0 ? 1 : 0);
            // The sum is wrapped into the circle: a start of 8000 and a turn of 400 give 208.
            order.fDirection =
                static_cast<int16_t>((path->GetTurnAmount() + path->Segment(0).fStartHeading) & kAngleMask);
        }
    }
    if (send)
        ship->OrderMoveInDirection(order);
    // Runs even when no move order went out, since speed travels in its own message.
    if (fAI.MovementPower()) {
        tAIPlan plan;
        plan.fShipID = fShipID;
        plan.fRow = row;
        plan.fOption = option;
        plan.fTargetID = fTargetID;
        ApplyEnergy(plan, fTargetID, TakeEnergy());
    }
}

void tAIHelmOfficer::ExecuteHighEnergyTurn()
{
    tEntityShip* ship = ShipObject();
    if (ship == nullptr || ship->GetSystems() == nullptr)
        return;
    tHelmOfficerSystem* officer = ship->GetSystems()->GetHelmOfficer();
    if (officer == nullptr)
        return;
    officer->StartHighEnergyTurn(true);
    // The cached paths were predicted without this turn, so they must be worked out anew.
    fPaths.InvalidatePaths(fShipID);
}

void tAIHelmOfficer::SetMaxSpeed(float value)
{
    fMaxSpeed = value;
    if (IsFormationMember()) {
        fMinSpeed = 0.0f;
        fMinSpeedEnergy = 0.0f;
        return;
    }
    // A maximum of 28 gives a minimum of 10 to 15, one of 24 gives 12. Outside a formation, the
    // next Update draws both limits afresh.
    fMinSpeed = fMaxSpeed > 24.0f ? 10.0f + static_cast<float>(fAI.Random().NextBelow(6)) : fMaxSpeed / 2.0f;
    fMinSpeedEnergy = fMinSpeed * fMoveCost;
}

float tAIHelmOfficer::GetOptionScore(int32_t row, int32_t option, int32_t& flag)
{
    (void)row;
    if (fMode == kParked || option < 0 || option >= kOptions) {
        flag = kScoreOpen;
        return 0.0f;
    }
    Plan();
    // A negative score means blocked and is reported as 0, so callers must read the flag to tell
    // it from an open option that scores 0.
    if (Score(option) < 0.0f) {
        flag = kScoreBlocked;
        return 0.0f;
    }
    flag = fInsideObstacle != 0 ? kScoreEscaping : kScoreOpen;
    return Score(option);
}

tAICaptainCrew tAIHelmCrew::MakeCrewFor(int32_t shipID, tAIManager& manager, tAIPowerPlanner& planner) const
{
    tAICaptainCrew crew;
    crew.fHelm = std::make_unique<tAIHelmOfficer>(manager, shipID, planner);
    return crew;
}

}  // namespace nAI
