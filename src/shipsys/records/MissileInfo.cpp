/*
 * Keeps missile counts in two views, per mount and as totals, each with a flag that says whether
 * it is current. The const count getters prefer the mounts, then the totals, then answer 0.
 * AddMissiles edits the totals and has DistributeMissiles lay the mounts out again. The Make
 * methods derive one view from the other, and the Switch methods then drop the one they leave.
 * Sums skip mounts with a rack capacity of 0 and run in 64 bits before they are held to their
 * field's range.
 */
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "shipsys/records/StoresState.h"

#include <algorithm>
#include <limits>

namespace {

// Counts come from stored records: sums beyond the fields' range are held at its edge.
uint16_t Clamp16(int64_t value)
{
    return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 0xFFFF));
}

int32_t Clamp32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The count of missiles of one type as missiles of another, in the spaces they take.
uint16_t ConvertMissileCount(int oldType, int newType, uint16_t count)
{
    // The fraction is cut off: if the old type takes 1 space and the new one 2, 5 missiles become
    // 2.
    const float converted = float(count) * float(tStoresState::tMissileInfo::MissileSpaceOf(oldType)) /
                            float(tStoresState::tMissileInfo::MissileSpaceOf(newType));
    return Clamp16(static_cast<int64_t>(converted));
}

}  // namespace

void tStoresState::tMissileInfo::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU8(fTotalsCurrent ? 1 : 0).WriteU8(fPerMountCurrent ? 1 : 0).WriteU8(fAmmoType).WriteU8(fSpeedClass);
    output.WriteU16(fReloadMultiple).WriteU16(fTotalRacks).WriteU16(fTotalCapacity).WriteU16(fTotalLoaded);
    output.WriteU16(fTotalStored);
    for (int i = 0; i < kMountCount; ++i)
        output.WriteU16(fLoaded[i]).WriteU16(fStored[i]).WriteU16(fRacks[i]).WriteU16(fRackCapacity[i]);
}

void tStoresState::tMissileInfo::ReadBody(nDataStore::tInput& input)
{
    input.ReadBool(fTotalsCurrent).ReadBool(fPerMountCurrent).ReadU8(fAmmoType).ReadU8(fSpeedClass);
    input.ReadU16(fReloadMultiple).ReadU16(fTotalRacks).ReadU16(fTotalCapacity).ReadU16(fTotalLoaded);
    input.ReadU16(fTotalStored);
    // The counts are interleaved, four for one mount before the next mount begins, in the order
    // WriteBody uses.
    for (int i = 0; i < kMountCount; ++i)
        input.ReadU16(fLoaded[i]).ReadU16(fStored[i]).ReadU16(fRacks[i]).ReadU16(fRackCapacity[i]);
}

// ReadBody takes the byte as it comes, so this getter normalises it and writes the result back,
// which is why it is not const.
uint8_t tStoresState::tMissileInfo::GetAmmoType()
{
    fAmmoType = NormaliseAmmoType(fAmmoType);
    return fAmmoType;
}

uint8_t tStoresState::tMissileInfo::GetSpeedClass()
{
    fSpeedClass = NormaliseSpeedClass(fSpeedClass);
    return fSpeedClass;
}

uint16_t tStoresState::tMissileInfo::GetReloadMultiple()
{
    fReloadMultiple = NormaliseReloadMultiple(fReloadMultiple);
    return fReloadMultiple;
}

uint16_t tStoresState::tMissileInfo::GetTotalRacks()
{
    MakeTotalsCurrent();
    return fTotalRacks;
}

// Rounds down for each rack, as a missile has to fit in one: racks of 5 spaces hold two 2-space
// missiles, so 3 racks at multiple 1 hold 2 × 3 × 2 = 12. The + 1 counts the racks' own load
// beside the reloads.
int64_t tStoresState::tMissileInfo::MountCapacity(int i, int multiple) const
{
    return int64_t(fRackCapacity[i] / MissileSpaceOf(fAmmoType)) * fRacks[i] * (multiple + 1);
}

int64_t tStoresState::tMissileInfo::SumOfMounts(const std::array<uint16_t, kMountCount>& counts) const
{
    int64_t sum = 0;
    for (int i = 0; i < kMountCount; ++i)
        if (fRackCapacity[i] != 0)
            sum += counts[i];
    return sum;
}

int32_t tStoresState::tMissileInfo::LoadedMissiles() const
{
    if (fPerMountCurrent)
        return Clamp32(SumOfMounts(fLoaded));
    return fTotalsCurrent ? fTotalLoaded : 0;
}

int32_t tStoresState::tMissileInfo::StoredMissiles() const
{
    if (fPerMountCurrent)
        return Clamp32(SumOfMounts(fStored));
    return fTotalsCurrent ? fTotalStored : 0;
}

// Adds up the spaces before dividing, so the result can exceed the sum of MountCapacity: 3 racks
// of 5 spaces at multiple 1 are 30 spaces, or 15 two-space missiles, against 12 there.
int32_t tStoresState::tMissileInfo::MissileCapacity() const
{
    if (fPerMountCurrent) {
        const int multiple = NormaliseReloadMultiple(fReloadMultiple);
        int64_t spaces = 0;
        for (int i = 0; i < kMountCount; ++i)
            if (fRackCapacity[i] != 0)
                spaces += int64_t(fRackCapacity[i]) * fRacks[i] * (multiple + 1);
        return Clamp32(spaces / MissileSpaceOf(fAmmoType));
    }
    return fTotalsCurrent ? fTotalCapacity : 0;
}

// One load of the racks without reloads. It needs neither flag, as it reads only rack data and the
// ammo type.
int32_t tStoresState::tMissileInfo::FullLoadCount() const
{
    int64_t spaces = 0;
    for (int i = 0; i < kMountCount; ++i)
        if (fRackCapacity[i] != 0)
            spaces += int64_t(fRackCapacity[i]) * fRacks[i];
    return Clamp32(spaces / MissileSpaceOf(fAmmoType));
}

// Lays n missiles out afresh, in rounds that give each mount up to one missile per rack, all into
// the stores. The old counts of the mounts it fills are wiped, so n must be the whole number held
// and not a change. What finds no room is left out, and the answer is the new total.
int32_t tStoresState::tMissileInfo::DistributeMissiles(int32_t n)
{
    // Called for their effect on the fields: MountCapacity below reads fAmmoType, which must be
    // normalised by then.
    GetAmmoType();
    GetSpeedClass();
    const int multiple = GetReloadMultiple();

    std::array<int64_t, kMountCount> capacity{};
    int64_t racks = 0;
    int64_t spaces = 0;
    for (int i = 0; i < kMountCount; ++i) {
        if (fRackCapacity[i] == 0)
            continue;
        // A mount's store is a 16-bit count: it holds no more than that.
        capacity[i] = std::min<int64_t>(MountCapacity(i, multiple), 0xFFFF);
        racks += fRacks[i];
        spaces += capacity[i];
        fLoaded[i] = 0;
        fStored[i] = 0;
    }
    fTotalRacks = Clamp16(racks);
    fTotalCapacity = Clamp16(spaces);

    int64_t left = n;
    // With 1 and 3 racks, ample room and n = 6, the first round stores 1 and 3, the second 1 and
    // 1. A round that places nothing ends the loop; otherwise a surplus would keep it running for
    // ever.
    bool placed = true;
    while (left > 0 && placed) {
        placed = false;
        for (int i = 0; i < kMountCount && left > 0; ++i) {
            if (fRackCapacity[i] == 0)
                continue;
            const int64_t room = capacity[i] - (int64_t(fLoaded[i]) + fStored[i]);
            const int64_t chunk = std::min<int64_t>(fRacks[i], room);
            if (chunk <= 0)
                continue;
            placed = true;
            const int64_t taken = std::min(left, chunk);
            fStored[i] = static_cast<uint16_t>(fStored[i] + taken);
            left -= taken;
        }
    }

    fTotalLoaded = Clamp16(SumOfMounts(fLoaded));
    fTotalStored = Clamp16(SumOfMounts(fStored));
    fTotalsCurrent = true;
    fPerMountCurrent = true;
    return int32_t(fTotalLoaded) + fTotalStored;
}

// Adds n missiles, or removes them when n is negative, and answers the change really made. Loaded
// missiles go to the store first, so that a removal can reach them.
int32_t tStoresState::tMissileInfo::AddMissiles(int32_t n)
{
    if (LoadedMissiles() > 0)
        MoveLoadedToStore();
    MakeTotalsCurrent();
    // Clears the per-mount flag. Were it still set, MakePerMountCurrent below would return at once
    // and the mounts would keep their old counts.
    SwitchToTotals();
    int64_t stored = int64_t(fTotalStored) + n;
    int64_t applied = n;
    if (stored > fTotalCapacity) {
        // With 18 stored, a capacity of 20 and n = 5, the sum is 3 too high and 2 are applied.
        applied = n - (stored - fTotalCapacity);
        stored = fTotalCapacity;
    } else if (stored < 0) {
        // With 4 stored and n = -10, the sum is -6 and -4 is applied.
        applied = n - stored;
        stored = 0;
    }
    fTotalStored = static_cast<uint16_t>(stored);
    MakePerMountCurrent();
    return Clamp32(applied);
}

int32_t tStoresState::tMissileInfo::AverageRackLoad()
{
    const int32_t racks = GetTotalRacks();
    // Never below 1, so StepByRackAverage asks for a change even when there are no racks.
    return racks > 0 ? std::max(1, FullLoadCount() / racks) : 1;
}

int32_t tStoresState::tMissileInfo::StepByRackAverage(int direction)
{
    const int32_t step = AverageRackLoad();
    return AddMissiles(direction < 0 ? -step : step);
}

void tStoresState::tMissileInfo::MoveLoadedToStore()
{
    if (fPerMountCurrent) {
        const int multiple = NormaliseReloadMultiple(fReloadMultiple);
        for (int i = 0; i < kMountCount; ++i) {
            if (fRackCapacity[i] == 0)
                continue;
            const int64_t held = int64_t(fStored[i]) + fLoaded[i];
            fLoaded[i] = 0;
            // What exceeds the mount's capacity is dropped: 10 stored and 4 loaded at a capacity
            // of 12 leave 12.
            fStored[i] = Clamp16(std::min(held, MountCapacity(i, multiple)));
        }
    }
    if (fTotalsCurrent && fTotalLoaded != 0) {
        fTotalStored = Clamp16(std::min<int64_t>(int64_t(fTotalStored) + fTotalLoaded, fTotalCapacity));
        fTotalLoaded = 0;
    }
}

void tStoresState::tMissileInfo::SetAmmoType(int ammoType)
{
    // Types other than 0 and 3 are ignored, and so is the type already set.
    if ((ammoType != 0 && ammoType != 3) || ammoType == fAmmoType)
        return;
    if (fPerMountCurrent) {
        for (int i = 0; i < kMountCount; ++i) {
            fLoaded[i] = ConvertMissileCount(fAmmoType, ammoType, fLoaded[i]);
            fStored[i] = ConvertMissileCount(fAmmoType, ammoType, fStored[i]);
        }
    }
    if (fTotalsCurrent) {
        fTotalCapacity = ConvertMissileCount(fAmmoType, ammoType, fTotalCapacity);
        fTotalLoaded = ConvertMissileCount(fAmmoType, ammoType, fTotalLoaded);
        fTotalStored = ConvertMissileCount(fAmmoType, ammoType, fTotalStored);
    }
    // Replaced last, because the conversions above still need the old type.
    fAmmoType = static_cast<uint8_t>(ammoType);
}

void tStoresState::tMissileInfo::SetSpeedClass(int speed)
{
    if (speed != fSpeedClass)
        fSpeedClass = NormaliseSpeedClass(speed);
}

void tStoresState::tMissileInfo::SetReloadMultiple(int n)
{
    if (n < 1 || n > 4)
        return;
    // Counted before the multiple changes, as DistributeMissiles wipes the mounts. A smaller
    // multiple may leave no room for some of them.
    const int32_t held = TotalMissiles();
    fReloadMultiple = static_cast<uint16_t>(n);
    DistributeMissiles(held);
}

double tStoresState::tMissileInfo::MissileReloadCostFactor(const tItemRates& rates) const
{
    // Speed classes other than 1 and 2 cost nothing. For class 1, 2 spaces and a rate of 3.0, a
    // missile costs 0.5 × 2 × 3.0 = 3.0.
    const double speedFactor = fSpeedClass == 1 ? 0.5 : fSpeedClass == 2 ? 1.0 : 0.0;
    return speedFactor * MissileSpaceOf(fAmmoType) * rates.GetRate(tItemRates::kMissiles);
}

double tStoresState::tMissileInfo::MissileReloadCost(const tItemRates& rates) const
{
    return TotalMissiles() * MissileReloadCostFactor(rates);
}

void tStoresState::tMissileInfo::MakeTotalsCurrent()
{
    // If neither view is current there is nothing to sum, and the totals stay as they are.
    if (fTotalsCurrent || !fPerMountCurrent)
        return;
    const int multiple = NormaliseReloadMultiple(fReloadMultiple);
    int64_t racks = 0;
    int64_t spaces = 0;
    for (int i = 0; i < kMountCount; ++i) {
        if (fRackCapacity[i] == 0)
            continue;
        racks += fRacks[i];
        spaces += MountCapacity(i, multiple);
    }
    fTotalRacks = Clamp16(racks);
    fTotalCapacity = Clamp16(spaces);
    fTotalLoaded = Clamp16(SumOfMounts(fLoaded));
    fTotalStored = Clamp16(SumOfMounts(fStored));
    fTotalsCurrent = true;
}

void tStoresState::tMissileInfo::MakePerMountCurrent()
{
    if (fPerMountCurrent || !fTotalsCurrent)
        return;
    // Loaded and stored go in as one number and all land in the stores, so the loaded total is 0
    // afterwards.
    DistributeMissiles(int32_t(fTotalLoaded) + fTotalStored);
    fPerMountCurrent = true;
}

void tStoresState::tMissileInfo::SwitchToPerMount()
{
    if (!fTotalsCurrent)
        return;
    // The mounts must be filled while the totals still count as current; with that flag cleared
    // first, the call would do nothing.
    MakePerMountCurrent();
    fTotalsCurrent = false;
}

void tStoresState::tMissileInfo::SwitchToTotals()
{
    if (!fPerMountCurrent)
        return;
    MakeTotalsCurrent();
    fPerMountCurrent = false;
}
