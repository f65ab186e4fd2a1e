/*
 * Charges the ship's transporter boxes and spends them on marines, raids, item transfers and
 * bombs. Update fills one timer per working box and turns a full one ready, while PayHolding
 * empties the timers when power runs short. For a mission the caller first stores its kind and
 * details in fields, then calls Transport, which checks the conditions and hands over to one
 * method per mission. That method opens a path through the shields, moves the item or queues a
 * message, and uses up boxes. Spare parts belong to the engineering officer, and the hold merely
 * mirrors their number.
 */
#include "shipsys/systems/TransporterSystem.h"

#include "common/DataStore/FieldStream.h"
#include "entity/specs/ShipEnums.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/StreamCase.h"
#include "shipsys/set/SystemSetUp.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/ShieldSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// A target whose special role has this value is refused by Transport for all missions, the
// captain's included.
constexpr int32_t kNoTransportRole = 7;
constexpr double kMarineDelay = 500.0;
constexpr double kBeamDelay = 250.0;
// A started group costs as much as a full one; see GetHoldingCost.
constexpr float kHoldingPerGroup = 0.5f;
constexpr int32_t kBoxesPerGroup = 5;
// The highest raid index accepted, itself included. Both the stream reader and Raid test against
// it.
constexpr int32_t kMaxHardPoint = 73;

// The shield place (0 to 5) of a bearing.
int32_t PlaceOf(uint16_t bearing)
{
    // The facing comes as a single bit, and its position is the place: bit value 4 gives place 2.
    // Zero or a negative answer falls back to place 0.
    const int32_t bit = ShieldFacingOfBearing(static_cast<int16_t>(bearing));
    return bit > 0 ? std::countr_zero(static_cast<uint32_t>(bit)) : 0;
}

bool IsItemKind(int32_t kind)
{
    return kind >= 0 && kind < tTransporterSystem::kItemKinds;
}

bool Passes(int32_t shields)
{
    // Takes the answers of CheckTransportShields when asked from the target to the own ship: 0 is
    // an open path, 1 means only the own shield is up, which OpenPath can drop, and -1 means the
    // target's shield blocks.
    return shields == 0 || shields == 1;
}

// A timer as a stream gives it: the stream's range is not taken, and its value counts
// only when finite; the timer keeps 0.0 to 1.0.
void ReadTimer(tMinMaxFloat& timer, tFieldStream& stream, uint32_t mode)
{
    // A separate value takes the read, so a range in the stream cannot replace the timer's own. It
    // starts with the present value, so a read that sets nothing changes nothing.
    tMinMaxFloat read;
    read.mSetValue(timer.GetFloatValue());
    StreamFieldMinMaxFloat(read, stream, mode, "fTransporterTimer[]");
    const float value = read.GetFloatValue();
    timer.mSetValue(std::isfinite(value) ? value : 0.0f);
}

}  // namespace

tTransporterSystem::tTransporterSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                       const tSystemDescriptor* descriptors, int32_t count)
{
    fParent = parent;
    SetOwner(owner);
    // With a count of 0 the descriptor pointer is not passed on, so an empty list is not read as
    // if it had a first entry.
    nSystemSetUp::Apply(*this, {kKindTransporters, 20, 2, 3}, count > 0 ? descriptors : nullptr);
    SetBPV(LookUpBPV("Transporters", 10000));
    for (tMinMaxFloat& timer : fTransporterTimer) {
        // The range has to stand before any value is stored: the cap at 1.0 is what lets the ready
        // tests compare for equality.
        timer.mSetRange(0.0f, 1.0f);
        timer.mSetValue(0.0f);
    }
    // Boxes start empty and recharging, so no transport is possible until a timer has filled.
    fTransporterStatus.fill(kRecharging);
    fNextUpdateTime = 0.0;
    fPendingUpdateTime = 0.0f;
}

// The order of the fields here is the stream format, so writer and reader must keep to the same
// sequence. A partial stream carries at most the header after the base fields.
uint32_t tTransporterSystem::StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    flags = tRepairableShipSystem::StreamOwnFields(stream, flags, mode);
    if ((flags & kStreamComplete) == 0) {
        const tStreamCase which = StreamCaseOf(flags);
        if (which == tStreamCase::kNone || which == tStreamCase::kHealth)
            return flags;
        return StreamHeader(stream, flags, mode);
    }
    flags = StreamHeader(stream, flags, mode);
    const bool reading = (mode & tFieldStream::kWrite) == 0;
    // The fields go through local copies: a write sends them as they are, while a read can be
    // checked before anything is stored.
    int32_t mission = fTransporterMissionType;
    bool isWeapon = fHitAndRunTargetIsWeapon;
    int32_t raid = fHitAndRunTarget;
    int32_t men = fNumberOfMen.Get();
    int32_t item = fTransporterItem;
    StreamFieldI32(mission, stream, mode, "fTransporterMissionType");
    StreamFieldBool(isWeapon, stream, mode, "fHitAndRunTargetIsWeapon");
    StreamFieldI32(raid, stream, mode, "fHitAndRunTarget");
    StreamFieldI32(men, stream, mode, "fNumberOfMen");
    StreamFieldI32(item, stream, mode, "fTransporterItem");
    for (int32_t i = 0; i < kTransporterCount; ++i) {
        int32_t status = fTransporterStatus[i];
        StreamFieldI32(status, stream, mode, "fTransporterStatus[]");
        if (reading) {
            ReadTimer(fTransporterTimer[i], stream, mode);
            // A status outside the known values is dropped and the box keeps the one it had.
            if (status >= kNone && status <= kDestroyed)
                fTransporterStatus[i] = status;
        } else {
            StreamFieldMinMaxFloat(fTransporterTimer[i], stream, mode, "fTransporterTimer[]");
        }
    }
    // Mission and item stand in the stream a second time. Leaving them out would shift whatever
    // follows; on a read the second pair overwrites the first.
    StreamFieldI32(mission, stream, mode, "fTransporterMissionType");
    StreamFieldI32(item, stream, mode, "fTransporterItem");
    if (reading) {
        // Values from a stream are kept only inside their ranges.
        fTransporterMissionType = mission;
        fHitAndRunTargetIsWeapon = isWeapon;
        // A rejected value leaves the old one in place instead of being clamped.
        if (raid >= 0 && raid <= kMaxHardPoint)
            fHitAndRunTarget = raid;
        if (men >= 0)
            fNumberOfMen.Set(men);
        // A take is marked by kTakeMark above the kind; a word below the mark is no take
        // (and subtracting the mark from it could leave the int range).
        if (IsItemKind(item) || (item >= kTakeMark && IsItemKind(item - kTakeMark)))
            fTransporterItem = item;
    }
    return flags;
}

void tTransporterSystem::Update(float step)
{
    // From here on time is counted in work, which ThrottleUpdate fills in, and not in step. When
    // it answers false, nothing is due yet.
    float work = 0.0f;
    if (!ThrottleUpdate(step, work))
        return;
    tRepairableShipSystem::Update(work);
    const int32_t maximum = GetMaxBoxes();
    const int32_t begun = GetBoxesBegun();
    for (int32_t i = 0; i < kTransporterCount; ++i) {
        tMinMaxFloat& timer = fTransporterTimer[i];
        int32_t& status = fTransporterStatus[i];
        // Lost boxes are taken from the front. With 5 boxes and 3 begun, slots 0 and 1 are
        // destroyed, 2 to 4 charge, and those from 5 up do not exist.
        if (i < maximum - begun) {
            timer.mSetValue(0.0f);
            status = kDestroyed;
        } else if (i < maximum) {
            // The timer's range stops the sum at 1.0. A slot coming back from destroyed starts
            // from 0, since its timer was emptied while it was lost.
            timer.mSetValue(timer.Get() + work);
            if (status == kDestroyed)
                status = kRecharging;
        } else {
            status = kNone;
            timer.mSetValue(0.0f);
        }
        // The equality is exact because the timer is capped at 1.0. Only a recharging box becomes
        // ready, so a status set elsewhere is not overruled.
        if (status == kRecharging && timer.Get() == 1.0f)
            status = kReady;
    }
    // The bomb becomes ready once, when the wait crosses zero; a cooldown already at 0 is left
    // alone.
    if (fBombCooldown > 0.0f) {
        fBombCooldown -= work;
        if (fBombCooldown <= 0.0f) {
            fBombCooldown = 0.0f;
            fBombReady = true;
        }
    }
    // The officer's stock is the true count of spare parts. The hold entry is overwritten with it
    // here, so a change made only in the hold does not last.
    if (const tEngineeringOfficerSystem* engineer = fOwner != nullptr ? fOwner->GetEngineeringOfficer() : nullptr)
        SetItemCount(kSpareParts, engineer->GetEmergencyRepairs());
}

float tTransporterSystem::GetHoldingCost()
{
    const int32_t begun = GetBoxesBegun();
    if (!fOnLine || begun <= 0)
        fHoldingRate = 0.0f;
    else
        fHoldingRate = kHoldingPerGroup * static_cast<float>((begun + kBoxesPerGroup - 1) / kBoxesPerGroup);
    return fHoldingRate;
}

// Answers the energy left over. It is all or nothing: an offer below the cost is returned whole,
// and the boxes lose their charge instead.
float tTransporterSystem::PayHolding(float amount, float)
{
    if (!fOnLine)
        return amount;
    const float cost = GetHoldingCost();
    if (cost <= amount)
        return amount - cost;
    // The statuses stay as they are, so a box may still say ready with an empty timer. That is why
    // the ready tests look at both timer and status.
    for (tMinMaxFloat& timer : fTransporterTimer)
        timer.mSetValue(0.0f);
    return amount;
}

// Transporters.

int32_t tTransporterSystem::UseTransporters(int32_t n)
{
    // Boxes are taken in slot order. The answer can be smaller than n when too few are ready, and
    // n of 0 or less uses none.
    int32_t used = 0;
    for (int32_t i = 0; i < kTransporterCount && used < n; ++i) {
        if (fTransporterTimer[i].Get() == 1.0f && fTransporterStatus[i] == kReady) {
            fTransporterTimer[i].mSetValue(0.0f);
            fTransporterStatus[i] = kRecharging;
            ++used;
        }
    }
    return used;
}

int32_t tTransporterSystem::CountReadyTransporters() const
{
    // The box count may exceed the slots kept here, so the smaller of the two bounds the loop.
    const int32_t last = std::min(GetMaxBoxes(), kTransporterCount);
    int32_t ready = 0;
    for (int32_t i = 0; i < last; ++i)
        if (fTransporterTimer[i].Get() == 1.0f && fTransporterStatus[i] == kReady)
            ++ready;
    return ready;
}

bool tTransporterSystem::AnyTransporterReady() const
{
    // A breakdown blocks use without touching the charge. CountReadyTransporters does not look at
    // it, so ask here first when deciding whether a transport may start.
    if (fOwner != nullptr && fOwner->IsBrokenDown())
        return false;
    return CountReadyTransporters() > 0;
}

int32_t tTransporterSystem::GetTransporterStatus(int32_t i) const
{
    return i >= 0 && i < kTransporterCount ? fTransporterStatus[i] : 0;
}

const tMinMaxFloat* tTransporterSystem::GetTransporterTimer(int32_t i) const
{
    // Null for an index outside the slots, so callers have to test the pointer.
    return i >= 0 && i < kTransporterCount ? &fTransporterTimer[i] : nullptr;
}

tMinMaxFloat* tTransporterSystem::GetTransporterTimer(int32_t i)
{
    return i >= 0 && i < kTransporterCount ? &fTransporterTimer[i] : nullptr;
}

void tTransporterSystem::SetHitAndRunTarget(bool isWeapon, int32_t index)
{
    // Stored unchecked; Raid refuses an index outside 0 to 73 when the mission runs.
    fHitAndRunTargetIsWeapon = isWeapon;
    fHitAndRunTarget = index;
}

bool tTransporterSystem::IsInTransporterRange(int32_t a, int32_t b) const
{
    const tShipServices* services = Services();
    if (services == nullptr)
        return false;
    const float distance = services->World().GetSurfaceDistance(a, b);
    // A negative distance counts as out of range, and the range limit itself is still within
    // reach.
    return distance >= 0.0f && distance <= kRange;
}

// The hold.

bool tTransporterSystem::HasItem(int32_t kind) const
{
    return std::any_of(fHold.begin(), fHold.end(), [kind](const tTransporterHoldItem& item) {
        // Counts are stored unsigned but meant as signed. Without the cast, a count that fell
        // below zero would look like a huge supply.
        return static_cast<int32_t>(item.fKind) == kind && static_cast<int32_t>(item.fCount) > 0;
    });
}

int32_t tTransporterSystem::GetItemCount(int32_t kind) const
{
    for (const tTransporterHoldItem& item : fHold)
        if (static_cast<int32_t>(item.fKind) == kind)
            return static_cast<int32_t>(item.fCount);
    return 0;
}

// A negative n lowers an existing entry but never creates one. An entry brought to 0 this way
// stays in the list, unlike with RemoveItem.
void tTransporterSystem::AddItem(int32_t kind, int32_t n)
{
    if (!IsItemKind(kind))
        return;
    bool found = false;
    for (tTransporterHoldItem& item : fHold) {
        if (static_cast<int32_t>(item.fKind) == kind) {
            item.fCount = static_cast<uint32_t>(static_cast<int32_t>(item.fCount) + n);
            found = true;
        }
    }
    if (found || n <= 0)
        return;
    tTransporterHoldItem item;
    item.fKind = static_cast<uint32_t>(kind);
    item.fCount = static_cast<uint32_t>(n);
    fHold.push_back(item);
}

// False only when there is no entry of the kind. Asking for more than is there still succeeds:
// removing 5 of 2 erases the entry and answers true.
bool tTransporterSystem::RemoveItem(int32_t kind, int32_t n)
{
    const auto item = std::find_if(fHold.begin(), fHold.end(), [kind](const tTransporterHoldItem& entry) {
        return static_cast<int32_t>(entry.fKind) == kind;
    });
    if (item == fHold.end())
        return false;
    const int32_t left = static_cast<int32_t>(item->fCount) - n;
    if (left <= 0)
        fHold.erase(item);
    else
        item->fCount = static_cast<uint32_t>(left);
    return true;
}

void tTransporterSystem::SetItemCount(int32_t kind, int32_t n)
{
    const int32_t current = GetItemCount(kind);
    if (n <= 0) {
        // Repeats until no entry of the kind is left, which also clears duplicates. The amount is
        // kept at 1 or more, so each pass shrinks or erases an entry and the loop ends.
        while (RemoveItem(kind, current > 0 ? current : 1)) {}
        return;
    }
    // Only the difference is applied: with 2 in the hold and 5 wanted, 3 are added.
    if (n > current)
        AddItem(kind, n - current);
    else if (n < current)
        RemoveItem(kind, current - n);
}

// Shields.

tShieldGroup* tTransporterSystem::ShieldGroupOf(int32_t id) const
{
    const tShipServices* services = Services();
    if (services == nullptr || fOwner == nullptr)
        return nullptr;
    // The own group comes straight from the owner; another ship's is looked up in the world and is
    // null when that ship has no systems.
    if (id == services->GetShipID())
        return fOwner->GetShieldGroup();
    tShipSystems* set = services->World().Facts(id).fSystems;
    return set != nullptr ? set->GetShieldGroup() : nullptr;
}

// The order of a and b matters. A raised shield of a facing b gives -1, a raised shield of b alone
// gives 1, and otherwise the answer is 0. The shield handed out is b's, the one facing a, even
// when it is down.
int32_t tTransporterSystem::CheckTransportShields(int32_t a, int32_t b, tShieldSystem** out)
{
    if (out != nullptr)
        *out = nullptr;
    const tShipServices* services = Services();
    if (services == nullptr)
        return 0;
    int32_t answer = 0;
    if (tShieldGroup* first = ShieldGroupOf(a))
        if (first->GetShieldLevel(PlaceOf(services->World().GetRelativeBearing(a, b))) > 0)
            answer = -1;
    tShieldGroup* second = ShieldGroupOf(b);
    if (second == nullptr)
        return 0;
    const int32_t place = PlaceOf(services->World().GetRelativeBearing(b, a));
    if (out != nullptr)
        *out = second->GetShield(place);
    // The first ship's raised shield has precedence: with both up the answer stays -1.
    if (second->GetShieldLevel(place) != 0 && answer == 0)
        answer = 1;
    return answer;
}

// Like the plain check, but a team mate's raised shield is dropped for the beam. The services are
// not tested here, so a caller must have done so.
int32_t tTransporterSystem::FriendlyShields(int32_t target, tShieldSystem** out)
{
    const tShipServices* services = Services();
    const int32_t own = services->GetShipID();
    int32_t shields = CheckTransportShields(target, own, out);
    if (shields == -1 && services->World().Facts(target).fTeam == services->GetShipTeam()) {
        tShieldSystem* theirs = nullptr;
        // The roles are swapped because the check hands out the shield of its second ship, and
        // this time the target's is wanted.
        CheckTransportShields(own, target, &theirs);
        if (theirs != nullptr) {
            theirs->DropAndRaise();
            // Asked again because the own shield may be up as well. With both raised, the first
            // answer is -1, and once theirs is down it becomes 1, which leaves the own shield to
            // OpenPath.
            shields = CheckTransportShields(target, own, out);
        }
    }
    return shields;
}

bool tTransporterSystem::MoveOneItem(int32_t item, tShipSystems& from, tShipSystems& to)
{
    if (item == kSpareParts) {
        tEngineeringOfficerSystem* giver = from.GetEngineeringOfficer();
        tEngineeringOfficerSystem* receiver = to.GetEngineeringOfficer();
        // The spending stands last in the condition, so nothing is taken from the giver unless
        // there is somebody to receive it.
        if (giver == nullptr || receiver == nullptr || !giver->SpendEmergencyRepair())
            return false;
        receiver->SetEmergencyRepairs(receiver->GetEmergencyRepairs() + 1);
        return true;
    }
    tTransporterSystem* source = from.GetTransporters();
    tTransporterSystem* destination = to.GetTransporters();
    // The same order as for spare parts: both holds must exist before the item leaves the source.
    if (source == nullptr || destination == nullptr || !source->RemoveItem(item, 1))
        return false;
    destination->AddItem(item, 1);
    return true;
}

// This is more than a test, as it can drop shields. Call it after the cheaper refusals, so that a
// mission bound to fail does not open the ship.
bool tTransporterSystem::OpenPath(int32_t target, bool friendly)
{
    const int32_t own = Services()->GetShipID();
    tShieldSystem* mine = nullptr;
    const int32_t shields = friendly ? FriendlyShields(target, &mine) : CheckTransportShields(target, own, &mine);
    // The range is tested before the own shield goes down, so a target out of reach does not cost
    // the own ship its cover.
    if (!Passes(shields) || !IsInTransporterRange(target, own))
        return false;
    if (shields == 1 && mine != nullptr)
        mine->DropAndRaise();
    return true;
}

tShipSystems* tTransporterSystem::LocalTarget(int32_t target) const
{
    const tShipServices* services = Services();
    if (!services->World().Facts(services->GetShipTargetID()).fControlledHere)
        return nullptr;
    return services->World().Facts(target).fSystems;
}

// Transport.

bool tTransporterSystem::IsErratic() const
{
    const tHelmOfficerSystem* helm = fOwner != nullptr ? fOwner->GetHelmOfficer() : nullptr;
    // A ship without a helm officer counts as flying steadily.
    return helm != nullptr && helm->IsErraticManeuvers();
}

void tTransporterSystem::Warn(int32_t variant)
{
    tShipServices* services = Services();
    // Only the player's ship shows the warning; other ships are refused silently.
    if (services != nullptr && services->IsPlayerShip())
        services->Presentation().ShowScrollingMessage("TransWarn", variant, 0.25f);
}

// The message goes to the own ship and carries the target in its body. The meaning of value
// depends on the kind: a number of marines, a raid index or an item kind.
void tTransporterSystem::QueueTransport(int32_t kind, int32_t target, int32_t value, double delay)
{
    tShipServices* services = Services();
    tNetMsg_kTransportMen message;
    message.fMode = kind;
    message.fTargetShipID = target;
    message.fSecondShipID = services->GetShipID();
    message.fIndex = value;
    message.fFlag = 0;
    services->GetNetQueue().QueueMsg(message, tNetMsgId::kTransportMen, services->GetShipID(), delay);
}

// Answers without side effects: no shield is dropped, no warning shown and no target cleared. A
// raised own shield does not count against it, since Transport would drop that one.
bool tTransporterSystem::CanTransport()
{
    const tShipServices* services = Services();
    if (services == nullptr || fOwner == nullptr || !AnyTransporterReady() || services->IsShipCloaked())
        return false;
    // A transport target set explicitly goes before the ship's current target.
    const int32_t target = fTransportTargetID >= 0 ? fTransportTargetID : services->GetShipTargetID();
    if (target < 0 || !services->World().Facts(target).fShip)
        return false;
    tSensorGroupSystem* sensors = fOwner->GetSensorGroup();
    if (sensors == nullptr || !sensors->CanHoldLockOn(target))
        return false;
    return Passes(CheckTransportShields(target, services->GetShipID(), nullptr)) &&
           IsInTransporterRange(target, services->GetShipID());
}

bool tTransporterSystem::Transport()
{
    tShipServices* services = Services();
    if (services == nullptr || fOwner == nullptr)
        return false;
    const int32_t target = fTransportTargetID >= 0 ? fTransportTargetID : services->GetShipTargetID();
    // Giving the captain skips the nebula, cloak, erratic and ready-box refusals, but still needs
    // a valid target and goes through the checks of GiveItem.
    const bool captainGiven = fTransporterMissionType == kGiveItem && fTransporterItem == kCaptainItem;
    if (!captainGiven && (!services->HasShip() || services->Session().IsNebulaActive())) {
        Warn(0);
        return false;
    }
    if (!captainGiven && services->IsShipCloaked()) {
        Warn(1);
        return false;
    }
    if (!captainGiven && IsErratic()) {
        Warn(2);
        return false;
    }
    // From here a missing target also clears the explicit one, whereas the refusals above leave it
    // set for another try.
    if (target < 0 || !services->World().Facts(target).fShip || !services->HasShip()) {
        fTransportTargetID = -1;
        return false;
    }
    if (services->World().Facts(target).fSpecialRole == kNoTransportRole) {
        Warn(5);
        return false;
    }
    if (!captainGiven && !AnyTransporterReady()) {
        services->Presentation().PlaySound(kSoundRefused);
        fTransportTargetID = -1;
        Warn(3);
        return false;
    }
    // Counted before the mission starts, as the marines are limited to the boxes that can carry
    // them.
    const int32_t ready = CountReadyTransporters();
    bool done = false;
    switch (fTransporterMissionType) {
    case kMarines:
        done = Marines(target, ready);
        break;
    case kHitAndRun:
        done = Raid(target);
        break;
    case kTakeItem:
        done = TakeItem(target);
        break;
    case kGiveItem:
        done = GiveItem(target);
        break;
    // An unknown mission kind does nothing and answers false.
    default:
        break;
    }
    // Cleared only after the mission, because the give methods still read it to address their
    // message.
    fTransportTargetID = -1;
    if (done)
        AfterSuccess(target);
    return done;
}

void tTransporterSystem::AfterSuccess(int32_t target)
{
    tShipServices* services = Services();
    SpendWildWeasel();
    const int32_t own = services->GetShipID();
    // The receiver is named before the giver: target then own ship for a give, own ship then
    // target for a take.
    if (fTransporterMissionType == kGiveItem)
        services->NotifyShipScriptWords(kScriptItemMoved, fTransporterItem, target, own, 0);
    else if (fTransporterMissionType == kTakeItem)
        services->NotifyShipScriptWords(kScriptItemMoved, fTransporterItem, own, target, 0);
}

bool tTransporterSystem::Marines(int32_t target, int32_t ready)
{
    tShipServices* services = Services();
    if (services->World().Facts(target).fRace == kRaceMonster)
        return false;
    // Passing false means that a target's raised shield always blocks marines, even on the same
    // team.
    if (!OpenPath(target, false)) {
        services->Presentation().PlaySound(kSoundRefused);
        return false;
    }
    // One box carries one man, so 6 men with 4 boxes ready become 4. The reduced number is written
    // back and stays for the next mission.
    if (fNumberOfMen.Get() > ready)
        fNumberOfMen.Set(ready);
    if (fNumberOfMen.Get() < 0)
        fNumberOfMen.Set(0);
    QueueTransport(kSendMarines, target, fNumberOfMen.Get(), kMarineDelay);
    UseTransporters(fNumberOfMen.Get());
    return true;
}

bool tTransporterSystem::Raid(int32_t target)
{
    tShipServices* services = Services();
    if (services->World().Facts(target).fRace == kRaceMonster || fHitAndRunTarget < 0 ||
        fHitAndRunTarget > kMaxHardPoint)
        return false;
    if (!OpenPath(target, false))
        return false;
    // The flag chooses the message kind, and so how the receiver has to read the same index. A
    // raid takes one box whatever its target.
    QueueTransport(fHitAndRunTargetIsWeapon ? kSendRaidOnWeapon : kSendRaidOnSystem, target, fHitAndRunTarget,
                   kBeamDelay);
    UseTransporters(1);
    return true;
}

bool tTransporterSystem::TakeItem(int32_t target)
{
    tShipServices* services = Services();
    // The mark itself is the target's item 0, so it is taken off from the mark up.
    if (fTransporterItem >= kTakeMark)
        fTransporterItem -= kTakeMark;
    // The mark has been taken off the field itself, so the script notice in AfterSuccess reports
    // the plain item kind.
    const int32_t item = fTransporterItem;
    const int32_t shipTarget = services->GetShipTargetID();
    if (!IsItemKind(item) || services->Session().IsPassThePurrletsRunning())
        return false;
    tShipSystems* theirs = LocalTarget(target);
    // A take works directly on the other ship's systems, so it ends here when LocalTarget has none
    // to give. The path is opened last because that can drop shields.
    if (theirs == nullptr || !OpenPath(target, true))
        return false;
    if (!MoveOneItem(item, *theirs, *fOwner))
        return false;
    // Spare parts show their beam; any other item moves without one.
    if (item == kSpareParts) {
        // The part has already moved at this point; the message only shows the beam, and one box
        // is spent on it.
        QueueTransport(kSendBeamOnly, shipTarget, kSpareParts, kBeamDelay);
        UseTransporters(1);
    }
    return true;
}

bool tTransporterSystem::GiveItem(int32_t target)
{
    const tShipServices* services = Services();
    const int32_t item = fTransporterItem;
    if (!IsItemKind(item))
        return false;
    if (item == kCaptainItem && services->Session().GetDebugTransportCaptain() != 0)
        return false;
    if (!HasItem(item))
        return false;
    // In a network game the receiver gains the item when the message runs; otherwise both ships
    // are changed here at once.
    return services->Session().IsNetworkGame() ? GiveItemByMessage(target) : GiveItemDirect(target);
}

bool tTransporterSystem::GiveItemDirect(int32_t target)
{
    const int32_t shipTarget = Services()->GetShipTargetID();
    tShipSystems* theirs = LocalTarget(target);
    if (theirs == nullptr || !OpenPath(target, true))
        return false;
    // The same choice of target as in Transport, still possible because the explicit target is
    // cleared only after the mission.
    const int32_t messageTarget = fTransportTargetID >= 0 ? fTransportTargetID : shipTarget;
    const int32_t item = fTransporterItem;
    if (!MoveOneItem(item, *fOwner, *theirs))
        return false;
    // The item has moved: the message only shows the beam.
    QueueTransport(kSendBeamOnly, messageTarget, item, kBeamDelay);
    UseTransporters(1);
    return true;
}

bool tTransporterSystem::GiveItemByMessage(int32_t target)
{
    tShipServices* services = Services();
    const int32_t shipTarget = services->GetShipTargetID();
    if (shipTarget < 0 && fTransportTargetID < 0)
        return false;
    if (services->World().Facts(target).fRace == kRaceMonster)
        return false;
    // Unlike the direct give, this does not lower a friend's shield; only the own one may be
    // dropped.
    if (!OpenPath(target, false)) {
        services->Presentation().PlaySound(kSoundRefused);
        return false;
    }
    const int32_t item = fTransporterItem;
    if (item == kSpareParts) {
        // The receiving officer gains when the message runs; the hold follows the stock.
        tEngineeringOfficerSystem* mine = fOwner->GetEngineeringOfficer();
        // Without a part to spend the give ends before a message is queued, so the receiver cannot
        // gain something that was never taken away.
        if (mine == nullptr || !mine->SpendEmergencyRepair())
            return false;
    } else {
        // Taken out before the message is queued, so the same item cannot be given again while the
        // transfer is under way.
        RemoveItem(item, 1);
    }
    QueueTransport(kSendItem, fTransportTargetID >= 0 ? fTransportTargetID : shipTarget, item, kBeamDelay);
    UseTransporters(1);
    return true;
}

// Bombs.

void tTransporterSystem::LayBomb(const tVector3& point)
{
    tShipServices* services = Services();
    // Bombs do not pass through Transport, so cloak, ready boxes and the bomb's own cooldown are
    // checked here.
    if (services == nullptr || fOwner == nullptr || !services->HasShip() || services->IsShipCloaked() || !fBombReady ||
        !AnyTransporterReady())
        return;
    tShieldGroup* shields = fOwner->GetShieldGroup();
    const int32_t place = PlaceOf(services->GetShipBearingToPoint(point));
    // The supply is asked only after the other conditions hold, so a refused order never calls it.
    // Without a supply no bomb is laid.
    if (!fBombSupply || !fBombSupply())
        return;
    // A ship without a shield group has no shield to drop.
    if (shields != nullptr && shields->GetShieldLevel(place) > 0)
        if (tShieldSystem* shield = shields->GetShield(place))
            shield->DropAndRaise();
    // At least one box is assumed, which keeps the division below from hitting zero. The wait
    // shrinks with more boxes: 1 box gives 0.5 / 2 = 0.25 and 4 boxes give 0.5 / 8 = 0.0625.
    const int32_t boxes = std::max(GetMaxBoxes(), 1);
    fBombCooldown = 0.5f / (2.0f * static_cast<float>(boxes));
    // Update sets this again when the cooldown has run out.
    fBombReady = false;
    tNetMsg_kLayMine mine;
    mine.fPosition = point;
    mine.fMineID = services->World().NextFreeID();
    mine.fMineType = 1;
    mine.fBeamFlag = 1;
    services->GetNetQueue().QueueMsg(mine, tNetMsgId::kLayMine, services->GetShipID(), 0.0);
    UseTransporters(1);
    SpendWildWeasel();
}

// Shared by successful transports and bombs, both of which cost the ship its weasel. A negative id
// means there is none, and then no warning appears either.
void tTransporterSystem::SpendWildWeasel()
{
    tShipServices* services = Services();
    if (services->GetShipWildWeasel() < 0)
        return;
    services->SpendShipWildWeasel();
    if (services->IsPlayerShip())
        services->Presentation().ShowScrollingMessage("WeaselWarning", 4, 0.25f);
}
