#include "Vantor/Base/Memory/PagingMechanism.h"

#include "Vantor/Base/Memory/MemoryPart.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

using tPM = tPagingMechanism;

// Block header fields.
constexpr int kWordsAt = 0;
constexpr int kLineAt = 4;
constexpr int kNameSizeAt = 6;
constexpr int kLocksAt = 8;
constexpr int kSlotsAt = 10;
constexpr int kFrontGuardAt = 12;

// Header, map and link fields are read and written bytewise: blocks sit at any 4-byte
// boundary.
template <class tValue>
tValue Get(const unsigned char* at)
{
    tValue value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <class tValue>
void Put(unsigned char* at, tValue value)
{
    std::memcpy(at, &value, sizeof value);
}

uint16_t Get16(const unsigned char* at)
{
    return Get<uint16_t>(at);
}
uint32_t Get32(const unsigned char* at)
{
    return Get<uint32_t>(at);
}
void Set16(unsigned char* at, uint16_t value)
{
    Put(at, value);
}
void Set32(unsigned char* at, uint32_t value)
{
    Put(at, value);
}

int32_t Words(const unsigned char* block)
{
    return static_cast<int32_t>(Get32(block + kWordsAt));
}

int32_t Line(const unsigned char* block)
{
    return static_cast<int16_t>(Get16(block + kLineAt));
}

int16_t Locks(const unsigned char* block)
{
    return static_cast<int16_t>(Get16(block + kLocksAt));
}

void SetLocks(unsigned char* block, int16_t locks)
{
    Set16(block + kLocksAt, static_cast<uint16_t>(locks));
}

int32_t NameSize(const unsigned char* block)
{
    return Get16(block + kNameSizeAt);
}

const char* Name(const unsigned char* block)
{
    return reinterpret_cast<const char*>(block + tPM::kDataOffset + 4 * Words(block) + tPM::kGuardSize);
}

unsigned char* Data(unsigned char* block)
{
    return block + tPM::kDataOffset;
}

// Run map of a page.
uint16_t Run(const unsigned char* page, int32_t slot)
{
    return Get16(page + tPM::kRunMapOffset + 2 * slot);
}

void SetRun(unsigned char* page, int32_t slot, int32_t length)
{
    Set16(page + tPM::kRunMapOffset + 2 * slot, static_cast<uint16_t>(length));
}

// Marks [first, first + length) as one run: its end entries hold the length.
void MarkRun(unsigned char* page, int32_t first, int32_t length)
{
    SetRun(page, first, length);
    SetRun(page, first + length - 1, length);
}

bool StartsBlock(const unsigned char* page, int32_t slot)
{
    return tPM::SlotCount(page, slot) != 0;
}

// First slot of a free run of at least n slots, -1 when the page has none.
int32_t FindFree(const unsigned char* page, int32_t n)
{
    int32_t slot = StartsBlock(page, 0) ? Run(page, 0) : 0;
    while (slot < tPM::kSlotsPerPage) {
        int32_t length = Run(page, slot);
        if (length == 0)
            return -1;  // damaged map: no room rather than a loop
        if (length >= n)
            return slot;
        slot += length;
        if (slot < tPM::kSlotsPerPage) {
            int32_t used = Run(page, slot);
            if (used == 0)
                return -1;
            slot += used;
        }
    }
    return -1;
}

// The largest free run of the page, counted up to kMaxBlockSlots: the walk of FindFree,
// so that a page has room for n slots exactly when FindFree finds them.
int32_t Room(const unsigned char* page)
{
    int32_t room = 0;
    int32_t slot = StartsBlock(page, 0) ? Run(page, 0) : 0;
    while (slot < tPM::kSlotsPerPage && room < tPM::kMaxBlockSlots) {
        int32_t length = Run(page, slot);
        if (length == 0)
            break;
        room = std::max(room, std::min(length, tPM::kMaxBlockSlots));
        slot += length;
        if (slot < tPM::kSlotsPerPage) {
            int32_t used = Run(page, slot);
            if (used == 0)
                break;
            slot += used;
        }
    }
    return room;
}

int32_t IndexOf(const unsigned char* page)
{
    return static_cast<int32_t>(Get32(page + tPM::kIndexOffset));
}

// Takes the first n slots of the free run that starts at first, merging them with the
// allocated run before and, when the free run is used up, with the one after.
void Take(unsigned char* page, int32_t first, int32_t n)
{
    int32_t freeLength = Run(page, first);
    int32_t start = first;
    int32_t end = first + n;
    SetRun(page, first, 0);
    SetRun(page, first + freeLength - 1, 0);
    if (first > 0) {
        int32_t before = Run(page, first - 1);
        start = first - before;
        SetRun(page, first - 1, 0);
    }
    if (freeLength == n) {
        if (end < tPM::kSlotsPerPage) {
            int32_t after = Run(page, end);
            SetRun(page, end, 0);
            end += after;
        }
    } else {
        MarkRun(page, first + n, freeLength - n);
    }
    MarkRun(page, start, end - start);
}

// First slot of the run that holds slot, found by walking the runs from slot 0.
int32_t RunStart(const unsigned char* page, int32_t slot)
{
    int32_t start = 0;
    while (start < tPM::kSlotsPerPage) {
        int32_t length = Run(page, start);
        if (length == 0 || start + length > slot)
            return start;
        start += length;
    }
    return start;
}

}  // namespace

tPagingMechanism::tPagingMechanism(tMemoryPart& owner) : fOwner(owner) {}

tPagingMechanism::~tPagingMechanism()
{
    mCloseAllPages();
}

int32_t tPagingMechanism::SlotsFor(int32_t size, const char* file)
{
    if (size < 0)
        return 0;
    int64_t words = (static_cast<int64_t>(size) + 3) / 4;
    int64_t bytes = 4 * words + static_cast<int64_t>(std::strlen(file ? file : "")) + kBlockOverhead;
    if (bytes > kMaxBlockSlots * kSlotSize)
        return 0;
    return static_cast<int32_t>((bytes + kSlotSize - 1) / kSlotSize);
}

uint16_t tPagingMechanism::RunEntry(const unsigned char* page, int32_t slot)
{
    return Run(page, slot);
}

uint16_t tPagingMechanism::SlotCount(const unsigned char* page, int32_t slot)
{
    return Get16(page + slot * kSlotSize + kSlotsAt);
}

unsigned char* tPagingMechanism::mGetPage(int32_t index) const
{
    return fPageTable && index >= 0 && index < fCapacity ? fPageTable[index] : nullptr;
}

unsigned char* tPagingMechanism::mNext(const unsigned char* page) const
{
    uint32_t link = Get32(page + kNextOffset);
    return link ? fPageTable[link - 1] : nullptr;
}

unsigned char* tPagingMechanism::mPrev(const unsigned char* page) const
{
    uint32_t link = Get32(page + kPrevOffset);
    return link ? fPageTable[link - 1] : nullptr;
}

unsigned char* tPagingMechanism::mPageOf(const void* pointer) const
{
    auto* at = static_cast<const unsigned char*>(pointer);
    auto it = fPageIndex.upper_bound(at);
    if (it == fPageIndex.begin())
        return nullptr;
    --it;
    if (std::less<>()(at, *it + kPageSize))
        return const_cast<unsigned char*>(*it);
    return nullptr;
}

bool tPagingMechanism::mOwnsPointer(const void* pointer) const
{
    return pointer && mPageOf(pointer) != nullptr;
}

bool tPagingMechanism::mAddPage()
{
    if (!fPageTable) {
        int32_t bytes = kInitialCapacity * static_cast<int32_t>(sizeof(unsigned char*));
        fPageTable = static_cast<unsigned char**>(fOwner.mNewPtr(bytes, 0, " "));
        if (!fPageTable) {
            fOwner.mReportf("trouble allocating initial Page Block of Size %ld", static_cast<long>(bytes));
            return false;
        }
        fCapacity = kInitialCapacity;
        std::fill_n(fPageTable, fCapacity, nullptr);
        fHead = nullptr;
    } else if (fPageCount == fCapacity) {
        int32_t capacity = fCapacity + kCapacityStep;
        int32_t bytes = capacity * static_cast<int32_t>(sizeof(unsigned char*));
        auto* table = static_cast<unsigned char**>(fOwner.mResizePtr(fPageTable, bytes));
        if (!table) {
            fOwner.mReportf("trouble reallocating initial Page Block of Size %ld", static_cast<long>(bytes));
            return false;
        }
        fPageTable = table;
        std::fill(fPageTable + fCapacity, fPageTable + capacity, nullptr);
        fCapacity = capacity;
    }
    if (fRoom.size() < static_cast<size_t>(fCapacity) && !mGrowRoomIndex()) {
        fOwner.mReportf("trouble allocating Page %ld", static_cast<long>(fPageCount));
        return false;
    }
    int32_t index = fPageCount;
    if (fPageTable[index]) {
        index = -1;
        for (int32_t i = 0; i < fPageCount && index < 0; ++i)
            if (!fPageTable[i])
                index = i;
        if (index < 0) {
            fOwner.mReport("We were expecting a NULL page and we did not find one!");
            return false;
        }
    }
    auto* page = static_cast<unsigned char*>(fOwner.mNewPtr(kPageSize, 0, " "));
    if (!page) {
        fOwner.mReportf("trouble allocating Page %ld", static_cast<long>(index));
        return false;
    }
    try {
        fPageIndex.insert(page);
    } catch (const std::bad_alloc&) {
        fOwner.mDeletePtr(page);
        fOwner.mReportf("trouble allocating Page %ld", static_cast<long>(index));
        return false;
    }
    std::memset(page, 0, kPageSize);
    MarkRun(page, 0, kSlotsPerPage);
    Set32(page + kIndexOffset, static_cast<uint32_t>(index));
    Set32(page + kPrevOffset, 0);
    Set32(page + kNextOffset, fHead ? Get32(fHead + kIndexOffset) + 1 : 0);
    if (fHead)
        Set32(fHead + kPrevOffset, static_cast<uint32_t>(index) + 1);
    fHead = page;
    fPageTable[index] = page;
    ++fPageCount;
    fAge[index] = ++fNextAge;
    mSetRoom(index, Room(page));
    return true;
}

bool tPagingMechanism::mGrowRoomIndex()
{
    size_t capacity = static_cast<size_t>(fCapacity);
    try {
        fRoom.resize(capacity, 0);
        fAge.resize(capacity, 0);
        if (capacity <= fLeaves)
            return true;
        size_t leaves = 1;
        while (leaves < capacity)
            leaves *= 2;
        tBest none;
        none.fill(-1);
        std::vector<tBest> best(2 * leaves, none);
        fBest.swap(best);
    } catch (const std::bad_alloc&) {
        return false;
    }
    fLeaves = fBest.size() / 2;
    for (size_t i = 0; i < fRoom.size(); ++i)
        for (int32_t k = 0; k < kMaxBlockSlots; ++k)
            fBest[fLeaves + i][k] = fRoom[i] > k ? static_cast<int32_t>(i) : -1;
    for (size_t node = fLeaves - 1; node >= 1; --node)
        mUpdateNode(node);
    return true;
}

void tPagingMechanism::mUpdateNode(size_t node)
{
    const tBest& left = fBest[2 * node];
    const tBest& right = fBest[2 * node + 1];
    tBest& best = fBest[node];
    for (int32_t k = 0; k < kMaxBlockSlots; ++k) {
        int32_t a = left[k];
        int32_t b = right[k];
        best[k] = a < 0 ? b : b < 0 ? a : fAge[static_cast<size_t>(a)] > fAge[static_cast<size_t>(b)] ? a : b;
    }
}

void tPagingMechanism::mSetRoom(int32_t index, int32_t room)
{
    auto at = static_cast<size_t>(index);
    if (fRoom[at] == room)
        return;
    fRoom[at] = static_cast<uint8_t>(room);
    size_t node = fLeaves + at;
    for (int32_t k = 0; k < kMaxBlockSlots; ++k)
        fBest[node][k] = room > k ? index : -1;
    for (node /= 2; node >= 1; node /= 2) {
        tBest before = fBest[node];
        mUpdateNode(node);
        if (fBest[node] == before)
            break;
    }
}

int32_t tPagingMechanism::mGetRoom(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < fRoom.size() ? fRoom[static_cast<size_t>(index)] : 0;
}

void tPagingMechanism::mTake(unsigned char* page, int32_t first, int32_t n)
{
    int32_t index = IndexOf(page);
    int32_t length = Run(page, first);
    Take(page, first, n);
    // Only the run taken from changed; another run may still give the page its room.
    int32_t room = fRoom[static_cast<size_t>(index)];
    if (std::min(length, kMaxBlockSlots) >= room && std::min(length - n, kMaxBlockSlots) < room)
        mSetRoom(index, Room(page));
}

void tPagingMechanism::mClosePage(unsigned char* page)
{
    int32_t index = static_cast<int32_t>(Get32(page + kIndexOffset));
    for (int32_t slot = 0; slot < kSlotsPerPage;) {
        unsigned char* block = page + slot * kSlotSize;
        int32_t slots = SlotCount(page, slot);
        if (slots == 0) {
            int32_t length = Run(page, slot);
            slot += length ? length : 1;
            continue;
        }
        mCheckGuards(block);
        // The data read as a 16-bit text: every second byte, from the first.
        char text[256];
        int32_t length = 0;
        int32_t dataSize = 4 * Words(block);
        for (int32_t i = 0; i < dataSize && length < 255 && Data(block)[i]; i += 2)
            text[length++] = static_cast<char>(Data(block)[i]);
        text[length] = 0;
        fOwner.mReportf(
            "Closing page %ld, found memory(if tString=%s) of size %ld created in %s at line %ld with %ld open locks!",
            static_cast<long>(index), text, static_cast<long>(dataSize), Name(block), static_cast<long>(Line(block)),
            static_cast<long>(Locks(block)));
        slot += slots;
    }
    unsigned char* prev = mPrev(page);
    unsigned char* next = mNext(page);
    if (prev)
        Set32(prev + kNextOffset, Get32(page + kNextOffset));
    else
        fHead = next;
    if (next)
        Set32(next + kPrevOffset, Get32(page + kPrevOffset));
    fPageIndex.erase(page);
    mSetRoom(index, 0);
    fPageTable[index] = nullptr;
    --fPageCount;
    fOwner.mDeletePtr(page);
    if (fPageCount == 0) {
        fOwner.mDeletePtr(fPageTable);
        fPageTable = nullptr;
        fCapacity = 0;
        fHead = nullptr;
    }
}

void tPagingMechanism::mCloseAllPages()
{
    while (fHead)
        mClosePage(fHead);
    if (fPageTable) {  // a table whose first page could not be made
        fOwner.mDeletePtr(fPageTable);
        fPageTable = nullptr;
        fCapacity = 0;
    }
}

unsigned char* tPagingMechanism::mAllocate(int32_t size, int32_t line, const char* file, int16_t locks, int32_t& handle)
{
    const char* name = file ? file : "";
    int32_t slots = SlotsFor(size, name);
    if (slots == 0)
        return nullptr;
    if (!fPageTable && !mAddPage()) {
        fOwner.mReport("Paging is having trouble adding pages");
        return nullptr;
    }
    // The newest page with room is the one a walk from the head would take first.
    unsigned char* page = nullptr;
    int32_t slot = -1;
    for (int32_t index; (index = mRoomyPage(slots)) >= 0;) {
        page = fPageTable[index];
        if ((slot = FindFree(page, slots)) >= 0)
            break;
        mSetRoom(index, Room(page));  // a damaged map: the walk decides
        page = nullptr;
    }
    if (!page) {
        if (!mAddPage()) {
            fOwner.mReport("Paging is having trouble adding pages");
            return nullptr;
        }
        page = fHead;
        slot = FindFree(page, slots);
    }
    unsigned char* block = page + slot * kSlotSize;
    int32_t words = (size + 3) / 4;
    int32_t nameSize = static_cast<int32_t>(std::strlen(name)) + 1;
    Set32(block + kWordsAt, static_cast<uint32_t>(words));
    Set16(block + kLineAt, static_cast<uint16_t>(line));
    Set16(block + kNameSizeAt, static_cast<uint16_t>(nameSize));
    SetLocks(block, locks);
    Set16(block + kSlotsAt, static_cast<uint16_t>(slots));
    std::memset(block + kFrontGuardAt, kGuardByte, kGuardSize);
    std::memset(Data(block) + 4 * words, kGuardByte, kGuardSize);
    std::memcpy(Data(block) + 4 * words + kGuardSize, name, nameSize);
    mTake(page, slot, slots);  // after the header: the room walk tells blocks by it
    handle = (static_cast<int32_t>(Get32(page + kIndexOffset)) + 1) * kHandleBase + slot;
    return block;
}

void* tPagingMechanism::mNewPtr(int32_t size, int32_t line, const char* file)
{
    int32_t handle = 0;
    unsigned char* block = mAllocate(size, line, file, 1, handle);
    return block ? Data(block) : nullptr;
}

int32_t tPagingMechanism::mNewHandle(int32_t size, int32_t line, const char* file)
{
    int32_t handle = 0;
    return mAllocate(size, line, file, 0, handle) ? handle : 0;
}

int32_t tPagingMechanism::mNewClearHandle(int32_t size, int32_t line, const char* file)
{
    return mNewHandle(size, line, file);
}

int32_t tPagingMechanism::mGetHandle(const void* pointer)
{
    if (!pointer) {
        fOwner.mReport("Trying to get a Handle for a NULL pointer");
        return 0;
    }
    unsigned char* page = mPageOf(pointer);
    if (!page)
        return 0;
    int32_t offset = static_cast<int32_t>(static_cast<const unsigned char*>(pointer) - page);
    if (offset >= kRunMapOffset) {
        fOwner.mReport("Invalid pointer!");
        return 0;
    }
    return (static_cast<int32_t>(Get32(page + kIndexOffset)) + 1) * kHandleBase + offset / kSlotSize;
}

bool tPagingMechanism::mDecodeHandle(int32_t handle, unsigned char*& page, unsigned char*& block, int32_t& slot)
{
    if (handle == 0) {
        fOwner.mReport("Trying to access an invalid page handle");
        return false;
    }
    if (!fPageTable) {
        fOwner.mReport("Trying to access an invalid page handle when there are no pages");
        return false;
    }
    int32_t index = handle / kHandleBase - 1;
    int32_t at = handle % kHandleBase;
    if (index < 0 || index >= fCapacity || !fPageTable[index] || at < 0 || at >= kSlotsPerPage) {
        fOwner.mReportf("Trying to access an invalid page handle %ld", static_cast<long>(handle));
        return false;
    }
    page = fPageTable[index];
    block = page + at * kSlotSize;
    slot = at;
    return true;
}

unsigned char* tPagingMechanism::mLockableBlock(int32_t handle)
{
    unsigned char* page;
    unsigned char* block;
    int32_t slot;
    // A slot that starts no block is free memory and stays all zero.
    if (!mDecodeHandle(handle, page, block, slot) || !StartsBlock(page, slot)) {
        fOwner.mReportf("Unable to Lock Handle %ld", static_cast<long>(handle));
        return nullptr;
    }
    return block;
}

void* tPagingMechanism::mLockHandle(int32_t handle)
{
    unsigned char* block = mLockableBlock(handle);
    if (!block)
        return nullptr;
    SetLocks(block, static_cast<int16_t>(Locks(block) + 1));
    return Data(block);
}

bool tPagingMechanism::mUnlockHandle(int32_t handle)
{
    unsigned char* block = mLockableBlock(handle);
    if (!block)
        return false;
    SetLocks(block, static_cast<int16_t>(Locks(block) - 1));
    return true;
}

bool tPagingMechanism::mUnlockHandleFully(int32_t handle)
{
    unsigned char* block = mLockableBlock(handle);
    if (!block)
        return false;
    SetLocks(block, 0);
    return true;
}

bool tPagingMechanism::mCheckGuards(const unsigned char* block)
{
    auto damaged = [](const unsigned char* guard) {
        return std::any_of(guard, guard + kGuardSize, [](unsigned char b) { return b != kGuardByte; });
    };
    int32_t words = Words(block);
    const char* text = nullptr;
    if (damaged(block + kFrontGuardAt))
        text = "Bounds error -- Front overwritten -- in a block of size %ld. Allocated:%s %ld.";
    else if (damaged(block + kDataOffset + 4 * words))
        text = "Bounds error -- Back End overwritten -- in a block of size %ld. Allocated:%s %ld.";
    if (!text)
        return false;
    fOwner.mReportf(text, static_cast<long>(4 * words), Name(block), static_cast<long>(Line(block)));
    return true;
}

bool tPagingMechanism::mCheckAllBlocks()
{
    bool damage = false;
    for (unsigned char* page = fHead; page; page = mNext(page)) {
        for (int32_t slot = 0; slot < kSlotsPerPage;) {
            int32_t slots = SlotCount(page, slot);
            if (slots) {
                damage |= mCheckGuards(page + slot * kSlotSize);
                slot += slots;
            } else {
                int32_t length = Run(page, slot);
                slot += length ? length : 1;
            }
        }
    }
    return damage;
}

void tPagingMechanism::mRelease(unsigned char* page, int32_t first, int32_t count)
{
    int32_t runStart = RunStart(page, first);
    int32_t runEnd = runStart + Run(page, runStart);
    int32_t freeStart = first;
    int32_t freeEnd = first + count;
    SetRun(page, runStart, 0);
    SetRun(page, runEnd - 1, 0);
    if (first == runStart && runStart > 0) {
        int32_t before = Run(page, runStart - 1);
        SetRun(page, runStart - 1, 0);
        freeStart -= before;
    }
    if (freeEnd == runEnd && runEnd < kSlotsPerPage) {
        int32_t after = Run(page, runEnd);
        SetRun(page, runEnd, 0);
        freeEnd += after;
    }
    if (first > runStart)
        MarkRun(page, runStart, first - runStart);
    if (first + count < runEnd)
        MarkRun(page, first + count, runEnd - first - count);
    MarkRun(page, freeStart, freeEnd - freeStart);
    std::memset(page + first * kSlotSize, 0, static_cast<size_t>(count) * kSlotSize);
    // Freeing only merges runs: the room can only grow, to the merged run's.
    int32_t index = IndexOf(page);
    int32_t room = std::min(freeEnd - freeStart, kMaxBlockSlots);
    if (room > fRoom[static_cast<size_t>(index)])
        mSetRoom(index, room);
}

bool tPagingMechanism::mDeleteHandle(int32_t handle)
{
    unsigned char* page;
    unsigned char* block;
    int32_t slot;
    if (!mDecodeHandle(handle, page, block, slot)) {
        fOwner.mReportf("Unable to Delete Handle %ld", static_cast<long>(handle));
        return false;
    }
    if (!StartsBlock(page, slot)) {
        fOwner.mReportf("You are deleting a Handle for the 2nd time: %ld", static_cast<long>(handle));
        return true;
    }
    while (Locks(block) > 0) {
        if (!mUnlockHandle(handle))
            return false;
        fOwner.mReport("You are attempting to Delete A Locked Handle -- I'm removing 1 Lock!");
    }
    mCheckGuards(block);
    mRelease(page, slot, SlotCount(page, slot));
    if (Run(page, 0) == kSlotsPerPage)
        mClosePage(page);
    return true;
}

void tPagingMechanism::mMoveTail(unsigned char* block, int32_t oldWords, int32_t newWords, int32_t slots)
{
    int32_t tail = kGuardSize + NameSize(block);
    unsigned char* data = Data(block);
    std::memmove(data + 4 * newWords, data + 4 * oldWords, tail);
    if (newWords > oldWords)
        std::memset(data + 4 * oldWords, 0, 4 * static_cast<size_t>(newWords - oldWords));
    int32_t used = kDataOffset + 4 * newWords + tail;
    std::memset(block + used, 0, static_cast<size_t>(slots * kSlotSize - used));
    Set32(block + kWordsAt, static_cast<uint32_t>(newWords));
}

int32_t tPagingMechanism::mResizeHandle(int32_t handle, int32_t size)
{
    if (handle == 0) {
        fOwner.mReport("Trying to Reaize an invalid page handle");
        return 0;
    }
    if (!fPageTable) {
        fOwner.mReport("Trying to resize an invalid page handle");
        return 0;
    }
    int32_t index = handle / kHandleBase - 1;
    int32_t slot = handle % kHandleBase;
    if (index < 0 || index >= fCapacity || !fPageTable[index]) {
        fOwner.mReportf("Trying to resize an invalid page handle %ld", static_cast<long>(handle));
        return 0;
    }
    unsigned char* page = fPageTable[index];
    if (slot < 0 || slot >= kSlotsPerPage || !StartsBlock(page, slot)) {
        fOwner.mReportf("Trying to Resize an invalid page handle %ld", static_cast<long>(handle));
        return 0;
    }
    if (size < 0) {
        fOwner.mReportf("You are trying to ReAllocate a block to %ld size!", static_cast<long>(size));
        return 0;
    }
    unsigned char* block = page + slot * kSlotSize;
    mCheckGuards(block);
    while (Locks(block) > 0) {
        if (!mUnlockHandle(handle))
            return 0;
        fOwner.mReport("You are attempting to Resize A Locked Handle -- I'm removing 1 Lock!");
    }
    int32_t words = Words(block);
    int32_t slots = SlotCount(page, slot);
    int32_t newWords = static_cast<int32_t>((static_cast<int64_t>(size) + 3) / 4);
    int64_t bytes = 4 * static_cast<int64_t>(newWords) + NameSize(block) + kBlockOverhead - 1;
    int64_t newSlots = (bytes + kSlotSize - 1) / kSlotSize;

    if (newSlots <= slots) {
        mMoveTail(block, words, newWords, slots);
        if (newSlots < slots) {
            mRelease(page, slot + static_cast<int32_t>(newSlots), slots - static_cast<int32_t>(newSlots));
            Set16(block + kSlotsAt, static_cast<uint16_t>(newSlots));
        }
        return handle;
    }
    int32_t end = slot + slots;
    int32_t more = static_cast<int32_t>(newSlots) - slots;
    if (newSlots <= kMaxBlockSlots && slot + newSlots < kSlotsPerPage && !StartsBlock(page, end) &&
        Run(page, end) >= more) {
        Set16(block + kSlotsAt, static_cast<uint16_t>(newSlots));
        mTake(page, end, more);
        mMoveTail(block, words, newWords, static_cast<int32_t>(newSlots));
        return handle;
    }
    // Relocate: the new block may come from the block table.
    int32_t moved = fOwner.mNewClearHandle(size, Line(block), Name(block));
    if (!moved)
        return 0;
    auto* target = static_cast<unsigned char*>(fOwner.mLockHandle(moved));
    if (!target) {
        fOwner.mDeleteHandle(moved);
        return 0;
    }
    std::memcpy(target, Data(block), 4 * static_cast<size_t>(words));
    fOwner.mDeleteHandle(handle);
    fOwner.mUnlockHandle(moved);
    return moved;
}

int32_t tPagingMechanism::mResizeClearHandle(int32_t handle, int32_t size)
{
    return mResizeHandle(handle, size);
}

int32_t tPagingMechanism::mDuplicateHandle(int32_t handle)
{
    if (handle == 0 || !fPageTable) {
        fOwner.mReport("Trying to duplicate an invalid page handle");
        return 0;
    }
    int32_t index = handle / kHandleBase - 1;
    int32_t slot = handle % kHandleBase;
    if (index < 0 || index >= fCapacity || !fPageTable[index] || slot < 0 || slot >= kSlotsPerPage ||
        !StartsBlock(fPageTable[index], slot)) {
        fOwner.mReportf("Trying to duplicate an invalid page handle %ld", static_cast<long>(handle));
        return 0;
    }
    unsigned char* block = fPageTable[index] + slot * kSlotSize;
    mCheckGuards(block);
    int32_t dataSize = 4 * Words(block);
    // The memory part pages the copy when it fits and uses its block table otherwise.
    int32_t copy = fOwner.mNewClearHandle(dataSize, kDuplicateLine, kDuplicateName);
    if (!copy)
        return 0;
    void* from = fOwner.mLockHandle(handle);
    void* to = fOwner.mLockHandle(copy);
    if (from && to)
        std::memcpy(to, from, static_cast<size_t>(dataSize));
    if (from)
        fOwner.mUnlockHandle(handle);
    if (to)
        fOwner.mUnlockHandle(copy);
    return copy;
}

void* tPagingMechanism::mResizePtr(void* pointer, int32_t size)
{
    int32_t handle = mGetHandle(pointer);
    if (!handle) {
        fOwner.mReport("Trying to resize a nonexistant paging block");
        return nullptr;
    }
    bool unlocked = mUnlockHandle(handle);
    if (!unlocked)
        fOwner.mReport("Couldn't remove locks while trying to resize a nonexistant paging block");
    int32_t resized = mResizeHandle(handle, size);
    if (!resized) {
        fOwner.mReport("Couldn't resize a paging block");
        if (unlocked)  // the caller keeps its locked block
            mLockHandle(handle);
        return nullptr;
    }
    return fOwner.mLockHandle(resized);
}

void* tPagingMechanism::mDuplicatePtr(void* pointer)
{
    int32_t handle = mGetHandle(pointer);
    if (!handle) {
        fOwner.mReport("Trying to duplicate a nonexistant paging block");
        return nullptr;
    }
    int32_t copy = mDuplicateHandle(handle);
    if (!copy) {
        fOwner.mReport("Couldn't duplicate a paging block");
        return nullptr;
    }
    return fOwner.mLockHandle(copy);
}

bool tPagingMechanism::mDeletePtr(void* pointer)
{
    int32_t handle = mGetHandle(pointer);
    if (!handle) {
        fOwner.mReport("Trying to delete a nonexistant paging block");
        return false;
    }
    if (!mUnlockHandle(handle))
        fOwner.mReport("Couldn't remove locks while trying to delete a nonexistant paging block");
    return mDeleteHandle(handle);
}

bool tPagingMechanism::mCheckRunMap(const unsigned char* page)
{
    auto fail = [this] {
        fOwner.mReport("Error");
        return false;
    };
    for (int32_t start = 0; start < kSlotsPerPage;) {
        int32_t length = Run(page, start);
        if (length == 0 || start + length > kSlotsPerPage || Run(page, start + length - 1) != length)
            return fail();
        for (int32_t i = start + 1; i < start + length - 1; ++i)
            if (Run(page, i) != 0)
                return fail();
        if (StartsBlock(page, start)) {
            int32_t slot = start;
            while (slot < start + length) {
                int32_t slots = SlotCount(page, slot);
                if (slots == 0)
                    return fail();
                slot += slots;
            }
            if (slot != start + length)
                return fail();
        } else {
            for (int32_t slot = start; slot < start + length; ++slot) {
                const unsigned char* bytes = page + slot * kSlotSize;
                if (std::any_of(bytes, bytes + kSlotSize, [](unsigned char b) { return b != 0; }))
                    return fail();
            }
        }
        start += length;
    }
    return true;
}
