#pragma once
// The memory part: guarded blocks that carry their origin (file name and line), reached
// by pointer or by a movable handle. Small blocks live in the pages of the paging
// mechanism (handles 65,536 and above); the others are movable global blocks named by
// their block-table index + 1. Every failure is handed to mReport and answered by result
// (null, 0 or false); nothing is thrown.
#include "Vantor/Base/Memory/PagingMechanism.h"
#include "Vantor/Base/Part/Part.h"
#include "platform/GlobalMemory.h"

#include <cstdint>

class tMemoryPart : public tPart {
public:
    virtual uint64_t mGetFreeMemory() = 0;

    virtual void* mNewPtr(int32_t size, int32_t line, const char* file) = 0;
    virtual void* mResizePtr(void* pointer, int32_t size) = 0;
    virtual void* mDuplicatePtr(void* pointer) = 0;
    virtual bool mDeletePtr(void* pointer) = 0;

    virtual int32_t mHandleHookA(int32_t handle, int32_t value) = 0;
    virtual int32_t mHandleHookB(int32_t handle, int32_t value) = 0;
    virtual bool mHandleCheckA(int32_t handle, int32_t value) = 0;
    virtual bool mHandleCheckB(int32_t handle, int32_t value) = 0;

    virtual int32_t mNewHandle(int32_t size, int32_t line, const char* file) = 0;
    virtual int32_t mNewClearHandle(int32_t size, int32_t line, const char* file) = 0;
    virtual int32_t mResizeHandle(int32_t handle, int32_t size) = 0;
    virtual int32_t mResizeClearHandle(int32_t handle, int32_t size) = 0;
    virtual int32_t mDuplicateHandle(int32_t handle) = 0;
    virtual bool mDeleteHandle(int32_t handle) = 0;
    virtual void* mLockHandle(int32_t handle) = 0;
    virtual bool mUnlockHandle(int32_t handle) = 0;
    virtual bool mUnlockHandleFully(int32_t handle) = 0;

    // True when any block has a damaged guard.
    virtual bool mCheckAllBlocks() = 0;
    // Receives every failure text of the part and of its paging mechanism.
    virtual void mReport(const char* text) = 0;

    // Formats a failure text (printf form, at most 1023 characters) for mReport.
    void mReportf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    static tMemoryPart* Instance() { return mFindKind<tMemoryPart>(fInstanceCache); }
    static bool IsAvailable() { return mProbe<tMemoryPart>(fInstanceCache); }

private:
    static inline constinit tPart* fInstanceCache = nullptr;
};

// The memory part over movable global memory. Its reports go to the debug part's
// debugger target, one line each, once a debug part has started.
class twMemoryPart : public tMemoryPart {
public:
    static constexpr int32_t kTableStep = 256;
    // Table handles must stay below the first paged handle.
    static constexpr int32_t kMaxTableSize = tPagingMechanism::kHandleBase - kTableStep;
    static constexpr int32_t kGuardSize = 8;
    static constexpr unsigned char kGuardByte = 0x43;
    static constexpr int32_t kReserveSize = 65536;
    // The origin recorded for a table block's duplicate: the duplicating operation's own.
    static constexpr int32_t kDuplicateLine = 745;
    static constexpr const char* kDuplicateName = "twmemory";

    // One block of the table.
    struct tBlockRecord {
        int32_t fWords;      // data size in 4-byte words
        int64_t fBlockSize;  // guards, data and file name, in bytes
        int32_t fLockCount;
        unsigned char* fData;       // while locked
        unsigned char* fBackGuard;  // while locked
        char* fName;                // while locked
        int32_t fLine;
        nPlatform::tGlobalHandle fHandle;  // null: a free record
    };

    twMemoryPart();
    ~twMemoryPart() override;

    bool mWantsToRun() override { return true; }
    bool mReadyToStart() override { return true; }
    void mStart() override;
    void mStop() override;

    uint64_t mGetFreeMemory() override;

    void* mNewPtr(int32_t size, int32_t line, const char* file) override;
    void* mResizePtr(void* pointer, int32_t size) override;
    void* mDuplicatePtr(void* pointer) override;
    bool mDeletePtr(void* pointer) override;

    int32_t mHandleHookA(int32_t handle, int32_t) override { return handle; }
    int32_t mHandleHookB(int32_t handle, int32_t) override { return handle; }
    bool mHandleCheckA(int32_t, int32_t) override { return true; }
    bool mHandleCheckB(int32_t, int32_t) override { return true; }

    int32_t mNewHandle(int32_t size, int32_t line, const char* file) override;
    int32_t mNewClearHandle(int32_t size, int32_t line, const char* file) override;
    int32_t mResizeHandle(int32_t handle, int32_t size) override;
    int32_t mResizeClearHandle(int32_t handle, int32_t size) override;
    int32_t mDuplicateHandle(int32_t handle) override;
    bool mDeleteHandle(int32_t handle) override;
    void* mLockHandle(int32_t handle) override;
    bool mUnlockHandle(int32_t handle) override;
    bool mUnlockHandleFully(int32_t handle) override;

    bool mCheckAllBlocks() override;
    void mReport(const char* text) override;

    // Inspection.
    int32_t mGetTableSize() const { return fTableSize; }
    int32_t mGetBlocksInUse() const { return fBlocksInUse; }
    bool mHoldsReserve() const { return fReserve != nullptr; }
    // The record of a table handle (1 to the table size), else null.
    const tBlockRecord* mGetRecord(int32_t handle) const;
    tPagingMechanism& mGetPaging() { return fPaging; }

private:
    int32_t mMakeTableBlock(int32_t size, int32_t line, const char* file, bool clear);
    bool mGrowTable();
    int32_t mResizeTableBlock(int32_t handle, int32_t size, bool clear);
    bool mTryResizeTableBlock(int32_t index, int32_t size, bool clear);
    void mFreeTableBlock(int32_t index, bool sweep);
    bool mCheckTableBlock(int32_t index);
    int32_t mFindHandle(const void* pointer) const;
    // The table handle of a locked block's pointer; reports a null or unknown pointer.
    int32_t mLookUpPointer(const void* pointer);
    void* mLockOrReport(int32_t handle);
    bool mInTable(int32_t handle) const { return handle >= 1 && handle <= fTableSize; }
    void mReportPlatformError();
    void mGiveBackReserve();
    void mReleaseAll();

    tPagingMechanism fPaging;
    int32_t fTableSize = 0;
    int32_t fBlocksInUse = 0;
    int32_t fCursor = 0;
    nPlatform::tGlobalHandle fTable = nullptr;
    nPlatform::tGlobalHandle fReserve = nullptr;
    tBlockRecord* fMemoryBlocks = nullptr;
    bool fQuiet = false;
};
