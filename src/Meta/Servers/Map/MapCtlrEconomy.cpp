// The map controller's economic standing and political tension of the empires.
#include "Meta/Servers/Map/MapCtlrS.h"
#include "common/Log/LogStream.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>

namespace {

// StartingTension falls back on this value for an empire the settings do not list, and that
// includes the row's own empire.
constexpr int32_t kUnlistedTension = 400;
// Empires 0 to 7 take part in the politics news.
constexpr int32_t kMajorEmpires = 8;

using tTensionVector = tPoliticalTensionMatrix::tPoliticalTensionVector;
using tTension = tPoliticalTensionMatrix::tPoliticalTension;

// Only the upper end is cut: a sum of 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a
// negative number.
int32_t ClampedPoints(int64_t points)
{
    return static_cast<int32_t>(std::min<int64_t>(points, std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Builds the square matrix in three passes: zero entries, starting values, ratios. The order
// matters because a ratio needs the greatest value of its finished row.
void tMapCtlrS::InitPoliticalTension()
{
    tOptexLock lock(&fLock);
    tPoliticalTensionMatrix::tRows& rows = fTensionMatrix.GetRows();
    rows.clear();
    for (uint32_t empire = 0; empire < kEmpireCount; ++empire) {
        tTensionVector& vector = rows.emplace_back(static_cast<int32_t>(empire));
        for (uint32_t other = 0; other < kEmpireCount; ++other)
            vector.GetEntries().emplace_back(static_cast<int32_t>(other), 0, 0.0f);
    }
    for (tTensionVector& vector : rows)
        SetStartingTensions(vector);
    SetTensionRatios(fTensionMatrix);
    fTensionMatrix.SetAllyRatio(fSettings.GetAllyRatio());
    fTensionMatrix.SetNeutralRatio(fSettings.GetNeutralRatio());
}

// Each row is scaled by its own greatest value, so 100, 400 and 200 become 0.25, 1 and 0.5. Ratios
// from different rows therefore share no common scale. A row without a positive value gets 0
// throughout, which also avoids dividing by zero.
void tMapCtlrS::SetTensionRatios(tPoliticalTensionMatrix& matrix)
{
    for (tTensionVector& vector : matrix.GetRows()) {
        int32_t greatest = 0;
        for (const tTension& entry : vector.GetEntries())
            greatest = std::max(greatest, entry.GetValue());
        for (tTension& entry : vector.GetEntries())
            entry.SetRatio(greatest > 0 ? static_cast<float>(entry.GetValue()) / static_cast<float>(greatest) : 0.0f);
    }
}

void tMapCtlrS::SetStartingTensions(tTensionVector& vector)
{
    const int32_t empire = vector.GetRace();
    // Rows beyond the empires with settings keep the zeros InitPoliticalTension gave them, not the
    // unlisted value.
    if (empire < 0 || empire >= tMapSettings::kStartingTensionEmpires)
        return;
    // Names and values are parallel lists: entry i of one belongs to entry i of the other.
    const std::vector<std::string> names = fSettings.GetStartingTensionNames(empire);
    const std::vector<int32_t> values = fSettings.GetStartingTensionValues(empire);
    // Each name parsed once: a name that is no race is reported once.
    std::vector<int32_t> empires;
    for (const std::string& name : names)
        empires.push_back(ParseRaceName(name));
    for (tTension& entry : vector.GetEntries())
        entry.SetValue(StartingTension(empires, values, entry.GetRace()));
}

// The first match wins, and a name without a value at its index counts as unlisted. With empires
// 2, 5, 2 and values 100, 300, empire 2 gets 100, empire 5 gets 300 and empire 7 gets the unlisted
// value.
int32_t tMapCtlrS::StartingTension(const std::vector<int32_t>& empires, const std::vector<int32_t>& values,
                                   int32_t other)
{
    for (size_t i = 0; i < empires.size() && i < values.size(); ++i) {
        if (empires[i] == other)
            return values[i];
    }
    return kUnlistedTension;
}

void tMapCtlrS::InitEmpireEconomicStatus()
{
    // Held across both steps. UpdateEmpireEconomicStatus takes the same lock again, so fLock has
    // to be re-entrant.
    tOptexLock lock(&fLock);
    {
        // The inner block gives the list back before UpdateEmpireEconomicStatus locks it for
        // itself.
        tLockedPtrGuard<tEconomicStatusList> list = fEconomicStatus.LockAndGetPointer();
        list->clear();
        for (int32_t empire : {kNeutral, kMarauth, kMonster})
            list->emplace_back(empire, 0, 0.0f);
        for (uint32_t slot = 0; slot < kEmpireCount; ++slot) {
            const uint32_t empire = fRegionEmpires[slot];
            if (empire == kNone)
                continue;
            // Several region slots may hold the same empire, and the fixed three may appear there
            // too; a second entry would give one empire two ranks.
            const bool listed = std::any_of(list->begin(), list->end(), [empire](const tEmpireEconomicStatus& e) {
                return e.GetEmpire() == static_cast<int32_t>(empire);
            });
            if (!listed)
                list->emplace_back(static_cast<int32_t>(empire), 0, 0.0f);
        }
    }
    UpdateEmpireEconomicStatus();
}

// Sums each empire's points over the hexes, re-sorts the list and publishes what changed. The list
// runs from weakest to strongest, so rank 1 is the last entry; ReportEconomy relies on this order.
void tMapCtlrS::UpdateEmpireEconomicStatus()
{
    tOptexLock lock(&fLock);
    tLockedPtrGuard<tEconomicStatusList> list = fEconomicStatus.LockAndGetPointer();
    for (const tMetaMapHex& hex : fHexes) {
        const uint32_t empire = hex.GetPoliticalControl();
        if (empire < kEmpireCount && fRegionEmpires[empire] == kNone) {
            // Filling the slot keeps later hexes of the same empire from adding it again.
            fRegionEmpires[empire] = empire;
            list->emplace_back(static_cast<int32_t>(empire), 0, 0.0f);
        }
    }
    const size_t count = list->size();
    // Each empire's entry (the first of its id) and its rank before the update.
    std::array<size_t, kEmpireCount> entryOf;
    // The value count, one past the last index, marks an empire that has no entry.
    entryOf.fill(count);
    std::map<int32_t, int32_t> oldRanks;
    for (size_t i = 0; i < count; ++i) {
        const int32_t empire = (*list)[i].GetEmpire();
        // With 5 entries, index 4 is rank 1 and index 0 is rank 5. Must be read before the sort
        // below moves the entries.
        oldRanks.emplace(empire, static_cast<int32_t>(count - i));
        if (empire >= 0 && static_cast<uint32_t>(empire) < kEmpireCount && entryOf[size_t(empire)] == count)
            entryOf[size_t(empire)] = i;
    }
    // Summed in 64 bits and cut to 32 only when stored, so a large map cannot overflow on the way.
    std::vector<int64_t> points(count, 0);
    for (const tMetaMapHex& hex : fHexes) {
        const uint32_t empire = hex.GetPoliticalControl();
        const size_t entry = empire < kEmpireCount ? entryOf[empire] : count;
        // Catches both an id too large for the table and an empire without an entry. The hex's
        // points count for nobody, and each such hex writes its own log line.
        if (entry == count) {
            nLog::ErrorStream << "tMapCtlrS::UpdateEmpireEconomicStatus(): Tried to modify an empire that does not "
                                 "exist, the empire was: "
                              << empire << nLog::EndMessage;
            continue;
        }
        points[entry] += hex.GetBaseEconomicPoints();
    }
    int32_t greatest = 0;
    for (size_t i = 0; i < count; ++i) {
        (*list)[i].SetPoints(ClampedPoints(points[i]));
        // Taken from the clamped points, so no share can exceed 1.
        greatest = std::max(greatest, (*list)[i].GetPoints());
    }
    // With no points anywhere every share is 0.
    for (tEmpireEconomicStatus& entry : *list)
        entry.SetShare(greatest > 0 ? static_cast<float>(entry.GetPoints()) / static_cast<float>(greatest) : 0.0f);
    // Stable, so empires that compare equal keep their former order and a tie alone makes no rank
    // news. The indices in entryOf and points no longer fit the list after this.
    std::stable_sort(list->begin(), list->end());
    // The first update has only the order of insertion to compare with, so its rank changes are
    // not news.
    if (fFirstEconomicUpdate) {
        fFirstEconomicUpdate = false;
    } else {
        for (size_t rank = 1; rank <= count; ++rank) {
            const tEmpireEconomicStatus& entry = (*list)[count - rank];
            const int32_t oldRank = oldRanks[entry.GetEmpire()];
            if (oldRank != static_cast<int32_t>(rank))
                Publish(fNewsStories.RankChangeStory(GetEmpireFullName(entry.GetEmpire()), static_cast<int32_t>(rank),
                                                     oldRank));
        }
    }
    // The leader must hold more than the next two together: 900 against 500 and 300 makes the
    // story, 800 does not. The sum is made in 64 bits since two clamped values can exceed 32. This
    // also runs on the first update and repeats while the lead lasts.
    if (count >= 3) {
        const tEmpireEconomicStatus& a = (*list)[count - 1];
        const tEmpireEconomicStatus& b = (*list)[count - 2];
        const tEmpireEconomicStatus& c = (*list)[count - 3];
        if (int64_t(a.GetPoints()) > int64_t(b.GetPoints()) + c.GetPoints())
            Publish(fNewsStories.DominanceStory(GetEmpireFullName(a.GetEmpire()), GetEmpireFullName(b.GetEmpire()),
                                                GetEmpireFullName(c.GetEmpire())));
    }
}

// Reports the standing as last computed; it does not count the hexes again.
void tMapCtlrS::ReportEconomy()
{
    tOptexLock lock(&fLock);
    tLockedPtrGuard<tEconomicStatusList> list = fEconomicStatus.LockAndGetPointer();
    const size_t count = list->size();
    for (size_t rank = 1; rank <= count; ++rank) {
        const tEmpireEconomicStatus& entry = (*list)[count - rank];
        Publish(fNewsStories.RankReportStory(GetEmpireFullName(entry.GetEmpire()), static_cast<int32_t>(rank),
                                             entry.GetPoints()));
    }
}

// Both bounds are inclusive. Each row is judged by its own ratios, so one empire may name another
// as an enemy without being named in return.
void tMapCtlrS::ReportPolitics(float low, float high)
{
    tOptexLock lock(&fLock);
    for (const tTensionVector& vector : fTensionMatrix.GetRows()) {
        const int32_t a = vector.GetRace();
        if (a < 0 || a >= kMajorEmpires)
            continue;
        std::vector<std::string> allies;
        std::vector<std::string> enemies;
        for (const tTension& entry : vector.GetEntries()) {
            const int32_t b = entry.GetRace();
            if (b == a || b < 0 || b >= kMajorEmpires)
                continue;
            if (entry.GetRatio() <= low)
                allies.push_back(GetEmpireFullName(b));
            if (entry.GetRatio() >= high)
                enemies.push_back(GetEmpireFullName(b));
        }
        if (!allies.empty())
            Publish(fNewsStories.AllianceStory(GetEmpireFullName(a), allies));
        if (!enemies.empty())
            Publish(fNewsStories.WarStory(GetEmpireFullName(a), enemies));
    }
}

// Asking changes the state: a new year is counted once, and a second call in the same year gives
// false. With an interval of 3, the counts 0, 3 and 6 are due.
bool tMapCtlrS::IsEconomicReportDue(const tCurrentTime& time)
{
    tOptexLock lock(&fLock);
    const int32_t year = time.GetYearsElapsed();
    bool due = false;
    if (year != fLastReportYear) {
        // An interval of 0 turns the yearly reports off, and testing it first keeps the remainder
        // from dividing by zero.
        due = fEconomicReportInterval != 0 && fReportCount % fEconomicReportInterval == 0;
        ++fReportCount;
        fLastReportYear = year;
    }
    // The very first call is due whatever the year or the interval says.
    if (fFirstReport) {
        fFirstReport = false;
        due = true;
    }
    return due;
}

// kMonster has a fixed name and is tested before the settings, which are asked for 0 up to and
// including kNeutral. Other ids, negative ones included, are logged and still get a printable
// name, so the news stories need no check.
std::string tMapCtlrS::GetEmpireFullName(int32_t empire)
{
    if (empire == kMonster)
        return kSpaceMonster;
    if (empire >= 0 && empire <= kNeutral)
        return fSettings.GetFullEmpireName(empire);
    nLog::ErrorStream << "Could not find the full empire name for empire #: " << empire << nLog::EndMessage;
    return kMysteryEmpire;
}
