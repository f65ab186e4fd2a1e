#pragma once
// Intrusive lists linked by 32-bit handles instead of pointers. A derived list maps a
// handle to its member through mGetMember; the base maps every handle to null.
#include <cstdint>

class tListMemberWithHandle {
public:
    static constexpr int32_t kNoHandle = -1;

    tListMemberWithHandle() = default;
    // A copy starts unlinked and without a handle; assignment keeps the target's fields.
    tListMemberWithHandle(const tListMemberWithHandle&) {}
    tListMemberWithHandle& operator=(const tListMemberWithHandle&) { return *this; }
    virtual ~tListMemberWithHandle() = default;

    virtual void mInit();
    virtual void mClearLinks();
    virtual int32_t mGetPrev() const { return fPrev; }
    virtual int32_t mGetNext() const { return fNext; }
    virtual void mSetPrev(int32_t handle) { fPrev = handle; }
    virtual void mSetNext(int32_t handle) { fNext = handle; }
    virtual int32_t mGetHandle() const { return fHandle; }
    virtual void mSetHandle(int32_t handle) { fHandle = handle; }
    // Called with the member's position when its list is renumbered.
    virtual void mEmptyHook(int32_t) {}
    // Writes the member to the trace; a member of its own has nothing to say, and every
    // derived dump ends by calling this one.
    virtual void mDump() {}

private:
    int32_t fPrev = kNoHandle;
    int32_t fNext = kNoHandle;
    int32_t fHandle = kNoHandle;
};

class tDynamicMemoryFreeListViaHandles {
public:
    using tMember = tListMemberWithHandle;
    static constexpr int32_t kNoHandle = tListMemberWithHandle::kNoHandle;

    tDynamicMemoryFreeListViaHandles() = default;
    tDynamicMemoryFreeListViaHandles(const tDynamicMemoryFreeListViaHandles&) = delete;
    tDynamicMemoryFreeListViaHandles& operator=(const tDynamicMemoryFreeListViaHandles&) = delete;
    // Unlinks the members without deleting them (as far as this class can reach them).
    virtual ~tDynamicMemoryFreeListViaHandles();

    virtual tMember* mGetMember(int32_t handle) const;
    virtual void mInit();
    virtual int32_t mGetHead() const { return fHead; }
    virtual int32_t mGetTail() const { return fTail; }
    virtual tMember* mGetHeadMember() const { return mGetMember(fHead); }
    virtual tMember* mGetTailMember() const { return mGetMember(fTail); }
    virtual int32_t mGetPrev(int32_t handle) const { return mGetPrev(mGetMember(handle)); }
    virtual int32_t mGetPrev(const tMember* member) const;
    virtual int32_t mGetNext(int32_t handle) const { return mGetNext(mGetMember(handle)); }
    virtual int32_t mGetNext(const tMember* member) const;
    virtual tMember* mGetPrevMember(int32_t handle) const { return mGetPrevMember(mGetMember(handle)); }
    virtual tMember* mGetPrevMember(const tMember* member) const;
    virtual tMember* mGetNextMember(int32_t handle) const { return mGetNextMember(mGetMember(handle)); }
    virtual tMember* mGetNextMember(const tMember* member) const;
    virtual int32_t mGetPrevWrapped(int32_t handle) const { return mGetPrevWrapped(mGetMember(handle)); }
    virtual int32_t mGetPrevWrapped(const tMember* member) const;
    virtual tMember* mGetPrevMemberWrapped(const tMember* member) const;
    virtual tMember* mGetPrevMemberWrapped(int32_t handle) const;
    virtual int32_t mGetNextWrapped(int32_t handle) const { return mGetNextWrapped(mGetMember(handle)); }
    virtual int32_t mGetNextWrapped(const tMember* member) const;
    virtual tMember* mGetNextMemberWrapped(const tMember* member) const;
    virtual tMember* mGetNextMemberWrapped(int32_t handle) const;
    virtual tMember* mGetAt(int32_t n) const;
    virtual bool mAddFirst(int32_t handle) { return mAddFirst(mGetMember(handle)); }
    virtual bool mAddFirst(tMember* member);
    virtual bool mAddLast(int32_t handle) { return mAddLast(mGetMember(handle)); }
    virtual bool mAddLast(tMember* member);
    virtual bool mInsertAfter(int32_t after, int32_t handle)
    {
        return mInsertAfter(mGetMember(after), mGetMember(handle));
    }
    virtual bool mInsertAfter(tMember* after, tMember* member);
    virtual bool mInsertBefore(int32_t handle, int32_t before)
    {
        return mInsertBefore(mGetMember(handle), mGetMember(before));
    }
    virtual bool mInsertBefore(tMember* member, tMember* before);
    virtual bool mRemove(int32_t handle) { return mRemove(mGetMember(handle)); }
    virtual bool mRemove(tMember* member);
    virtual bool mContains(int32_t handle) const { return mContains(mGetMember(handle)); }
    virtual bool mContains(const tMember* member) const;
    virtual int32_t mIndexOf(int32_t handle) const { return mIndexOf(mGetMember(handle)); }
    virtual int32_t mIndexOf(const tMember* member) const;
    virtual bool mIsEmpty() const { return fCount == 0; }
    virtual int32_t mGetCount() const { return fCount; }
    virtual tDynamicMemoryFreeListViaHandles& mRemoveAll();
    virtual void mDeleteAll();
    virtual void mBeforeRenumber() {}
    virtual void mRenumber();

protected:
    // Forgets every link without touching members; for a derived list whose table is gone.
    void mForgetAll();

private:
    bool mIsFree(const tMember* member) const;

    int32_t fHead = kNoHandle;
    int32_t fTail = kNoHandle;
    int32_t fCount = 0;
};
