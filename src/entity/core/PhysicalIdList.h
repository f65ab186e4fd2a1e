#pragma once
// A physical entity's list of entity ids (the entities it tractors, its threats): a
// count and a capacity that grows in fixed steps, as the entity's stream records them.
#include <cstdint>
#include <memory>

class tPhysicalIdList {
public:
    explicit tPhysicalIdList(int32_t step) : fStep(step) {}

    int32_t Count() const { return fCount; }
    int32_t Capacity() const { return fCapacity; }
    int32_t operator[](int32_t index) const { return fIds[index]; }
    int32_t& operator[](int32_t index) { return fIds[index]; }
    bool Contains(int32_t id) const;
    // Appends, allocating one step on first use and growing by a step when full.
    void Append(int32_t id);
    // The last occurrence of id goes; the entries after it close the gap.
    void Remove(int32_t id);
    // Removes the entry at index, closing the gap.
    void RemoveAt(int32_t index);
    void SetCount(int32_t count) { fCount = count; }
    // Count 0, capacity kept.
    void Clear() { fCount = 0; }
    // Drops the entries and the capacity.
    void Release();
    // An array of capacity entries, of which count (at most capacity) are given; the
    // caller has checked both. A capacity of 0 holds no array.
    void Replace(std::unique_ptr<int32_t[]> ids, int32_t count, int32_t capacity);

private:
    int32_t fStep;
    int32_t fCount = 0;
    int32_t fCapacity = 0;
    std::unique_ptr<int32_t[]> fIds;
};
