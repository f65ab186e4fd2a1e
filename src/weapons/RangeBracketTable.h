#pragma once
// The range brackets of a weapon: up to 50 entries sorted by upper distance, no two
// alike, each with the expected, least and greatest damage of a shot into it. A plain
// value: the weapon keeps its own and the artificial intelligence keeps more of the
// same kind, filled through the weapon. Operations that would pass 50 entries do
// nothing; index reads outside the count answer 0.0 and index writes refuse.
#include <array>
#include <cstdint>

class tRangeBracketTable {
public:
    static constexpr int32_t kCapacity = 50;
    static constexpr uint8_t kNoBracket = 255;

    struct tEntry {
        float fRange = 0.0f;
        float fExpected = 0.0f;
        float fMin = 0.0f;
        float fMax = 0.0f;
    };

    void Clear() { fCount = 0; }
    void ZeroExpected();
    // Appends n brackets of the given ranges with no damage, then sorts and drops
    // repeats; nothing when the count would reach the capacity.
    void AddRanges(const float* ranges, int32_t n);
    void SortAndUnique();
    // Takes in the other table's brackets and forgets every expected value; nothing
    // when the count would reach the capacity.
    void Merge(const tRangeBracketTable& other);
    // The first bracket whose range is at least range, kNoBracket when there is none.
    uint8_t FindBracket(float range) const;
    // Adds to each bracket the other table's expected damage at that bracket's range.
    void Accumulate(const tRangeBracketTable& other);

    int32_t GetCount() const { return fCount; }
    float GetRange(int32_t index) const { return mGet(index, &tEntry::fRange); }
    float GetExpected(int32_t index) const { return mGet(index, &tEntry::fExpected); }
    float GetMin(int32_t index) const { return mGet(index, &tEntry::fMin); }
    float GetMax(int32_t index) const { return mGet(index, &tEntry::fMax); }
    bool SetExpected(int32_t index, float value) { return mSet(index, &tEntry::fExpected, value); }
    bool SetMin(int32_t index, float value) { return mSet(index, &tEntry::fMin, value); }
    bool SetMax(int32_t index, float value) { return mSet(index, &tEntry::fMax, value); }

private:
    bool mInUse(int32_t index) const { return index >= 0 && index < fCount; }
    float mGet(int32_t index, float tEntry::*field) const
    {
        return mInUse(index) ? fEntries[static_cast<std::size_t>(index)].*field : 0.0f;
    }
    bool mSet(int32_t index, float tEntry::*field, float value);

    uint8_t fCount = 0;
    std::array<tEntry, kCapacity> fEntries{};
};
