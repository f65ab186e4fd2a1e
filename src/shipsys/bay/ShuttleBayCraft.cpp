// The shuttle bay's craft: the launch check and the launches, the craft it makes by the
// create-ship message and follows by id, their orders, and their recovery and rearming.
#include "CORE/vxr3d/math/AngleTables.h"
#include "entity/specs/ShipEnums.h"
#include "entity/specs/ShipSpecManager.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/damage/ExcessDamageSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/CreateShipMessage.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/ShipSystemsFighter.h"
#include "shipsys/set/WeaponMaker.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/TractorSystem.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint8_t kScatterPackKind = 35;
constexpr uint8_t kShuttleSeekerKind = 36;
constexpr uint8_t kWildWeaselKind = 37;
// Goes into the weapon index of each seeker message built here, as a bay's craft leaves from no
// weapon hard point.
constexpr uint8_t kNoHardPoint = 255;
constexpr uint8_t kAssaultDroneType = 1;
constexpr int16_t kSuicideWarhead = 25;
constexpr float kWarningGuard = 0.25f;
constexpr float kNoGuard = 0.0f;
constexpr const char* kShuttleWarning = "ShuttleWarning";
// The next four are variants of the kShuttleWarning message; the two after kWeaselWarning are
// variants of that one.
constexpr int32_t kNoKindWarning = 0;
constexpr int32_t kNebulaWarning = 1;
constexpr int32_t kTractorWarning = 2;
constexpr int32_t kNotReadyWarning = 3;
constexpr const char* kWeaselWarning = "WeaselWarning";
constexpr int32_t kWeaselTooFast = 0;
constexpr int32_t kWeaselSpent = 4;
constexpr int32_t kShuttleOutSound = 130;
constexpr int32_t kLaunchSound = 131;
constexpr int32_t kFightersOutSound = 132;
constexpr int32_t kAboardSound = 139;
constexpr int32_t kLastTeam = 19;
constexpr int32_t kMarinesPerAssaultShuttle = 4;
// A drone rack whose first byte has this value gets 3 drones back for a scatter pack, and any
// other rack gets 6.
constexpr uint8_t kRackByteOfThree = 3;
constexpr int32_t kDronesPerPackOfThree = 3;
constexpr int32_t kDronesPerPack = 6;
// The voice of each craft order, 0 to 4.
constexpr int32_t kOrderVoices[] = {18, 20, 21, 19, 22};

}  // namespace

// The launch check.

void tShuttleBaySystem::Warn(const char* key, int32_t variant, float guard) const
{
    // Off the player's ship this does nothing, so the launch checks can warn without asking whose
    // ship they run on.
    if (tShipServices* services = Services(); services != nullptr && IsOnPlayerShip())
        services->Presentation().ShowScrollingMessage(key, variant, guard);
}

void tShuttleBaySystem::PlayOnPlayerShip(int32_t sound) const
{
    if (tShipServices* services = Services(); services != nullptr && IsOnPlayerShip())
        services->Presentation().PlayShipSound(sound);
}

// The tests run in order and the first failure ends them, so one call shows at most one warning.
// Services and owner are tested first because the later tests dereference them. The check is not
// silent: a caller that merely wants to know whether a launch is possible may put a message on the
// player's screen.
bool tShuttleBaySystem::CanLaunch()
{
    tShipServices* services = Services();
    if (services == nullptr || !services->HasShip() || fOwner == nullptr)
        return false;
    if (const tHelmOfficerSystem* helm = fOwner->GetHelmOfficer(); helm != nullptr && helm->IsErraticManeuversOn())
        return false;
    if (fOwner->IsBrokenDown() || GetBoxesBegun() <= 0)
        return false;
    if (services->Session().IsNebulaActive()) {
        Warn(kShuttleWarning, kNebulaWarning, kWarningGuard);
        return false;
    }
    const tTractorSystem* tractor = fOwner->GetTractor();
    // A negative id means that the beam holds no target, so 0 already counts as a lock.
    if (tractor != nullptr && tractor->GetLockTarget() >= 0) {
        Warn(kShuttleWarning, kTractorWarning, kWarningGuard);
        return false;
    }
    // A ship held in another's beam launches nothing.
    if (tractor != nullptr && tractor->GetHeldByID() >= 0)
        return false;
    if (!IsBayZeroReady()) {
        Warn(kShuttleWarning, kNotReadyWarning, kNoGuard);
        return false;
    }
    return true;
}

// A target counts as hostile when it is a ship of another team whose relation to this ship's team
// is neither 2 nor 3. With no services or no target the answer is false, which stops a seeker
// launch.
bool tShuttleBaySystem::IsTargetHostile() const
{
    const tShipServices* services = Services();
    if (services == nullptr)
        return false;
    const int32_t target = services->GetShipTargetID();
    if (target < 0 || !services->World().Facts(target).fShip)
        return false;
    const int32_t team = services->GetShipTeam();
    const int32_t targetTeam = services->World().Facts(target).fTeam;
    if (targetTeam == team)
        return false;
    const int32_t relation = services->Teams().GetRelation(team, targetTeam);
    return relation != 2 && relation != 3;
}

// With no owner or no sensor group there is no lock to ask for, and the answer is true, so the
// lack of sensors does not block a launch. The warning appears only when a sensor group exists and
// has no lock.
bool tShuttleBaySystem::HasLockOn()
{
    const tSensorGroupSystem* sensors = fOwner != nullptr ? fOwner->GetSensorGroup() : nullptr;
    if (sensors == nullptr || sensors->IsLockOn())
        return true;
    Warn("NoLockOn", 0, kWarningGuard);
    return false;
}

// Seekers.

void tShuttleBaySystem::QueueSeeker(int32_t targetID, int32_t newID, uint8_t weaponKind, uint8_t droneType,
                                    int16_t warhead)
{
    // Both callers have tested the services already, so they are dereferenced here without a
    // check.
    tShipServices& services = *Services();
    tNetMsg_kCreateSeeker body;
    body.fTargetID = targetID;
    body.fNewEntityID = newID;
    body.fWeaponKind = weaponKind;
    body.fWeaponIndex = kNoHardPoint;
    body.fMode = droneType;
    body.fMaxDamage = warhead;
    body.fSpecialDamageFlags = 0;
    services.GetNetQueue().QueueMsg(body, tNetMsgId::kCreateSeeker, services.GetShipID(), 0.0);
}

// The shared path of the scatter pack, the suicide shuttle and the assault shuttle. The store is a
// reference to the caller's own count, and it drops by one only after the seeker message is
// queued, so a refused launch costs nothing.
bool tShuttleBaySystem::LaunchSeekerCraft(int32_t& store, uint8_t weaponKind, uint8_t droneType, int16_t warhead,
                                          bool spendsWeasel)
{
    tShipServices* services = Services();
    // The order matters: the null test guards the calls after it, an empty store refuses before
    // CanLaunch can warn, and HasLockOn comes last so that its warning appears only when the lock
    // is the one thing lacking.
    if (services == nullptr || !services->HasShip() || store < 1 || !CanLaunch() || !IsTargetHostile() ||
        services->IsShipCloaked() || !HasLockOn())
        return false;
    // A full id block launches nothing.
    const int32_t id = services->World().NextFreeID();
    if (id < 0)
        return false;
    QueueSeeker(services->GetShipTargetID(), id, weaponKind, droneType, warhead);
    --store;
    // Bay 0 falls back to no readiness with the launch, and CanLaunch asks for bay zero's
    // readiness before the next one.
    fBayReadiness[0].mSetValue(0.0f);
    // The assault shuttle stops here: it leaves the ship's wild weasel alone and plays no launch
    // sound.
    if (!spendsWeasel)
        return true;
    // A weasel id of 0 or above means that one is active. Launching a scatter pack or suicide
    // shuttle gives it up, and the player is told only when there was one to lose.
    if (services->GetShipWildWeasel() >= 0) {
        services->SpendShipWildWeasel();
        Warn(kWeaselWarning, kWeaselSpent, kWarningGuard);
    }
    PlayOnPlayerShip(kLaunchSound);
    return true;
}

bool tShuttleBaySystem::LaunchScatterPack()
{
    return LaunchSeekerCraft(fScatterPackCount, kScatterPackKind, 0, 0, true);
}

bool tShuttleBaySystem::LaunchSuicideShuttle()
{
    return LaunchSeekerCraft(fSuicideShuttleCount, kShuttleSeekerKind, 0, kSuicideWarhead, true);
}

bool tShuttleBaySystem::LaunchAssaultShuttle()
{
    // This is the same seeker kind as the suicide shuttle; drone type 1 and a warhead of 0 set it
    // apart from that one's type 0 and warhead of 25.
    return LaunchSeekerCraft(fAssaultShuttleCount, kShuttleSeekerKind, kAssaultDroneType, 0, false);
}

// fWeaselPending remembers a launch that was refused for speed alone. A breakdown or a successful
// launch clears it, while the other refusals leave it as it was.
bool tShuttleBaySystem::LaunchWildWeasel()
{
    if (fOwner != nullptr && fOwner->IsBrokenDown()) {
        fWeaselPending = false;
        return false;
    }
    tShipServices* services = Services();
    // Bay zero is tested ahead of CanLaunch, so a bay that is not ready refuses without the
    // warning that CanLaunch would show.
    if (fWildWeaselCount.Get() < 1 || !IsBayZeroReady() || services == nullptr || !services->HasShip() || !CanLaunch())
        return false;
    // A ship moving at exactly kWeaselSpeed may still launch.
    if (services->GetShipSpeed() <= kWeaselSpeed) {
        const int32_t id = services->World().NextFreeID();
        if (id < 0)
            return false;
        services->ClearShipVoidedWildWeasels();
        // The weasel is queued as a seeker with target -1: it chases nothing, so neither a hostile
        // target nor a lock is asked for.
        QueueSeeker(-1, id, kWildWeaselKind, 0, 0);
        fWildWeaselCount.SetAndNotify(fWildWeaselCount.Get() - 1);
        fBayReadiness[0].mSetValue(0.0f);
        fWeaselPending = false;
        return true;
    }
    Warn(kWeaselWarning, kWeaselTooFast, kWarningGuard);
    // CanLaunch has already refused a null fOwner, so it can be dereferenced here. The launch
    // still fails on this call even when the deceleration is sent.
    if (tHelmOfficerSystem* helm = fOwner->GetHelmOfficer(); helm != nullptr && helm->IsDecelerationReady())
        helm->SendEmergencyDeceleration(true);
    fWeaselPending = true;
    return false;
}

// Shuttles and squadrons.

bool tShuttleBaySystem::LaunchShuttle()
{
    tShipServices* services = Services();
    // While the craft are under a recall order no further shuttle goes out.
    if (fCraftOrder == kOrderRecall || fShuttleCount.Get() < 1 || !CanLaunch() || services == nullptr ||
        !services->HasShip() || services->IsShipCloaked())
        return false;
    bool launched = false;
    // One call launches one shuttle, from the lowest slot that holds one; the launched flag ends
    // the loop.
    for (int32_t index = 0; index < kShuttleSlots && !launched; ++index) {
        if (fShuttleInBay[index] != 0) {
            LaunchShuttleSlot(index);
            launched = true;
        }
    }
    PlayOnPlayerShip(kLaunchSound);
    fShuttleCount.SetAndNotify(fShuttleCount.Get() - 1);
    fBayReadiness[0].mSetValue(0.0f);
    return launched;
}

void tShuttleBaySystem::LaunchShuttleSlot(int32_t index)
{
    // The slot's value moves from the bay to the outside, so it has to be read before the slot is
    // emptied below. Grade 0 makes CreateCraft build a shuttle and keep its id in fShuttleID.
    fShuttleOut[index] = fShuttleInBay[index];
    CreateCraft(index, 1, 0);
    fShuttleInBay[index] = 0;
    PlayOnPlayerShip(kShuttleOutSound);
}

// Tests the slot number and nothing else. The launch conditions are left to the callers:
// LaunchAllSquadrons asks CanLaunch once for all slots, and LaunchSelected asks it for the chosen
// one.
bool tShuttleBaySystem::LaunchSquadron(int32_t slot)
{
    if (!IsSlot(slot))
        return false;
    // Read before the ready count is cleared: 4 fighters ready become 4 out and 0 ready, and the 4
    // also goes into the row name.
    const int32_t ready = fFightersReady[slot].GetCount();
    fFightersOut[slot] = ready;
    CreateCraft(slot, ready, fFighterGrade[slot]);
    fFightersReady[slot].SetCount(0);
    PlayOnPlayerShip(kFightersOutSound);
    return true;
}

bool tShuttleBaySystem::LaunchAllSquadrons()
{
    const tShipServices* services = Services();
    if (!CanLaunch() || services == nullptr || services->IsShipCloaked())
        return false;
    bool launched = false;
    // LaunchSquadron has to stand to the left of the or: behind a launched that is already true it
    // would be skipped, and only the first ready squadron would leave.
    for (int32_t slot = 0; slot < kFighterSlots; ++slot)
        if (fFightersReady[slot].GetCount() > 0)
            launched = LaunchSquadron(slot) || launched;
    return launched;
}

bool tShuttleBaySystem::LaunchSelected()
{
    switch (fLaunchKind) {
    case kLaunchShuttle:
        return LaunchShuttle();
    case kLaunchSuicide:
        return LaunchSuicideShuttle();
    case kLaunchWildWeasel:
        return LaunchWildWeasel();
    case kLaunchScatterPack:
        return LaunchScatterPack();
    case kLaunchAssault:
        return LaunchAssaultShuttle();
    case kLaunchNone:
        Warn(kShuttleWarning, kNoKindWarning, kWarningGuard);
        return false;
    default:
        break;
    }
    // Launch kinds from kLaunchFirstSquadron upward stand for fighter slots, so
    // kLaunchFirstSquadron + 2 is slot 2. A kind that matches neither a case nor a slot fails the
    // IsSlot test.
    const int32_t slot = fLaunchKind - kLaunchFirstSquadron;
    const tShipServices* services = Services();
    // IsSlot comes first because the slot indexes fFightersReady later in the same condition.
    if (!IsSlot(slot) || fCraftOrder == kOrderRecall || !CanLaunch() || fFightersReady[slot].GetCount() < 1 ||
        services == nullptr || services->IsShipCloaked())
        return false;
    return LaunchSquadron(slot);
}

// Builds the name under which CreateCraft looks up the ship's spec. Grade 0 gives the race letter
// and "-SH"; grades 1 to 4 give the slot's fighter type and the count, so type "ABC" with 4 craft
// becomes "ABC:4". An empty string means that there is no such row.
std::string tShuttleBaySystem::CraftRowName(int32_t slot, int32_t count, int32_t grade) const
{
    const tShipServices& services = *Services();
    char name[tNetMsg_kCreateShipFromSpec::kNameSize + 1] = {};
    // Stays -1 for a grade outside 0 to 4, which the length test at the end turns into an empty
    // name.
    int32_t length = -1;
    if (grade == 0) {
        const int32_t race = services.GetShipRace();
        if (race < 0 || race >= kRacesWithShuttles)
            return {};
        length = std::snprintf(name, sizeof name, "%c-SH", kRaceLetters[race]);
    } else if (grade >= 1 && grade <= 4) {
        const char* type = fFighterTypeName[slot].c_str();
        // snprintf returns the length that the whole text would have needed, so a name cut short
        // by the buffer is still recognised as too long below.
        length = services.GetShipSpecialRole() == kSpecialRoleWithoutCount
                     ? std::snprintf(name, sizeof name, "%s", type)
                     : std::snprintf(name, sizeof name, "%s:%d", type, count);
    }
    // A row name holds at most 31 characters: a longer one names no row.
    if (length < 0 || length >= tNetMsg_kCreateShipFromSpec::kNameSize)
        return {};
    return name;
}

// Queues the message that creates the craft; the entity itself appears later. The spec row is
// looked up before an id is taken, so an unknown row leaves the slot's stored id untouched.
void tShuttleBaySystem::CreateCraft(int32_t slot, int32_t count, int32_t grade)
{
    tShipServices* services = Services();
    if (services == nullptr || !services->HasShip())
        return;
    const std::string rowName = CraftRowName(slot, count, grade);
    tShipSpecs row;
    if (rowName.empty() || !ShipSpecManager().FindSpec(rowName.c_str(), row))
        return;
    tNetMsg_kCreateShipFromSpec message;
    message.fPosition = services->GetShipPosition();
    // The craft faces the way its carrier faces.
    const auto heading = static_cast<int16_t>(services->GetShipHeading());
    // The facing point lies one unit ahead of the position at the same height: at heading 0 it is
    // the position plus 1 in x.
    message.fFacingPoint = message.fPosition + tVector3{CosTable(heading), SinTable(heading), 0.0f};
    message.fHeading = 0;
    // The id is stored even when it is negative, and RefreshCraft then passes over the slot as one
    // without a craft.
    const int32_t id = services->World().NextFreeID();
    (grade == 0 ? fShuttleID[slot] : fSquadronID[slot]) = id;
    // A full id block names no ship.
    if (id < 0)
        return;
    message.fEntityID = id;
    message.fAIFlag = 1;
    const int32_t team = services->GetShipTeam();
    message.fTeam = team;
    // Teams 0 to 19 are accepted; for any other no message is queued and nothing is marked as
    // pending.
    if (team < 0 || team > kLastTeam)
        return;
    // The id stays pending until its entity exists. Without this mark RefreshCraft would take the
    // craft that has not appeared yet for a lost one and clear its slot.
    if (QueueCreateShip(services->GetNetQueue(), message, grade == 0 ? "Shuttle" : "Fighter", row))
        fPendingCraft.insert(id);
}

// Following the craft.

bool tShuttleBaySystem::FollowCraft(int32_t id, int32_t& out, bool squadron, int32_t slotOrIndex)
{
    // Returns false when the entity is gone, which tells RefreshCraft to free the slot. A craft
    // that exists without a system set still counts as present, with 0 written to out.
    tShipServices& services = *Services();
    if (!services.World().Facts(id).fExists)
        return false;
    tShipSystems* set = services.World().Facts(id).fSystems;
    const tExcessDamageSystem* excess = set != nullptr ? set->GetExcessDamage() : nullptr;
    // The boxes begun of the excess damage system serve as the number of craft left; QueueRearm
    // counts survivors the same way.
    out = excess != nullptr ? excess->GetBoxesBegun() : 0;
    const int32_t carrier = services.GetShipID();
    // A differing launch group marks a craft that this carrier has not taken over yet. Setting the
    // group first makes the order below go out once and not again at each refresh.
    if (set != nullptr && set->GetLaunchGroup() != carrier) {
        set->SetLaunchGroup(carrier);
        if (squadron)
            OrderSquadron(slotOrIndex, fCraftOrder);
        else
            OrderShuttle(slotOrIndex, fCraftOrder);
    }
    return true;
}

void tShuttleBaySystem::RefreshCraft()
{
    tShipServices* services = Services();
    if (services == nullptr)
        return;
    // Ids whose entity has appeared leave the pending set. While even one remains, the follow-up
    // of all slots waits, including those whose craft have been out for long.
    std::erase_if(fPendingCraft, [services](int32_t id) { return services->World().Facts(id).fExists; });
    if (!fPendingCraft.empty())
        return;
    for (int32_t slot = 0; slot < kFighterSlots; ++slot) {
        if (fSquadronID[slot] < 0)
            continue;
        if (!FollowCraft(fSquadronID[slot], fFightersOut[slot], true, slot)) {
            // A lost squadron frees its slot, and its count goes to 0 because FollowCraft returned
            // before writing one.
            fSquadronID[slot] = -1;
            fFightersOut[slot] = 0;
        }
    }
    for (int32_t index = 0; index < kShuttleSlots; ++index) {
        if (fShuttleID[index] <= 0)
            continue;
        if (!FollowCraft(fShuttleID[index], fShuttleOut[index], false, index)) {
            fShuttleID[index] = -1;
            fShuttleOut[index] = 0;
        }
    }
}

// Orders.

bool tShuttleBaySystem::GiveOrder(int32_t craftID, int32_t& recall, int32_t order)
{
    // An order outside the range from kOrderOverrun to kOrderRecall is refused before anything is
    // sent or stored.
    tShipServices* services = Services();
    if (services == nullptr || order < kOrderOverrun || order > kOrderRecall)
        return false;
    // The attack and defence orders name the player's ship or its target, so without a
    // player's ship they are not given; the recall names neither and is always given: a
    // carrier in a battle where no ship is the player's still takes its craft back.
    const int32_t player = services->Session().GetPlayerShipID();
    if (player < 0 && order != kOrderRecall)
        return false;
    // A recall keeps target -1, the defence order names the player's ship, and the remaining
    // orders name whatever the player's ship has targeted at this moment.
    int32_t target = -1;
    if (order == kOrderDefendPlayer)
        target = player;
    else if (order != kOrderRecall)
        target = services->Session().GetPlayerShipTargetID();
    services->World().OrderCraft({order, craftID, target});
    // CheckRecovery watches this id. Recalling craft 70 stores 70, and a later attack order puts
    // -1 back, so the craft is no longer taken aboard when it comes near.
    recall = order == kOrderRecall ? craftID : -1;
    return true;
}

void tShuttleBaySystem::OrderSquadron(int32_t slot, int32_t order)
{
    // GiveOrder also vouches for the order's range, which the index into kOrderVoices below relies
    // on.
    if (!IsSlot(slot) || !GiveOrder(fSquadronID[slot], fSquadronRecall[slot], order))
        return;
    fSquadronOrder[slot] = order;
    if (IsOnPlayerShip())
        Services()->Presentation().SubmitVoiceRequest(kOrderVoices[order]);
}

// Unlike a squadron, a shuttle has no order stored for its slot and no voice answers; the recall
// id is the only trace kept here.
void tShuttleBaySystem::OrderShuttle(int32_t index, int32_t order)
{
    if (IsShuttleIndex(index))
        GiveOrder(fShuttleID[index], fShuttleRecall[index], order);
}

// Recovery.

bool tShuttleBaySystem::MayTakeAboard(int32_t id, bool forced)
{
    // A forced recovery skips all the conditions below: the distance, the carrier's breakdown and
    // the state of the craft.
    if (forced)
        return true;
    const tShipServices& services = *Services();
    const float distance = services.World().GetSurfaceDistance(services.GetShipID(), id);
    // A negative distance is no usable answer and refuses the craft; one of exactly
    // kRecoveryDistance is still near enough.
    if (distance < 0.0f || distance > kRecoveryDistance)
        return false;
    return fOwner != nullptr && !fOwner->IsBrokenDown() && services.World().Facts(id).fPhysical &&
           !services.World().Facts(id).fHeld;
}

// Takes in the craft that a recall order has marked, squadrons first and then shuttles. Forcing it
// lifts the conditions of MayTakeAboard but does not widen the choice: a craft without a recall id
// stays out.
void tShuttleBaySystem::CheckRecovery(bool forced)
{
    if (Services() == nullptr)
        return;
    for (int32_t slot = 0; slot < kFighterSlots; ++slot) {
        const int32_t id = fSquadronRecall[slot];
        if (id == -1 || !MayTakeAboard(id, forced))
            continue;
        // The mark is cleared with the recovery, so the next check does not take the same craft in
        // twice.
        fSquadronRecall[slot] = -1;
        TakeSquadronAboard(slot, id);
    }
    for (int32_t index = 0; index < kShuttleSlots; ++index) {
        const int32_t id = fShuttleRecall[index];
        if (id == -1 || !MayTakeAboard(id, forced))
            continue;
        fShuttleRecall[index] = -1;
        TakeShuttleAboard(index, id);
    }
}

void tShuttleBaySystem::TakeSquadronAboard(int32_t slot, int32_t id)
{
    // The rearm record reads the squadron's survivors and class through its id, so it has to be
    // made before EndCraft is called for that id.
    QueueRearm(id);
    fFightersOut[slot] = 0;
    fSquadronID[slot] = -1;
    Services()->World().EndCraft(id, true);
    PlayOnPlayerShip(kAboardSound);
}

void tShuttleBaySystem::TakeShuttleAboard(int32_t index, int32_t id)
{
    // A shuttle needs no rearm record. It is counted again at once, and the 1 in its slot is what
    // LaunchShuttle looks for.
    fShuttleCount.SetAndNotify(fShuttleCount.Get() + 1);
    fShuttleOut[index] = 0;
    fShuttleID[index] = -1;
    fShuttleInBay[index] = 1;
    Services()->World().EndCraft(id, true);
    PlayOnPlayerShip(kAboardSound);
    EmptyBays();
}

void tShuttleBaySystem::QueueRearm(int32_t squadronID)
{
    const tShipServices& services = *Services();
    // A squadron that is gone brings nothing back.
    tShipSystems* set = services.World().Facts(squadronID).fSystems;
    if (set == nullptr)
        return;
    auto record = std::make_unique<tRearmRecord>();
    record->fClassName = services.World().GetEntityClassName(squadronID);
    const tExcessDamageSystem* excess = set->GetExcessDamage();
    // Without an excess damage system both full size and survivors are 0, so no spare fighters are
    // drawn.
    record->fFullSize = excess != nullptr ? excess->GetMaxBoxes() : 0;
    // A craft of this class returns as a single one with a fixed reload time of 1, and it draws
    // nothing from the spare fighters.
    if (services.World().Facts(squadronID).fClassType == kClassPF) {
        record->fCount = 1;
        record->fReloadTime = 1.0f;
    } else {
        // Each survivor adds half a unit of rearm time, so 7 survivors give 3.5.
        const int32_t survivors = excess != nullptr ? excess->GetBoxesBegun() : 0;
        record->fRearmTime = static_cast<float>(survivors) * 0.5f;
        // Spares fill the gaps as far as they go: with a full size of 12, 7 survivors and 3
        // spares, the gap of 5 is cut to 3, the record counts 10 and no spare is left. The inner
        // max keeps the upper bound from falling below 0, as std::clamp needs bounds in order.
        const int32_t shortfall = std::clamp(record->fFullSize - survivors, 0, std::max(fSpareFighters, 0));
        fSpareFighters -= shortfall;
        record->fCount = survivors + shortfall;
        float reloadTerm = 0.0f;
        // The term stays 0 for a set that is not a fighter set, and for hit points of 0, which
        // would otherwise divide by zero. A lead fighter with 2 damage on 4 hit points adds 0.5 to
        // the reload time.
        if (const auto* fighters = dynamic_cast<const tShipSystemsFighter*>(set);
            fighters != nullptr && fighters->GetFighterHitPoints() != 0)
            reloadTerm = static_cast<float>(fighters->GetLeadFighterDamage()) /
                         static_cast<float>(fighters->GetFighterHitPoints());
        record->fReloadTime = static_cast<float>(shortfall) * 1.0f + reloadTerm * 1.0f;
    }
    fRearmQueue.push_back(std::move(record));
}

// Turns the prepared shuttles back into plain ones and returns what they carried, then takes in
// the recalled craft. Each store is converted only if the system that receives its load exists;
// otherwise its count stays as it is.
void tShuttleBaySystem::RecoverAll()
{
    if (fOwner == nullptr)
        return;
    // Each suicide shuttle gives back one transporter bomb and one shuttle.
    if (tWeaponsOfficerSystem* weapons = fOwner->GetWeaponsOfficer(); weapons != nullptr && fSuicideShuttleCount > 0) {
        weapons->SetTransporterBombs(weapons->GetTransporterBombs() + fSuicideShuttleCount);
        fShuttleCount.SetAndNotify(fShuttleCount.Get() + fSuicideShuttleCount);
        fSuicideShuttleCount = 0;
    }
    // With 10 boarding parties and 2 assault shuttles, the bridge group ends at 10 + 4 * 2 = 18
    // parties and 2 more shuttles are counted.
    if (tBridgeGroupSystem* bridges = fOwner->GetBridgeGroup(); bridges != nullptr && fAssaultShuttleCount > 0) {
        const int32_t parties = bridges->GetBoardingParties(true) + kMarinesPerAssaultShuttle * fAssaultShuttleCount;
        bridges->SetBoardingParties(static_cast<int16_t>(parties), true);
        fShuttleCount.SetAndNotify(fShuttleCount.Get() + fAssaultShuttleCount);
        fAssaultShuttleCount = 0;
    }
    // The drones of the scatter packs go to the first drone rack of the weapon table.
    tWeaponMaker* maker = GetWeaponMaker();
    // Without a weapon maker the loop does not start, and without a drone rack it finds no taker;
    // in both cases the scatter packs stay as they are.
    for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex && maker != nullptr;
         ++index) {
        const tIndividualShipSystem* system = fOwner->GetSystem(index);
        tBaseWeapon* weapon = fOwner->GetWeapon(index);
        if (system == nullptr || weapon == nullptr || !nSystemKind::IsDroneRack(system->GetKind()))
            continue;
        uint8_t first = 0;
        uint8_t second = 0;
        maker->GetDroneBytes(*weapon, first, second);
        // Two packs give 6 drones to a rack whose first byte is 3 and 12 to any other. The pack
        // count is still needed for the shuttles below, so it is zeroed last.
        maker->AddDroneReloads(*weapon, fScatterPackCount *
                                            (first == kRackByteOfThree ? kDronesPerPackOfThree : kDronesPerPack));
        fShuttleCount.SetAndNotify(fShuttleCount.Get() + fScatterPackCount);
        fScatterPackCount = 0;
        break;
    }
    // Forced, so distance does not matter, but craft without a recall order are left outside.
    CheckRecovery(true);
}
