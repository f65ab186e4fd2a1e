#include "entity/core/PhysicalIdList.h"

#include <algorithm>
#include <utility>

bool tPhysicalIdList::Contains(int32_t id) const
{
    for (int32_t i = 0; i < fCount; ++i)
        if (fIds[i] == id)
            return true;
    return false;
}

void tPhysicalIdList::Append(int32_t id)
{
    if (fCount >= fCapacity) {
        const int32_t capacity = fCapacity + fStep;
        auto ids = std::make_unique<int32_t[]>(static_cast<std::size_t>(capacity));
        std::copy(fIds.get(), fIds.get() + fCount, ids.get());
        fIds = std::move(ids);
        fCapacity = capacity;
    }
    fIds[fCount++] = id;
}

void tPhysicalIdList::Remove(int32_t id)
{
    // From the end, a block of eight entries at a time: the compiler tests a block in
    // a few vector instructions, and a threat list in a large battle is long.
    constexpr int32_t kBlock = 8;
    int32_t end = fCount;
    for (; end >= kBlock; end -= kBlock) {
        const int32_t* block = fIds.get() + end - kBlock;
        // An integer mask rather than a bool: so the compiler's vectoriser takes it.
        uint32_t found = 0;
        for (int32_t j = 0; j < kBlock; ++j)
            found |= static_cast<uint32_t>(block[j] == id);
        if (found != 0)
            break;
    }
    for (int32_t i = end - 1; i >= 0; --i)
        if (fIds[i] == id) {
            RemoveAt(i);
            return;
        }
}

void tPhysicalIdList::RemoveAt(int32_t index)
{
    if (index < 0 || index >= fCount)
        return;
    std::copy(fIds.get() + index + 1, fIds.get() + fCount, fIds.get() + index);
    --fCount;
}

void tPhysicalIdList::Release()
{
    fIds.reset();
    fCount = 0;
    fCapacity = 0;
}

void tPhysicalIdList::Replace(std::unique_ptr<int32_t[]> ids, int32_t count, int32_t capacity)
{
    fIds = capacity > 0 ? std::move(ids) : nullptr;
    fCapacity = capacity > 0 ? capacity : 0;
    fCount = fCapacity > 0 ? count : 0;
}
