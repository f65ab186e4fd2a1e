/*
 * Keeps a team's ships in one ordered list behind a leader and turns group decisions into orders
 * for their captains. Update runs the cycle: settle the leader, take the group target from it,
 * pass that target to the members that follow, then refresh the fire-control table. Between
 * updates MayFire draws on that table, booking the damage of permitted shots so that members share
 * out a target. List order matters, because a ship's formation slot comes from the number of
 * active entries before it.
 */
#include "ai/fleet/FleetGroup.h"

#include "ai/admiral/AIAdmiral.h"
#include "ai/captain/AICaptain.h"
#include "ai/fleet/FleetFormation.h"
#include "ai/manager/AIManager.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/set/ShipSystems.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nAI {

namespace {

constexpr int32_t kShieldFacings = 6;

// A sum kept in 32 bits at either end, for damage of any value.
int32_t Saturated(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A rating truncated to whole points, kept in 32 bits (NaN counts nothing).
int32_t WholePoints(float damage)
{
    if (!(damage == damage))
        return 0;
    // The clamp to 9.0e18 brings infinities and huge ratings inside 64 bits, since casting a
    // double outside that range is undefined. 12.9 becomes 12 and -12.9 becomes -12.
    return Saturated(static_cast<int64_t>(std::clamp<double>(std::trunc(double{damage}), -9.0e18, 9.0e18)));
}

}  // namespace

tFleetGroup::tFleetGroup(tAIManager& ai, int32_t team) : fAI(ai), fTeam(team) {}

tFleetGroup::~tFleetGroup()
{
    // Captains and the admiral point back at this group, so those links are cut before it goes. An
    // admiral that has since been given another group keeps it.
    for (const tShipEntry& entry : fShips)
        if (tAICaptain* captain = fAI.FindCaptain(entry.fShipID))
            captain->SetFleetGroup(nullptr);
    if (tAIAdmiral* admiral = fAI.GetAdmiralOfTeam(fTeam); admiral != nullptr && admiral->GetFleetGroup() == this)
        admiral->SetFleetGroup(nullptr);
}

tFleetGroup::tShipEntry* tFleetGroup::Entry(int32_t id)
{
    // The pointer returned leads into fShips, so it holds only until an entry is added, erased or
    // moved.
    const auto found =
        std::find_if(fShips.begin(), fShips.end(), [id](const tShipEntry& entry) { return entry.fShipID == id; });
    return found != fShips.end() ? &*found : nullptr;
}

const tFleetGroup::tShipEntry* tFleetGroup::Entry(int32_t id) const
{
    return const_cast<tFleetGroup*>(this)->Entry(id);
}

void tFleetGroup::AddShip(int32_t id, int32_t flag)
{
    const tEntityShip* ship = tEntityShip::Of(fAI.Entities().GetEntity(id));
    // A nonzero flag asks for the eligibility test; an id that is not a ship passes through and is
    // left to AddMember.
    if (flag != 0 && ship != nullptr && !ship->IsFleetEligible())
        return;
    AddMember(id);
}

uint16_t tFleetGroup::AddMember(int32_t id)
{
    // This comes before the captain test below, so the first id offered to a leaderless group
    // counts as leader and may join without a captain.
    if (fLeaderID == -1)
        fLeaderID = id;
    // Adding a member twice changes nothing in its entry and returns the place it already has.
    if (const uint16_t index = IndexOf(id); index != kNone)
        return index;
    tAICaptain* captain = fAI.FindCaptain(id);
    // A captain-less ship joins only as the leader: the player's own ship.
    if (captain == nullptr && id != fLeaderID)
        return kNone;
    if (captain != nullptr)
        captain->SetFleetGroup(this);
    fShips.push_back({id, 0, kModeNone, fDefaultStance, 0, -1});
    tShipEntry& entry = fShips.back();
    entry.fWeaponsFree = 1;
    entry.fFlags |= kFlagActive;
    // Going through SetMode, rather than storing the mode in the entry, also gives the captain its
    // order at once when the group has a target.
    SetMode(id, fGroupMode);
    return static_cast<uint16_t>(fShips.size() - 1);
}

bool tFleetGroup::RemoveShip(int32_t id)
{
    const uint16_t index = IndexOf(id);
    if (index == kNone)
        return false;
    fShips.erase(fShips.begin() + index);
    // The entry is already erased, so the search cannot pick the ship that is leaving. The first
    // active member takes over and moves to the front; with none active the group stays
    // leaderless, and the next ship offered to AddMember becomes leader.
    if (id == fLeaderID) {
        fLeaderID = -1;
        const auto next = std::find_if(fShips.begin(), fShips.end(),
                                       [](const tShipEntry& entry) { return (entry.fFlags & kFlagActive) != 0; });
        if (next != fShips.end())
            SetLeader(next->fShipID, true);
    }
    if (tAICaptain* captain = fAI.FindCaptain(id))
        captain->SetFleetGroup(nullptr);
    return true;
}

int32_t tFleetGroup::GetShipAt(uint16_t index) const
{
    return index < fShips.size() ? fShips[index].fShipID : -1;
}

uint16_t tFleetGroup::IndexOf(int32_t id) const
{
    for (std::size_t i = 0; i < fShips.size(); ++i)
        if (fShips[i].fShipID == id)
            return static_cast<uint16_t>(i);
    return kNone;
}

uint16_t tFleetGroup::GetActiveCount() const
{
    return static_cast<uint16_t>(std::count_if(
        fShips.begin(), fShips.end(), [](const tShipEntry& entry) { return (entry.fFlags & kFlagActive) != 0; }));
}

uint16_t tFleetGroup::GetFormationIndex(int32_t id) const
{
    // Inactive ships take no slot. With A active, B inactive and C active, A gets 0 while B and C
    // both get 1.
    uint16_t before = 0;
    for (const tShipEntry& entry : fShips) {
        if (entry.fShipID == id)
            return before;
        before += (entry.fFlags & kFlagActive) != 0 ? 1 : 0;
    }
    return kNone;
}

bool tFleetGroup::SetLeader(int32_t id, bool moveToFront)
{
    const uint16_t index = IndexOf(id);
    if (index == kNone)
        return false;
    fLeaderID = id;
    // The rotation moves one entry to the front and keeps the order of the rest: A, B, C with C as
    // the new leader becomes C, A, B.
    if (moveToFront && index != 0)
        std::rotate(fShips.begin(), fShips.begin() + index, fShips.begin() + index + 1);
    // The entry is looked up afresh because the rotation may have moved it. A leader has to be
    // active, and SetActive refuses to switch it off later.
    Entry(id)->fFlags |= kFlagActive;
    return true;
}

void tFleetGroup::CommandForMode(const tShipEntry& entry)
{
    tAICaptain* captain = fAI.FindCaptain(entry.fShipID);
    // Without a target there is nothing to order; the mode stays stored in the entry, and
    // UpdateGroupTarget reads it once a target exists.
    if (captain == nullptr || fGroupTarget == -1)
        return;
    switch (entry.fMode) {
    case kModeKill:
    case kModeCapture:
        // Tow is the one mode that works through the fleet target, so the other modes clear it
        // lest an earlier tow order live on.
        captain->SetFleetTarget(-1);
        captain->SetCombatTarget(fGroupTarget, entry.fMode == kModeCapture);
        break;
    case kModeDefend:
        captain->SetFleetTarget(-1);
        captain->DefendEntity(fGroupTarget);
        break;
    case kModeTow:
        captain->SetFleetTarget(fGroupTarget);
        break;
    default:
        captain->SetFleetTarget(-1);
        break;
    }
}

bool tFleetGroup::SetMode(int32_t id, uint32_t mode)
{
    tShipEntry* entry = Entry(id);
    // Modes are compared by number, so kModeTow must remain the highest valid value if modes are
    // added.
    if (entry == nullptr || mode > kModeTow)
        return false;
    entry->fMode = mode;
    CommandForMode(*entry);
    return true;
}

uint32_t tFleetGroup::GetMode(int32_t id) const
{
    const tShipEntry* entry = Entry(id);
    return entry != nullptr ? entry->fMode : 0;
}

bool tFleetGroup::SetStance(int32_t id, uint32_t stance)
{
    tShipEntry* entry = Entry(id);
    if (entry == nullptr || stance > kStanceHold)
        return false;
    entry->fStance = stance;
    // Giving a ship a nonzero stance also brings it into the active group; stance 0 leaves the
    // active flag as it was and does not switch it off.
    if (stance != 0)
        entry->fFlags |= kFlagActive;
    return true;
}

int32_t tFleetGroup::GetStance(int32_t ship) const
{
    const tShipEntry* entry = Entry(ship);
    return entry != nullptr ? static_cast<int32_t>(entry->fStance) : 0;
}

bool tFleetGroup::SetActive(int32_t id, bool on)
{
    tShipEntry* entry = Entry(id);
    // The leader cannot be made inactive; another ship must take the lead first.
    if (entry == nullptr || (!on && id == fLeaderID))
        return false;
    entry->fFlags = on ? entry->fFlags | kFlagActive : entry->fFlags & ~kFlagActive;
    return true;
}

bool tFleetGroup::IsActive(int32_t ship) const
{
    const tShipEntry* entry = Entry(ship);
    return entry != nullptr && (entry->fFlags & kFlagActive) != 0;
}

bool tFleetGroup::SetShipFlagBit0(int32_t id, bool on)
{
    tShipEntry* entry = Entry(id);
    if (entry == nullptr)
        return false;
    entry->fFlags = on ? entry->fFlags | kFlagStealth : entry->fFlags & ~kFlagStealth;
    return true;
}

bool tFleetGroup::GetStealth(int32_t id) const
{
    const tShipEntry* entry = Entry(id);
    return entry != nullptr && (entry->fFlags & kFlagStealth) != 0;
}

bool tFleetGroup::SetWeaponsFree(int32_t id, uint32_t value)
{
    tShipEntry* entry = Entry(id);
    if (entry == nullptr)
        return false;
    entry->fWeaponsFree = value;
    return true;
}

uint32_t tFleetGroup::GetWeaponsFree(int32_t id) const
{
    const tShipEntry* entry = Entry(id);
    return entry != nullptr ? entry->fWeaponsFree : 0;
}

bool tFleetGroup::IsShipAIControlled(int32_t id) const
{
    const tEntity* ship = Entry(id) != nullptr ? fAI.Entities().GetEntity(id) : nullptr;
    return ship != nullptr && ship->IsAIControlled();
}

bool tFleetGroup::SetFormation(uint32_t kind, uint32_t variant)
{
    // Variant 3 is accepted although no shape has a case for it: FormationOffset then falls back
    // to the plain line.
    if (kind > 5 || variant > 3)
        return false;
    fFormation = kind;
    fFormationVariant = variant;
    return true;
}

std::vector<int32_t> tFleetGroup::GetShipIds() const
{
    std::vector<int32_t> ids;
    ids.reserve(fShips.size());
    for (const tShipEntry& entry : fShips)
        ids.push_back(entry.fShipID);
    return ids;
}

void tFleetGroup::GetLeadAndFormation(int32_t& lead, int32_t& formation) const
{
    lead = fLeadRow;
    formation = static_cast<int32_t>(fFormationVariant);
}

bool tFleetGroup::SetLeadAndFormation(int32_t lead, int32_t formation)
{
    constexpr int32_t kRows = 6;
    constexpr int32_t kFormations = 4;
    if (lead < 0 || lead >= kRows || formation < 0 || formation >= kFormations)
        return false;
    fLeadRow = lead;
    // The formation number is the variant here; the kind of formation stays as it is.
    return SetFormation(fFormation, static_cast<uint32_t>(formation));
}

int32_t tFleetGroup::GetGroupTarget()
{
    tEntityMgr& entities = fAI.Entities();
    const tEntity* target = entities.GetEntity(fGroupTarget);
    // Reading the target also tidies it: one that is gone or dead is forgotten for good, so later
    // callers see -1 as well.
    if (target == nullptr || !target->fIsAlive) {
        fGroupTarget = -1;
        return fGroupTarget;
    }
    if (const tEntity* leader = entities.GetEntity(fLeaderID)) {
        const int32_t relation = fAI.Teams().GetRelation(target->GetTeam(), leader->GetTeam());
        // Relations 1 to 3 between the target's team and the leader's rule it out as a group
        // target. Without a leader entity this test is skipped and the target stands.
        if (relation >= 1 && relation <= 3)
            fGroupTarget = -1;
    }
    return fGroupTarget;
}

bool tFleetGroup::MayActIndependently(int32_t id) const
{
    const tShipEntry* entry = Entry(id);
    // A ship is held only when all of this is true, so an unknown id, an inactive ship, the leader
    // and any ship of a leaderless group may act on their own.
    const bool held = entry != nullptr && (entry->fFlags & kFlagActive) != 0 && fLeaderID != -1 && id != fLeaderID &&
                      entry->fStance == kStanceHold;
    return !held;
}

bool tFleetGroup::GetFormationPosition(int32_t id, tVector3& position) const
{
    // The caller passes in the leader's position and the slot is added to it, so for the leader
    // itself the position is already right.
    if (id == fLeaderID && fLeaderID != -1)
        return true;
    const tEntity* leader = fAI.Entities().GetEntity(fLeaderID);
    if (fLeaderID == -1 || !Contains(id) || !Contains(fLeaderID) || leader == nullptr)
        return false;
    const int32_t i = GetFormationIndex(id);
    const int32_t n = GetActiveCount();
    const tPhysicalEntity* body = tPhysicalEntity::Of(const_cast<tEntity*>(leader));
    // A leader without a physical body is taken to head 0, which still gives a usable slot.
    const int32_t heading = body != nullptr ? body->GetControllerHeading(false) : 0;
    const tVector3 slot =
        RotateOffset(FormationOffset(fFormation, fFormationVariant, i, n, fSpacingAlong, fSpacingAcross), heading);
    const tVector3 own =
        RotateOffset(FormationOffset(fFormation, fFormationVariant, 0, n, fSpacingAlong, fSpacingAcross), heading);
    // The slot is taken relative to that of index 0, and z keeps the value passed in, so the
    // formation lies flat at the caller's height.
    position.fX += slot.fX - own.fX;
    position.fY += slot.fY - own.fY;
    return true;
}

tVector3 tFleetGroup::GetFormationPosition(int32_t ship, const tVector3& leaderPosition) const
{
    tVector3 position = leaderPosition;
    // The result is ignored on purpose: when no slot can be worked out, position is untouched and
    // the leader's position is returned.
    GetFormationPosition(ship, position);
    return position;
}

tFleetTargetFacts tFleetGroup::TargetFacts(int32_t id, bool full) const
{
    tFleetTargetFacts facts;
    tEntity* entity = fAI.Entities().GetEntity(id);
    facts.fIsShip = entity != nullptr && entity->IsShip();
    const tEntityShip* ship = tEntityShip::Of(entity);
    if (ship == nullptr)
        return facts;
    facts.fFraction = ship->GetHealthFraction();
    if (!full)
        return facts;
    // Divides by 128 and rounds up, so any positive value counts at least 1: 1 and 128 give 1, 129
    // gives 2.
    facts.fStrength = (ship->GetSystemsValue() + 127) >> 7;
    tShipSystems* systems = ship->GetSystems();
    // A ship without systems counts as not fully shielded; otherwise a single facing at zero is
    // enough to clear the flag.
    facts.fAllShieldsUp = systems != nullptr;
    for (int32_t facing = 0; systems != nullptr && facing < kShieldFacings; ++facing)
        facts.fAllShieldsUp = facts.fAllShieldsUp && systems->GetShieldFacingStrength(facing) != 0.0f;
    return facts;
}

bool tFleetGroup::MayFire(int32_t shooter, int32_t target, int32_t damage, int32_t& strength, bool heavy)
{
    // Only the quick facts are fetched at first. A target that is not a ship is refused here, with
    // strength left as the caller set it.
    tFleetTargetFacts facts = TargetFacts(target, false);
    if (!facts.fIsShip)
        return false;
    // The strength and the shields are read only when an answer needs them.
    bool full = false;
    const auto complete = [&] {
        if (!full)
            facts = TargetFacts(target, true);
        full = true;
    };
    // Answers given through this helper book no damage and report the target's own strength; a
    // booked shot at the end reports what remains to be assigned instead.
    const auto answer = [&](bool allowed) {
        complete();
        strength = facts.fStrength;
        return allowed;
    };
    const bool crippled = facts.fFraction < kCrippled;
    const tShipEntry* entry = Entry(shooter);
    // Ships outside the group, or inactive in it, fire freely, and their damage does not count
    // against the shared total.
    if (entry == nullptr || (entry->fFlags & kFlagActive) == 0)
        return answer(true);
    // Members on hold, or in a mode other than kill or capture, are refused before any record is
    // made for the target.
    if (entry->fStance == kStanceHold || (entry->fMode != kModeKill && entry->fMode != kModeCapture))
        return answer(false);
    auto record = std::find_if(fFireControl.begin(), fFireControl.end(),
                               [target](const tFireControl& fire) { return fire.fTargetID == target; });
    if (record == fFireControl.end()) {
        complete();
        // The first member to ask about a target opens its record. The strength times
        // kAssignFactor is the damage the group may hand out between refreshes.
        const auto assignable = static_cast<int32_t>(static_cast<float>(facts.fStrength) * kAssignFactor);
        fFireControl.push_back({target, assignable, assignable, 0, facts.fAllShieldsUp, facts.fFraction});
        record = fFireControl.end() - 1;
    }
    if (entry->fMode == kModeKill) {
        // Once enough damage is booked, further shots are refused to save fire for other targets,
        // unless the target is crippled and may be finished off.
        if (record->fRemaining < kKillOverkill && !crippled)
            return answer(false);
        // Heavy shots stop sooner than others, but fAssigned > 0 lets the first shot at a weak
        // target through even if it is heavy.
        if (heavy && record->fRemaining < kCaptureMargin && !crippled && record->fAssigned > 0)
            return answer(false);
    } else {
        if (record->fRemaining < 0)
            return answer(false);
        // A capture must not destroy the ship, so the shot has to leave kCaptureMargin of the
        // remainder, and the recorded health must not have dropped below kCaptureFraction. The
        // 64-bit sum cannot overflow for any damage.
        const bool acceptable =
            int64_t{damage} <= int64_t{record->fRemaining} - kCaptureMargin && record->fFraction >= kCaptureFraction;
        // A target with all shields up may still take one opening shot that fails the limits, as
        // long as nothing is booked against it yet.
        if (!acceptable && !(record->fAllShieldsUp && record->fAssigned == 0))
            return answer(false);
        if (heavy && !record->fAllShieldsUp)
            return answer(false);
    }
    // The booking reserves the damage before it lands, so the next member to ask sees less left:
    // 100 remaining and a shot of 30 leave 70, with 30 more assigned.
    record->fRemaining = Saturated(int64_t{record->fRemaining} - damage);
    strength = record->fRemaining;
    record->fAssigned = Saturated(int64_t{record->fAssigned} + damage);
    return true;
}

bool tFleetGroup::MayFire(int32_t shooter, int32_t target, float damage, bool heavy)
{
    int32_t strength = 0;
    // This form has no use for the remaining strength and drops it; the damage is still booked.
    return MayFire(shooter, target, WholePoints(damage), strength, heavy);
}

void tFleetGroup::UpdateLeader()
{
    const tEntity* leader = fAI.Entities().GetEntity(fLeaderID);
    // A leader that is not under AI control keeps the lead, so the search below runs only when the
    // leader is missing or AI-controlled.
    if (leader != nullptr && !leader->IsAIControlled())
        return;
    for (const tShipEntry& entry : fShips) {
        const tEntity* ship = fAI.Entities().GetEntity(entry.fShipID);
        if (ship != nullptr && !ship->IsAIControlled() && (entry.fFlags & kFlagActive) != 0) {
            // The list order is kept, so the change of leader does not shuffle the formation
            // indices. If no ship qualifies, the old leader stays.
            SetLeader(entry.fShipID, false);
            return;
        }
    }
}

void tFleetGroup::UpdateGroupTarget()
{
    const tEntity* leader = fAI.Entities().GetEntity(fLeaderID);
    if (leader == nullptr)
        return;
    if (leader->IsAIControlled()) {
        const tAICaptain* captain = fAI.FindCaptain(fLeaderID);
        // An AI-controlled leader without a captain leaves the group target as it was.
        if (captain != nullptr) {
            const uint32_t mode = GetMode(fLeaderID);
            fGroupTarget =
                mode == kModeKill || mode == kModeCapture ? captain->GetTarget() : captain->GetCommandTarget();
        }
    } else {
        fGroupTarget = leader->GetTargetID();
    }
    // Without a target the members keep the orders they have.
    if (fGroupTarget == -1)
        return;
    for (tShipEntry& entry : fShips) {
        // Only active followers with a stance of 2 or more take over the leader's target; the
        // others keep their own orders.
        if (entry.fShipID == fLeaderID || entry.fStance < 2 || (entry.fFlags & kFlagActive) == 0)
            continue;
        // The copy is stored before the captain is looked up, so ships without a captain record
        // the target too.
        entry.fGroupTargetCopy = fGroupTarget;
        tAICaptain* captain = fAI.FindCaptain(entry.fShipID);
        if (captain == nullptr)
            continue;
        if (entry.fMode == kModeKill || entry.fMode == kModeCapture)
            captain->SetCombatTarget(fGroupTarget, entry.fMode == kModeCapture);
        else
            captain->DefendEntity(fGroupTarget);
    }
}

void tFleetGroup::RefreshFireControl()
{
    // Every kTableLife-th call empties the table, which drops targets that are no longer being
    // asked about; the calls between rebuild the records in place.
    if (++fTick >= kTableLife) {
        fTick = 0;
        fFireControl.clear();
        return;
    }
    for (tFireControl& record : fFireControl) {
        if (fAI.Entities().GetEntity(record.fTargetID) != nullptr) {
            const tFleetTargetFacts facts = TargetFacts(record.fTargetID, true);
            record.fRemaining = static_cast<int32_t>(static_cast<float>(facts.fStrength) * kAssignFactor);
            record.fInitial = record.fRemaining;
            record.fFraction = facts.fFraction;
            // Damage that has landed now shows in the fresh strength, so the old bookings are
            // wiped; keeping them would count the same hits twice.
            record.fAssigned = 0;
            record.fAllShieldsUp = facts.fAllShieldsUp;
        } else {
            // The target no longer exists. Its record is marked as far overspent and stays until
            // the table is next emptied.
            record.fRemaining = record.fInitial = -65000;
            record.fAssigned = 65000;
            record.fAllShieldsUp = false;
        }
    }
}

void tFleetGroup::Update()
{
    // The order matters: the group target is read from the leader, so the leader must be settled
    // first.
    UpdateLeader();
    UpdateGroupTarget();
    RefreshFireControl();
    UpdateSeekers();
}

}  // namespace nAI
