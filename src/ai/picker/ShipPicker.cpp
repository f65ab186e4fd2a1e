/*
 * Filters the ship table down to the class names that fit a query, then draws one of them at
 * random. The pick calls the candidate search up to three times, loosening its own copy of the
 * query between calls and stopping at the first list that is not empty. The function at the end
 * runs the same pick over the process-wide table.
 */
#include "ai/picker/ShipPicker.h"

#include "entity/core/EntityMgr.h"
#include "entity/specs/ShipSpecManager.h"
#include "lockstep/RandomSequence.h"

#include <algorithm>
#include <cstdio>

namespace nAI {

namespace {

struct tCandidate {
    const char* fName;
    int32_t fBPV;
};

}  // namespace

std::vector<std::string> ShipPickCandidates(const tShipSpecManager& table, const tShipPickQuery& query)
{
    std::vector<tCandidate> found;
    for (int32_t n = 0; n < table.GetSpecCount(); ++n) {
        const tShipSpecs* spec = table.GetSpecByIndex(n);
        if (spec == nullptr || spec->fRaceType != query.fRace || spec->fClassName[0] == '\0')
            continue;
        if (spec->fClassType < query.fMinClassType || spec->fClassType > query.fMaxClassType)
            continue;
        if (spec->fBPV < query.fMinPoints || spec->fBPV > query.fMaxPoints)
            continue;
        // Role 0 already counts as a special role; a row passes only with a negative one.
        if (spec->fFirstYearAvailable > query.fYear || spec->fSpecialRole >= 0)
            continue;
        found.push_back({spec->fClassName, spec->fBPV});
    }
    // Equal BPVs keep the table's order.
    std::stable_sort(found.begin(), found.end(),
                     [](const tCandidate& a, const tCandidate& b) { return a.fBPV < b.fBPV; });
    // Rounded up, so both halves share the middle of an odd count: of 5 candidates half is 3,
    // class 1 takes indices 0..2 and class 2 takes 2..4. An empty list gives 0 throughout.
    const size_t half = (found.size() + 1) / 2;
    size_t first = 0;
    size_t end = found.size();
    if (query.fPointClass == 1)
        end = half;
    else if (query.fPointClass == 2)
        first = found.size() - half;
    std::vector<std::string> names;
    for (size_t i = first; i < end; ++i)
        names.emplace_back(found[i].fName);
    return names;
}

std::string PickShipClass(const tShipSpecManager& table, const tShipPickQuery& query)
{
    tShipPickQuery asked = query;
    std::vector<std::string> names = ShipPickCandidates(table, asked);
    if (names.empty() && asked.fPointClass != 0) {
        asked.fPointClass = 0;
        names = ShipPickCandidates(table, asked);
    }
    // Race, points and year are never loosened; the point class is 0 by now.
    if (names.empty()) {
        asked.fMinClassType = kPickerMinClassType;
        asked.fMaxClassType = kPickerMaxClassType;
        names = ShipPickCandidates(table, asked);
    }
    if (names.empty()) {
        char line[160];
        std::snprintf(line, sizeof line, "PickShipClass(): no class for race %ld, class types %ld..%ld, year %ld\n",
                      static_cast<long>(query.fRace), static_cast<long>(query.fMinClassType),
                      static_cast<long>(query.fMaxClassType), static_cast<long>(query.fYear));
        EntityMgr().Trace(line);
        return {};
    }
    // The list is not empty here, so the clamp's upper bound is at least 0 and the index stays
    // inside the list whatever the draw returns.
    const int32_t pick = LocalRandom().mRandomBelow(static_cast<int32_t>(names.size()));
    return names[static_cast<size_t>(std::clamp(pick, 0, static_cast<int32_t>(names.size()) - 1))];
}

}  // namespace nAI

std::string PickShipClass(int32_t race, int32_t minClassType, int32_t maxClassType, int32_t minPoints,
                          int32_t maxPoints, int32_t pointClass, uint32_t flags, int32_t year)
{
    return nAI::PickShipClass(ShipSpecManager(),
                              {race, minClassType, maxClassType, minPoints, maxPoints, pointClass, flags, year});
}
