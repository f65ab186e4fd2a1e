#include "app/FrameCallList.h"

#include "common/DataStore/CleanupGlobalPointer.h"

namespace {

constinit tGlobalPointer<tFrameCallList> gList;
tCleanupGlobalPointer<tFrameCallList> gListCleanup(gList);

}  // namespace

tFrameCallList* tFrameCallList::Instance()
{
    return gList.Get();
}

void tFrameCallList::Add(tFrameCall* object)
{
    tOptexLock lock(&fLock);
    fEntries.push_back(object);
}

void tFrameCallList::Remove(tFrameCall* object)
{
    tOptexLock lock(&fLock);
    // A run in progress steps back over the entries removed at or before its place.
    size_t kept = 0;
    size_t cursor = fCursor;
    for (size_t i = 0; i < fEntries.size(); ++i) {
        if (fEntries[i] == object) {
            if (fRunning && i <= fCursor)
                --cursor;
            continue;
        }
        fEntries[kept++] = fEntries[i];
    }
    fEntries.resize(kept);
    fCursor = cursor;
}

void tFrameCallList::RunAll()
{
    tOptexLock lock(&fLock);
    const bool wasRunning = fRunning;
    const size_t savedCursor = fCursor;
    fRunning = true;
    // By index: an entry may change the list while it runs. The cursor wraps below 0
    // when the first entry removes itself and comes back to 0 with the step.
    for (fCursor = 0; fCursor < fEntries.size(); ++fCursor)
        fEntries[fCursor]->mOnFrame();
    fRunning = wasRunning;
    fCursor = savedCursor;
}

size_t tFrameCallList::Count()
{
    tOptexLock lock(&fLock);
    return fEntries.size();
}
