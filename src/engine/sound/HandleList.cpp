/*
 * Keeps unique handles packed in one heap array, where the first fCount entries are in use.
 * Insertions check for room, then shift entries to open a gap; removal closes the gap again. The
 * priority list reuses both steps and asks the priority manager part for the ranking.
 */
#include "engine/sound/HandleList.h"

#include "engine/sound/AudioPriorityManagerPart.h"
#include "engine/sound/SoundTrace.h"

#include <algorithm>
#include <new>

namespace {

constexpr const char* kHandleListSource = "taudiopriority";

}  // namespace

tHandleList::tHandleList(int32_t capacity)
{
    tHandleList::mSetCapacity(capacity);
}

tHandleList::~tHandleList()
{
    delete[] fHandles;
}

void tHandleList::mSetCapacity(int32_t n)
{
    delete[] fHandles;
    fHandles = nullptr;
    // Capacity and count are zeroed before allocating, so a failed allocation leaves a valid empty
    // list.
    fCapacity = 0;
    fCount = 0;
    if (n <= 0)
        return;
    fHandles = new (std::nothrow) uint32_t[static_cast<size_t>(n)];
    if (fHandles == nullptr) {
        SoundTrace(kHandleListSource, __LINE__, "trouble with memory!\n");
        return;
    }
    fCapacity = n;
}

bool tHandleList::mSayIfFull() const
{
    if (fCount < fCapacity)
        return false;
    SoundTrace(kHandleListSource, __LINE__, "We reached the maximum for a list!\n");
    return true;
}

bool tHandleList::mPushFront(uint32_t handle)
{
    // Room is checked first, so a duplicate offered to a full list also prints the message.
    if (mSayIfFull() || mContains(handle))
        return false;
    std::copy_backward(fHandles, fHandles + fCount, fHandles + fCount + 1);
    fHandles[0] = handle;
    ++fCount;
    return true;
}

bool tHandleList::mPushBack(uint32_t handle)
{
    if (mSayIfFull() || mContains(handle))
        return false;
    fHandles[fCount++] = handle;
    return true;
}

bool tHandleList::mRemoveHandle(uint32_t handle)
{
    const int32_t at = mIndexOf(handle);
    if (at == -1)
        return false;
    std::copy(fHandles + at + 1, fHandles + fCount, fHandles + at);
    --fCount;
    return true;
}

int32_t tHandleList::mIndexOf(uint32_t handle) const
{
    for (int32_t i = 0; i < fCount; ++i) {
        if (fHandles[i] == handle)
            return i;
    }
    return -1;
}

bool tClassActiveChannelList::mInsertByPriority(uint32_t handle)
{
    // Taking a member out first frees its slot, so moving it works even in a full list.
    const bool wasMember = mRemoveHandle(handle);
    if (mSayIfFull())
        return false;
    int32_t at = fCount;
    // Equal ranks count, so a new 5 among 9, 5, 3 lands before the old 5.
    while (at > 0 && fPart->mRanksAtLeast(handle, fHandles[at - 1])) {
        fHandles[at] = fHandles[at - 1];
        --at;
    }
    fHandles[at] = handle;
    ++fCount;
    return !wasMember;
}
