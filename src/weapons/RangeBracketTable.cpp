/*
 * Keeps a weapon's brackets sorted by upper distance and free of repeats. AddRanges and Merge
 * append first and then call SortAndUnique, which restores the order that FindBracket's first
 * match depends on.
 */
#include "weapons/RangeBracketTable.h"

#include <algorithm>
#include <cmath>

namespace {

// Ascending, with a range that is no number after every other (a strict weak order
// whatever a caller passes).
bool RangeBefore(const tRangeBracketTable::tEntry& a, const tRangeBracketTable::tEntry& b)
{
    if (std::isnan(b.fRange))
        return !std::isnan(a.fRange);
    return a.fRange < b.fRange;
}

}  // namespace

void tRangeBracketTable::ZeroExpected()
{
    for (int32_t i = 0; i < fCount; ++i)
        fEntries[static_cast<std::size_t>(i)].fExpected = 0.0f;
}

void tRangeBracketTable::AddRanges(const float* ranges, int32_t n)
{
    // The count has to stay below the capacity, so at most 49 entries are ever held.
    if (ranges == nullptr || n < 0 || fCount + n >= kCapacity)
        return;
    for (int32_t i = 0; i < n; ++i)
        fEntries[fCount++] = tEntry{ranges[i], 0.0f, 0.0f, 0.0f};
    SortAndUnique();
}

void tRangeBracketTable::SortAndUnique()
{
    const auto begin = fEntries.begin();
    const auto end = begin + fCount;
    std::stable_sort(begin, end, RangeBefore);
    // The sort is stable, so of two equal ranges the one added first survives with its damage
    // values. NaN never equals itself, so such entries are all kept.
    const auto last = std::unique(begin, end, [](const tEntry& a, const tEntry& b) { return a.fRange == b.fRange; });
    fCount = static_cast<uint8_t>(last - begin);
}

void tRangeBracketTable::Merge(const tRangeBracketTable& other)
{
    if (fCount + other.fCount >= kCapacity)
        return;
    for (int32_t i = 0; i < other.fCount; ++i)
        fEntries[fCount++] = other.fEntries[static_cast<std::size_t>(i)];
    SortAndUnique();
    ZeroExpected();
}

uint8_t tRangeBracketTable::FindBracket(float range) const
{
    for (int32_t i = 0; i < fCount; ++i)
        if (range <= fEntries[static_cast<std::size_t>(i)].fRange)
            return static_cast<uint8_t>(i);
    return kNoBracket;
}

void tRangeBracketTable::Accumulate(const tRangeBracketTable& other)
{
    for (int32_t i = 0; i < fCount; ++i) {
        tEntry& entry = fEntries[static_cast<std::size_t>(i)];
        // Past the other table's last bracket the index is kNoBracket, which reads as 0 and adds
        // nothing.
        entry.fExpected += other.GetExpected(other.FindBracket(entry.fRange));
    }
}

bool tRangeBracketTable::mSet(int32_t index, float tEntry::*field, float value)
{
    if (!mInUse(index))
        return false;
    fEntries[static_cast<std::size_t>(index)].*field = value;
    return true;
}
