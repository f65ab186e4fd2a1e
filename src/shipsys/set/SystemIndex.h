#pragma once
// A list's systems and their members at any depth by unique id, as the list's
// FindSystemByUniqueID finds them: of an id held twice, the first in that search's order
// (each member, then its own members, in list order). A reader of a message of many
// records builds it once rather than searching the whole list for each record; it holds
// while no system is added, removed or given another id, which reading records never does.
#include <cstdint>
#include <utility>
#include <vector>

class tIndividualShipSystem;
class tIndividualShipSystemList;

class tSystemIndex {
public:
    void Build(const tIndividualShipSystemList& list);
    // Null when the list holds no system of that id.
    tIndividualShipSystem* Find(int32_t id) const;

private:
    void AddTree(tIndividualShipSystem* system);

    // By id; of equal ids only the first in the search order is kept.
    std::vector<std::pair<int32_t, tIndividualShipSystem*>> fEntries;
};
