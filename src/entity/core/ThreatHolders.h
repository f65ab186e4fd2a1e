#pragma once
// Which entities' threat lists may hold an id, so that an entity that stops being a
// threat visits only those lists rather than every entity of the world. For each id,
// the holders' ids in ascending order: every entity whose list holds the id is among
// them (an entry may also name an entity that has dropped the id since, or is gone,
// which a visit finds harmless). A list gains an id only by an append or a stream read,
// and each of those adds its holder here; an entity registered with a manager adds its
// whole list.
//
// One per entity manager; main thread only.
#include <cstdint>
#include <unordered_map>
#include <vector>

class tThreatHolders {
public:
    void Add(int32_t id, int32_t holder);
    // False when the holder's list cannot hold the id.
    bool MayHold(int32_t id, int32_t holder) const;
    // The holders of the id, in ascending order, taken out of the index.
    std::vector<int32_t> Take(int32_t id);

private:
    std::unordered_map<int32_t, std::vector<int32_t>> fHolders;
};
