// The stock operations of the supply dock and the player record.
#include "entity/persist/ShipSystemMask.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// The stock at purchase level 0 to 3 between base and maximum, truncated toward zero.
int32_t LevelOf(int32_t base, int32_t maximum, int32_t level)
{
    // From 2 to 8 the levels are 2, 4, 6 and 8: 2 + 6 / 3 = 4 and 2 + 12 / 3 = 6.
    switch (level) {
    case 0:
        return base;
    case 1:
        // A gap below three adds nothing at this level: from 3 to 4 the step is 1 / 3 = 0 and the
        // result stays 3.
        return base + (maximum - base) / 3;
    case 2:
        // Multiplying before dividing loses less to truncation: from 0 to 5 this gives 10 / 3 = 3,
        // where 5 / 3 * 2 would give 2.
        return base + (maximum - base) * 2 / 3;
    case 3:
        return maximum;
    default:
        // An unknown level gives 0, which callers cannot tell from a stock whose value really is
        // 0.
        return 0;
    }
}

// Guards the index into the count, base and maximum arrays, which share one numbering of kinds.
bool IsKind(int32_t kind)
{
    return kind >= 0 && kind < tShipSystemMask::kStockKinds;
}
// Guards the index into the parallel fighter arrays; a slot outside the range reads as 0 or an
// empty type and is ignored on a set.
bool IsSlot(int32_t slot)
{
    return slot >= 0 && slot < tShipSystemMask::kFighterSlots;
}

}  // namespace

bool tShipSystemMask::HasStores(int32_t category) const
{
    switch (category) {
    case kWeapons:
        // A destroyed weapon has health 0 and still counts, since only -1 means that the mount is
        // empty.
        return std::any_of(fStores.fWeaponHealth.begin(), fStores.fWeaponHealth.end(),
                           [](int16_t health) { return health != -1; });
    case kMissiles:
        // CaptureStores fills this total with the drones held, so a ship whose racks are all empty
        // has no missile stores here.
        return fStores.fMissiles.fTotalCapacity != 0;
    case kFighters:
        return std::any_of(fStores.fCountC.begin(), fStores.fCountC.end(), [](int8_t count) { return count != 0; });
    case kShuttles:
        // Level 3 is the maximum, so the question is whether the ship has room for shuttles, not
        // whether it carries one now. The next category asks the same of boarding parties and
        // bombs.
        return GetShuttleLevel(3) != 0;
    case kPartiesAndBombs:
        return GetBoardingPartyLevel(3) != 0 || GetTransporterBombLevel(3) != 0;
    default:
        return false;
    }
}

// Not const, because reading the count can also repair it. The value of which selects the count
// (0), the base (1) or the maximum (2).
int32_t tShipSystemMask::GetKindStock(int32_t kind, int32_t which)
{
    if (!IsKind(kind))
        return 0;
    switch (which) {
    case 0: {
        // Taken by reference so that the reset reaches the record: with a maximum of 6, a stored 9
        // reads as 0 and stays 0.
        int8_t& count = fStores.fStockCount[kind];
        if (count < 0 || count > fStores.fStockMaximum[kind])
            count = 0;
        return count;
    }
    case 1:
        return fStores.fStockBase[kind];
    case 2:
        return fStores.fStockMaximum[kind];
    default:
        return 0;
    }
}

void tShipSystemMask::SetKindStock(int32_t kind, int32_t n)
{
    // A number outside 0 to the maximum empties the stock instead of being cut to fit: with a
    // maximum of 6, 6 is kept but 7 and -1 both store 0. SetShuttleStock behaves differently and
    // cuts to the maximum.
    if (IsKind(kind))
        fStores.fStockCount[kind] = n >= 0 && n <= fStores.fStockMaximum[kind] ? static_cast<int8_t>(n) : int8_t{0};
}

int32_t tShipSystemMask::GetBoardingPartyLevel(int32_t level) const
{
    return LevelOf(fStores.fStockBase[kBoardingParties], fStores.fStockMaximum[kBoardingParties], level);
}

int32_t tShipSystemMask::GetTransporterBombLevel(int32_t level) const
{
    return LevelOf(fStores.fStockBase[kTransporterBombs], fStores.fStockMaximum[kTransporterBombs], level);
}

int32_t tShipSystemMask::GetShuttleLevel(int32_t level) const
{
    const tStoresState::tShuttleStock& plain = fStores.fShuttles[tStoresState::kPlainShuttles];
    return LevelOf(plain.fBase, plain.fMaximum, level);
}

// The mask's kinds and the record's triples are two separate numberings, so the switch translates
// between them rather than indexing with kind. An unknown kind gives null, which the shuttle
// accessors test for.
const tStoresState::tShuttleStock* tShipSystemMask::ShuttleTriple(int32_t kind) const
{
    switch (kind) {
    case kPlainShuttles:
        return &fStores.fShuttles[tStoresState::kPlainShuttles];
    case kScatterPacks:
        return &fStores.fShuttles[tStoresState::kScatterPacks];
    case kSuicideShuttles:
        return &fStores.fShuttles[tStoresState::kSuicideShuttles];
    case kWildWeasels:
        return &fStores.fShuttles[tStoresState::kWildWeasels];
    default:
        return nullptr;
    }
}

tStoresState::tShuttleStock* tShipSystemMask::ShuttleTriple(int32_t kind)
{
    // Casting const away is legitimate here because the object is not const in this overload; it
    // keeps the mapping in one place.
    return const_cast<tStoresState::tShuttleStock*>(static_cast<const tShipSystemMask*>(this)->ShuttleTriple(kind));
}

int32_t tShipSystemMask::GetShuttleStock(int32_t kind)
{
    tStoresState::tShuttleStock* triple = ShuttleTriple(kind);
    if (triple == nullptr)
        return 0;
    // As in GetKindStock, a count out of range is written back as 0 and not merely reported so.
    if (triple->fCount < 0 || triple->fCount > triple->fMaximum)
        triple->fCount = 0;
    return triple->fCount;
}

void tShipSystemMask::SetShuttleStock(int32_t kind, int32_t n)
{
    // Only the upper end is a rule of the stock: 20 against a maximum of 4 stores 4. The lower end
    // is just the range of the byte, so -3 is stored as it is until GetShuttleStock resets it.
    if (tStoresState::tShuttleStock* triple = ShuttleTriple(kind))
        triple->fCount =
            static_cast<int8_t>(std::clamp<int32_t>(n, std::numeric_limits<int8_t>::min(), triple->fMaximum));
}

int32_t tShipSystemMask::GetShuttleStockMaximum(int32_t kind) const
{
    const tStoresState::tShuttleStock* triple = ShuttleTriple(kind);
    return triple != nullptr ? triple->fMaximum : 0;
}

void tShipSystemMask::SetMissileValue(int32_t which, int32_t n)
{
    tStoresState::tMissileInfo& missiles = fStores.fMissiles;
    // The casts keep only the low bits, so n has to fit its field: 0 to 255 for the first two and
    // 0 to 65535 for the reload multiple. Other selectors change nothing.
    switch (which) {
    case 0:
        missiles.fAmmoType = static_cast<uint8_t>(n);
        break;
    case 1:
        missiles.fSpeedClass = static_cast<uint8_t>(n);
        break;
    case 2:
        missiles.fReloadMultiple = static_cast<uint16_t>(n);
        break;
    default:
        break;
    }
}

int32_t tShipSystemMask::GetStockFighterCountC(int32_t slot) const
{
    return IsSlot(slot) ? fStores.fCountC[slot] : 0;
}

int32_t tShipSystemMask::GetStockFighters(int32_t slot) const
{
    return IsSlot(slot) ? fStores.fFighters[slot] : 0;
}

int32_t tShipSystemMask::GetStockFighterGrade(int32_t slot) const
{
    return IsSlot(slot) ? fStores.fGrade[slot] : 0;
}

std::string tShipSystemMask::GetStockFighterType(int32_t slot) const
{
    return IsSlot(slot) ? fStores.fFighterType[slot] : std::string();
}

void tShipSystemMask::SetStockFighterType(int32_t slot, const std::string& text)
{
    if (IsSlot(slot))
        fStores.fFighterType[slot] = text;
}

// Sets fCountB and the fighter count to the same number. fCountC is left alone, and since
// HasStores looks at fCountC, this call does not change its answer for fighters.
void tShipSystemMask::SetStockFighterSlot(int32_t slot, int32_t fighters, int32_t grade)
{
    if (!IsSlot(slot))
        return;
    fStores.fCountB[slot] = static_cast<int8_t>(fighters);
    fStores.fFighters[slot] = static_cast<int8_t>(fighters);
    fStores.fGrade[slot] = static_cast<int8_t>(grade);
}

// The single bounds check for officer posts. The accessors below go through it, so for a bad post
// they read an empty name or 0 and write nothing.
const tOfficer* tShipSystemMask::Officer(int32_t officer) const
{
    return officer >= 0 && officer < kOfficerCount ? &fOfficers.fOfficers[officer] : nullptr;
}

tOfficer* tShipSystemMask::Officer(int32_t officer)
{
    return const_cast<tOfficer*>(static_cast<const tShipSystemMask*>(this)->Officer(officer));
}

std::string tShipSystemMask::GetOfficerName(int32_t officer) const
{
    const tOfficer* record = Officer(officer);
    return record != nullptr ? record->fName : std::string();
}

void tShipSystemMask::SetOfficerName(int32_t officer, const std::string& name)
{
    tOfficer* record = Officer(officer);
    // An empty name is ignored, so a post cannot lose its name through this setter.
    if (record != nullptr && !name.empty())
        record->fName = name;
}

uint32_t tShipSystemMask::GetOfficerRank(int32_t officer) const
{
    const tOfficer* record = Officer(officer);
    return record != nullptr ? record->fRank : 0;
}

void tShipSystemMask::SetOfficerRank(int32_t officer, uint32_t rank)
{
    if (tOfficer* record = Officer(officer))
        record->fRank = rank;
}

uint32_t tShipSystemMask::GetOfficerState(int32_t officer) const
{
    const tOfficer* record = Officer(officer);
    return record != nullptr ? record->fState : 0;
}

void tShipSystemMask::SetOfficerState(int32_t officer, uint32_t state)
{
    if (tOfficer* record = Officer(officer))
        record->fState = state;
}

uint32_t tShipSystemMask::GetOfficerRankValue(int32_t officer) const
{
    const tOfficer* record = Officer(officer);
    return record != nullptr ? record->fRankValue : 0;
}

void tShipSystemMask::SetOfficerRankValue(int32_t officer, uint32_t value)
{
    if (tOfficer* record = Officer(officer))
        record->fRankValue = value;
}
