#pragma once
// The small-block store of the memory part: guarded blocks of one to four 256-byte slots
// packed into pages of 252 slots. Each page keeps a run map (the length of every maximal
// run of allocated or free slots at its first and last slot) so that allocation skips
// whole runs and freeing merges neighbours. Pages and the page table are blocks of the
// owning memory part; every failure goes to its mReport.
//
// Page (65,028 bytes): 252 slots, the run map (252 x u16), the previous and the next
// page (u32 each: that page's index + 1, 0 for none; the page table holds the
// addresses) and the page index (u32).
// Block: words (u32), line (16 bits), name size (u16), lock count (s16), slot count
// (u16), front guard (8 x 0x43), data, back guard (8 x 0x43), file name and its NUL.
// Handle: (page index + 1) x 65,536 + first slot.
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

class tMemoryPart;

class tPagingMechanism {
public:
    static constexpr int32_t kSlotSize = 256;
    static constexpr int32_t kSlotsPerPage = 252;
    static constexpr int32_t kMaxBlockSlots = 4;
    static constexpr int32_t kRunMapOffset = kSlotsPerPage * kSlotSize;
    static constexpr int32_t kPrevOffset = kRunMapOffset + 2 * kSlotsPerPage;
    static constexpr int32_t kNextOffset = kPrevOffset + 4;
    static constexpr int32_t kIndexOffset = kNextOffset + 4;
    static constexpr int32_t kPageSize = kIndexOffset + 4;
    static constexpr int32_t kGuardSize = 8;
    static constexpr int32_t kDataOffset = 12 + kGuardSize;
    static constexpr int32_t kBlockOverhead = kDataOffset + kGuardSize + 1;
    static constexpr int32_t kHandleBase = 65536;
    static constexpr int32_t kInitialCapacity = 257;
    static constexpr int32_t kCapacityStep = 8;
    static constexpr unsigned char kGuardByte = 0x43;
    // The origin recorded for a duplicate: the duplicating operation's own.
    static constexpr int32_t kDuplicateLine = 1263;
    static constexpr const char* kDuplicateName = "tpaging";

    static_assert(kSlotSize * kSlotsPerPage == 64512, "slots fill the first 64,512 bytes");
    static_assert(kRunMapOffset == 64512 && kPrevOffset == 65016 && kNextOffset == 65020 && kIndexOffset == 65024,
                  "run map, links and index follow the slots");
    static_assert(kPageSize == 65028, "a page is 65,028 bytes");
    static_assert(kDataOffset == 20 && kBlockOverhead == 29, "block header of 12 bytes and two guards");
    static_assert(kSlotsPerPage < kHandleBase, "slot indices fit in the low part of a handle");

    explicit tPagingMechanism(tMemoryPart& owner);
    tPagingMechanism(const tPagingMechanism&) = delete;
    tPagingMechanism& operator=(const tPagingMechanism&) = delete;
    // Closes every page.
    virtual ~tPagingMechanism();

    virtual void* mNewPtr(int32_t size, int32_t line, const char* file);
    virtual void* mResizePtr(void* pointer, int32_t size);
    virtual void* mDuplicatePtr(void* pointer);
    virtual bool mDeletePtr(void* pointer);
    virtual int32_t mNewHandle(int32_t size, int32_t line, const char* file);
    // Paged blocks are not cleared.
    virtual int32_t mNewClearHandle(int32_t size, int32_t line, const char* file);
    // The handle, a new one when the block had to move, or 0.
    virtual int32_t mResizeHandle(int32_t handle, int32_t size);
    virtual int32_t mResizeClearHandle(int32_t handle, int32_t size);
    virtual int32_t mDuplicateHandle(int32_t handle);
    virtual bool mDeleteHandle(int32_t handle);
    virtual void* mLockHandle(int32_t handle);
    virtual bool mUnlockHandle(int32_t handle);
    virtual bool mUnlockHandleFully(int32_t handle);
    virtual bool mHandleCheckA(int32_t, int32_t) { return true; }
    virtual bool mHandleCheckB(int32_t, int32_t) { return true; }
    virtual int32_t mHandleHookA(int32_t handle, int32_t) { return handle; }
    virtual int32_t mHandleHookB(int32_t handle, int32_t) { return handle; }
    // True when any paged block has a damaged guard.
    virtual bool mCheckAllBlocks();
    virtual int32_t mGetHandle(const void* pointer);
    virtual bool mDecodeHandle(int32_t handle, unsigned char*& page, unsigned char*& block, int32_t& slot);
    // Whether pointer lies in one of the pages (page start up to kPageSize after it).
    virtual bool mOwnsPointer(const void* pointer) const;

    // Closes every page, reporting the blocks still in them (the memory part's stop).
    void mCloseAllPages();

    // Slots a block of size bytes with this file name takes, 0 when it is not paged.
    static int32_t SlotsFor(int32_t size, const char* file);

    // Inspection.
    int32_t mGetPageCount() const { return fPageCount; }
    int32_t mGetCapacity() const { return fCapacity; }
    unsigned char* mGetPage(int32_t index) const;
    unsigned char* mGetHeadPage() const { return fHead; }
    static uint16_t RunEntry(const unsigned char* page, int32_t slot);
    static uint16_t SlotCount(const unsigned char* page, int32_t slot);
    // Walks the runs of page; reports "Error" and answers false when the map does not
    // match the blocks.
    bool mCheckRunMap(const unsigned char* page);
    // The index's view of a page: its largest free run, counted up to kMaxBlockSlots.
    int32_t mGetRoom(int32_t index) const;

private:
    unsigned char* mAllocate(int32_t size, int32_t line, const char* file, int16_t locks, int32_t& handle);
    bool mAddPage();
    void mClosePage(unsigned char* page);
    unsigned char* mNext(const unsigned char* page) const;
    unsigned char* mPrev(const unsigned char* page) const;
    unsigned char* mPageOf(const void* pointer) const;
    // The block that handle names, null (reported) when it names none.
    unsigned char* mLockableBlock(int32_t handle);
    bool mCheckGuards(const unsigned char* block);
    void mRelease(unsigned char* page, int32_t first, int32_t count);
    // Takes n slots of the free run at first and brings the index up to date.
    void mTake(unsigned char* page, int32_t first, int32_t n);

    // The room index: a tree over the page-table indices whose every node holds, for
    // each block size, the newest page below it with a free run of that size.
    using tBest = std::array<int32_t, kMaxBlockSlots>;
    // Sizes the index for the table capacity (false when that fails).
    bool mGrowRoomIndex();
    void mSetRoom(int32_t index, int32_t room);
    void mUpdateNode(size_t node);
    // The newest page with a free run of n slots, -1 when none.
    int32_t mRoomyPage(int32_t n) const { return fBest.empty() ? -1 : fBest[1][n - 1]; }
    void mMoveTail(unsigned char* block, int32_t oldWords, int32_t newWords, int32_t slots);

    tMemoryPart& fOwner;
    int32_t fPageCount = 0;
    int32_t fCapacity = 0;
    unsigned char** fPageTable = nullptr;
    unsigned char* fHead = nullptr;
    // Page addresses in order, so that a pointer finds its page without a walk.
    std::set<const unsigned char*, std::less<>> fPageIndex;
    // Per page-table index: its room and its age (larger is newer: list order).
    std::vector<uint8_t> fRoom;
    std::vector<uint64_t> fAge;
    uint64_t fNextAge = 0;
    // Heap-ordered tree: node 1 is the root, leaves start at fLeaves.
    size_t fLeaves = 0;
    std::vector<tBest> fBest;
};
