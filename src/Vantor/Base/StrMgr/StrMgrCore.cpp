/*
 * Reads records of the form |tag|text into a flat list and answers look-ups by tag, by index or by
 * place within a group. Three containers must agree: fEntries holds the texts in file order, fTags
 * maps a tag to the 1-based index of its entry, and fCounts maps a group's first index to its
 * size. Overloads that take a tag as characters turn it into an index and pass it to the index
 * overloads, where the range checks sit.
 */
#include "Vantor/Base/StrMgr/StrMgrCore.h"

#include "Vantor/Base/File/BasicFile.h"
#include "platform/CrtRand.h"
#include "platform/LittleEndian.h"

namespace {

// Hands out the 16-bit units of a file read in blocks; the end of the file, a block
// without a whole unit or the unit 0xFFFF end it for good.
class tUnitReader {
public:
    tUnitReader(tBasicFile& file, bool bigEndian) : fFile(file), fBigEndian(bigEndian) {}

    bool mNext(char16_t& unit)
    {
        if (fEnded)
            return false;
        if (fAt >= fCount) {
            // Clearing the lowest bit drops an odd last byte, so a final read of 7 bytes gives
            // three units and pair[1] stays inside the bytes read.
            fCount = fFile.mRead(fBlock, sizeof fBlock) & ~1u;
            fAt = 0;
            if (fCount == 0) {
                fEnded = true;
                return false;
            }
        }
        const uint8_t* pair = fBlock + fAt;
        fAt += 2;
        unit = fBigEndian ? static_cast<char16_t>(pair[0] << 8 | pair[1]) : nPlatform::GetLittleEndian<char16_t>(pair);
        if (unit == 0xFFFF) {
            fEnded = true;
            return false;
        }
        return true;
    }

private:
    tBasicFile& fFile;
    bool fBigEndian;
    bool fEnded = false;
    uint8_t fBlock[tStrMgrCore::kBlockBytes];
    uint32_t fCount = 0;
    uint32_t fAt = 0;
};

}  // namespace

tStrMgrCore::tStrMgrCore(bool strict) : fStrict(strict) {}

tStrMgrCore::~tStrMgrCore()
{
    tStrMgrCore::mClear();
}

void tStrMgrCore::mClear()
{
    fTags.clear();
    fCounts.clear();
    fEntries.clear();
}

bool tStrMgrCore::mLoadFile(const char* path, bool bigEndian)
{
    std::unique_ptr<tBasicFile> file(GetCrtFileSystem());
    if (!file || !file->mOpenRead(path))
        return false;
    return mLoad(file.get(), bigEndian);
}

bool tStrMgrCore::mLoad(tBasicFile* file, bool bigEndian)
{
    // A null file counts as an empty one and succeeds, while mLoadFile answers false for a path it
    // cannot open.
    if (!file)
        return true;
    tUnitReader reader(*file, bigEndian);
    tString tag, text;
    tag.mReserve(kMaxTagLength + 1);
    text.mReserve(1024);
    // Starts at 0 on each load, so untagged records at the head of a file join no group from an
    // earlier load.
    int32_t lastTagged = 0;
    char16_t unit = 0;
    for (;;) {
        // Also skips the line feed of a \r\n pair, because the text loop below stops at the
        // carriage return.
        do {
            if (!reader.mNext(unit))
                return true;
        } while (unit != u'|');

        tag.mTruncate(0);
        for (;;) {
            if (!reader.mNext(unit))
                return true;  // cut off before its closing bar: dropped
            if (unit == u'|')
                break;
            if (tag.mLength() < kMaxTagLength)
                tag += unit;
        }
        const int32_t index = mGetEntryCount() + 1;
        if (tag.mLength() != 0) {
            // Assignment lets a repeated tag point at its latest entry; the earlier one stays
            // reachable by index.
            fTags[tag] = index;
            fCounts[index] = 1;
            lastTagged = index;
        } else if (lastTagged != 0) {
            // The records |a|x, ||y and |b|z give the counts {1: 2, 3: 1}; a group's entries are
            // adjacent, which the sum index - 1 + n relies on.
            ++fCounts[lastTagged];
        }

        text.mTruncate(0);
        bool ended = false;
        for (;;) {
            if (!reader.mNext(unit)) {
                ended = true;
                break;
            }
            if (unit == u'\r' || unit == u'\n')
                break;
            text += unit;
        }
        // Holding each text by pointer keeps references handed out earlier valid when a further
        // load makes the vector grow.
        fEntries.push_back(std::make_unique<tString>(text));
        if (ended)
            return true;
    }
}

int32_t tStrMgrCore::mGetIndex(const tString& tag)
{
    if (tag.mLength() == 0)
        return 0;
    auto it = fTags.find(tag);
    if (it != fTags.end())
        return it->second;
    if (fStrict)
        throw kUnknownTag;
    return 0;
}

int32_t tStrMgrCore::mGetIndex(const char* tag)
{
    return mGetIndex(tString(tag));
}

bool tStrMgrCore::mCheckIndex(int32_t index) const
{
    if (mInRange(index))
        return true;
    if (fStrict)
        throw kBadIndex;
    return false;
}

int32_t tStrMgrCore::mCount(int32_t index) const
{
    auto it = fCounts.find(index);
    return it != fCounts.end() ? it->second : 0;
}

bool tStrMgrCore::mCheckVariant(int32_t index, int32_t n) const
{
    if (!mCheckIndex(index))
        return false;
    // The bound is the group's size, not the table's: with two groups of 2 and 1 entries, index 1
    // with n 2 is refused although entry 3 exists.
    if (n >= 0 && n < mCount(index))
        return true;
    if (fStrict)
        throw kBadVariant;
    return false;
}

const tString& tStrMgrCore::mGetString(const tString& tag)
{
    return mGetString(mGetIndex(tag));
}

const tString& tStrMgrCore::mGetString(const char* tag)
{
    return mGetString(mGetIndex(tag));
}

const tString& tStrMgrCore::mGetString(int32_t index)
{
    return mCheckIndex(index) ? *fEntries[static_cast<size_t>(index - 1)] : kMissingString;
}

int32_t tStrMgrCore::mGetVariantCount(const char* tag)
{
    return mGetVariantCount(mGetIndex(tag));
}

int32_t tStrMgrCore::mGetVariantCount(int32_t index)
{
    return mCount(index);
}

const tString& tStrMgrCore::mGetRandomVariant(const char* tag)
{
    return mGetRandomVariant(mGetIndex(tag));
}

const tString& tStrMgrCore::mGetRandomVariant(int32_t index)
{
    if (!mCheckIndex(index))
        return kMissingString;
    const int32_t count = mCount(index);
    // An index with no count, such as a later alternative, takes n = 0 and so its own entry; this
    // also avoids a modulo by zero.
    const int32_t n = count > 0 ? nPlatform::CrtRand() % count : 0;
    return *fEntries[static_cast<size_t>(index - 1 + n)];
}

const tString& tStrMgrCore::mGetVariant(const char* tag, int32_t n)
{
    return mGetVariant(mGetIndex(tag), n);
}

const tString& tStrMgrCore::mGetVariant(int32_t index, int32_t n)
{
    return mCheckVariant(index, n) ? *fEntries[static_cast<size_t>(index - 1 + n)] : kMissingString;
}

bool tStrMgrCore::mContainsText(const char* tag, const tString& text)
{
    return mContainsText(mGetIndex(tag), text);
}

bool tStrMgrCore::mContainsText(int32_t index, const tString& text)
{
    if (!mCheckIndex(index))
        return false;
    const int32_t count = mCount(index);
    for (int32_t n = 0; n < count; ++n)
        if (*fEntries[static_cast<size_t>(index - 1 + n)] == text)
            return true;
    return false;
}

bool tStrMgrCore::mIsVariant(const char* tag, int32_t n)
{
    return mIsVariant(mGetIndex(tag), n);
}

bool tStrMgrCore::mIsVariant(int32_t index, int32_t n)
{
    return mCheckVariant(index, n);
}
