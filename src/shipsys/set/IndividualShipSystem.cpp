/*
 * Keeps the tree of a ship's systems: a node is a plain system until MakeGroup gives it a member
 * list, and a group from then on. Health changes are made in a member and climb through fParent,
 * so that a group's totals follow, while power, charge, repair and streaming walk down from a
 * group to its members. The ship, clocks and random draws are reached through the owner's
 * services, with neutral answers when there is no owner. Ids come from one counter shared by all
 * systems, which makes the order of construction matter.
 */
#include "shipsys/set/IndividualShipSystem.h"

#include "lockstep/RandomSequence.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/IndividualShipSystemList.h"

#include <algorithm>
#include <atomic>

namespace {

// The last id handed out, not the next one: from 0, the first system constructed gets 1.
int32_t gSystemIDCounter = 0;

// Engine time between two runs of a throttled update, in microseconds.
constexpr double kThrottleMicroseconds = 100000.0;

}  // namespace

int32_t GetSystemIDCounter()
{
    return gSystemIDCounter;
}

// Setting 100 makes the next system constructed take 101. Machines that must agree on ids need the
// same value here before they build the same systems in the same order.
void SetSystemIDCounter(int32_t value)
{
    gSystemIDCounter = value;
}

tIndividualShipSystem::tIndividualShipSystem() : fUniqueShipSystemID(++gSystemIDCounter) {}

tIndividualShipSystem::~tIndividualShipSystem()
{
    // A group owns its members: they are deleted first, while the list that links them still
    // exists.
    if (fSubSystems != nullptr) {
        fSubSystems->DeleteAllSystems();
        delete fSubSystems;
    }
}

void tIndividualShipSystem::MakeGroup()
{
    // A second call keeps the existing list and its members. AddSubSystem refuses everything until
    // this has run.
    if (fSubSystems == nullptr)
        fSubSystems = new tIndividualShipSystemList;
}

bool tIndividualShipSystem::AddSubSystem(tIndividualShipSystem* member)
{
    // On a refusal the member's parent and owner are left alone and the group does not own it, so
    // it stays the caller's to delete.
    if (fSubSystems == nullptr || member == nullptr || !fSubSystems->InsertByPriority(member))
        return false;
    member->fParent = this;
    // The member takes the owner the group has at this moment, so the group needs its own owner
    // first. No health is added here; what the member gains after joining reaches the group
    // through fParent.
    member->SetOwner(fOwner);
    return true;
}

tShipServices* tIndividualShipSystem::Services() const
{
    // Null without an owner, which is why the methods below test the result before using it.
    return fOwner != nullptr ? &OwnerServices(*fOwner) : nullptr;
}

// Identity, kind and boxes.

int32_t tIndividualShipSystem::GetIntactBoxes() const
{
    // Rounds down: a box that has lost any of its health no longer counts.
    return fCurrentHealth / kHealthPerBox;
}

int32_t tIndividualShipSystem::GetBoxesBegun() const
{
    // Rounds up: a box with a single unit of health left still counts, and health 0 gives 0 boxes.
    return (fCurrentHealth + kHealthPerBox - 1) / kHealthPerBox;
}

void tIndividualShipSystem::SetKind(int32_t kind)
{
    fKind = kind;
}

int32_t tIndividualShipSystem::GetKind() const
{
    return fKind;
}

bool tIndividualShipSystem::IsWeapon() const
{
    return nSystemKind::IsWeapon(fKind);
}

bool tIndividualShipSystem::IsShieldGenerator() const
{
    return nSystemKind::IsShieldGenerator(fKind);
}

int32_t tIndividualShipSystem::GetUniqueID() const
{
    return fUniqueShipSystemID;
}

int32_t tIndividualShipSystem::GetTotalBPV() const
{
    // A partly damaged box counts in full: 3 boxes begun at 4 points each give 12. The product is
    // taken unsigned, since a signed overflow would be undefined.
    if (fSubSystems == nullptr)
        return static_cast<int32_t>(static_cast<uint32_t>(GetBoxesBegun()) * static_cast<uint32_t>(fBPVPerBox));
    uint32_t sum = 0;  // wraps as the 32-bit sum does
    for (const tIndividualShipSystem* member = fSubSystems->First(); member != nullptr;
         member = tIndividualShipSystemList::Next(member))
        sum += static_cast<uint32_t>(member->GetTotalBPV());
    return static_cast<int32_t>(sum);
}

void tIndividualShipSystem::SetBPV(int32_t valuePerBox)
{
    fBPVPerBox = valuePerBox;
}

void tIndividualShipSystem::SetUniqueID(int32_t id)
{
    // The counter is raised but not lowered: at 40, an id of 55 makes the next new system 56,
    // while an id of 12 leaves the next at 41. New systems thus do not repeat an id set here.
    fUniqueShipSystemID = id;
    // A new system takes the counter plus one: the next after id.
    if (id >= gSystemIDCounter)
        gSystemIDCounter = id;
}

// Streaming.

namespace {

// The seven state fields, in their stream order.
void StreamStateFields(tFieldStream& stream, uint32_t mode, int32_t& health, int32_t maximum, float& rate,
                       float& capacity, float& charge, float& holding, bool& onLine, uint8_t& systemMode)
{
    StreamFieldI32(health, stream, mode, "fCurrentHealth");
    // A health that was read is limited by this system's own maximum, which is not among the
    // streamed fields.
    if ((mode & tFieldStream::kWrite) == 0)
        health = tIndividualShipSystem::ClampedHealth(health, maximum);
    StreamFieldFloat(rate, stream, mode, "fPowerConsumptionRate");
    StreamFieldFloat(capacity, stream, mode, "fMaxCharge");
    StreamFieldFloat(charge, stream, mode, "fCharge");
    StreamFieldFloat(holding, stream, mode, "fHoldingRate");
    StreamFieldBool(onLine, stream, mode, "fOnLine");
    // The byte field is signed, so the mode passes through int8_t and back with its bits
    // unchanged: 200 travels as -56 and returns as 200.
    int8_t byte = static_cast<int8_t>(systemMode);
    StreamFieldByte(byte, stream, mode, "fMode");
    systemMode = static_cast<uint8_t>(byte);
}

// Text reads: the end-of-block line of a complete block is a bare newline, written
// before the block's heading. A reader drops it when it is there, so that the heading
// read and the fields that follow stay in step whichever comes first.
void DropBlankLines(tFieldStream& stream, uint32_t mode)
{
    if ((mode & tFieldStream::kText) == 0 || (mode & tFieldStream::kWrite) != 0)
        return;
    const uint8_t* at = stream.GetReadPosition();
    // Bounded by the write position, so a stream that ends in newlines is not read past its end.
    while (at < stream.GetWritePosition() && *at == '\n')
        ++at;
    stream.SetReadPosition(at);
}

}  // namespace

void tIndividualShipSystem::WriteIfChanged(tFieldStream& stream, uint32_t flags)
{
    // Asks this system's own flag alone: when it is clear, nothing is written, neither a header
    // nor the members.
    if (!fChanged)
        return;
    // The header flag is forced on, so that the block opens with the id that ReadSystemHeader
    // takes on the other side.
    const uint32_t mode = tFieldStream::kWrite | ((flags & kStreamText) != 0 ? tFieldStream::kText : 0u);
    Stream(stream, flags | kStreamHeader, mode);
}

void tIndividualShipSystem::ReadStream(tFieldStream& stream, uint32_t flags)
{
    // Without the write bit Stream reads. It does not read the header, so ReadSystemHeader must
    // have taken that from the stream before.
    const uint32_t mode = (flags & kStreamText) != 0 ? tFieldStream::kText : 0u;
    Stream(stream, flags, mode);
}

uint32_t tIndividualShipSystem::Stream(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    // The depth on entry is kept because the header, the fields and a class's own fields may all
    // change it; the loops at the end bring it back for the next system.
    const int32_t depth = stream.GetDepth();
    const auto state = [&] {
        StreamStateFields(stream, mode, fCurrentHealth, fMaxHealth, fPowerConsumptionRate, fMaxCharge, fCharge,
                          fHoldingRate, fOnLine, fMode);
    };
    // One form is chosen, the first that matches: complete, health, state, then changes. Reader
    // and writer must pass the same form flags, as the stream itself does not say which was used.
    if ((flags & kStreamComplete) != 0) {
        fChanged = false;
        if ((mode & tFieldStream::kWrite) != 0)
            stream.EndBlock(mode);
        else
            DropBlankLines(stream, mode);
        flags = StreamHeader(stream, flags, mode);
        // Read but not stored: the kind is the class's.
        int32_t kind = fKind;
        StreamFieldI32(kind, stream, mode, SystemKindName(fKind));
        stream.IncreaseDepth();
        state();
        stream.DecreaseDepth();
    } else if ((flags & kStreamHealth) != 0) {
        // A system whose maximum is 0 has no health field in the stream at all, so both sides must
        // hold the same maximum or the following fields shift.
        if (fMaxHealth != 0) {
            flags = StreamHeader(stream, flags, mode);
            StreamFieldI32(fCurrentHealth, stream, mode, "fCurrentHealth");
            if ((mode & tFieldStream::kWrite) == 0)
                fCurrentHealth = ClampedHealth(fCurrentHealth, fMaxHealth);
        }
    } else if ((flags & kStreamState) != 0) {
        fChanged = false;
        flags = StreamHeader(stream, flags, mode);
        state();
    } else if ((flags & kStreamChanges) != 0) {
        flags = StreamHeader(stream, flags, mode);
        state();
        fChanged = false;
    }
    stream.IncreaseDepth();
    // The class's own fields stand between the state and the members, and the flags returned here
    // are the ones the members get. Once StreamHeader has cleared its flag, the members write no
    // headers of their own.
    flags = StreamOwnFields(stream, flags, mode);
    if (fSubSystems != nullptr) {
        for (tIndividualShipSystem* member = fSubSystems->First(); member != nullptr;
             member = tIndividualShipSystemList::Next(member))
            member->Stream(stream, flags, mode);
    }
    while (stream.GetDepth() > depth)
        stream.DecreaseDepth();
    while (stream.GetDepth() < depth)
        stream.IncreaseDepth();
    return flags;
}

uint32_t tIndividualShipSystem::StreamOwnFields(tFieldStream&, uint32_t flags, uint32_t)
{
    // The base class has no further fields; the flags go on to the members unchanged.
    return flags;
}

uint32_t tIndividualShipSystem::StreamHeader(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    // Does nothing when reading, since the header was then taken by ReadSystemHeader.
    if ((mode & tFieldStream::kWrite) == 0 || (flags & kStreamHeader) == 0)
        return flags;
    stream.BeginBlock(SystemKindName(fKind), mode);
    stream.IncreaseDepth();
    StreamFieldI32(fUniqueShipSystemID, stream, mode, "fUniqueShipSystemID");
    stream.IncreaseDepth();
    // Clearing the flag keeps one header for the whole subtree. The two depth steps taken above
    // are undone at the end of Stream.
    return flags & ~kStreamHeader;
}

int32_t ReadSystemHeader(tFieldStream& stream, uint32_t, uint32_t mode)
{
    // Clears the write bit, so the caller's mode cannot turn this into a write. The steps then
    // mirror StreamHeader: heading, depth, id, depth.
    mode &= ~tFieldStream::kWrite;
    DropBlankLines(stream, mode);
    stream.BeginBlock(nullptr, mode);
    stream.IncreaseDepth();
    int32_t id = 0;
    StreamFieldI32(id, stream, mode, "fUniqueShipSystemID");
    stream.IncreaseDepth();
    // The id is the one FindByUniqueID looks for. The depth stays two steps deeper than on entry.
    return id;
}

// Kind tests.

bool tIndividualShipSystem::IsHeavyWeaponKind() const
{
    return nSystemKind::IsHeavyWeapon(fKind);
}

bool tIndividualShipSystem::IsNonBeamWeaponKind() const
{
    return nSystemKind::IsNonBeamWeapon(fKind);
}

bool tIndividualShipSystem::IsLumenarKind() const
{
    return nSystemKind::IsLumenar(fKind);
}

bool tIndividualShipSystem::IsQRBKind() const
{
    return nSystemKind::IsQRB(fKind);
}

bool tIndividualShipSystem::IsDroneRackKind() const
{
    return nSystemKind::IsDroneRack(fKind);
}

bool tIndividualShipSystem::IsPlasmaKind() const
{
    return nSystemKind::IsPlasma(fKind);
}

bool tIndividualShipSystem::IsDirectHeavyWeaponKind() const
{
    return nSystemKind::IsDirectHeavyWeapon(fKind);
}

bool tIndividualShipSystem::IsSeekingOrAreaWeaponKind() const
{
    return nSystemKind::IsSeekingOrAreaWeapon(fKind);
}

// The ship.

tEntityShip* tIndividualShipSystem::GetShip() const
{
    const tShipServices* services = Services();
    return services != nullptr ? services->GetShip() : nullptr;
}

tEntity* tIndividualShipSystem::GetShipTarget() const
{
    const tShipServices* services = Services();
    // HasShip is asked before any question about the ship, here and in the methods below; without
    // a ship the answer is null, false or -1.
    return services != nullptr && services->HasShip() ? services->GetShipTarget() : nullptr;
}

bool tIndividualShipSystem::IsOnPlayerShip() const
{
    const tShipServices* services = Services();
    return services != nullptr && services->HasShip() && services->IsPlayerShip();
}

bool tIndividualShipSystem::IsOnLocallyControlledShip() const
{
    const tShipServices* services = Services();
    return services != nullptr && services->HasShip() && services->IsShipDrivenHere();
}

int32_t tIndividualShipSystem::GetShipID() const
{
    const tShipServices* services = Services();
    return services != nullptr && services->HasShip() ? services->GetShipID() : -1;
}

int32_t tIndividualShipSystem::GetShipTargetID() const
{
    const tShipServices* services = Services();
    return services != nullptr && services->HasShip() ? services->GetShipTargetID() : -1;
}

void tIndividualShipSystem::Update(float) {}

void tIndividualShipSystem::Tick(float) {}

bool tIndividualShipSystem::ThrottleUpdate(float step, float& work)
{
    // The default period of 100000 microseconds is a tenth of a second.
    return ThrottleUpdate(step, work, kThrottleMicroseconds);
}

bool tIndividualShipSystem::ThrottleUpdate(float step, float& work, double periodMicroseconds)
{
    // Time is gathered on every call, also on those that answer false, so the next run gets all of
    // it in work and none is lost. A false answer leaves work untouched.
    fPendingUpdateTime += step;
    tShipServices* services = Services();
    if (services == nullptr)
        return false;
    const double now = services->Clocks().GetEngineTimeMicroseconds();
    if (now - fNextUpdateTime < periodMicroseconds)
        return false;
    // The stored time lies a random part of a period ahead, and the test above wants a full period
    // beyond it. With a draw of 0.25 the next run comes 125000 microseconds from now at the
    // earliest, which spreads the systems' updates. A draw is taken only when the update runs.
    fNextUpdateTime = now + periodMicroseconds * services->Draws().GetSharedSequence().mRandomFraction();
    work = fPendingUpdateTime;
    fPendingUpdateTime = 0.0f;
    return true;
}

// The tree.

tIndividualShipSystem* tIndividualShipSystem::GetParent() const
{
    return fParent;
}

void tIndividualShipSystem::SetOwner(tShipSystems* owner)
{
    fOwner = owner;
}

tShipSystems* tIndividualShipSystem::GetOwner() const
{
    return fOwner;
}

tIndividualShipSystem* tIndividualShipSystem::FindByUniqueID(int32_t id)
{
    // The system itself is tested first, then its members depth first in list order; null when the
    // id is nowhere below.
    if (fUniqueShipSystemID == id)
        return this;
    if (fSubSystems == nullptr)
        return nullptr;
    for (tIndividualShipSystem* member = fSubSystems->First(); member != nullptr;
         member = tIndividualShipSystemList::Next(member)) {
        if (tIndividualShipSystem* found = member->FindByUniqueID(id))
            return found;
    }
    return nullptr;
}

tIndividualShipSystem* tIndividualShipSystem::FindSubSystem(int32_t id)
{
    // Searches the same way, so it can also answer this system itself.
    return FindByUniqueID(id);
}

bool tIndividualShipSystem::IsGroup() const
{
    // The list alone decides: a group that has no members yet is still a group.
    return fSubSystems != nullptr;
}

// Health.

void tIndividualShipSystem::AddHealth(int32_t amount)
{
    // Added in 64 bits and then limited, so a large amount cannot overflow.
    const int32_t health = ClampedHealth(static_cast<int64_t>(fCurrentHealth) + amount, fMaxHealth);
    // The parent is told the change that really took place, not the amount asked for: 30 added at
    // 90 of 100 raises the group by 10. Passing on the amount would let the group drift from the
    // sum of its members.
    const int32_t change = health - fCurrentHealth;
    fCurrentHealth = health;
    MarkChangedBelow();
    if (fParent != nullptr)
        fParent->AddHealth(change);
}

void tIndividualShipSystem::AddMaxHealth(int32_t amount)
{
    const int64_t wanted = static_cast<int64_t>(fMaxHealth) + amount;
    const int32_t maximum = static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, INT32_MAX));
    // As with health, the parent gets the change left after limiting the maximum to 0 and above.
    const int32_t change = maximum - fMaxHealth;
    fMaxHealth = maximum;
    // The excess health leaves first: the group then loses it once, as health, and its
    // own lowered maximum finds nothing more to take.
    if (fCurrentHealth > fMaxHealth)
        RemoveHealth(fCurrentHealth - fMaxHealth);
    if (fParent != nullptr)
        fParent->AddMaxHealth(change);
}

void tIndividualShipSystem::RemoveMaxHealth(int32_t amount)
{
    const int64_t wanted = static_cast<int64_t>(fMaxHealth) - amount;
    const int32_t maximum = static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, INT32_MAX));
    // Taking 30 from a maximum of 20 removes 20, and the group is told 20.
    const int32_t removed = fMaxHealth - maximum;
    fMaxHealth = maximum;
    if (fCurrentHealth > fMaxHealth)
        RemoveHealth(fCurrentHealth - fMaxHealth);
    if (fParent != nullptr)
        fParent->RemoveMaxHealth(removed);
}

void tIndividualShipSystem::DamageHalfBox()
{
    // A group's health is the total of its members, so half boxes are damaged and repaired on
    // plain systems only; a group ignores the call.
    if (fSubSystems != nullptr)
        return;
    MarkChanged();
    RemoveHealth(kHealthPerHalfBox);
}

void tIndividualShipSystem::RepairHalfBox()
{
    if (fSubSystems != nullptr)
        return;
    MarkChanged();
    AddHealth(kHealthPerHalfBox);
}

void tIndividualShipSystem::RepairHalfBoxes(int32_t count)
{
    if (fSubSystems != nullptr)
        return;
    MarkChanged();
    // The product is formed in 64 bits and limited before narrowing; AddHealth then limits the
    // result to the maximum.
    AddHealth(static_cast<int32_t>(std::clamp<int64_t>(int64_t{count} * kHealthPerHalfBox, INT32_MIN, INT32_MAX)));
}

void tIndividualShipSystem::SetHealth(int32_t health)
{
    // Set as a difference through AddHealth, so that the parent receives the same change.
    AddHealth(static_cast<int32_t>(std::clamp<int64_t>(int64_t{health} - fCurrentHealth, INT32_MIN, INT32_MAX)));
}

void tIndividualShipSystem::SetMaxHealth(int32_t maximum)
{
    AddMaxHealth(static_cast<int32_t>(std::clamp<int64_t>(int64_t{maximum} - fMaxHealth, INT32_MIN, INT32_MAX)));
}

void tIndividualShipSystem::SetHealthAndMaximum(int32_t value)
{
    // The maximum goes first because health is limited by it: from 0 of 0, setting the health to
    // 50 first would leave it at 0.
    SetMaxHealth(value);
    SetHealth(value);
}

// Priority, switch, power and charge.

int32_t tIndividualShipSystem::GetPowerPriority() const
{
    return fPowerPriority;
}

void tIndividualShipSystem::SetPowerPriority(int32_t priority)
{
    // Changes the number only; a list the system already stands in is not sorted again here.
    fPowerPriority = priority;
}

void tIndividualShipSystem::SetOnLine()
{
    // Marked only on a real switch, so repeating the call causes no new write.
    if (!fOnLine)
        MarkChanged();
    fOnLine = true;
}

void tIndividualShipSystem::SetOffLine()
{
    if (fOnLine)
        MarkChanged();
    fOnLine = false;
    fCharge = 0.0f;
}

bool tIndividualShipSystem::IsOnLine() const
{
    return fOnLine;
}

void tIndividualShipSystem::SetMode(uint8_t mode)
{
    fMode = mode;
}

uint8_t tIndividualShipSystem::GetMode() const
{
    return fMode;
}

void tIndividualShipSystem::SetMaxCharge(float capacity)
{
    fMaxCharge = capacity;
}

float tIndividualShipSystem::GetMaxCharge() const
{
    return fMaxCharge;
}

void tIndividualShipSystem::SetPowerConsumptionRate(float rate)
{
    fPowerConsumptionRate = rate;
}

// The energy passes ask every member for its rate, holding cost and holding payment
// each step: a group's walk over its members is kept out of line, so that a plain
// system answers without setting up a stack frame.

float tIndividualShipSystem::GetPowerConsumption()
{
    // A plain system that is off line asks for nothing.
    if (fSubSystems == nullptr)
        return fOnLine ? fPowerConsumptionRate : 0.0f;
    // IsOnLine answers the field in every class: read directly.
    const auto sumMembers = [](tIndividualShipSystem & group) __attribute__((noinline))
    {
        float sum = 0.0f;
        for (tIndividualShipSystem* member = group.fSubSystems->First(); member != nullptr;
             member = tIndividualShipSystemList::Next(member)) {
            // Members that are off line are skipped: rates of 2 and 3 with the second switched off
            // give 2. The group's own switch is not asked here.
            if (member->fOnLine)
                sum += member->GetPowerConsumption();
        }
        // The sum is kept in the group's own rate field, the one its state streams, so asking also
        // refreshes it; this is why the method is not const.
        group.fPowerConsumptionRate = sum;
        return sum;
    };
    return sumMembers(*this);
}

void tIndividualShipSystem::SetHoldingRate(float rate)
{
    fHoldingRate = rate;
}

float tIndividualShipSystem::GetHoldingCost()
{
    if (fSubSystems == nullptr)
        return fOnLine ? fHoldingRate : 0.0f;
    const auto sumMembers = [](tIndividualShipSystem & group) __attribute__((noinline))
    {
        float sum = 0.0f;
        for (tIndividualShipSystem* member = group.fSubSystems->First(); member != nullptr;
             member = tIndividualShipSystemList::Next(member)) {
            if (member->fOnLine)
                sum += member->GetHoldingCost();
        }
        // As with the consumption rate, the group's holding rate is the sum of the last time it
        // was asked.
        group.fHoldingRate = sum;
        return sum;
    };
    return sumMembers(*this);
}

float tIndividualShipSystem::Charge(float a, float b)
{
    if (fSubSystems != nullptr) {
        for (tIndividualShipSystem* member = fSubSystems->First(); member != nullptr;
             member = tIndividualShipSystemList::Next(member))
            member->Charge(a, b);
    } else if (fOnLine) {
        // The charge stops at the capacity: 9.5 of 10 with a rate of 2 and factors 0.5 and 1 would
        // reach 10.5 and becomes 10. A group passes the call on and leaves its own charge alone.
        fCharge = std::min(fCharge + fPowerConsumptionRate * a * b, fMaxCharge);
    }
    return 0.0f;
}

float tIndividualShipSystem::TakeEnergy(float amount, float)
{
    // The amount comes back unchanged, and no field of the system is touched.
    return amount;
}

float tIndividualShipSystem::TakeEnergyNow(float amount)
{
    return TakeEnergy(amount, 0.0f);
}

float tIndividualShipSystem::PayHolding(float amount, float step)
{
    if (fSubSystems != nullptr) {
        const auto payMembers =
            [](const tIndividualShipSystemList& members, float left, float turns) __attribute__((noinline))
        {
            // What one member leaves goes to the next in list order: 10 with holding rates of 3
            // and 4 becomes 7, then 3. List order therefore decides who is paid when energy is
            // short.
            for (tIndividualShipSystem* member = members.First(); member != nullptr;
                 member = tIndividualShipSystemList::Next(member))
                left = member->PayHolding(left, turns);
            return left;
        };
        return payMembers(*fSubSystems, amount, step);
    }
    if (!fOnLine)
        return amount;
    // There is no part payment: with 4 left, a rate of 5 returns the 4 whole, and a later member
    // with a rate of 3 can still be paid from it.
    return amount > fHoldingRate ? amount - fHoldingRate : amount;
}

void tIndividualShipSystem::SetHealthFraction(float fraction)
{
    if (fSubSystems == nullptr) {
        // Computed in double, which holds every 32-bit health exactly, and limited before the
        // cast, since converting a value out of range is undefined. The cast drops the fraction:
        // half of 25 gives 12.
        const double health = static_cast<double>(fMaxHealth) * static_cast<double>(fraction);
        SetHealth(
            static_cast<int32_t>(std::clamp(health, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX))));
        return;
    }
    MarkChanged();
    // The fraction applies to each member's own maximum; the group's health follows from the
    // changes its members pass up.
    for (tIndividualShipSystem* member = fSubSystems->First(); member != nullptr;
         member = tIndividualShipSystemList::Next(member))
        member->SetHealthFraction(fraction);
}

void tIndividualShipSystem::RepairFully()
{
    if (fSubSystems == nullptr) {
        SetHealth(fMaxHealth);
        return;
    }
    // The group sets no health of its own here; it rises as the plain systems below fill to their
    // maxima.
    for (tIndividualShipSystem* member = fSubSystems->First(); member != nullptr;
         member = tIndividualShipSystemList::Next(member))
        member->RepairFully();
}

float tIndividualShipSystem::GetCharge() const
{
    return fCharge;
}

void tIndividualShipSystem::ResetChargeFields()
{
    MarkChanged();
    // Mode, charge and holding rate are cleared, while the capacity, the consumption rate and the
    // switch keep their values.
    fMode = 0;
    fCharge = 0.0f;
    fHoldingRate = 0.0f;
}

int32_t tIndividualShipSystem::GetPowerCategory() const
{
    return 0;
}

void tIndividualShipSystem::SetPowerGroup(uint8_t group)
{
    // Only a real change of group is counted. Relaxed order keeps the increment atomic but orders
    // no other memory around it.
    if (fPowerGroup != group)
        nPowerGroupChanges::gCount.fetch_add(1, std::memory_order_relaxed);
    fPowerGroup = group;
}

// Shield facings.

int32_t ShieldFacingOfBearing(int16_t angle)
{
    // The factor is 360 / 8192, so an angle of 1024 is 45 degrees and answers 2. The facings are
    // 60 degrees wide and answer one bit each, and a border belongs to the next facing: 2048 is
    // exactly 90 degrees and answers 4.
    const double degrees = static_cast<double>(angle) * 0.0439453125;
    if (degrees < 30.0)
        return 1;
    if (degrees < 90.0)
        return 2;
    if (degrees < 150.0)
        return 4;
    if (degrees < 210.0)
        return 8;
    if (degrees < 270.0)
        return 16;
    if (degrees < 330.0)
        return 32;
    // From 330 degrees on the bearing is back in the first facing, which spans the zero direction
    // from 330 to 30.
    return 1;
}
