/*
 * Keeps a doubly linked list whose links are integer handles, with -1 as "none". Members are
 * passed in as pointers, but neighbours are known only by handle and are looked up through the
 * virtual mGetMember, which a derived list supplies. Adds and inserts check mIsFree, store handles
 * in the member and its neighbours, and update head, tail and count. Walks also stop at a null
 * lookup, so a list that cannot map its handles finds no members.
 */
#include "Vantor/Base/List/ListMemberWithHandle.h"

void tListMemberWithHandle::mInit()
{
    fPrev = kNoHandle;
    fNext = kNoHandle;
    // Wipes the handle too, so the member cannot be added again until it gets a new one.
    // mClearLinks keeps the handle, which lets a removed member be added again.
    fHandle = kNoHandle;
}

void tListMemberWithHandle::mClearLinks()
{
    fPrev = kNoHandle;
    fNext = kNoHandle;
}

using tMember = tDynamicMemoryFreeListViaHandles::tMember;

// By now virtual calls no longer reach a derived mGetMember, so each lookup gives null and the
// links are only forgotten. A derived list that wants its members unlinked must call mRemoveAll in
// its own destructor, while its table still exists.
tDynamicMemoryFreeListViaHandles::~tDynamicMemoryFreeListViaHandles()
{
    tDynamicMemoryFreeListViaHandles::mRemoveAll();
}

// An override must return null for -1 as well: mGetHeadMember passes fHead on unchecked, and the
// walks and mDeleteAll rely on null for an empty list.
tMember* tDynamicMemoryFreeListViaHandles::mGetMember(int32_t) const
{
    return nullptr;
}

void tDynamicMemoryFreeListViaHandles::mInit()
{
    mForgetAll();
}

// Members keep their old links, and one with a prev link is then refused by mIsFree until it is
// cleared.
void tDynamicMemoryFreeListViaHandles::mForgetAll()
{
    fHead = kNoHandle;
    fTail = kNoHandle;
    fCount = 0;
}

int32_t tDynamicMemoryFreeListViaHandles::mGetPrev(const tMember* member) const
{
    return member ? member->mGetPrev() : kNoHandle;
}

int32_t tDynamicMemoryFreeListViaHandles::mGetNext(const tMember* member) const
{
    return member ? member->mGetNext() : kNoHandle;
}

tMember* tDynamicMemoryFreeListViaHandles::mGetPrevMember(const tMember* member) const
{
    const int32_t handle = mGetPrev(member);
    return handle == kNoHandle ? nullptr : mGetMember(handle);
}

tMember* tDynamicMemoryFreeListViaHandles::mGetNextMember(const tMember* member) const
{
    const int32_t handle = mGetNext(member);
    return handle == kNoHandle ? nullptr : mGetMember(handle);
}

int32_t tDynamicMemoryFreeListViaHandles::mGetPrevWrapped(const tMember* member) const
{
    if (member == nullptr)
        return kNoHandle;
    const int32_t handle = member->mGetPrev();
    // An unlinked member also has no prev, so it gets the tail as well; the result does not prove
    // membership.
    return handle == kNoHandle ? fTail : handle;
}

int32_t tDynamicMemoryFreeListViaHandles::mGetNextWrapped(const tMember* member) const
{
    if (member == nullptr)
        return kNoHandle;
    const int32_t handle = member->mGetNext();
    return handle == kNoHandle ? fHead : handle;
}

tMember* tDynamicMemoryFreeListViaHandles::mGetPrevMemberWrapped(const tMember* member) const
{
    const int32_t handle = mGetPrevWrapped(member);
    return handle == kNoHandle ? nullptr : mGetMember(handle);
}

tMember* tDynamicMemoryFreeListViaHandles::mGetPrevMemberWrapped(int32_t handle) const
{
    return mGetPrevMemberWrapped(mGetMember(handle));
}

tMember* tDynamicMemoryFreeListViaHandles::mGetNextMemberWrapped(const tMember* member) const
{
    const int32_t handle = mGetNextWrapped(member);
    return handle == kNoHandle ? nullptr : mGetMember(handle);
}

tMember* tDynamicMemoryFreeListViaHandles::mGetNextMemberWrapped(int32_t handle) const
{
    return mGetNextMemberWrapped(mGetMember(handle));
}

tMember* tDynamicMemoryFreeListViaHandles::mGetAt(int32_t n) const
{
    if (n < 0 || n >= fCount)
        return nullptr;
    tMember* member = mGetHeadMember();
    for (; member != nullptr && n > 0; --n)
        member = mGetNextMember(member);
    return member;
}

bool tDynamicMemoryFreeListViaHandles::mIsFree(const tMember* member) const
{
    // A member without a handle cannot be linked: -1 is the "none" link.
    return member != nullptr && member->mGetHandle() != kNoHandle && member->mGetPrev() == kNoHandle &&
           member->mGetHandle() != fHead;
}

bool tDynamicMemoryFreeListViaHandles::mAddFirst(tMember* member)
{
    if (!mIsFree(member))
        return false;
    const int32_t handle = member->mGetHandle();
    member->mSetPrev(kNoHandle);
    member->mSetNext(fHead);
    if (fHead != kNoHandle) {
        if (tMember* head = mGetMember(fHead))
            head->mSetPrev(handle);
    } else {
        // An empty list needs no lookup, so a first member can be added even when mGetMember maps
        // nothing.
        fTail = handle;
    }
    fHead = handle;
    ++fCount;
    return true;
}

bool tDynamicMemoryFreeListViaHandles::mAddLast(tMember* member)
{
    if (!mIsFree(member))
        return false;
    const int32_t handle = member->mGetHandle();
    member->mSetNext(kNoHandle);
    member->mSetPrev(fTail);
    if (fTail != kNoHandle) {
        if (tMember* tail = mGetMember(fTail))
            tail->mSetNext(handle);
    } else {
        fHead = handle;
    }
    fTail = handle;
    ++fCount;
    return true;
}

bool tDynamicMemoryFreeListViaHandles::mInsertAfter(tMember* after, tMember* member)
{
    if (!mIsFree(member))
        return false;
    // The handle overload passes null for a handle without a member, so an unknown after also
    // means insertion at the front. In mInsertBefore an unknown before means the end.
    if (after == nullptr)
        return mAddFirst(member);
    if (after->mGetHandle() == fTail)
        return mAddLast(member);
    const int32_t handle = member->mGetHandle();
    const int32_t next = after->mGetNext();
    // With 2 and 4 linked, inserting 3 after 2 reads next = 4, gives 3 the links 2 and 4, then
    // sets the next of 2 and the prev of 4 to 3.
    member->mSetPrev(after->mGetHandle());
    member->mSetNext(next);
    after->mSetNext(handle);
    if (tMember* nextMember = next == kNoHandle ? nullptr : mGetMember(next))
        nextMember->mSetPrev(handle);
    ++fCount;
    return true;
}

bool tDynamicMemoryFreeListViaHandles::mInsertBefore(tMember* member, tMember* before)
{
    if (!mIsFree(member))
        return false;
    if (before == nullptr)
        return mAddLast(member);
    if (before->mGetHandle() == fHead)
        return mAddFirst(member);
    const int32_t handle = member->mGetHandle();
    const int32_t prev = before->mGetPrev();
    member->mSetNext(before->mGetHandle());
    member->mSetPrev(prev);
    before->mSetPrev(handle);
    if (tMember* prevMember = prev == kNoHandle ? nullptr : mGetMember(prev))
        prevMember->mSetNext(handle);
    ++fCount;
    return true;
}

bool tDynamicMemoryFreeListViaHandles::mRemove(tMember* member)
{
    if (member == nullptr)
        return false;
    const int32_t handle = member->mGetHandle();
    // Without the check for -1, a member that has no handle would match the fHead of an empty list
    // and the count would drop to -1.
    if (handle != kNoHandle && handle == fHead)
        fHead = member->mGetNext();
    else if (member->mGetPrev() == kNoHandle)
        return false;
    if (handle == fTail)
        fTail = member->mGetPrev();
    // Both neighbours are fetched before mClearLinks erases the handles that lead to them. For a
    // removed head the prev passed on is -1, which is what marks the next member as the new head.
    tMember* prev = mGetPrevMember(member);
    tMember* next = mGetNextMember(member);
    if (prev != nullptr)
        prev->mSetNext(member->mGetNext());
    if (next != nullptr)
        next->mSetPrev(member->mGetPrev());
    member->mClearLinks();
    --fCount;
    return true;
}

bool tDynamicMemoryFreeListViaHandles::mContains(const tMember* member) const
{
    return mIndexOf(member) >= 0;
}

int32_t tDynamicMemoryFreeListViaHandles::mIndexOf(const tMember* member) const
{
    if (member == nullptr)
        return -1;
    const tMember* at = mGetHeadMember();
    // Bounded by the count, so a broken handle mapping cannot make the walk run forever.
    for (int32_t index = 0; at != nullptr && index < fCount; ++index, at = mGetNextMember(at)) {
        if (at == member)
            return index;
    }
    return -1;
}

tDynamicMemoryFreeListViaHandles& tDynamicMemoryFreeListViaHandles::mRemoveAll()
{
    while (fHead != kNoHandle) {
        // A head this list cannot reach (no mapping, as in the base or during destruction)
        // cannot be unlinked member by member: forget the links instead of spinning.
        if (!mRemove(fHead)) {
            mForgetAll();
            break;
        }
    }
    return *this;
}

void tDynamicMemoryFreeListViaHandles::mDeleteAll()
{
    while (tMember* member = mGetHeadMember()) {
        // A member that could not be unlinked is not deleted, and the loop ends because the head
        // would stay the same. After a delete the list no longer uses that handle, but a derived
        // table may still hold the pointer and must drop it itself.
        if (!mRemove(member))
            break;
        delete member;
    }
}

void tDynamicMemoryFreeListViaHandles::mRenumber()
{
    mBeforeRenumber();
    tMember* at = mGetHeadMember();
    // Positions count from 0 in list order. The count bounds the walk, as in mIndexOf.
    for (int32_t index = 0; at != nullptr && index < fCount; ++index, at = mGetNextMember(at))
        at->mEmptyHook(index);
}
