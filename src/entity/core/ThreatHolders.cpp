/*
 * Keeps each id's holders in a sorted vector without duplicates, so that a query is a binary
 * search and taking the holders is one move.
 */
#include "entity/core/ThreatHolders.h"

#include <algorithm>
#include <utility>

void tThreatHolders::Add(int32_t id, int32_t holder)
{
    std::vector<int32_t>& holders = fHolders[id];
    // Lists are mostly filled in id order: the common case appends.
    if (holders.empty() || holders.back() < holder) {
        holders.push_back(holder);
        return;
    }
    // Reached when the holder is not above the last one: with {3, 5, 9}, adding 5 changes nothing
    // and adding 4 inserts it before 5.
    const auto at = std::lower_bound(holders.begin(), holders.end(), holder);
    if (at == holders.end() || *at != holder)
        holders.insert(at, holder);
}

bool tThreatHolders::MayHold(int32_t id, int32_t holder) const
{
    const auto found = fHolders.find(id);
    return found != fHolders.end() && std::binary_search(found->second.begin(), found->second.end(), holder);
}

std::vector<int32_t> tThreatHolders::Take(int32_t id)
{
    const auto found = fHolders.find(id);
    if (found == fHolders.end())
        return {};
    std::vector<int32_t> holders = std::move(found->second);
    // The emptied entry goes too, so a later Add for the id starts a new list.
    fHolders.erase(found);
    return holders;
}
