/*
 * Keeps named, typed items in a singly linked list. New items go to the head and lookups start
 * there, so the newest of a name is found first. A bag owns its items, and a tag item owns its
 * tag. Each item and each ordinary bag adds its bytes to process-wide counters when made and takes
 * them off when destroyed; the leak checker counts nothing for itself and reports what is left.
 * The counters are plain variables, changed without a lock.
 */
#include "Vantor/Base/StrMgr/ItemBag.h"

#include "Vantor/Base/StrMgr/TagInfo.h"
#include "platform/DebugOutput.h"

#include <cstring>
#include <new>

namespace {

constexpr int32_t kItemBytes = 20;
constexpr int32_t kBagBytes = 12;

// Constant initialization makes the counters valid before the constructors of static objects run,
// including that of kItemBagLeakChecker.
constinit int32_t gBytes = 0;
constinit int32_t gPeak = 0;
constinit int16_t gCreated = 0;
constinit int16_t gDestroyed = 0;
constinit bool gCountersStarted = false;

// The sign tells creation from destruction; the amounts passed in are not 0, since an item counts
// at least 21 bytes and a bag 12.
void Count(int32_t bytes)
{
    gBytes += bytes;
    if (gBytes > gPeak)
        gPeak = gBytes;
    if (bytes > 0)
        gCreated = static_cast<int16_t>(gCreated + 1);
    else
        gDestroyed = static_cast<int16_t>(gDestroyed + 1);
}

}  // namespace

int32_t GetItemBagBytes()
{
    return gBytes;
}

int32_t GetItemBagPeakBytes()
{
    return gPeak;
}

int16_t GetItemBagCreated()
{
    return gCreated;
}

int16_t GetItemBagDestroyed()
{
    return gDestroyed;
}

void ResetItemBagCountersForTesting()
{
    gBytes = gPeak = 0;
    gCreated = gDestroyed = 0;
    gCountersStarted = true;
}

// Static objects die in reverse order of construction, so a static bag built after this one is
// gone before the report.
tItemBag kItemBagLeakChecker(tItemBag::kLeakChecker);

// ---- items ----

tBaseItemBag::tBaseItemBag(int32_t kind, const char* name, int32_t valueBytes) : fKind(kind), fName(name ? name : "")
{
    // Kept in the item so that the destructor takes off the same amount even if the public value
    // has changed. A tag named "count" counts 20 + 0 + 5 + 1 = 26.
    fCounted = kItemBytes + valueBytes + static_cast<int32_t>(fName.size()) + 1;
    Count(fCounted);
}

tBaseItemBag::~tBaseItemBag()
{
    Count(-fCounted);
}

tTagItemBag::tTagItemBag(tTagInfo* tag, const char* name) : tBaseItemBag(kTag, name, 0), fValue(tag) {}

tTagItemBag::~tTagItemBag()
{
    delete fValue;
}

// ---- bags ----

tItemBag::tItemBag(int32_t mode) : fMode(mode)
{
    if (fMode == kLeakChecker)
        return;
    // The reset has to come before Count, or it would wipe out this bag's own 12 bytes.
    if (!gCountersStarted)
        ResetItemBagCountersForTesting();
    Count(kBagBytes);
}

tItemBag::~tItemBag()
{
    mRemoveAll();
    if (fMode == kLeakChecker) {
        if (gBytes != 0)
            nPlatform::DebuggerOutput("Item bags: " + std::to_string(gBytes) + " bytes still in use at exit\n");
        return;
    }
    Count(-kBagBytes);
}

void tItemBag::mRemoveAll()
{
    while (tBaseItemBag* item = fFirst) {
        fFirst = item->fNext;
        delete item;
    }
}

bool tItemBag::mAddItem(tBaseItemBag* item)
{
    if (!item)
        return false;
    item->fNext = fFirst;
    fFirst = item;
    return true;
}

tBaseItemBag* tItemBag::mFindItem(const char* name, int32_t kind) const
{
    if (!name)
        return nullptr;
    // The first match by name decides: a byte "x" added after a long "x" makes mGetLong fail for
    // "x", though the long is still in the list.
    for (tBaseItemBag* item = fFirst; item; item = item->fNext)
        if (item->fName == name)
            return item->fKind == kind ? item : nullptr;
    return nullptr;
}

bool tItemBag::mAddByte(uint8_t value, const char* name)
{
    return mAddItem(new (std::nothrow) tByteItemBag(value, name));
}

bool tItemBag::mAddLong(int32_t value, const char* name)
{
    return mAddItem(new (std::nothrow) tLongItemBag(value, name));
}

bool tItemBag::mAddCharArray(const char* value, const char* name)
{
    // Catches a failed allocation of the item or of the strings inside it; the list is unchanged
    // then.
    try {
        return mAddItem(new tCharArrayItemBag(value ? value : "", name));
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool tItemBag::mAddTString(const tString& value, const char* name)
{
    try {
        return mAddItem(new tTStringItemBag(value, name));
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool tItemBag::mGetByte(uint8_t& out, const char* name) const
{
    auto* item = static_cast<tByteItemBag*>(mFindItem(name, tBaseItemBag::kByte));
    if (item)
        out = item->fValue;
    return item != nullptr;
}

bool tItemBag::mGetLong(int32_t& out, const char* name) const
{
    auto* item = static_cast<tLongItemBag*>(mFindItem(name, tBaseItemBag::kLong));
    if (item)
        out = item->fValue;
    return item != nullptr;
}

bool tItemBag::mGetCharArray(char* buffer, size_t size, const char* name) const
{
    auto* item = static_cast<tCharArrayItemBag*>(mFindItem(name, tBaseItemBag::kCharArray));
    if (!item || !buffer || size <= item->fValue.size())
        return false;
    std::memcpy(buffer, item->fValue.c_str(), item->fValue.size() + 1);
    return true;
}

bool tItemBag::mGetTString(tString& out, const char* name) const
{
    auto* item = static_cast<tTStringItemBag*>(mFindItem(name, tBaseItemBag::kTString));
    if (item)
        out = item->fValue;
    return item != nullptr;
}

bool tItemBag::mRemoveItem(const char* name)
{
    if (!name)
        return false;
    // link is the address of the pointer that leads to the item, so the head and later items are
    // unlinked alike.
    for (tBaseItemBag** link = &fFirst; *link; link = &(*link)->fNext) {
        if ((*link)->fName == name) {
            tBaseItemBag* item = *link;
            *link = item->fNext;
            delete item;
            return true;
        }
    }
    return false;
}

void tItemBag::mAssign(const tItemBag& other)
{
    if (&other == this)
        return;
    mRemoveAll();
    for (const tBaseItemBag* item = other.fFirst; item; item = item->fNext) {
        const char* name = item->fName.c_str();
        switch (item->fKind) {
        case tBaseItemBag::kByte:
            mAddByte(static_cast<const tByteItemBag*>(item)->fValue, name);
            break;
        case tBaseItemBag::kLong:
            mAddLong(static_cast<const tLongItemBag*>(item)->fValue, name);
            break;
        case tBaseItemBag::kCharArray:
            mAddCharArray(static_cast<const tCharArrayItemBag*>(item)->fValue.c_str(), name);
            break;
        case tBaseItemBag::kTString:
            mAddTString(static_cast<const tTStringItemBag*>(item)->fValue, name);
            break;
        // A tag item owns its tag, so copying the pointer would have it deleted twice.
        default:
            break;
        }
    }
}

bool tTagBag::mAddTag(tTagInfo* tag, const char* name)
{
    auto* item = new (std::nothrow) tTagItemBag(tag, name);
    if (!item) {
        delete tag;
        return false;
    }
    return mAddItem(item);
}

bool tTagBag::mFindTag(tTagInfo*& out, const char* name) const
{
    auto* item = static_cast<tTagItemBag*>(mFindItem(name, tBaseItemBag::kTag));
    if (item)
        out = item->fValue;
    return item != nullptr;
}

tTagInfo* tTagBag::mNextTag(tBaseItemBag*& cursor) const
{
    // cursor is the item returned last and has to be in the list still. At the end it is null
    // again, so another call would start over.
    for (cursor = cursor ? cursor->mGetNext() : mGetFirst(); cursor; cursor = cursor->mGetNext())
        if (cursor->mGetKind() == tBaseItemBag::kTag)
            return static_cast<tTagItemBag*>(cursor)->fValue;
    return nullptr;
}
