/*
 * Threads members into a doubly linked list through the prev and next links that the members
 * themselves carry. Every add or insert first asks mIsFree, then rewires the neighbours and keeps
 * head, tail and count in step. Inserts at either end are handed to mAddFirst or mAddLast, so only
 * those two move an end outward. A null prev marks both an unlinked member and the head, which is
 * why mIsFree and mRemove also compare with fHead.
 */
#include "Vantor/Base/List/ListMember.h"

void tListMember::mInit()
{
    fPrev = nullptr;
    fNext = nullptr;
}

void tListMember::mClearLinks()
{
    fPrev = nullptr;
    fNext = nullptr;
}

// Unlinking writes to the members, so those still in the list must be alive when it is destroyed.
tDynamicMemoryFreeList::~tDynamicMemoryFreeList()
{
    tDynamicMemoryFreeList::mRemoveAll();
}

// Drops the ends and the count but leaves the members' links alone; a member that still has a prev
// link is refused by mIsFree until its links are cleared.
void tDynamicMemoryFreeList::mInit()
{
    fHead = nullptr;
    fTail = nullptr;
    fCount = 0;
}

tListMember* tDynamicMemoryFreeList::mGetPrev(const tListMember* member) const
{
    return member ? member->mGetPrev() : nullptr;
}

tListMember* tDynamicMemoryFreeList::mGetNext(const tListMember* member) const
{
    return member ? member->mGetNext() : nullptr;
}

tListMember* tDynamicMemoryFreeList::mGetPrevWrapped(const tListMember* member) const
{
    if (member == nullptr)
        return nullptr;
    tListMember* prev = member->mGetPrev();
    // The head has no prev and wraps to the tail; a sole member therefore gets itself back.
    return prev ? prev : fTail;
}

tListMember* tDynamicMemoryFreeList::mGetNextWrapped(const tListMember* member) const
{
    if (member == nullptr)
        return nullptr;
    tListMember* next = member->mGetNext();
    return next ? next : fHead;
}

tListMember* tDynamicMemoryFreeList::mGetAt(int32_t n) const
{
    if (n < 0)
        return nullptr;
    // Walks n links from the head, so with A, B, C position 2 gives C and position 3 runs off the
    // end to null.
    tListMember* member = fHead;
    for (; member != nullptr && n > 0; --n)
        member = member->mGetNext();
    return member;
}

bool tDynamicMemoryFreeList::mIsFree(const tListMember* member) const
{
    return member != nullptr && member->IsUnlinked() && member != fHead;
}

bool tDynamicMemoryFreeList::mAddFirst(tListMember* member)
{
    if (!mIsFree(member))
        return false;
    member->mSetPrev(nullptr);
    member->mSetNext(fHead);
    if (fHead != nullptr)
        fHead->mSetPrev(member);
    else
        fTail = member;
    fHead = member;
    ++fCount;
    return true;
}

bool tDynamicMemoryFreeList::mAddLast(tListMember* member)
{
    if (!mIsFree(member))
        return false;
    member->mSetNext(nullptr);
    member->mSetPrev(fTail);
    if (fTail != nullptr)
        fTail->mSetNext(member);
    else
        fHead = member;
    fTail = member;
    ++fCount;
    return true;
}

bool tDynamicMemoryFreeList::mInsertAfter(tListMember* after, tListMember* member)
{
    if (!mIsFree(member))
        return false;
    if (after == nullptr)
        return mAddFirst(member);
    // Going through mAddLast here is what moves fTail; the code below touches neither end. The
    // caller must pass an after that is in this list, as that is not checked.
    if (after == fTail)
        return mAddLast(member);
    tListMember* next = after->mGetNext();
    member->mSetPrev(after);
    member->mSetNext(next);
    after->mSetNext(member);
    if (next != nullptr)
        next->mSetPrev(member);
    ++fCount;
    return true;
}

bool tDynamicMemoryFreeList::mInsertBefore(tListMember* member, tListMember* before)
{
    if (!mIsFree(member))
        return false;
    if (before == nullptr)
        return mAddLast(member);
    if (before == fHead)
        return mAddFirst(member);
    tListMember* prev = before->mGetPrev();
    member->mSetNext(before);
    member->mSetPrev(prev);
    before->mSetPrev(member);
    if (prev != nullptr)
        prev->mSetNext(member);
    ++fCount;
    return true;
}

bool tDynamicMemoryFreeList::mRemove(tListMember* member)
{
    if (member == nullptr)
        return false;
    // The head must be tested first, because its null prev would otherwise make it look unlinked.
    if (member == fHead)
        fHead = member->mGetNext();
    else if (member->IsUnlinked())
        return false;
    if (member == fTail)
        fTail = member->mGetPrev();
    tListMember* prev = member->mGetPrev();
    tListMember* next = member->mGetNext();
    if (prev != nullptr)
        prev->mSetNext(next);
    if (next != nullptr)
        next->mSetPrev(prev);
    // Clearing comes last, since the ends and both neighbours are worked out from these links.
    member->mClearLinks();
    --fCount;
    return true;
}

bool tDynamicMemoryFreeList::mContains(const tListMember* member) const
{
    return mIndexOf(member) >= 0;
}

int32_t tDynamicMemoryFreeList::mIndexOf(const tListMember* member) const
{
    if (member == nullptr)
        return -1;
    int32_t index = 0;
    for (const tListMember* at = fHead; at != nullptr; at = at->mGetNext(), ++index) {
        if (at == member)
            return index;
    }
    return -1;
}

tDynamicMemoryFreeList& tDynamicMemoryFreeList::mRemoveAll()
{
    while (fHead != nullptr)
        mRemove(fHead);
    return *this;
}

void tDynamicMemoryFreeList::mDeleteAll()
{
    while (tListMember* member = fHead) {
        // Unlinking before the delete moves fHead to the next member while the links can still be
        // read. Members must have been created with new.
        mRemove(member);
        delete member;
    }
}

void tDynamicMemoryFreeList::mRenumber()
{
    // The hook runs before the walk, so whatever a derived list does to the order there is
    // reflected in the positions.
    mBeforeRenumber();
    int32_t index = 0;
    for (tListMember* at = fHead; at != nullptr; at = at->mGetNext())
        at->mSetIndex(index++);
}
