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
    for (int32_t i = fCount - 1; i >= 0; --i)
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
