/*
 * Spends repair points on a tree of ship systems and runs the flicker that follows damage. An
 * order given to a group is routed by unique ID down to one member, and each system on the path
 * remembers the next one below it. Points then flow down that path, and a positive return value
 * tells the level above that the order has ended and hands back what is left. A group without a
 * named target draws a damaged member by lot, weighted by repair need.
 */
#include "shipsys/set/RepairableShipSystem.h"

#include "lockstep/RandomSequence.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/IndividualShipSystemList.h"

#include <algorithm>

namespace {

// Added to the points a finished order hands back, so that it reports a positive
// remainder even when none is left.
constexpr double kFinishedRemainder = 1e-21;

// A null pointer casts to null, so the result of a failed look-up can be passed in directly.
tRepairableShipSystem* AsRepairable(tIndividualShipSystem* system)
{
    return dynamic_cast<tRepairableShipSystem*>(system);
}

}  // namespace

int32_t tRepairableShipSystem::GetIntactBoxes() const
{
    return tIndividualShipSystem::GetIntactBoxes();
}

// The order of the fields is the stream's format, so writer and reader must keep it the same. When
// the flags do not ask for these fields they come back unchanged and nothing is streamed.
uint32_t tRepairableShipSystem::StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    if (!StreamsOwnFields(flags))
        return flags;
    flags = StreamHeader(stream, flags, mode);
    StreamFieldU32(fSubSystemToRepairID, stream, mode, "fSubSystemToRepairID");
    StreamFieldFloat(fStandardRepairCostPerHealth, stream, mode, "fStandardRepairCostPerHealth");
    StreamFieldFloat(fExcessRepair, stream, mode, "fExcessRepair");
    StreamFieldI32(fStandardRepairCostPerBox, stream, mode, "fStandardRepairCostPerBox");
    StreamFieldI32(fRepairToThisHealth, stream, mode, "fRepairToThisHealth");
    StreamFieldI32(fHowImportantAmIToRepair, stream, mode, "fHowImportantAmIToRepair");
    // The mode is unsigned but travels as a signed field; copying it back serves reading and
    // changes nothing when writing.
    int32_t repairMode = static_cast<int32_t>(fRepairMode);
    StreamFieldI32(repairMode, stream, mode, "fRepairMode");
    fRepairMode = static_cast<uint32_t>(repairMode);
    return flags;
}

// The chance of flickering fades with the time left. At a quarter of kFlickerTurns the share is
// 0.25: a draw of 0.1 switches the flicker on or leaves it on, and a draw of 0.6 switches it off
// or leaves it off.
void tRepairableShipSystem::Update(float step)
{
    if (fDamageFlickerTime <= 0.0f)
        return;
    const float share = fDamageFlickerTime / kFlickerTurns;
    if (tShipServices* services = Services()) {
        // One number is drawn per update whether the flicker is on or off, so the use of the
        // shared sequence does not depend on that bit.
        const double r = services->Draws().GetSharedSequence().mRandomFraction();
        if ((fRepairMode & kDamageFlicker) != 0) {
            if (r > share)
                fRepairMode &= ~kDamageFlicker;
        } else if (share > r) {
            fRepairMode |= kDamageFlicker;
        }
    }
    fDamageFlickerTime -= step;
    if (fDamageFlickerTime <= 0.0f) {
        // Clears the bit when time runs out, because later updates return early and would leave it
        // set.
        fRepairMode &= ~kDamageFlicker;
        fDamageFlickerTime = 0.0f;
    }
}

void tRepairableShipSystem::DamageHalfBox()
{
    StartDamageFlicker();
    tIndividualShipSystem::DamageHalfBox();
}

void tRepairableShipSystem::RepairHalfBox()
{
    tIndividualShipSystem::RepairHalfBox();
}

void tRepairableShipSystem::RepairHalfBoxes(int32_t count)
{
    tIndividualShipSystem::RepairHalfBoxes(count);
}

// A nonzero id asks about that system, 0 about this one. A group adds up its members, a single
// system multiplies missing boxes by importance: 3 boxes missing at importance 10 give 30.
int32_t tRepairableShipSystem::GetRepairNeed(uint32_t id)
{
    if (id != 0) {
        tRepairableShipSystem* found = AsRepairable(FindByUniqueID(static_cast<int32_t>(id)));
        return found != nullptr ? found->GetRepairNeed(0) : 0;
    }
    if (fSubSystems != nullptr) {
        int32_t sum = 0;
        for (tIndividualShipSystem* member = fSubSystems->First(); member != nullptr;
             member = tIndividualShipSystemList::Next(member)) {
            if (tRepairableShipSystem* repairable = AsRepairable(member))
                sum += repairable->GetRepairNeed(0);
        }
        return sum;
    }
    if (fCurrentHealth >= fMaxHealth)
        return 0;
    return (GetMaxBoxes() - GetIntactBoxes()) * fHowImportantAmIToRepair;
}

float tRepairableShipSystem::GetRepairCostFactor() const
{
    return fRepairCostFactor;
}

// Draws a member with a chance in proportion to its need. With needs 2, 0 and 5 the draw is 0 to
// 6: 0 and 1 fall on the first member, 2 to 6 on the third. If nothing needs repair the target
// stays 0, which callers take as the end of the order.
void tRepairableShipSystem::ChooseSubSystemToRepair()
{
    fSubSystemToRepairID = 0;
    if (fSubSystems == nullptr)
        return;
    const int32_t total = GetRepairNeed(0);
    int32_t pick = 0;
    if (total > 0) {
        if (tShipServices* services = Services())
            pick = services->Draws().GetSharedSequence().mRandomBelow(total);
    }
    for (tIndividualShipSystem* member = fSubSystems->First(); member != nullptr;
         member = tIndividualShipSystemList::Next(member)) {
        tRepairableShipSystem* repairable = AsRepairable(member);
        if (repairable == nullptr)
            continue;
        pick -= repairable->GetRepairNeed(0);
        if (pick < 0) {
            fSubSystemToRepairID = static_cast<uint32_t>(member->GetUniqueID());
            // Carries the choice on down, so that a chosen group has a target of its own before
            // points arrive.
            repairable->ChooseSubSystemToRepair();
            return;
        }
    }
}

namespace {

// Every system from system up to stop (excluded; null: the top of the tree) gets the
// mode and the id of the system below it on the path, which starts at child. Answers
// the id of the last system given the order (child when none was).
uint32_t RouteUp(tIndividualShipSystem* system, uint32_t child, const tIndividualShipSystem* stop, uint32_t mode)
{
    for (; system != nullptr && system != stop; system = system->GetParent()) {
        if (tRepairableShipSystem* repairable = AsRepairable(system))
            repairable->SetRepairModeAndTarget(mode, child);
        // Moves the id up one level each turn, so every parent is pointed at its direct child on
        // the path.
        child = static_cast<uint32_t>(system->GetUniqueID());
    }
    return child;
}

}  // namespace

// There are three cases: a named system elsewhere, a group that picks a member, and a single
// system that sets the health to reach. The first two give the target the order with id 0, meaning
// itself, and then route the systems above.
void tRepairableShipSystem::SetRepairOrder(uint32_t mode, uint32_t id)
{
    // Keeps the flicker bit, so a new order does not cut off a running flicker.
    fRepairMode = mode | (fRepairMode & kDamageFlicker);
    const uint32_t own = static_cast<uint32_t>(fUniqueShipSystemID);
    if (id != 0 && id != own) {
        fSubSystemToRepairID = id;
        tIndividualShipSystem* found = FindByUniqueID(static_cast<int32_t>(id));
        tRepairableShipSystem* target = AsRepairable(found);
        if (target == nullptr || target == this) {
            ResetRepair();
            return;
        }
        target->SetRepairOrder(mode, 0);
        // The groups between this one and the member pass the order on as given; this
        // system and those above it only route points towards it.
        const uint32_t child = RouteUp(target->GetParent(), id, this, mode);
        RouteUp(this, child, nullptr, kRepairPassOn);
        return;
    }
    if (fSubSystems != nullptr) {
        if (fSubSystemToRepairID == 0)
            ChooseSubSystemToRepair();
        if (fSubSystemToRepairID == 0) {
            ResetRepair();
            return;
        }
        tRepairableShipSystem* target = AsRepairable(FindByUniqueID(static_cast<int32_t>(fSubSystemToRepairID)));
        if (target == nullptr || target == this) {
            ResetRepair();
            return;
        }
        target->SetRepairOrder(mode, 0);
        RouteUp(fParent, own, nullptr, kRepairPassOn);
        return;
    }
    int32_t health = 0;
    if ((mode & kRepairNextBox) != 0) {
        // Goes to the next box boundary above the present health, even from a boundary: with 100
        // health to a box, 130 gives 200 and 200 gives 300. The sum is made in 64 bits so that it
        // cannot overflow, then held to the maximum.
        const int64_t next = (static_cast<int64_t>(fCurrentHealth) + kHealthPerBox) / kHealthPerBox * kHealthPerBox;
        health = static_cast<int32_t>(std::min<int64_t>(next, fMaxHealth));
    }
    if ((mode & kRepairFully) != 0)
        health = fMaxHealth;
    if ((mode & kRepairFullyAndMoveOn) != 0)
        health = fMaxHealth;
    // A mode with none of the three bits leaves 0 here, and the next points end the order at once.
    fRepairToThisHealth = health;
}

// Returns 0 while the order goes on and keeps unspent points for the next call. A positive result
// ends the order and returns the points left over.
float tRepairableShipSystem::ApplyRepairPoints(float points, int32_t)
{
    fExcessRepair += points;
    if (fSubSystemToRepairID != 0) {
        tRepairableShipSystem* target = AsRepairable(FindByUniqueID(static_cast<int32_t>(fSubSystemToRepairID)));
        if (target == nullptr || target == this)
            return ResetRepair();
        const float amount = fExcessRepair;
        // Empties the store first, so the points are not held here and by the member at the same
        // time.
        fExcessRepair = 0.0f;
        fExcessRepair = target->ApplyRepairPoints(amount, 1);
        if (fExcessRepair > 0.0f) {
            // An order for a single box ends with its member; the two full modes go on to another
            // damaged member with the points handed back.
            if ((fRepairMode & (kRepairFullyAndMoveOn | kRepairFully)) == 0)
                return ResetRepair();
            ChooseSubSystemToRepair();
            if (fSubSystemToRepairID == 0)
                return ResetRepair();
        }
        return 0.0f;
    }
    if (fSubSystems != nullptr)
        return ResetRepair();
    const int32_t boxes = fMaxHealth / kHealthPerBox;
    const float reserve = static_cast<float>(boxes) * fStandardRepairCostPerHealth;
    // Only points above the reserve are spent, one health at a time. With 4 boxes and a cost of
    // 0.5 the reserve is 2, so 3 points buy two health and 2 points stay in store.
    while (fCurrentHealth < fRepairToThisHealth && fExcessRepair > reserve) {
        const int32_t before = fCurrentHealth;
        fExcessRepair -= fStandardRepairCostPerHealth;
        AddHealth(1);
        if (fCurrentHealth == before)
            break;  // at the maximum: a target above it is never reached
    }
    if (fCurrentHealth >= fRepairToThisHealth)
        return ResetRepair();
    return 0.0f;
}

void tRepairableShipSystem::SetRepairImportance(int32_t importance)
{
    fHowImportantAmIToRepair = importance;
}

int32_t tRepairableShipSystem::GetRepairImportance() const
{
    return fHowImportantAmIToRepair;
}

// A group passes the cost to its members and keeps none itself. Kind -1 matches every system, any
// other value only those of that kind.
void tRepairableShipSystem::SetRepairCost(int32_t costPerBox, int32_t kind)
{
    if (fSubSystems != nullptr) {
        for (tIndividualShipSystem* member = fSubSystems->First(); member != nullptr;
             member = tIndividualShipSystemList::Next(member)) {
            if (tRepairableShipSystem* repairable = AsRepairable(member))
                repairable->SetRepairCost(costPerBox, kind);
        }
        return;
    }
    if (kind != -1 && kind != fKind)
        return;
    fStandardRepairCostPerBox = costPerBox;
    // The cost of one health is a 128th of the box's: 64 per box gives 0.5.
    fStandardRepairCostPerHealth = static_cast<float>(static_cast<double>(costPerBox) / 128.0);
}

// Ends the order, brings the system on line and hands back the stored points. With none left the
// result is still 1e-21 and not 0, which is how ApplyRepairPoints one level up sees that the
// member has finished.
float tRepairableShipSystem::ResetRepair()
{
    fRepairToThisHealth = 0;
    fSubSystemToRepairID = 0;
    // Drops the flicker bit too; while its time runs, Update can set it again.
    fRepairMode = 0;
    const float remainder = static_cast<float>(static_cast<double>(fExcessRepair) + kFinishedRemainder);
    fExcessRepair = 0.0f;
    SetOnLine();
    return remainder;
}

bool tRepairableShipSystem::IsDamageFlickerOn() const
{
    return (fRepairMode & kDamageFlicker) != 0;
}

// The flicker shares the mode's bits but is no order, so it is masked out.
bool tRepairableShipSystem::HasRepairOrder() const
{
    return (fRepairMode & ~kDamageFlicker) != 0;
}

// Cancels from the bottom of the path upward, so points stored at each level are gathered into the
// one sum returned.
float tRepairableShipSystem::CancelRepair()
{
    if (fSubSystemToRepairID != 0) {
        tRepairableShipSystem* target = AsRepairable(FindByUniqueID(static_cast<int32_t>(fSubSystemToRepairID)));
        if (target != nullptr && target != this)
            fExcessRepair += target->CancelRepair();
    }
    return ResetRepair();
}

// Replaces the whole mode, flicker bit included, unlike SetRepairOrder.
uint32_t tRepairableShipSystem::SetRepairModeAndTarget(uint32_t mode, uint32_t id)
{
    fRepairMode = mode;
    fSubSystemToRepairID = id;
    return id;
}

// Unlike ResetRepair this discards stored points, stops the flicker's time and does not bring the
// system on line.
void tRepairableShipSystem::ClearRepairState()
{
    fRepairToThisHealth = 0;
    fSubSystemToRepairID = 0;
    fRepairMode = 0;
    fExcessRepair = 0.0f;
    fDamageFlickerTime = 0.0f;
}
