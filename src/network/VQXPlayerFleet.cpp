// The player record's career, ships met, officers, stores, saved fleet and side fleets.
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityNameManager.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipSpecManager.h"
#include "network/VQXPlayer.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps the fleet side of the player record: classes met, career totals with the mission status
// they earn, officer levels, stores, prestige and the fleets of other sides. Ship states are held
// as snapshots, taken from live ships by CaptureFleet and put back by ApplyFleet. A side's fleet
// is found by its key through SideSlot. LoadSideFleet saves the player's own fleet and puts the
// side's in its place, and StoreSideSnapshots keeps the resulting snapshots and brings the own
// fleet back, so the two calls belong together in that order. There is one saved fleet, so such
// pairs cannot be nested.
bool IsIndex(uint32_t index)
{
    return index < static_cast<uint32_t>(tPlayerRecordFields::kShips);
}

bool IsLevel(int32_t level)
{
    return level >= 0 && level < 6;
}

// The list of a class's race and hull type, or null for an unknown class or a race or
// hull type out of range.
template <class tLists>
auto* SeenListOf(tLists& lists, const tShipSpecManager* ships, const char* className)
{
    using tList = std::remove_reference_t<decltype(lists[0][0])>;
    tShipSpecs spec;
    // The null returns are cast so that every return deduces the same pointer type, which is const
    // when the lists are.
    if (ships == nullptr || className == nullptr || !ships->FindSpec(className, spec))
        return static_cast<tList*>(nullptr);
    // Both values become array indexes below, so a negative or too large one has to stop here.
    if (spec.fRaceType < 0 || spec.fRaceType >= tPlayerRecordFields::kRaces || spec.fHullType < 0 ||
        spec.fHullType >= tPlayerRecordFields::kHullTypes)
        return static_cast<tList*>(nullptr);
    return &lists[static_cast<std::size_t>(spec.fRaceType)][static_cast<std::size_t>(spec.fHullType)];
}

}  // namespace

void tVQXPlayer::ClearShipsSeen()
{
    for (auto& race : fShipsSeenList)
        for (auto& list : race)
            list.clear();
}

// Appends without looking for an earlier entry, so a class added twice stands twice in its list. A
// class that SeenListOf cannot place is dropped silently.
void tVQXPlayer::AddShipSeen(const char* className)
{
    if (auto* list = SeenListOf(fShipsSeenList, fWorld.fShips, className))
        list->emplace_back(className);
}

bool tVQXPlayer::IsShipSeen(const char* className) const
{
    const auto* list = SeenListOf(fShipsSeenList, fWorld.fShips, className);
    // A null class name gives a null list, so the search never compares a string with a null
    // pointer.
    return list != nullptr && std::find(list->begin(), list->end(), className) != list->end();
}

bool tVQXPlayer::HasSeenShips(int32_t race, int32_t hullType) const
{
    // Goes through the range check of GetShipsSeen, so an unknown race or hull type counts as not
    // seen.
    return !GetShipsSeen(race, hullType).empty();
}

// Returns a copy, so a caller may keep or change it without touching the record.
std::vector<std::string> tVQXPlayer::GetShipsSeen(int32_t race, int32_t hullType) const
{
    if (race < 0 || race >= kRaces || hullType < 0 || hullType >= kHullTypes)
        return {};
    return fShipsSeenList[static_cast<std::size_t>(race)][static_cast<std::size_t>(hullType)];
}

void tVQXPlayer::ClearCareerTotals()
{
    for (auto& row : fCareerTotals)
        row.fill(0);
}

// Adds to one event and ship class, then marks the milestones reached in row 2 of the mission
// status. The limits apply to the total of that single class, not to a sum over classes. For event
// 0, a total of 18 plus 2 gives 20 and sets medal 0, while a jump from 10 to 50 sets medals 0 and
// 1 together. A later negative amount does not take a medal back.
void tVQXPlayer::AddCareerTotal(int32_t event, int32_t shipClass, int32_t amount)
{
    if (event < 0 || event >= kEvents || shipClass < 0 || shipClass >= kClasses)
        return;
    // A reference, so the limits below are tested against the total after the addition.
    int32_t& total = fCareerTotals[static_cast<std::size_t>(event)][static_cast<std::size_t>(shipClass)];
    total += amount;
    if (event == 0) {
        if (total >= 20)
            SetMissionStatus(2, 0, 1);
        if (total >= 50)
            SetMissionStatus(2, 1, 1);
    } else if (event == 1) {
        if (total >= 10)
            SetMissionStatus(2, 2, 1);
        if (total >= 30)
            SetMissionStatus(2, 3, 1);
    }
}

int32_t tVQXPlayer::GetCareerTotal(int32_t event, int32_t shipClass) const
{
    if (event < 0 || event >= kEvents || shipClass < 0 || shipClass >= kClasses)
        return 0;
    return fCareerTotals[static_cast<std::size_t>(event)][static_cast<std::size_t>(shipClass)];
}

void tVQXPlayer::ClearMissionStatus()
{
    for (auto& row : fMissionStatus)
        row.fill(0);
}

void tVQXPlayer::SetMissionStatus(uint32_t event, uint32_t medal, int32_t value)
{
    // The parameters are unsigned, so a negative number passed in becomes a very large one and
    // fails the same single comparison.
    if (event < static_cast<uint32_t>(kEvents) && medal < static_cast<uint32_t>(kMedals))
        fMissionStatus[event][medal] = value;
}

int32_t tVQXPlayer::GetMissionStatus(uint32_t event, uint32_t medal) const
{
    if (event >= static_cast<uint32_t>(kEvents) || medal >= static_cast<uint32_t>(kMedals))
        return 0;
    return fMissionStatus[event][medal];
}

// Takes a snapshot of each fleet ship that exists as a tEntityShip. An entry without one keeps the
// snapshot it had. True means that at least one ship was captured.
bool tVQXPlayer::CaptureFleet()
{
    if (fWorld.fEntities == nullptr)
        return false;
    bool any = false;
    // Covers the whole table, not just the first fNumOfShips entries as ApplyFleet does.
    for (uint32_t i = 0; i < kShips; ++i) {
        if (auto* ship = dynamic_cast<tEntityShip*>(fWorld.fEntities->GetShip(fShipID[i]))) {
            fShipSnapshot[i].CaptureShip(ship);
            any = true;
        }
    }
    return any;
}

// Puts the snapshots back on the live ships, skipping entries with no ship or no valid snapshot.
bool tVQXPlayer::ApplyFleet()
{
    if (fWorld.fEntities == nullptr)
        return false;
    bool any = false;
    for (uint32_t i = 0; i < fNumOfShips && IsIndex(i); ++i) {
        auto* ship = dynamic_cast<tEntityShip*>(fWorld.fEntities->GetShip(fShipID[i]));
        if (ship == nullptr || !fShipSnapshot[i].IsValid())
            continue;
        // Set before fApplySnapshots is looked at, so the result says whether a ship and its
        // snapshot were found, even when applying is switched off.
        any = true;
        if (fApplySnapshots)
            fShipSnapshot[i].ApplyToShip(ship);
    }
    return any;
}

// Gives all officers the starting level. Their state is set to the experience belonging to that
// level, the number AddPrestige later adds to and compares with the next level's.
void tVQXPlayer::SetOfficerLevels(tShipSystemMask& snapshot)
{
    const int32_t level = GetStartingOfficerLevel();
    for (int32_t officer = 0; officer < tShipSystemMask::kOfficerCount; ++officer) {
        snapshot.SetOfficerRank(officer, static_cast<uint32_t>(level));
        snapshot.SetOfficerRankValue(officer, static_cast<uint32_t>(GetOfficerLevelValue(level)));
        snapshot.SetOfficerState(officer, static_cast<uint32_t>(GetOfficerLevelExperience(level)));
    }
}

int32_t tVQXPlayer::GetOfficerLevelValue(int32_t level) const
{
    return IsLevel(level) ? kOfficerLevelValue[static_cast<std::size_t>(level)] : 0;
}

int32_t tVQXPlayer::GetOfficerLevelExperience(int32_t level) const
{
    return IsLevel(level) ? kOfficerLevelExperience[static_cast<std::size_t>(level)] : 0;
}

// Percentage of the way from this level's experience to the next one's. If the two were 100 and
// 300, an experience of 150 would give 50 * 100 / 200 = 25. Levels outside 1 to 3 report 100.
int32_t tVQXPlayer::GetOfficerProgress(int32_t level, int32_t experience) const
{
    if (level < 1 || level > 3)
        return 100;
    const int32_t low = GetOfficerLevelExperience(level);
    const int32_t high = GetOfficerLevelExperience(level + 1);
    // Keeps the result within 0 to 100 when the experience lies outside the level. This and the
    // division need the experience table to rise from level 1 to 4.
    const int32_t clamped = std::clamp(experience, low, high);
    return (clamped - low) * 100 / (high - low);
}

int32_t tVQXPlayer::GetStartingOfficerLevel() const
{
    // Tested before the difficulty, so in a network game the difficulty has no influence on the
    // officers.
    if (IsNetworkGame())
        return 3;
    switch (fDifficultyLevel) {
    case 0:
        return 3;
    case 1:
        return 2;
    default:
        return 1;
    }
}

// The amounts are boarding parties, transporter bombs and spare parts, in that order.
void tVQXPlayer::SetStores(tShipSystemMask& snapshot, int32_t a, int32_t b, int32_t c)
{
    snapshot.SetKindStock(tShipSystemMask::kBoardingParties, a);
    snapshot.SetKindStock(tShipSystemMask::kTransporterBombs, b);
    snapshot.SetKindStock(tShipSystemMask::kSpareParts, c);
}

void tVQXPlayer::SetShipStores(uint32_t index, int32_t a, int32_t b, int32_t c)
{
    // Without a snapshot for this index the call does nothing.
    if (tShipSystemMask* snapshot = GetShipSnapshot(index))
        SetStores(*snapshot, a, b, c);
}

void tVQXPlayer::ClearStores(tShipSystemMask& snapshot)
{
    for (int32_t kind = 0; kind < tShipSystemMask::kStockKinds; ++kind)
        snapshot.SetKindStock(kind, 0);
    // The plain shuttles are held apart from the stock kinds, so the loop above does not reach
    // them.
    snapshot.SetShuttleStock(tShipSystemMask::kPlainShuttles, 0);
}

void tVQXPlayer::ClearShipStores(uint32_t index)
{
    if (tShipSystemMask* snapshot = GetShipSnapshot(index))
        ClearStores(*snapshot);
}

// Changes the prestige, which never falls below zero: 30 with an amount of -50 becomes 0. A gain
// also counts towards the career prestige and the officers' experience, while a loss leaves both
// alone.
void tVQXPlayer::AddPrestige(int32_t amount)
{
    fPrestige = std::max(0, fPrestige + amount);
    if (amount <= 0)
        return;
    SetCareerPrestige(fCareerPrestige + amount);
    for (uint32_t i = 0; i < fNumOfShips && IsIndex(i); ++i) {
        tShipSystemMask& snapshot = fShipSnapshot[i];
        for (int32_t officer = 0; officer < tShipSystemMask::kOfficerCount; ++officer) {
            const uint32_t level = snapshot.GetOfficerRank(officer);
            // Officers of rank 4 and above gain neither rank nor experience here. It also keeps
            // the level + 1 below within the experience table.
            if (level >= 4)
                continue;
            // Added in 64 bits, so that the sum cannot overflow before it is compared.
            const int64_t experience = static_cast<int64_t>(snapshot.GetOfficerState(officer)) + amount;
            // An officer rises by one rank at most per call. The experience is stored in full
            // either way, so a later gain builds on it.
            if (experience >= GetOfficerLevelExperience(static_cast<int32_t>(level) + 1))
                snapshot.SetOfficerRank(officer, level + 1);
            snapshot.SetOfficerState(officer, static_cast<uint32_t>(experience));
        }
    }
}

// Copies the fleet and career fields into their saved twins, replacing any earlier save. The list
// has to match RestoreFleet: a field saved but not restored would keep its changes, and one
// restored but not saved would come back stale.
void tVQXPlayer::SaveFleet()
{
    fSavedRace = fRace;
    fSavedNumOfShips = fNumOfShips;
    fSavedShipID = fShipID;
    fSavedShipType = fShipType;
    fSavedShipCallName = fShipCallName;
    fSavedShipDamage = fShipDamage;
    fSavedShipSnapshot = fShipSnapshot;
    fSavedShipName = fShipName;
    fSavedCareerTotals = fCareerTotals;
    fSavedMissionStatus = fMissionStatus;
    fSavedShipsSeenList = fShipsSeenList;
    fSavedScriptValues = fScriptValues;
    fSavedPrestige = fPrestige;
    fSavedCareerPrestige = fCareerPrestige;
    fSavedRankLevel = fRankLevel;
    fSavedEliteRank = fEliteRank;
}

// Copies rather than moves, so the saved fleet stays intact and can be restored again.
void tVQXPlayer::RestoreFleet()
{
    fRace = fSavedRace;
    fNumOfShips = fSavedNumOfShips;
    fShipID = fSavedShipID;
    fShipType = fSavedShipType;
    fShipCallName = fSavedShipCallName;
    fShipDamage = fSavedShipDamage;
    fShipSnapshot = fSavedShipSnapshot;
    fShipName = fSavedShipName;
    fCareerTotals = fSavedCareerTotals;
    fMissionStatus = fSavedMissionStatus;
    fShipsSeenList = fSavedShipsSeenList;
    fScriptValues = fSavedScriptValues;
    fPrestige = fSavedPrestige;
    fCareerPrestige = fSavedCareerPrestige;
    fRankLevel = fSavedRankLevel;
    fEliteRank = fSavedEliteRank;
}

void tVQXPlayer::ReserveCallNames()
{
    if (fWorld.fNames == nullptr)
        return;
    // Forgetting comes first, so that only the names of the current fleet are reserved afterwards.
    fWorld.fNames->ForgetReservedNames();
    for (uint32_t i = 0; i < fNumOfShips && IsIndex(i); ++i)
        fWorld.fNames->ReserveName(fShipCallName[i]);
}

// Finds the slot of a key, or claims one for it, so even a lookup of a new key changes the table.
// Key 0 marks a free slot and is no use as a side's own key.
int32_t tVQXPlayer::SideSlot(uint32_t sideKey)
{
    for (int32_t slot = 0; slot < kSides; ++slot)
        if (fSideKey[static_cast<std::size_t>(slot)] == sideKey)
            return slot;
    // Free slots are handed out from the last one down, so the first new key gets slot kSides - 1.
    for (int32_t slot = kSides - 1; slot >= 0; --slot) {
        if (fSideKey[static_cast<std::size_t>(slot)] == 0) {
            fSideKey[static_cast<std::size_t>(slot)] = sideKey;
            return slot;
        }
    }
    fSideKey[0] = sideKey;
    return 0;
}

void tVQXPlayer::RemoveSideShip(uint32_t sideKey, uint32_t index)
{
    const auto slot = static_cast<std::size_t>(SideSlot(sideKey));
    if (index >= fSideShipCount[slot] || !IsIndex(index))
        return;
    // Closes the gap by moving the later entries down one place. With three ships and index 1,
    // entry 2 becomes entry 1 and the count falls to 2. Type, names and snapshot share one index,
    // so they have to move together.
    for (uint32_t p = index; p + 1 < kShips; ++p) {
        fSideShipType[slot][p] = fSideShipType[slot][p + 1];
        fSideShipName[slot][p] = fSideShipName[slot][p + 1];
        fSideShipCallName[slot][p] = fSideShipCallName[slot][p + 1];
        fSideShipSnapshot[slot][p] = fSideShipSnapshot[slot][p + 1];
    }
    --fSideShipCount[slot];
}

void tVQXPlayer::ClearSideFleet(uint32_t sideKey)
{
    const auto slot = static_cast<std::size_t>(SideSlot(sideKey));
    // A key of 0 makes the slot free for SideSlot to hand out again.
    fSideKey[slot] = 0;
    fSideShipCount[slot] = 0;
    // No hull type is -1, the same value GetSideShipType gives for an index out of range.
    fSideShipType[slot].fill(-1);
    for (uint32_t i = 0; i < kShips; ++i) {
        fSideShipName[slot][i].clear();
        fSideShipCallName[slot][i].clear();
        fSideShipSnapshot[slot][i].Invalidate();
    }
}

void tVQXPlayer::LoadSideFleet(uint32_t sideKey)
{
    // Has to come first, since everything below overwrites the player's own fleet.
    SaveFleet();
    const auto slot = static_cast<std::size_t>(SideSlot(sideKey));
    fRace = 0;
    fNumOfShips = std::min<uint32_t>(fSideShipCount[slot], kShips);
    for (uint32_t i = 0; i < kShips; ++i) {
        // An empty entry's -1 becomes the largest unsigned value here.
        fShipType[i] = static_cast<uint32_t>(fSideShipType[slot][i]);
        fShipCallName[i] = tString(fSideShipCallName[slot][i]);
        fShipSnapshot[i] = fSideShipSnapshot[slot][i];
        const std::string& name = fSideShipName[slot][i];
        // Clears the rest of a longer earlier name, since the copy below writes only the new
        // name's characters.
        fShipName[i].fill(0);
        std::memcpy(fShipName[i].data(), name.data(), std::min<std::size_t>(name.size(), kMaxClassName));
    }
}

// Ends what LoadSideFleet began. Only the snapshots go back to the side; other changes to the
// loaded fleet are dropped by the restore.
void tVQXPlayer::StoreSideSnapshots(uint32_t sideKey)
{
    const auto slot = static_cast<std::size_t>(SideSlot(sideKey));
    // Must precede RestoreFleet, which overwrites fShipSnapshot with the player's own.
    fSideShipSnapshot[slot] = fShipSnapshot;
    RestoreFleet();
}

void tVQXPlayer::SetSideShip(uint32_t sideKey, uint32_t index, int32_t hullType, const char* className,
                             const char* shipName)
{
    if (!IsIndex(index))
        return;
    const auto slot = static_cast<std::size_t>(SideSlot(sideKey));
    // The count reaches up to the highest index set: index 2 in an empty fleet makes it 3, with
    // entries 0 and 1 counted as well.
    fSideShipCount[slot] = std::max(fSideShipCount[slot], index + 1);
    fSideShipType[slot][index] = hullType;
    fSideShipName[slot][index] = className != nullptr ? className : "";
    fSideShipCallName[slot][index] = shipName != nullptr ? shipName : "";
    tShipSystemMask& snapshot = fSideShipSnapshot[slot][index];
    InitSnapshot(snapshot, className, shipName);
    // Comes after InitSnapshot, so the ship has no stores whatever the initial snapshot held.
    ClearStores(snapshot);
}

// Finds the side entry that describes this ship and applies its snapshot. Hull type, call name and
// class name must all agree, and the first match in slot order is used.
void tVQXPlayer::ApplySideSnapshot(const tEntity& entity)
{
    if (fWorld.fEntities == nullptr)
        return;
    // The entity passed in is const, so the ship to change is fetched from the manager by its ID.
    auto* ship = dynamic_cast<tEntityShip*>(fWorld.fEntities->GetShip(entity.fID));
    if (ship == nullptr)
        return;
    for (std::size_t slot = 0; slot < kSides; ++slot) {
        for (uint32_t i = 0; i < kShips; ++i) {
            if (fSideShipType[slot][i] == ship->GetHullType() &&
                fSideShipCallName[slot][i] == ship->GetInstanceName() &&
                fSideShipName[slot][i] == ship->GetClassName()) {
                fSideShipSnapshot[slot][i].ApplyToShip(ship);
                return;
            }
        }
    }
}

// This and the getters below take a slot number, not a side key, so reading never claims a slot.
// Out of range they give 0, -1 or an empty string.
uint32_t tVQXPlayer::GetSideKey(int32_t slot) const
{
    return slot >= 0 && slot < kSides ? fSideKey[static_cast<std::size_t>(slot)] : 0;
}

uint32_t tVQXPlayer::GetSideShipCount(int32_t slot) const
{
    return slot >= 0 && slot < kSides ? fSideShipCount[static_cast<std::size_t>(slot)] : 0;
}

int32_t tVQXPlayer::GetSideShipType(int32_t slot, uint32_t index) const
{
    return slot >= 0 && slot < kSides && IsIndex(index) ? fSideShipType[static_cast<std::size_t>(slot)][index] : -1;
}

std::string tVQXPlayer::GetSideShipName(int32_t slot, uint32_t index) const
{
    return slot >= 0 && slot < kSides && IsIndex(index) ? fSideShipName[static_cast<std::size_t>(slot)][index]
                                                        : std::string();
}

std::string tVQXPlayer::GetSideShipCallName(int32_t slot, uint32_t index) const
{
    return slot >= 0 && slot < kSides && IsIndex(index) ? fSideShipCallName[static_cast<std::size_t>(slot)][index]
                                                        : std::string();
}
