// The targeting and ship selection commands of the battle screen, the take-over of a
// ship of the player's side and the observed ship once the player's ship is gone. A
// target change is queued as a select-target message to the ship (the world hash holds
// each ship's target), never set here; the take-over is this machine's own (the entity
// manager hands a ship to the player or the AI only where the ship is driven).
#include "battle/screen/TacticalTargeting.h"

#include "battle/screen/StateTactical.h"

#include <cstddef>

namespace tState_Namespace_Tactical {
namespace {

constexpr int32_t kSelectTargetMessage = 28;
constexpr double kSelectTargetDelay = 250.0;
constexpr float kNearestRange = 100000.0f;
constexpr int32_t kEditorKey = 32;
// The command codes lie in runs without gaps: 0x100E1 to 0x100E4 remember, 0x100E5 to 0x100E8
// recall and 0x100E9 to 0x100EB take over a fleet ship. A fifth remembered slot would make the
// first run swallow 0x100E5, so the bases must move with the counts.
constexpr uint32_t kFirstRemember = 0x100E1;
constexpr uint32_t kFirstRecall = 0x100E5;
constexpr int32_t kRememberedSlots = 4;
constexpr uint32_t kQuickJump = 0x10077;
constexpr uint32_t kFirstFleetShip = 0x100E9;
constexpr int32_t kFleetShipCommands = 3;
// The mission-script event of the former ship on a take-over, with the new ship's ID.
constexpr uint32_t kTakenOverEvent = 0x20000;

bool gObserver = false;

tBattleScreenServices& TargetingServices()
{
    return BattleScreenServices();
}

void QueueSelectTarget(int32_t ship, int32_t target)
{
    TargetingServices().mQueueMessage({kSelectTargetMessage, ship, kSelectTargetDelay, {target}});
}

// Hostile ships count by relation alone, hidden or untargetable ones too. Any other kind goes to
// the weapon test, which looks at the relation of what the weapon aims at, not of the weapon: one
// aimed at a ship of relation 2 counts, one aimed at relation 5 does not.
bool AcceptsNearestCandidate(const tTargetingWorld& world, int32_t id, int32_t kind)
{
    if (kind == kTargetHostileShip)
        return world.IsShip(id) && IsHostile(world.RelationToPlayer(id));
    if (!world.IsWeapon(id) || !world.IsTargetable(id))
        return false;
    const int32_t aimedAt = world.TargetOf(id);
    return world.Exists(aimedAt) && IsFriendlyRelation(world.RelationToPlayer(aimedAt));
}

}  // namespace

// Ends when the next ID names no entity, which is what -1 past either end brings about. The two
// lambdas put off the visibility and relation queries until AcceptsCycleCandidate needs them, so
// an untargetable entity costs neither.
int32_t tTargetingWorld::FindCandidate(int32_t start, int32_t direction, int32_t kind) const
{
    const int32_t own = PlayerShipId();
    for (int32_t id = start; Exists(id); id = direction >= 1 ? NextId(id) : PreviousId(id))
        if (id != own && AcceptsCycleCandidate(
                             kind, IsTargetable(id), IsShip(id), [&] { return VisibilityToPlayer(id); },
                             [&] { return RelationToPlayer(id); }))
            return id;
    return -1;
}

bool tState_Tactical::IsObserver()
{
    return gObserver;
}

void tState_Tactical::SetObserver(bool observer)
{
    gObserver = observer;
}

void tState_Tactical::SelectTarget(int32_t direction, int32_t kind)
{
    tTargetingWorld& world = TargetingServices().mTargetingWorld();
    const int32_t own = world.PlayerShipId();
    if (own < 0) {
        if (TargetingServices().mIsObserverMode())
            FollowNextObservedShip();
        return;
    }
    // Clearing the target comes before the warp-out test, so a ship that has warped out can still
    // drop its target, while cycling steps the camera instead.
    if (direction == 0) {
        QueueSelectTarget(own, -1);
        return;
    }
    if (world.HasWarpedOut(own)) {
        FollowNextObservedShip();
        return;
    }
    const int32_t current = world.TargetOf(own);
    int32_t start = own;
    // The search begins beyond the current target, or it would find that target again at once.
    // With the target last in the list and direction 1, start becomes -1, the first search finds
    // nothing and the second begins at FirstId. That second pass covers the whole list, so a lone
    // candidate is selected again.
    if (world.Exists(current))
        start = direction >= 1 ? world.NextId(current) : world.PreviousId(current);
    int32_t found = world.FindCandidate(start, direction, kind);
    if (found < 0)
        found = world.FindCandidate(direction >= 1 ? world.FirstId() : world.LastId(), direction, kind);
    if (found >= 0)
        QueueSelectTarget(own, found);
}

void tState_Tactical::SelectNearest(int32_t kind)
{
    tTargetingWorld& world = TargetingServices().mTargetingWorld();
    const int32_t own = world.PlayerShipId();
    if (own < 0)
        return;
    int32_t best = -1;
    float bestDistance = kNearestRange;
    for (int32_t id = world.FirstId(); id >= 0; id = world.NextId(id)) {
        if (id == own || !AcceptsNearestCandidate(world, id, kind))
            continue;
        const float distance = world.SurfaceDistanceToPlayer(id);
        // Strictly less: at equal distances the entity earlier in the list stays, and one at
        // exactly 100000 is out of range.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = id;
        }
    }
    // kTargetSeekingWeaponNoSelect goes through the same search but sends nothing.
    if (best >= 1 && (kind == kTargetHostileShip || kind == kTargetSeekingWeapon))
        QueueSelectTarget(own, best);
}

void tState_Tactical::PickEntity()
{
    const tScreenRectEntry* record = GetHoveredMarkerRecord();
    if (record == nullptr)
        record = GetHoveredEntityRecord();
    if (record == nullptr)
        return;
    tTargetingWorld& world = TargetingServices().mTargetingWorld();
    const int32_t id = record->fEntityId;
    if (!world.Exists(id) || !world.IsTargetable(id))
        return;
    // Tested before the own-ship check below, so the editor can be bound to the player's own ship
    // as well.
    if (world.IsKeyDown(kEditorKey)) {
        mBindEditor(id);
        TargetingServices().mShowScene("entityopts");
        return;
    }
    const int32_t own = world.PlayerShipId();
    if (own >= 0 && own != id)
        QueueSelectTarget(own, id);
}

bool tState_Tactical::CommandFleetShip(int32_t index)
{
    tBattleScreenServices& services = TargetingServices();
    if (index < 0 || index >= services.mGetFleetSize())
        return true;
    tTargetingWorld& world = services.mTargetingWorld();
    const int32_t ship = services.mGetFleetShipId(index);
    // former has to be read before mSetPlayersShip, after which PlayerShipId may name the new
    // ship; the script event and the new target both need the old ID.
    const int32_t former = world.PlayerShipId();
    // The rest of the frame's commands wait for the next frame.
    if (!world.IsShip(ship) || ship == former)
        return false;
    const bool giveTarget = former >= 0 && world.TargetOf(ship) == -1;
    if (!services.mSetPlayersShip(ship))
        return true;
    if (giveTarget)
        QueueSelectTarget(ship, former);
    if (former >= 0)
        services.mNotifyScript(former, kTakenOverEvent, ship);
    return true;
}

void tState_Tactical::QuickJump()
{
    tBattleScreenServices& services = TargetingServices();
    tTargetingWorld& world = services.mTargetingWorld();
    const int32_t former = world.PlayerShipId();
    if (former < 0)
        return;
    const int32_t ship = world.TargetOf(former);
    if (ship == former || !world.IsShip(ship) || !world.IsJumpableTeamShip(ship))
        return;
    const int32_t current = world.TargetOf(ship);
    if (!services.mSetPlayersShip(ship))
        return;
    // Unlike CommandFleetShip, the message goes out even when the ship has a target: that same
    // target is sent again, and the former ship takes its place only for -1.
    QueueSelectTarget(ship, current == -1 ? former : current);
    services.mNotifyScript(former, kTakenOverEvent, ship);
}

void tState_Tactical::FollowNextObservedShip()
{
    tTargetingWorld& world = TargetingServices().mTargetingWorld();
    tBattleCamera& camera = TargetingServices().mCamera();
    const int32_t current = camera.GetFollowID();
    if (!world.Exists(current)) {
        if (fInterface) {
            fInterface->SlideOut();
            fInterface->LockPanelsOut();
        }
        FollowFirstShip();
        return;
    }
    // A warped-out entity ends the walk and leaves the camera where it is; it is not skipped.
    // Reaching the list's end goes back to the first ship, which also raises the observer flag.
    for (int32_t id = world.NextId(current); id >= 0; id = world.NextId(id)) {
        if (world.HasWarpedOut(id))
            return;
        if (world.IsShip(id) && !world.IsPlanet(id)) {
            camera.SetFollowID(id);
            return;
        }
    }
    FollowFirstShip();
}

void tState_Tactical::FollowFirstShip()
{
    // Set before the search, so the flag holds even when the list has no ship to follow.
    gObserver = true;
    tTargetingWorld& world = TargetingServices().mTargetingWorld();
    for (int32_t id = world.FirstId(); id >= 0; id = world.NextId(id))
        if (world.IsShip(id) && !world.IsPlanet(id)) {
            TargetingServices().mCamera().SetFollowID(id);
            return;
        }
}

// False comes only from CommandFleetShip and holds back the frame's remaining commands; an unknown
// code answers true like a finished one. Without Shift 0x10014 cycles backwards, whereas the
// friendly and hostile cycles run forwards.
bool tState_Tactical::HandleTargetingCommand(const tGameEvent& event)
{
    tTargetingWorld& world = TargetingServices().mTargetingWorld();
    const uint32_t code = event.fType;
    const bool shift = world.IsShiftDown();
    switch (code) {
    case 0x10014:
        SelectTarget(shift ? 1 : -1, kTargetAnyKind);
        return true;
    case 0x10015:
        SelectTarget(shift ? -1 : 1, kTargetFriendlyShip);
        return true;
    case 0x10016:
        SelectTarget(shift ? -1 : 1, kTargetHostileShip);
        return true;
    case 0x10017:
        SelectNearest(kTargetHostileShip);
        return true;
    case 0x10018:
        SelectNearest(shift ? kTargetSeekingWeaponNoSelect : kTargetSeekingWeapon);
        return true;
    case 0x10019:
        SelectTarget(0, kTargetAnyKind);
        return true;
    case 0x10027:
        PickEntity();
        return true;
    case kQuickJump:
        QuickJump();
        return true;
    default:
        break;
    }
    if (code >= kFirstFleetShip && code < kFirstFleetShip + kFleetShipCommands)
        return CommandFleetShip(static_cast<int32_t>(code - kFirstFleetShip));
    const int32_t own = world.PlayerShipId();
    if (code >= kFirstRemember && code < kFirstRemember + kRememberedSlots) {
        if (own >= 0)
            fRememberedTargets[static_cast<size_t>(code - kFirstRemember)] = world.TargetOf(own);
        return true;
    }
    // The offset from the run's base is the slot: 0x100E6 - 0x100E5 = 1, the slot that 0x100E2
    // fills. A slot holding -1 sends the same message as the deselect command.
    if (code >= kFirstRecall && code < kFirstRecall + kRememberedSlots) {
        if (own >= 0 && world.IsShip(own))
            QueueSelectTarget(own, fRememberedTargets[static_cast<size_t>(code - kFirstRecall)]);
        return true;
    }
    return true;
}

}  // namespace tState_Namespace_Tactical
