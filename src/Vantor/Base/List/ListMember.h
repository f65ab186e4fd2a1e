#pragma once
// Intrusive doubly linked lists: a member carries its own links, the list only threads
// them. Lists never allocate and never own their members (mDeleteAll excepted).
#include <cstdint>

class tListMember {
public:
    tListMember() = default;
    // A copy starts unlinked; assignment keeps the target's own links.
    tListMember(const tListMember&) {}
    tListMember& operator=(const tListMember&) { return *this; }
    // Does not unlink: the member's list must remove it first.
    virtual ~tListMember() = default;

    virtual void mInit();
    virtual void mClearLinks();
    virtual tListMember* mGetPrev() const { return fPrev; }
    virtual tListMember* mGetNext() const { return fNext; }
    virtual void mSetPrev(tListMember* member) { fPrev = member; }
    virtual void mSetNext(tListMember* member) { fNext = member; }
    // Receives the member's position when its list is renumbered.
    virtual void mSetIndex(int32_t) {}

    bool IsUnlinked() const { return fPrev == nullptr; }

private:
    tListMember* fPrev = nullptr;
    tListMember* fNext = nullptr;
};

class tDynamicMemoryFreeList {
public:
    tDynamicMemoryFreeList() = default;
    tDynamicMemoryFreeList(const tDynamicMemoryFreeList&) = delete;
    tDynamicMemoryFreeList& operator=(const tDynamicMemoryFreeList&) = delete;
    // Unlinks the members without deleting them.
    virtual ~tDynamicMemoryFreeList();

    virtual void mInit();
    virtual tListMember* mGetHead() const { return fHead; }
    virtual tListMember* mGetTail() const { return fTail; }
    virtual tListMember* mGetPrev(const tListMember* member) const;
    virtual tListMember* mGetNext(const tListMember* member) const;
    virtual tListMember* mGetPrevWrapped(const tListMember* member) const;
    virtual tListMember* mGetNextWrapped(const tListMember* member) const;
    virtual tListMember* mGetAt(int32_t n) const;
    virtual bool mAddFirst(tListMember* member);
    virtual bool mAddLast(tListMember* member);
    virtual bool mInsertAfter(tListMember* after, tListMember* member);
    virtual bool mInsertBefore(tListMember* member, tListMember* before);
    virtual bool mRemove(tListMember* member);
    virtual bool mContains(const tListMember* member) const;
    virtual bool mIsEmpty() const { return fCount == 0; }
    virtual int32_t mGetCount() const { return fCount; }
    virtual int32_t mIndexOf(const tListMember* member) const;
    virtual tDynamicMemoryFreeList& mRemoveAll();
    virtual void mDeleteAll();
    virtual void mBeforeRenumber() {}
    virtual void mRenumber();

private:
    bool mIsFree(const tListMember* member) const;

    tListMember* fHead = nullptr;
    tListMember* fTail = nullptr;
    int32_t fCount = 0;
};
