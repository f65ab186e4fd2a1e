#include "shipsys/set/SystemIndex.h"

#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/IndividualShipSystemList.h"

#include <algorithm>

void tSystemIndex::Build(const tIndividualShipSystemList& list)
{
    fEntries.clear();
    for (tIndividualShipSystem* system = list.First(); system != nullptr;
         system = tIndividualShipSystemList::Next(system))
        AddTree(system);
    // Stable: equal ids keep the search order, and the first of each stays. A set's
    // systems are numbered as they are built, in the search order: then the entries
    // stand in order already and the sort (and its buffer) is left out.
    const auto byID = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(fEntries.begin(), fEntries.end(), byID))
        std::stable_sort(fEntries.begin(), fEntries.end(), byID);
    fEntries.erase(
        std::unique(fEntries.begin(), fEntries.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        fEntries.end());
}

// The order of tIndividualShipSystem::FindByUniqueID: the system, then each member's tree.
void tSystemIndex::AddTree(tIndividualShipSystem* system)
{
    fEntries.emplace_back(system->GetUniqueID(), system);
    if (const tIndividualShipSystemList* members = system->GetSubSystems())
        for (tIndividualShipSystem* member = members->First(); member != nullptr;
             member = tIndividualShipSystemList::Next(member))
            AddTree(member);
}

tIndividualShipSystem* tSystemIndex::Find(int32_t id) const
{
    const auto found = std::lower_bound(fEntries.begin(), fEntries.end(), id,
                                        [](const auto& entry, int32_t key) { return entry.first < key; });
    return found != fEntries.end() && found->first == id ? found->second : nullptr;
}
