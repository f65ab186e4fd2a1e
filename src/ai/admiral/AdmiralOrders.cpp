// The admiral's frame: the fleet group and the strategy, then the captains' events.
#include "ai/admiral/AIAdmiral.h"
#include "ai/admiral/AdmiralRules.h"
#include "ai/captain/AICaptain.h"
#include "ai/fleet/FleetGroup.h"
#include "ai/manager/AIManager.h"
#include "ai/orders/Commands.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipEnums.h"

#include <iterator>

namespace nAI {

namespace {

// A stance of r in 0 to 99.
uint32_t StanceOfDraw(int32_t r)
{
    // Of the 100 values, 5 give stance 0, 35 give 1, 55 give 2 and 5 give 3; 39 is still stance 1
    // and 40 is stance 2.
    if (r < 5)
        return 0;
    if (r < 40)
        return 1;
    return r < 95 ? 2 : 3;
}

}  // namespace

// The group is updated before the strategy reads its counts. The events come last and are handled
// with or without a fleet group.
void tAIAdmiral::Update(float dt)
{
    tEntity::Update(dt);
    if (fFleetGroup != nullptr) {
        fFleetGroup->Update();
        UpdateStrategy();
    }
    ProcessOrders();
}

void tAIAdmiral::UpdateStrategy()
{
    // Without a group the test stops before the increment, so the counter moves only in frames
    // that have one.
    if (fFleetGroup == nullptr || ++fUpdateCount % kStrategyPeriod != 0)
        return;
    // A lone ship lets its period pass without using a draw.
    if (fFleetGroup->GetShipCount() <= 1)
        return;
    if (fFleetGroup->GetActiveCount() < fFleetGroup->GetShipCount()) {
        // Walks a copy, so the loop holds even if SetActive or SetStance alters the group's list.
        for (const tFleetGroup::tShipEntry entry : std::vector<tFleetGroup::tShipEntry>(fFleetGroup->Ships())) {
            // Such a ship uses no draw. If it is inactive it stays so and keeps the active count
            // short, and the other ships draw new stances again next period.
            if (!fFleetGroup->IsShipAIControlled(entry.fShipID))
                continue;
            fFleetGroup->SetActive(entry.fShipID, true);
            fFleetGroup->SetStance(entry.fShipID, StanceOfDraw(fAI.Random().NextBelow(100)));
        }
    }
    // Formations 1 and 2 get four values each, and 0, 3, 4 and 5 one each (9 - 6 = 3). Values 12
    // to 15 match no branch and leave formation and variant as they are.
    const int32_t r = fAI.Random().NextBelow(16);
    if (r == 0)
        fFleetGroup->SetFormation(0, 0);
    else if (r <= 4)
        fFleetGroup->SetFormation(1, 0);
    else if (r <= 8)
        fFleetGroup->SetFormation(2, 0);
    else if (r <= 11)
        fFleetGroup->SetFormation(static_cast<uint32_t>(r - 6), 0);
}

void tAIAdmiral::ProcessOrders()
{
    // The events of this frame: those a captain posts while taking orders wait for the next.
    std::size_t pending = fEvents.size();
    // With two events queued and a third posted during the first answer, pending ends the pass
    // after two.
    for (auto it = fEvents.begin(); pending > 0 && it != fEvents.end(); --pending) {
        tAICaptain* captain = GetCaptain(it->fCaptainID);
        if (captain == nullptr) {
            it = fEvents.erase(it);
            continue;
        }
        // The event keeps its place while the captain is on hold, and those behind it still get
        // their turn.
        if (captain->IsOnHold()) {
            ++it;
            continue;
        }
        const tAdmiralEvent event = *it;
        const bool answered = event.fKind == tAdmiralEvent::kCaptainNeedsOrders ? NeedsOrders(*captain, event)
                                                                                : ShipDetected(*captain, event);
        // True means that the event is done with, carried out or past answering; false keeps it
        // for a retry next frame.
        it = answered ? fEvents.erase(it) : std::next(it);
    }
}

bool tAIAdmiral::NeedsOrders(tAICaptain& captain, const tAdmiralEvent& event)
{
    tEntityMgr& entities = fAI.Entities();
    tEntity* ship = entities.GetEntity(event.fShipID);
    // A ship gone for good: the event would block nothing but itself.
    if (ship == nullptr)
        return true;
    const tAIContact target = SelectTarget(captain.fID, false, nullptr, ship->GetHullType() == kHullFTR);
    const int64_t mine = ShipStrength(ship);
    if (target.IsEmpty()) {
        const tEntityShip* hull = tEntityShip::Of(ship);
        if (fAI.World().LocalTeam() != fTeamIndex || (hull != nullptr && hull->IsFighterOrShuttle()))
            return false;
        // Slot 0 of the player's fleet is escorted, or slot 1 when the asking ship is itself in
        // slot 0; -1 means that there is none.
        int32_t escorted = fAI.World().PlayerFleetShip(0);
        if (escorted == ship->fID)
            escorted = fAI.World().PlayerFleetShip(1);
        if (escorted == -1)
            return false;
        Command(captain, tCommandHelmDefendEntity(kEscortPriority, escorted, -1.0f, -1.0f));
        return true;
    }
    const tEntity* other = entities.GetEntity(target.fTargetID);
    const int64_t theirs = ShipStrength(entities.GetShip(target.fTargetID));
    // The live entity's team goes before the one recorded in the contact, which serves only when
    // the entity is gone.
    const uint32_t stance = GetStance(other != nullptr ? other->GetTeam() : target.fTeam);
    // Other stances get no style order, but the tactic below is still commanded.
    if (stance == 2 || stance == 3) {
        const auto draw = [this](int32_t n) { return fAI.Random().NextBelow(n); };
        if (CapturesOnOrders(stance, BoardingMeansOf(ship), mine, theirs, draw))
            Command(captain, tCommandCombatStyleCapture(target.fPriority));
        else
            Command(captain, tCommandCombatStyleKill(target.fPriority));
    }
    // For mine = 100 this is 10 to 34. ShipStrength gives at least 50, so the bound is at least
    // 12.
    const int64_t r = fAI.Random().NextBelow(static_cast<int32_t>(mine / 4)) + 10;
    switch (ChooseTactic(mine, theirs, r, target.fAssigned != 0)) {
    case tAdmiralTactic::kSnipe:
        Command(captain, tCommandTacticSnipe(target.fTargetID, target.fPriority));
        break;
    case tAdmiralTactic::kAttackTillDead:
        Command(captain, tCommandAttackTillDead(target.fTargetID, target.fPriority));
        break;
    case tAdmiralTactic::kOverrun:
        Command(captain, tCommandTacticOverrun(target.fTargetID, target.fPriority));
        break;
    }
    return true;
}

bool tAIAdmiral::ShipDetected(tAICaptain& captain, const tAdmiralEvent& event)
{
    tEntityMgr& entities = fAI.Entities();
    const tEntity* detected = entities.GetEntity(event.fDetectedID);
    // An intruder gone for good: nothing left to answer.
    if (detected == nullptr)
        return true;
    // A missing reporting ship does not end the event here; it counts with the strength 100.
    const int64_t mine = ShipStrength(entities.GetEntity(event.fShipID));
    const int64_t theirs = ShipStrength(detected);
    // Drawn before the stance is looked at, so it uses up a number even when no style follows.
    const int64_t r = fAI.Random().NextBelow(static_cast<int32_t>(mine / 4 + 20));
    const uint32_t stance = GetStance(detected->GetTeam());
    if (stance == 2 || stance == 3) {
        if (CapturesIntruder(stance, mine, theirs, r))
            Command(captain, tCommandCombatStyleCapture(event.fPriority));
        else
            Command(captain, tCommandCombatStyleKill(event.fPriority));
    }
    tCommandTacticOverrun overrun(event.fDetectedID, event.fPriority);
    // Has to be set before the order is handed over; it lets the captain's present command be
    // saved and resumed afterwards.
    overrun.fInterrupts = 1;
    Command(captain, overrun);
    return true;
}

// Both handlers give their orders through here, so an answer with a style and a tactic raises the
// count by two.
void tAIAdmiral::Command(tAICaptain& captain, const tShipCommand& order)
{
    captain.AddOrder(order);
    ++fOrdersGiven;
}

}  // namespace nAI
