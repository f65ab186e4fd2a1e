#pragma once
// tSafeArray<T>: objects held by pointer under 32-bit handles that notice reuse. A
// handle is the slot's check number << 16 | the slot index; every add into a slot moves
// its check number on (1, 2, ..., 65535, 1, ...: never 0), so 0 is never a handle and a
// handle kept after its object left stops being valid once the slot is used again.
//
// The two arrays (items and check numbers) come from the memory part under the origin
// "tindexedarray" and grow by 64 slots, up to 65536; they never shrink until mClear.
// The memory part's blocks are only 4-byte aligned, so the item slots are bytes read
// and written with memcpy, never pointers stored in place.
// mAdd answers 0, leaving the array as it was, when the memory part is missing or
// refuses, or when all 65536 slots are taken. The array has no lock: its owner
// serialises its calls. mRemove deletes the object whatever the owns flag says;
// mForget lets it go; mClear deletes what is left only when the array owns its objects.
#include "Vantor/Base/Memory/MemoryPart.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

template <typename T>
class tSafeArray {
public:
    static constexpr int32_t kGrowStep = 64;
    static constexpr int32_t kMaxSlots = 65536;

    tSafeArray() = default;
    tSafeArray(const tSafeArray&) = delete;
    tSafeArray& operator=(const tSafeArray&) = delete;
    virtual ~tSafeArray() { mClear(); }

    // The new object's handle, or 0 (see above).
    uint32_t mAdd(T* object)
    {
        int32_t index;
        if (fCount < fCapacity) {
            index = fCount;
            if (mItem(index) != nullptr) {
                // count objects fill count slots and one of them sits at index count,
                // so a slot below it is empty: the lowest empty one, and every slot
                // below fLowestEmpty is taken.
                index = fLowestEmpty;
                while (mItem(index) != nullptr)
                    ++index;
                fLowestEmpty = index + 1;
            }
        } else {
            const int32_t before = fCapacity;
            mGrow(0);
            if (fCapacity == before)
                return 0;
            index = fCount;
        }
        mSetItem(index, object);
        ++fCount;
        uint16_t check = static_cast<uint16_t>(fChecks[index] + 1);
        if (check == 0)
            check = 1;
        fChecks[index] = check;
        return mMakeHandle(check, index);
    }

    // Enlarges both arrays: n = 0 by one step, else to n rounded up to whole steps (at
    // most kMaxSlots). A size at or below the capacity, or a refusal, changes nothing.
    void mGrow(int32_t n)
    {
        int32_t wanted = n == 0 ? fCapacity + fGrowStep : (n + fGrowStep - 1) / fGrowStep * fGrowStep;
        if (wanted > kMaxSlots)
            wanted = kMaxSlots;
        if (wanted <= fCapacity || !tMemoryPart::IsAvailable())
            return;
        tMemoryPart* memory = tMemoryPart::Instance();
        const int32_t itemBytes = wanted * static_cast<int32_t>(sizeof(T*));
        const int32_t checkBytes = wanted * static_cast<int32_t>(sizeof(uint16_t));
        unsigned char* items;
        uint16_t* checks;
        if (fItems == nullptr) {
            items = static_cast<unsigned char*>(memory->mNewPtr(itemBytes, __LINE__, "tindexedarray"));
            checks = static_cast<uint16_t*>(memory->mNewPtr(checkBytes, __LINE__, "tindexedarray"));
            if (items == nullptr || checks == nullptr) {
                if (items != nullptr)
                    memory->mDeletePtr(items);
                if (checks != nullptr)
                    memory->mDeletePtr(checks);
                return;
            }
        } else {
            // A refused second resize leaves the first one's larger items array in
            // place: its slots beyond the capacity are simply not used yet.
            items = static_cast<unsigned char*>(memory->mResizePtr(fItems, itemBytes));
            if (items == nullptr)
                return;
            fItems = items;
            checks = static_cast<uint16_t*>(memory->mResizePtr(fChecks, checkBytes));
            if (checks == nullptr)
                return;
        }
        fItems = items;
        fChecks = checks;
        while (fCapacity < wanted) {
            mSetItem(fCapacity, nullptr);
            fChecks[fCapacity] = 1;
            ++fCapacity;
        }
    }

    static int32_t mGetIndex(uint32_t handle) { return static_cast<int32_t>(handle & 0xFFFFu); }
    static uint16_t mGetCheck(uint32_t handle) { return static_cast<uint16_t>(handle >> 16); }

    bool mIsValid(uint32_t handle) const
    {
        const int32_t index = mGetIndex(handle);
        return index < fCapacity && mGetCheck(handle) == fChecks[index] && mItem(index) != nullptr;
    }

    T* mGet(uint32_t handle) const { return mIsValid(handle) ? mItem(mGetIndex(handle)) : nullptr; }

    void mRemove(uint32_t handle)
    {
        if (!mIsValid(handle))
            return;
        const int32_t index = mGetIndex(handle);
        T* object = mItem(index);
        mSetItem(index, nullptr);
        mNoteEmpty(index);
        --fCount;
        delete object;
    }

    void mForget(uint32_t handle)
    {
        if (!mIsValid(handle))
            return;
        mSetItem(mGetIndex(handle), nullptr);
        mNoteEmpty(mGetIndex(handle));
        --fCount;
    }

    uint32_t mHandleAt(int32_t index) const
    {
        return index >= 0 && index < fCapacity ? mMakeHandle(fChecks[index], index) : 0;
    }

    uint32_t mFirst() const { return fCount == 0 ? 0 : mFrom(0); }
    uint32_t mNext(uint32_t handle) const { return mFrom(mGetIndex(handle) + 1); }

    void mClear()
    {
        if (fOwnsObjects) {
            for (int32_t index = 0; index < fCapacity && fCount > 0; ++index) {
                if (T* object = mItem(index)) {
                    mSetItem(index, nullptr);
                    --fCount;
                    delete object;
                }
            }
        }
        if (fItems != nullptr || fChecks != nullptr) {
            // The arrays came from the memory part; without one they cannot go back.
            if (tMemoryPart::IsAvailable()) {
                tMemoryPart* memory = tMemoryPart::Instance();
                if (fItems != nullptr)
                    memory->mDeletePtr(fItems);
                if (fChecks != nullptr)
                    memory->mDeletePtr(fChecks);
            }
        }
        fItems = nullptr;
        fChecks = nullptr;
        fCount = 0;
        fCapacity = 0;
        fLowestEmpty = 0;
    }

    int32_t mGetCount() const { return fCount; }
    int32_t mGetCapacity() const { return fCapacity; }
    bool mOwnsObjects() const { return fOwnsObjects; }
    void mSetOwnsObjects(bool owns) { fOwnsObjects = owns; }

private:
    static uint32_t mMakeHandle(uint16_t check, int32_t index)
    {
        return static_cast<uint32_t>(check) << 16 | static_cast<uint32_t>(index);
    }

    uint32_t mFrom(int32_t index) const
    {
        for (; index < fCapacity; ++index) {
            if (mItem(index) != nullptr)
                return mMakeHandle(fChecks[index], index);
        }
        return 0;
    }

    void mNoteEmpty(int32_t index)
    {
        if (index < fLowestEmpty)
            fLowestEmpty = index;
    }

    T* mItem(int32_t index) const
    {
        T* object;
        std::memcpy(&object, fItems + static_cast<size_t>(index) * sizeof(T*), sizeof object);
        return object;
    }
    void mSetItem(int32_t index, T* object)
    {
        std::memcpy(fItems + static_cast<size_t>(index) * sizeof(T*), &object, sizeof object);
    }

    unsigned char* fItems = nullptr;
    uint16_t* fChecks = nullptr;
    int32_t fCount = 0;
    int32_t fCapacity = 0;
    // No slot below it is empty (a lower bound for the search in mAdd).
    int32_t fLowestEmpty = 0;
    int32_t fGrowStep = kGrowStep;
    bool fOwnsObjects = true;
};

// tStandardMemoryArray<T>: records kept by value and named by their slot index. The
// record array and a byte per slot (1 while the slot is free) come from the memory part
// under the origin "tindexedarray" and grow by 64 slots; every new slot gets the default
// record. A slot is valid while its index lies below the capacity and it is taken. When
// the last record is released both arrays go back, so the next add starts afresh. The
// memory part's blocks are only 4-byte aligned, so records are plain values of at most
// that alignment. No lock: the owner serialises its calls.
template <typename T>
class tStandardMemoryArray {
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= 4, "plain records of 4-byte alignment at most");

public:
    static constexpr int32_t kGrowStep = 64;

    explicit tStandardMemoryArray(int32_t initialCapacity = 0, const T& defaultRecord = T{}) : fDefault(defaultRecord)
    {
        if (initialCapacity > 0)
            mGrow(initialCapacity);
    }
    tStandardMemoryArray(const tStandardMemoryArray&) = delete;
    tStandardMemoryArray& operator=(const tStandardMemoryArray&) = delete;
    virtual ~tStandardMemoryArray() { mClear(); }

    // The new record's index, or -1 when the memory part is missing or refuses.
    int32_t mAdd()
    {
        int32_t index = -1;
        if (fCount < fCapacity) {
            if (fFree[fCount] != 0) {
                index = fCount;
            } else {
                for (int32_t at = 0; at < fCount; ++at) {
                    if (fFree[at] != 0) {
                        index = at;
                        break;
                    }
                }
            }
        }
        if (index < 0) {
            const int32_t before = fCapacity;
            mGrow(0);
            if (fCapacity == before)
                return -1;
            index = fCount;
        }
        fFree[index] = 0;
        ++fCount;
        return index;
    }

    bool mIsValid(int32_t index) const { return index >= 0 && index < fCapacity && fFree[index] == 0; }
    T* mGet(int32_t index) const { return mIsValid(index) ? &fRecords[index] : nullptr; }

    void mRelease(int32_t index)
    {
        if (!mIsValid(index))
            return;
        fFree[index] = 1;
        --fCount;
        if (fCount == 0)
            mClear();
    }

    void mClear()
    {
        if ((fRecords != nullptr || fFree != nullptr) && tMemoryPart::IsAvailable()) {
            tMemoryPart* memory = tMemoryPart::Instance();
            if (fRecords != nullptr)
                memory->mDeletePtr(fRecords);
            if (fFree != nullptr)
                memory->mDeletePtr(fFree);
        }
        fRecords = nullptr;
        fFree = nullptr;
        fCount = 0;
        fCapacity = 0;
    }

    int32_t mGetCount() const { return fCount; }
    int32_t mGetCapacity() const { return fCapacity; }

private:
    // n = 0: one step more; else n rounded up to whole steps. A refusal changes nothing.
    void mGrow(int32_t n)
    {
        const int32_t wanted = n == 0 ? fCapacity + kGrowStep : (n + kGrowStep - 1) / kGrowStep * kGrowStep;
        if (wanted <= fCapacity || !tMemoryPart::IsAvailable())
            return;
        tMemoryPart* memory = tMemoryPart::Instance();
        const int32_t recordBytes = wanted * static_cast<int32_t>(sizeof(T));
        T* records;
        uint8_t* free;
        if (fRecords == nullptr) {
            records = static_cast<T*>(memory->mNewPtr(recordBytes, __LINE__, "tindexedarray"));
            free = static_cast<uint8_t*>(memory->mNewPtr(wanted, __LINE__, "tindexedarray"));
            if (records == nullptr || free == nullptr) {
                if (records != nullptr)
                    memory->mDeletePtr(records);
                if (free != nullptr)
                    memory->mDeletePtr(free);
                return;
            }
        } else {
            records = static_cast<T*>(memory->mResizePtr(fRecords, recordBytes));
            if (records == nullptr)
                return;
            fRecords = records;
            free = static_cast<uint8_t*>(memory->mResizePtr(fFree, wanted));
            if (free == nullptr)
                return;
        }
        fRecords = records;
        fFree = free;
        for (; fCapacity < wanted; ++fCapacity) {
            std::memcpy(&fRecords[fCapacity], &fDefault, sizeof(T));
            fFree[fCapacity] = 1;
        }
    }

    T* fRecords = nullptr;
    uint8_t* fFree = nullptr;
    int32_t fCount = 0;
    int32_t fCapacity = 0;
    T fDefault;
};
