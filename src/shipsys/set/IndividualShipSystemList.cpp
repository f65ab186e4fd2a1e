#include "shipsys/set/IndividualShipSystemList.h"

#include "common/DataStore/FieldStream.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystems.h"

#include <array>
#include <cstddef>

namespace {

bool HasUnreadData(const tFieldStream& stream)
{
    return stream.GetReadPosition() < stream.GetWritePosition();
}

uint32_t ReadModeOf(uint32_t flags)
{
    return (flags & tIndividualShipSystem::kStreamText) != 0 ? tFieldStream::kText : 0u;
}

void AddToStatistic(tMinMaxFloat& statistic, float amount)
{
    statistic.tMinMaxFloat::mSetValue(statistic.GetFloatValue() + amount);
}

// Marks a member whose streamed power fields its turn in a pass moved. A member marked
// already stays so: its fields are not looked at.
class tPowerWatch {
public:
    explicit tPowerWatch(const tIndividualShipSystem& system) : fWatching(!system.IsChanged())
    {
        if (fWatching)
            fBefore = system.GetPowerState();
    }
    void MarkIfMoved(tIndividualShipSystem& system) const
    {
        if (fWatching && !system.IsChanged() && !(system.GetPowerState() == fBefore))
            system.MarkChanged();
    }

private:
    bool fWatching;
    tIndividualShipSystem::tPowerState fBefore;
};

// Asks for a member ahead of its turn in a pass (the members lie apart on the heap, and
// the pass's first read of one waits for memory otherwise); nothing for null.
void PrefetchMember(const tIndividualShipSystem* system)
{
    if (system != nullptr)
        __builtin_prefetch(system);
}

// The special role of a ship whose point value is lowered.
constexpr int32_t kReducedValueRole = 5;

}  // namespace

tIndividualShipSystemList::tIndividualShipSystemList()
{
    for (tMinMaxFloat* value : {&fSensorGroupUsed, &fSensorGroupAsked, &fTractorUsed, &fTractorAsked, &fWeaponsUsed,
                                &fWeaponsAsked, &fOtherUsed, &fOtherAsked})
        value->mSetRange(0.0f, kStatisticMaximum);
}

tIndividualShipSystemList::~tIndividualShipSystemList() = default;

bool tIndividualShipSystemList::InsertByPriority(tIndividualShipSystem* system)
{
    if (system == nullptr)
        return false;
    const int32_t priority = system->GetPowerPriority();
    tIndividualShipSystem* before = First();
    while (before != nullptr && before->GetPowerPriority() >= priority)
        before = Next(before);
    return mInsertBefore(system, before);
}

bool tIndividualShipSystemList::RemoveAndDelete(tIndividualShipSystem* system)
{
    if (system == nullptr || !mContains(system) || !mRemove(system))
        return false;
    delete system;
    return true;
}

bool tIndividualShipSystemList::DeleteAllSystems()
{
    mDeleteAll();
    return true;
}

bool tIndividualShipSystemList::mAddFirst(tListMember* member)
{
    fChainsStale = true;
    fPlacesStale = true;
    return tDynamicMemoryFreeList::mAddFirst(member);
}

bool tIndividualShipSystemList::mAddLast(tListMember* member)
{
    fChainsStale = true;
    fPlacesStale = true;
    return tDynamicMemoryFreeList::mAddLast(member);
}

bool tIndividualShipSystemList::mInsertAfter(tListMember* after, tListMember* member)
{
    fChainsStale = true;
    fPlacesStale = true;
    return tDynamicMemoryFreeList::mInsertAfter(after, member);
}

bool tIndividualShipSystemList::mInsertBefore(tListMember* member, tListMember* before)
{
    fChainsStale = true;
    fPlacesStale = true;
    return tDynamicMemoryFreeList::mInsertBefore(member, before);
}

bool tIndividualShipSystemList::mRemove(tListMember* member)
{
    fChainsStale = true;
    fPlacesStale = true;
    return tDynamicMemoryFreeList::mRemove(member);
}

void tIndividualShipSystemList::mInit()
{
    fChainsStale = true;
    fPlacesStale = true;
    tDynamicMemoryFreeList::mInit();
}

uint32_t tIndividualShipSystemList::StreamSystems(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    if ((mode & tFieldStream::kWrite) != 0) {
        for (tIndividualShipSystem* system = First(); system != nullptr; system = Next(system))
            system->Stream(stream, flags | tIndividualShipSystem::kStreamHeader, mode);
        return flags;
    }
    ReadBlocks(stream, flags, mode);
    return flags;
}

void tIndividualShipSystemList::ReadSystemChanges(tFieldStream& stream, uint32_t flags)
{
    ReadBlocks(stream, flags, ReadModeOf(flags));
}

// A block carries no length: after an id that no system here carries, the bytes that
// follow cannot be attributed, so the rest of the stream is dropped. A block that
// consumes nothing ends the read too, so bad data never loops.
void tIndividualShipSystemList::ReadBlocks(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    while (HasUnreadData(stream)) {
        const uint8_t* start = stream.GetReadPosition();
        const int32_t id = ReadSystemHeader(stream, flags, mode);
        tIndividualShipSystem* system = FindSystemByUniqueID(id);
        if (system == nullptr)
            return;
        system->ReadStream(stream, flags);
        if (stream.GetReadPosition() == start)
            return;
    }
}

tIndividualShipSystem* tIndividualShipSystemList::WriteSystemChanges(tFieldStream& stream, uint32_t flags,
                                                                     tIndividualShipSystem* resumeFrom)
{
    const uint32_t limit = stream.GetSize() / 2;
    const uint8_t* const first = stream.GetWritePosition();
    tIndividualShipSystem* system = resumeFrom != nullptr ? resumeFrom : First();
    while (system != nullptr) {
        const uint8_t* const blockStart = stream.GetWritePosition();
        system->WriteIfChanged(stream, flags);
        tIndividualShipSystem* next = Next(system);
        // The stream drops what does not fit: a block that reaches its end may be cut.
        // It is taken back and stays changed; it opens the next stream, or is skipped
        // for now when even an empty stream cannot hold it.
        if (stream.GetWritePosition() != blockStart && stream.GetWriteLength() >= stream.GetSize()) {
            stream.SetWritePosition(blockStart);
            system->MarkChanged();
            return blockStart == first ? next : system;
        }
        if (stream.GetWriteLength() > limit || (flags & tIndividualShipSystem::kStreamOneSystem) != 0)
            return next;
        system = next;
    }
    return nullptr;
}

void tIndividualShipSystemList::SetEnergyScale(int32_t scale)
{
    const float used = static_cast<float>(scale);
    const float asked = static_cast<float>(scale + 5);
    fTotalUsed.mSetMax(used);
    fWeaponsUsed.mSetMax(used);
    fTotalAsked.mSetMax(asked);
    fWeaponsAsked.mSetMax(asked);
}

template <tIndividualShipSystemList::tTake kTake>
inline void tIndividualShipSystemList::Serve(tIndividualShipSystem& system, tCategory category, float need,
                                             float& available, float* reserve, float step)
{
    if (need > 0.0f)
        BookDemand(category, need);
    const float offer = need > available && reserve != nullptr ? available + *reserve : available;
    const float left = (system.*kTake)(offer, step);
    if (need == 0.0f)
        return;
    const float used = offer - left;
    if (used > available) {
        if (reserve != nullptr)
            *reserve -= used - available;
        available = 0.0f;
    } else {
        available -= used;
    }
    if (used > 0.0f)
        BookUse(category, used, false);
}

float tIndividualShipSystemList::PayHoldingCosts(float available, float* reserve, float step)
{
    // The "other" values and the weapons' reserve total are kept across steps.
    for (tMinMaxFloat* value : {&fTotalUsed, &fTotalAsked, &fWeaponsUsed, &fWeaponsAsked, &fSensorGroupUsed,
                                &fSensorGroupAsked, &fTractorUsed, &fTractorAsked})
        value->mSetValue(0.0f);
    fReserveUsed = 0.0f;
    for (tIndividualShipSystem* system = First(); system != nullptr; system = Next(system)) {
        PrefetchMember(Next(system));
        // The kind tells shield generators, Lumenar banks and the category apart.
        const int32_t kind = system->GetStoredKind();
        if (nSystemKind::IsShieldGenerator(kind) || system->GetBoxesBegun() == 0)
            continue;
        const tPowerWatch watch(*system);
        Serve<&tIndividualShipSystem::PayHolding>(*system, CategoryOfKind(kind), system->GetHoldingCost(), available,
                                                  reserve, step);
        watch.MarkIfMoved(*system);
    }
    return available;
}

void tIndividualShipSystemList::PrefetchMembers()
{
    if (fPlacesStale) {
        fPlaces.clear();
        for (const tIndividualShipSystem* system = First(); system != nullptr; system = Next(system)) {
            fPlaces.push_back(system);
            if (const tIndividualShipSystemList* members = system->GetSubSystems())
                for (const tIndividualShipSystem* member = members->First(); member != nullptr; member = Next(member))
                    fPlaces.push_back(member);
        }
        fPlacesStale = false;
    }
    // The passes read a member's links, kind, state and rates: its first two lines.
    for (const tIndividualShipSystem* place : fPlaces) {
        __builtin_prefetch(place);
        __builtin_prefetch(reinterpret_cast<const char*>(place) + 64);
    }
}

void tIndividualShipSystemList::BuildGroupChains()
{
    fChainedGroupChanges = GetPowerGroupChanges();
    tIndividualShipSystem* tails[kGroupChains] = {};
    for (tIndividualShipSystem*& head : fGroupHeads)
        head = nullptr;
    for (tIndividualShipSystem* system = First(); system != nullptr; system = Next(system)) {
        const int32_t chain = system->GetPowerGroup();
        if (chain >= kGroupChains)
            continue;
        system->fNextInPowerGroup = nullptr;
        (tails[chain] != nullptr ? tails[chain]->fNextInPowerGroup : fGroupHeads[chain]) = system;
        tails[chain] = system;
    }
    fChainsStale = false;
}

tIndividualShipSystem* tIndividualShipSystemList::NextOfGroup(const tIndividualShipSystem* system, int32_t group,
                                                              bool chained) const
{
    if (chained)
        return system->fNextInPowerGroup;
    tIndividualShipSystem* next = Next(system);
    while (next != nullptr && group != 0 && next->GetPowerGroup() != group)
        next = Next(next);
    return next;
}

// A group's pass follows its chain; a member's turn may change the list or a power
// group, and the pass then goes on by the list's links, as a pass over the whole list
// that skips the other groups' members would.
float tIndividualShipSystemList::AllocateEnergy(float available, float* reserve, float step, int32_t group)
{
    bool lumenarServed = false;
    bool chained = group > 0 && group < kGroupChains;
    tIndividualShipSystem* system = chained ? FirstOfGroup(group) : First();
    if (!chained && system != nullptr && group != 0 && system->GetPowerGroup() != group)
        system = NextOfGroup(system, group, false);
    while (system != nullptr) {
        PrefetchMember(chained ? system->fNextInPowerGroup : Next(system));
        const tPowerWatch watch(*system);
        const int32_t kind = system->GetStoredKind();
        const bool lumenar = nSystemKind::IsLumenar(kind);
        // The first Lumenar bank draws for all of them (they share the capacitor).
        const bool draws =
            !nSystemKind::IsShieldGenerator(kind) && system->GetBoxesBegun() != 0 && !(lumenar && lumenarServed);
        if (draws) {
            Serve<&tIndividualShipSystem::TakeEnergy>(*system, CategoryOfKind(kind), system->GetPowerConsumption(),
                                                      available, reserve, step);
            if (lumenar)
                lumenarServed = true;
        }
        system->Update(step);
        watch.MarkIfMoved(*system);
        chained = chained && GroupChainsValid();
        system = NextOfGroup(system, group, chained);
    }
    return available;
}

float tIndividualShipSystemList::GetEnergyDemand(int32_t category)
{
    switch (category) {
    case 0:
        return fWeaponsAsked.GetFloatValue();
    case 2:
        return fSensorGroupAsked.GetFloatValue();
    case 3:
        return fTractorAsked.GetFloatValue();
    default:
        return 0.0f;
    }
}

tIndividualShipSystem* tIndividualShipSystemList::FindSystemByUniqueID(int32_t id)
{
    for (tIndividualShipSystem* system = First(); system != nullptr; system = Next(system)) {
        if (tIndividualShipSystem* found = system->FindSubSystem(id))
            return found;
    }
    return nullptr;
}

void tIndividualShipSystemList::RepairAllFully()
{
    for (tIndividualShipSystem* system = First(); system != nullptr; system = Next(system))
        system->RepairFully();
}

void tIndividualShipSystemList::SetAllHealthFractions(float fraction)
{
    for (tIndividualShipSystem* system = First(); system != nullptr; system = Next(system))
        system->SetHealthFraction(fraction);
}

int32_t tIndividualShipSystemList::ShipBPV()
{
    tIndividualShipSystem* first = First();
    if (first == nullptr)
        return 0;
    float sum = 0.0f;
    float hull = 0.0f;
    float cargo = 0.0f;
    bool cloaked = false;
    for (tIndividualShipSystem* system = first; system != nullptr; system = Next(system)) {
        float value = static_cast<float>(system->GetTotalBPV());
        if (system->IsWeapon()) {
            sum += value * 0.81f;
            continue;
        }
        value *= 0.425f;
        switch (system->GetKind()) {
        case kKindCargo:
            cargo = value;
            break;
        case kKindHullGroup:
            hull = value;
            break;
        case kKindCloak:
            cloaked = true;
            sum += value;
            break;
        default:
            sum += value;
            break;
        }
    }
    // Cargo counts up to twice the hull; the hull itself adds nothing.
    sum += cargo < 2.0f * hull ? cargo : 2.0f * hull;
    if (cloaked)
        sum *= 1.12f;
    const tShipSystems* owner = first->GetOwner();
    if (owner != nullptr && owner->GetServices().GetShipSpecialRole() == kReducedValueRole)
        sum *= 0.825f;
    return static_cast<int32_t>(sum / 10000.0f);
}

// Kinds 0 to 37 count as weapons. The sensor group and the tractor are told by their
// kinds (76 and 75): each kind has exactly one class, and the list needs no class of
// the systems above it.
tIndividualShipSystemList::tCategory tIndividualShipSystemList::CategoryOf(const tIndividualShipSystem& system)
{
    return CategoryOfKind(system.GetStoredKind());
}

tIndividualShipSystemList::tCategory tIndividualShipSystemList::CategoryOfKind(int32_t kind)
{
    // The passes ask for every member's category: the kinds' answers are one table.
    constexpr int32_t kKinds = kKindCaptainOfficer + 1;
    static_assert(kKindSensorGroup < kKinds && kKindTractors < kKinds && kKindQv4 < kKinds && kKindOptW < kKinds);
    static constexpr auto kCategories = [] {
        std::array<tCategory, kKinds> categories{};
        for (int32_t each = 0; each < kKinds; ++each) {
            if (nSystemKind::IsNonBeamWeapon(each) || nSystemKind::IsLumenar(each) || nSystemKind::IsDroneRack(each))
                categories[static_cast<std::size_t>(each)] = tCategory::kWeapons;
            else if (each == kKindSensorGroup)
                categories[static_cast<std::size_t>(each)] = tCategory::kSensorGroup;
            else if (each == kKindTractors)
                categories[static_cast<std::size_t>(each)] = tCategory::kTractor;
            else
                categories[static_cast<std::size_t>(each)] = tCategory::kOther;
        }
        return categories;
    }();
    return static_cast<uint32_t>(kind) < static_cast<uint32_t>(kKinds) ? kCategories[static_cast<std::size_t>(kind)]
                                                                       : tCategory::kOther;
}

tMinMaxFloat& tIndividualShipSystemList::StatisticOf(tCategory category, bool used)
{
    switch (category) {
    case tCategory::kWeapons:
        return used ? fWeaponsUsed : fWeaponsAsked;
    case tCategory::kSensorGroup:
        return used ? fSensorGroupUsed : fSensorGroupAsked;
    case tCategory::kTractor:
        return used ? fTractorUsed : fTractorAsked;
    case tCategory::kOther:
        break;
    }
    return used ? fOtherUsed : fOtherAsked;
}

void tIndividualShipSystemList::RecordEnergyDemand(tIndividualShipSystem* system, float amount)
{
    if (system == nullptr || !(amount > 0.0f))
        return;
    BookDemand(CategoryOf(*system), amount);
}

void tIndividualShipSystemList::RecordEnergyUse(tIndividualShipSystem* system, float amount, bool fromReserve)
{
    if (system == nullptr || !(amount > 0.0f))
        return;
    BookUse(CategoryOf(*system), amount, fromReserve);
}

// The statistics are plain tMinMaxFloat members: their adds are called as such.
inline void tIndividualShipSystemList::BookDemand(tCategory category, float amount)
{
    AddToStatistic(fTotalAsked, amount);
    AddToStatistic(StatisticOf(category, false), amount);
}

inline void tIndividualShipSystemList::BookUse(tCategory category, float amount, bool fromReserve)
{
    AddToStatistic(fTotalUsed, amount);
    AddToStatistic(StatisticOf(category, true), amount);
    if (fromReserve) {
        fReserveUsed += amount;
        if (category == tCategory::kWeapons)
            fWeaponReserveUsed += amount;
    }
}
