#pragma once
// A bounded list of 32-bit handles, each at most once, in the order they were put. A
// list that could not get its array has capacity 0, so every insertion fails as full.
#include <cstdint>

class tAudioPriorityManagerPart;

class tHandleList {
public:
    explicit tHandleList(int32_t capacity);
    tHandleList(const tHandleList&) = delete;
    tHandleList& operator=(const tHandleList&) = delete;
    virtual ~tHandleList();

    // Empties the list and gives it room for n handles.
    virtual void mSetCapacity(int32_t n);
    virtual void Clear() { fCount = 0; }
    // 0 when empty (or outside the list).
    virtual uint32_t mGetFirst() const { return fCount > 0 ? fHandles[0] : 0; }
    virtual uint32_t mGetAt(int32_t i) const { return i >= 0 && i < fCount ? fHandles[i] : 0; }
    virtual uint32_t mGetLast() const { return fCount > 0 ? fHandles[fCount - 1] : 0; }
    // False when full ("We reached the maximum for a list!\n") or already present.
    virtual bool mPushFront(uint32_t handle);
    virtual bool mPushBack(uint32_t handle);
    // Keeps the order of the rest; false when absent.
    virtual bool mRemoveHandle(uint32_t handle);
    virtual bool mContains(uint32_t handle) const { return mIndexOf(handle) != -1; }
    virtual bool mIsEmpty() const { return fCount == 0; }
    virtual int32_t mGetCount() const { return fCount; }
    virtual int32_t mIndexOf(uint32_t handle) const;

    int32_t mGetCapacity() const { return fCapacity; }

protected:
    // True (after the message) when no further handle fits.
    bool mSayIfFull() const;

    int32_t fCount = 0;
    int32_t fCapacity = 0;
    uint32_t* fHandles = nullptr;
};

// A class's admitted sounds, highest priority first as the priorities read when each
// was inserted; the last is the first candidate for replacement.
class tClassActiveChannelList : public tHandleList {
public:
    explicit tClassActiveChannelList(tAudioPriorityManagerPart* part) : tHandleList(0), fPart(part) {}

    // Puts the handle in front of every member it ranks at least with: true for a new
    // member, false when it was only moved or the list is full.
    virtual bool mInsertByPriority(uint32_t handle);

private:
    tAudioPriorityManagerPart* fPart;
};
