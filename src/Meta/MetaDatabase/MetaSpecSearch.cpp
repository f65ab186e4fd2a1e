// The choice of a ship row for a new ship, its name and the fighters a ship may buy.
#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "Meta/MetaDatabase/Ship.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "common/ProcessSwitches.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The special roles a caller must allow by their bit; every other role always may.
struct tRoleBit {
    int32_t fRole;
    uint32_t fBit;
};
// The mask 1654 (0x676) has the bits of all these roles except 6 and 16, so with it the rows of
// those two are dropped.
constexpr tRoleBit kRoleBits[] = {{6, 0x1},  {15, 0x2},   {9, 0x4},    {11, 0x10}, {5, 0x20},
                                  {4, 0x40}, {16, 0x100}, {13, 0x200}, {14, 0x400}};

// A role without an entry passes under any mask, and so does -1, which SpecialRoleOf gives for an
// unlisted word such as "-".
bool RoleAllowed(int32_t role, uint32_t mask)
{
    for (const tRoleBit& entry : kRoleBits)
        if (entry.fRole == role)
            return (mask & entry.fBit) != 0;
    return true;
}

// Years up to 6 give 0, 7 to 19 give 1 and later ones 2. FilterByEra compares these with GetEra,
// so both must number the eras alike.
int32_t EraOfYear(int32_t year)
{
    return year < 7 ? 0 : year < 20 ? 1 : 2;
}

// The survivors keep their order, which CreateShip relies on: among rows of equal value it takes
// the first.
template <class tKeep>
void KeepIf(std::vector<int32_t>& candidates, tKeep keep)
{
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(), [&](int32_t i) { return !keep(i); }),
                     candidates.end());
}

int32_t Clamped(int32_t classType)
{
    if (classType > tMetaSpecLoader::kSpecial)
        return tMetaSpecLoader::kSpecial;
    return classType < 0 ? tMetaSpecLoader::kFreighter : classType;
}

}  // namespace

// CreateShip follows these steps while no row fits. The numbers need not go down, as kWarDestroyer
// (5) leads to kLightCruiser (6), but each chain ends in kNoClassType, for example 12, 11, 7, 6,
// 3, -1. A cycle here could keep CreateShip looping.
int32_t tMetaSpecLoader::NextLowerClassType(int32_t classType)
{
    switch (classType) {
    case kFreighter:
    case kDestroyer:
    case kLightCruiser:
        return kFrigate;
    case kWarDestroyer:
    case kHeavyCruiser:
        return kLightCruiser;
    case kNewHeavyCruiser:
    case kHeavyBattlecruiser:
    case kCarrier:
    case kDreadnought:
        return kHeavyCruiser;
    case kBattleship:
        return kDreadnought;
    case kBattleStation:
        return kBaseStation;
    case kStarbase:
    case kPlanet:
        return kBattleStation;
    default:
        return kNoClassType;
    }
}

// Selection 1, the lowest value, goes by fBPV even in rules mode. The other selections use
// fAdjustedBPV there, for the window as well as for the ranking.
int32_t tMetaSpecLoader::ValueOf(const tSpecEntry& row, const tCreateShipParams& params) const
{
    return params.fSelection != 1 && nCommon::ProcessSwitches().fRulesMode.load() ? row.fAdjustedBPV : row.fBPV;
}

int32_t tMetaSpecLoader::FirstSpecOfRace(int32_t race) const
{
    for (std::size_t i = 0; i < fShipSpecs.size(); ++i)
        if (fShipSpecs[i].fRace == race)
            return static_cast<int32_t>(i);
    return -1;
}

// Stops at the first row of another race, so a race's rows must stand together: a second run of
// them further down is not seen. A first of -1, for a race without rows, adds nothing.
void tMetaSpecLoader::AddSpecsOfClassType(int32_t classType, int32_t first, std::vector<int32_t>& candidates) const
{
    if (first < 0 || std::size_t(first) >= fShipSpecs.size())
        return;
    const int32_t race = fShipSpecs[std::size_t(first)].fRace;
    for (std::size_t i = std::size_t(first); i < fShipSpecs.size() && fShipSpecs[i].fRace == race; ++i)
        if (fShipSpecs[i].fClassType == classType)
            candidates.push_back(static_cast<int32_t>(i));
}

void tMetaSpecLoader::FilterBySpecialRole(std::vector<int32_t>& candidates, const tCreateShipParams& params) const
{
    KeepIf(candidates,
           [&](int32_t i) { return RoleAllowed(fShipSpecs[std::size_t(i)].fSpecialRole, params.fSpecialRoleMask); });
}

void tMetaSpecLoader::FilterByYear(std::vector<int32_t>& candidates) const
{
    const int32_t year = fCurrentTime.GetYearsElapsed();
    KeepIf(candidates, [&](int32_t i) {
        const tSpecEntry& row = fShipSpecs[std::size_t(i)];
        return row.fYearFirstAvailable <= year && year <= row.fYearLastAvailable;
    });
}

// Looser than FilterByYear: in year 8 a row for years 9 to 12 passes, as both lie in era 1.
void tMetaSpecLoader::FilterByEra(std::vector<int32_t>& candidates) const
{
    const auto era = static_cast<int32_t>(fCurrentTime.GetEra());
    KeepIf(candidates, [&](int32_t i) {
        const tSpecEntry& row = fShipSpecs[std::size_t(i)];
        return EraOfYear(row.fYearFirstAvailable) <= era && era <= EraOfYear(row.fYearLastAvailable);
    });
}

// Narrows the list to the rows inside the window, both ends included, or to the single nearest row
// when there are none. A list with rows never becomes empty here, so a value out of range can't
// send CreateShip to another class type.
void tMetaSpecLoader::FilterByValue(std::vector<int32_t>& candidates, const tCreateShipParams& params) const
{
    if (candidates.empty())
        return;
    std::vector<int32_t> inWindow;
    int32_t nearest = candidates.front();
    int64_t nearestDistance = -1;
    for (const int32_t i : candidates) {
        const int64_t value = ValueOf(fShipSpecs[std::size_t(i)], params);
        if (params.fMinBPV <= value && value <= params.fMaxBPV) {
            inWindow.push_back(i);
            continue;
        }
        const int64_t distance = value > params.fMaxBPV ? value - params.fMaxBPV : params.fMinBPV - value;
        // The strict comparison leaves a tie to the earlier row: for a window of 100 to 120, rows
        // of 90 and 130 are both 10 away.
        if (nearestDistance < 0 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    if (inWindow.empty())
        inWindow.push_back(nearest);
    candidates = std::move(inWindow);
}

// On failure ship is left as it was. For the monster race the caller's params come back with both
// class types overwritten.
bool tMetaSpecLoader::CreateShip(tShip& ship, int32_t race, tCreateShipParams& params, bool byEra)
{
    QV_VALIDATE(params.fMinClassType > kNoClassType && params.fMinClassType < kMaxClasses);
    QV_VALIDATE(params.fMaxClassType > kNoClassType && params.fMaxClassType < kMaxClasses);
    if (race == kMonsterRace)
        params.fMinClassType = params.fMaxClassType = kMonster;
    const int32_t first = FirstSpecOfRace(race);
    QV_VALIDATE_TEXT(first >= 0, "0");

    int32_t lo = Clamped(params.fMinClassType);
    int32_t hi = Clamped(params.fMaxClassType);
    if (hi < lo)
        std::swap(lo, hi);
    std::vector<int32_t> candidates;
    // Only lo moves, while hi keeps its first value. Asked for 5 to 5, the passes look at 5, then
    // at 6 alone, then at 3 to 5. The upper bound is tested after the add, so lo is looked at even
    // when it lies above hi.
    while (candidates.empty() && lo != kNoClassType) {
        for (int32_t classType = lo;; ++classType) {
            AddSpecsOfClassType(classType, first, candidates);
            if (classType >= hi)
                break;
        }
        FilterBySpecialRole(candidates, params);
        if (byEra)
            FilterByEra(candidates);
        else
            FilterByYear(candidates);
        FilterByValue(candidates, params);
        if (candidates.empty())
            lo = NextLowerClassType(lo);
    }
    if (candidates.empty()) {
        QV_VALIDATE_TEXT(false, "0");
        return false;
    }

    const auto value = [&](int32_t i) { return int64_t(ValueOf(fShipSpecs[std::size_t(i)], params)); };
    int32_t chosen = candidates.front();
    if (params.fSelection == 0) {
        // This draw comes before the one for the name in GetShipName. The cast keeps the index
        // from being negative.
        chosen = candidates[static_cast<uint32_t>(Draw()) % candidates.size()];
    } else if (params.fSelection == 1 || params.fSelection == 2) {
        // The first of the lowest (or highest) value.
        for (const int32_t i : candidates)
            if (params.fSelection == 1 ? value(i) < value(chosen) : value(i) > value(chosen))
                chosen = i;
    } else {
        // Integer division rounds the middle of 0 to 201 to 100, so 95 and 105 tie and the first
        // of them wins.
        const int64_t middle = (int64_t(params.fMinBPV) + params.fMaxBPV) / 2;
        for (const int32_t i : candidates)
            if (std::llabs(value(i) - middle) < std::llabs(value(chosen) - middle))
                chosen = i;
    }
    ship = tShip(fShipSpecs[std::size_t(chosen)], fCurrentTime.GetTurn(), GetShipName(race));
    return true;
}

std::string tMetaSpecLoader::GetShipName(int32_t race)
{
    const std::vector<std::string>& names = fSettings.GetShipNames(race);
    if (!names.empty())
        return names[static_cast<uint32_t>(Draw()) % names.size()];
    if (race == kMonsterRace)
        return "Monster";
    nLog::ErrorStream << "Unable to acquire correct ship name for race " << race << nLog::EndMessage;
    return "Default";
}

// Adds to out without clearing it. The count of the first bay alone decides whether anything is
// offered. PF rows come first, taken from the whole table and not just from the race's first run.
void tMetaSpecLoader::GetAvailableFighters(const tShip& ship, std::vector<tFighterSpecEntry>& out) const
{
    if (ship.GetStoresStateConst().fCountC[0] == 0)
        return;
    const int32_t year = fCurrentTime.GetYearsElapsed();
    const int32_t race = ship.GetRace();
    for (const tSpecEntry& row : fShipSpecs)
        if (row.fRace == race && row.fClassType == kPF && row.fYearFirstAvailable <= year)
            out.emplace_back(row);
    for (const tFighterSpecEntry& row : fFighterSpecs)
        if (row.fRace == race && row.GetYearFirstAvailable() <= year)
            out.push_back(row);
}
