/*
 * Answers the fleet control rows from the battle world and its AI, and carries their clicks out on
 * ships. Reading works for a ship whoever drives it, and gives default facts where the ship or its
 * fleet entry is absent. Direct changes to a ship first pass through DrivenShip or DrivenGroupOf,
 * so they quietly do nothing for one driven elsewhere; a target is queued as an order instead of
 * being written here. The AI manager is asked for anew in each call that needs it, since it may be
 * null between battles.
 */
#include "network/session/SessionFleetWorld.h"

#include "ai/captain/AICaptain.h"
#include "ai/fleet/FleetGroup.h"
#include "ai/manager/AIManager.h"
#include "ai/orders/Commands.h"
#include "entity/binding/EntityLocalPresentation.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/widgets/MapWorldBinding.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/set/ShipSystems.h"
#include "ui/ShipSpecLabel.h"
#include "weapons/BaseWeapon.h"

namespace {

// The script event the former ship tells of when the player takes another.
constexpr uint32_t kTakenOverEvent = 0x20000;
// A move command of the fleet rows: the destination flag and the priority.
constexpr uint8_t kMoveFlag = 0;
constexpr int32_t kMovePriority = 0;

// The ship's own name: the class's full name, or the class's label without one.
std::string FleetShipOwnName(const tEntityShip& ship)
{
    const tShipSpecs& spec = *ship.GetSpecs();
    // The first character decides: a specs row with an empty full name falls through to the label.
    if (spec.fFullName[0] != '\0')
        return spec.fFullName;
    return BuildShipSpecLabel(spec, "");
}

}  // namespace

tEntityShip* tSessionFleetWorld::DrivenShip(int32_t id) const
{
    tEntityShip* ship = tEntityShip::Of(fWorld.GetShip(id));
    // The null test comes first, so the world is asked who drives the id only once it is known to
    // name a ship.
    return ship != nullptr && fWorld.IsControlledLocally(id) ? ship : nullptr;
}

nAI::tFleetGroup* tSessionFleetWorld::GroupOf(int32_t id) const
{
    const tEntity* ship = fWorld.GetShip(id);
    nAI::tAIManager* ai = fAI ? fAI() : nullptr;
    if (ship == nullptr || ai == nullptr)
        return nullptr;
    auto* group = dynamic_cast<nAI::tFleetGroup*>(ai->Teams().GetFleet(ship->GetTeam()));
    // A team's fleet need not list the ship; one that is not a member counts as having no group,
    // so callers can use the id with the group without testing again.
    return group != nullptr && group->Contains(id) ? group : nullptr;
}

nAI::tFleetGroup* tSessionFleetWorld::DrivenGroupOf(int32_t id) const
{
    return DrivenShip(id) != nullptr ? GroupOf(id) : nullptr;
}

tFleetShip tSessionFleetWorld::Ship(int32_t id) const
{
    tFleetShip facts;
    const tEntityShip* ship = tEntityShip::Of(fWorld.GetShip(id));
    if (ship == nullptr)
        return facts;
    facts.fExists = true;
    facts.fClassName = ship->GetClassName();
    facts.fShipName = FleetShipOwnName(*ship);
    facts.fRace = ship->GetRace();
    facts.fHealth = ship->GetHealthFraction();
    facts.fAIControlled = ship->IsAIControlled();
    facts.fCloaked = ship->IsCloaked();
    tShipSystems* systems = ship->GetSystems();
    facts.fHasSystems = systems != nullptr;
    // False covers both no systems and no weapon ready; fHasSystems tells the two apart.
    facts.fMayFire = systems != nullptr && systems->AnyWeaponReady(true);
    nAI::tAIManager* ai = fAI ? fAI() : nullptr;
    // Without an AI manager or a captain the captain fields keep their defaults.
    if (const nAI::tAICaptain* captain = ai != nullptr ? ai->FindCaptain(id) : nullptr) {
        facts.fHasCaptain = true;
        // The target of its combat order, and what it attends to now: the target of its
        // command when it has one.
        facts.fCaptainTarget = captain->GetTarget();
        facts.fCaptainCurrentTarget = captain->GetFocusEntity();
    }
    facts.fTarget = ship->fTargetID;
    return facts;
}

int32_t tSessionFleetWorld::LocalRace() const
{
    // An empty function counts as race 0.
    return fLocalRace ? fLocalRace() : 0;
}

tFleetEntryState tSessionFleetWorld::FleetEntry(int32_t ship) const
{
    tFleetEntryState entry;
    const nAI::tFleetGroup* group = GroupOf(ship);
    if (group == nullptr)
        return entry;
    entry.fExists = true;
    entry.fSize = group->GetShipCount();
    entry.fOrder = static_cast<int32_t>(group->GetMode(ship));
    entry.fFormation = group->GetStance(ship);
    entry.fInFormation = group->IsActive(ship);
    entry.fWeaponMode = static_cast<int32_t>(group->GetWeaponsFree(ship));
    entry.fStealth = group->GetStealth(ship);
    return entry;
}

void tSessionFleetWorld::SetOrder(int32_t ship, int32_t order)
{
    // Negative orders stop here because the cast to unsigned would turn -1 into 4294967295.
    if (nAI::tFleetGroup* group = DrivenGroupOf(ship); group != nullptr && order >= 0)
        group->SetMode(ship, static_cast<uint32_t>(order));
}

void tSessionFleetWorld::SetFormation(int32_t ship, int32_t formation)
{
    if (nAI::tFleetGroup* group = DrivenGroupOf(ship); group != nullptr && formation >= 0)
        group->SetStance(ship, static_cast<uint32_t>(formation));
}

void tSessionFleetWorld::SetInFormation(int32_t ship, bool in)
{
    if (nAI::tFleetGroup* group = DrivenGroupOf(ship))
        group->SetActive(ship, in);
}

void tSessionFleetWorld::SetWeaponMode(int32_t ship, int32_t mode)
{
    if (nAI::tFleetGroup* group = DrivenGroupOf(ship); group != nullptr && mode >= 0)
        group->SetWeaponsFree(ship, static_cast<uint32_t>(mode));
}

void tSessionFleetWorld::SetStealth(int32_t ship, bool stealth)
{
    if (nAI::tFleetGroup* group = DrivenGroupOf(ship))
        group->SetShipFlagBit0(ship, stealth);
}

void tSessionFleetWorld::SetWeapons(int32_t ship, eFleetWeapons action)
{
    tEntityShip* driven = DrivenShip(ship);
    tShipSystems* systems = driven != nullptr ? driven->GetSystems() : nullptr;
    if (systems == nullptr)
        return;
    // The last index is part of the range, and slots without a weapon are passed over.
    for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index) {
        tBaseWeapon* weapon = systems->GetWeapon(index);
        if (weapon == nullptr)
            continue;
        // Disarming sets no load, and the continue keeps the weapon from being put on line again
        // below.
        if (action == eFleetWeapons::kDisarm) {
            weapon->SetOffLine();
            continue;
        }
        // kArm keeps the load the weapon has; kArmOverload sets the overload and kArmNormal clears
        // it, before the weapon goes on line.
        if (action != eFleetWeapons::kArm)
            weapon->SetOverload(action == eFleetWeapons::kArmOverload);
        weapon->SetOnLine();
    }
}

void tSessionFleetWorld::Fire(int32_t ship)
{
    tEntityShip* driven = DrivenShip(ship);
    if (tShipSystems* systems = driven != nullptr ? driven->GetSystems() : nullptr)
        systems->FireWeapons(true, true);
}

void tSessionFleetWorld::SelectTarget(int32_t ship, int32_t target)
{
    tNetMsg_kSelectTarget body;
    body.fTarget = target;
    // The ship's target is not written here: it changes when the queued message runs, which keeps
    // the peers' hashes equal.
    QueueShipOrder(fWorld, ship, &body, tNetMsg_kSelectTarget::mGetFieldTable(), tNetMsgId::kSelectTarget);
}

void tSessionFleetWorld::TakeControl(int32_t ship)
{
    // Fetched before the hand-over, because afterwards GetPlayerShip would answer with the new
    // ship.
    tEntity* former = fWorld.GetPlayerShip();
    // Taking the ship the player already has is no hand-over, so it raises no event.
    if (former == nullptr || DrivenShip(ship) == nullptr || former->fID == ship)
        return;
    // The event goes to the former ship, with the new one's id, and only once the world has
    // accepted the change.
    if (fWorld.SetPlayersShip(ship))
        former->NotifyScript(kTakenOverEvent, ship, 0, 0, 0);
}

void tSessionFleetWorld::MoveTo(int32_t ship, const tVector3& point)
{
    nAI::tAIManager* ai = fAI ? fAI() : nullptr;
    if (ai != nullptr && DrivenShip(ship) != nullptr)
        ai->GiveOrderToShip(ship, nAI::tCommandDestination(point, kMoveFlag, kMovePriority));
}

void tSessionFleetWorld::HudText(const char* key)
{
    if (tEntityHudText* hud = fWorld.Services().fHudText; hud != nullptr && key != nullptr)
        hud->ShowText(key);
}

void tSessionFleetWorld::VoiceCue(int32_t request)
{
    fWorld.Services().fPresentation->VoiceCue(request);
}
