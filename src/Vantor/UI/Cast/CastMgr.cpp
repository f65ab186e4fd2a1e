/*
 * Opens a single cast or a "qdx" index of several, keeps all asset records in memory and reads
 * item data from the cast files when it is locked. Ids start at 1 and run on through the casts in
 * order, so an id is both a place in fAssets and, through the counts in fCasts, the key to its
 * cast. mOpen reads the header and directory, then mReadRecords builds the assets. Later reads
 * first call mSelectCast, which makes fFile the file of the id's cast. Locks are counted, and the
 * last unlock frees the data.
 */
#include "Vantor/UI/Cast/CastMgr.h"

#include "Vantor/Base/Debug/Say.h"
#include "Vantor/UI/Core/AssetSource.h"
#include "Vantor/UI/Core/UITrace.h"
#include "Vantor/UI/FileStream.h"
#include "Vantor/UI/Sprite/UISprite.h"
#include "Vantor/UI/Stage/X5EngineErr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// What the object tree asks of the global cast manager: asset names, versions, member
// numbers resolved in the asset's own cast, and the return of a held sprite.
class tGlobalCastSource final : public tUIAssetSource {
public:
    bool mAssetName(int32_t assetId, tString& name) override
    {
        const tAsset* asset = Find(assetId);
        if (asset == nullptr)
            return false;
        name = asset->fName;
        return true;
    }
    bool mAssetVersion(int32_t assetId, int32_t& version) override
    {
        const tAsset* asset = Find(assetId);
        if (asset == nullptr)
            return false;
        version = asset->fVersion;
        return true;
    }
    int32_t mAbsoluteAssetId(int32_t ownAssetId, int32_t relative) override
    {
        // Zero and negative numbers are not cast-relative ids and go back unchanged; the test also
        // keeps them out of the unsigned casts below.
        if (ownAssetId <= 0 || relative <= 0)
            return relative;
        return static_cast<int32_t>(
            gCastMgr.mResolveId(static_cast<uint32_t>(ownAssetId), static_cast<uint32_t>(relative)));
    }
    void mReleaseSprite(void* spriteHandle) override
    {
        // The caller has just the data pointer, so the ids are searched for the item that owns it.
        // Loaded items have separate buffers, so the first match is the right one, and one lock on
        // it is given back.
        for (uint32_t id = 1; id <= gCastMgr.mGetAssetCount(); ++id)
            if (gCastMgr.mFindItemData(id) == spriteHandle) {
                gCastMgr.mUnlockSprite(id);
                return;
            }
    }

private:
    static const tAsset* Find(int32_t assetId)
    {
        return assetId > 0 ? gCastMgr.mGetCast(static_cast<uint32_t>(assetId)) : nullptr;
    }
};

// Made before the manager, which installs it.
tGlobalCastSource gGlobalCastSource;

}  // namespace

// Defined after gGlobalCastSource and therefore destroyed before it, so the destructor can still
// compare and remove the source.
tCastMgr gCastMgr;

namespace {

// Keeps the low byte of each character. Names are stored in fNames and looked up there in this
// same form, so both sides must go through it.
std::string Narrow(const tString& text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.mLength()));
    for (int32_t i = 0; i < text.mLength(); ++i)
        out += static_cast<char>(text[i] & 0xFF);
    return out;
}

// Being marked noreturn, it lets callers use a pointer right after the null test that raises.
[[noreturn]] void Raise(const char* key)
{
    throw tX5EngineErr::FromKey(key);
}

// The record reader's stream: it can tell how much of the file is left, so that counts
// and lengths are checked before they are used.
class tCastStream : public tFileStream, public tSizedStream {
public:
    explicit tCastStream(tFile* file) : tFileStream(file), fSized(file) {}
    int64_t mBytesLeft() override { return int64_t{fSized->mGetSize()} - fSized->mTell(); }

private:
    // Borrowed, not owned: mCloseFile replaces the file object, and a stream over the old one must
    // not be used after that.
    tFile* fSized;
};

// Low byte first: 34 12 gives 0x1234. The caller makes sure that two bytes are there.
uint16_t Get16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

}  // namespace

tCastMgr::tCastMgr() : fFile(std::make_unique<tBufFile>(kBufferSize))
{
    // The global manager answers the object tree's asset questions; other managers
    // (tools, tests) stay out of it.
    if (this == &gCastMgr)
        SetUIAssetSource(&gGlobalCastSource);
}

tCastMgr::~tCastMgr()
{
    mClose();
    if (this == &gCastMgr && GetUIAssetSource() == &gGlobalCastSource)
        SetUIAssetSource(nullptr);
}

void tCastMgr::mCloseFile()
{
    if (!fFileOpen)
        return;
    // A closed file keeps its handle, which the file system checks when the file is
    // destroyed: a fresh one needs no file system, also at exit.
    fFile->mClose();
    fFile = std::make_unique<tBufFile>(kBufferSize);
    fFileOpen = false;
}

bool tCastMgr::mOpenFile(const char* name)
{
    mCloseFile();
    fFileOpen = fFile->mOpen(name);
    return fFileOpen;
}

void tCastMgr::mClose()
{
    // Destroys the assets with their loaded data, so pointers handed out by locks end here
    // whatever the lock counts are.
    fAssets.clear();
    fNames.clear();
    mCloseFile();
}

// Puts fPath behind the message text, so callers must set fPath to the file they tried before
// calling it.
void tCastMgr::mRaiseOpening()
{
    tString text = tX5EngineErr::FromKey("tX5Error_X5CAST_OpeningFile").mGetMessage();
    text += " ";
    text += fPath;
    throw tX5EngineErr(text, 1);
}

bool tCastMgr::mOpen(const char* path)
{
    mClose();
    fCasts.clear();
    fCurrentCast = 0;
    const std::string whole = path != nullptr ? path : "";
    const size_t dot = whole.rfind('.');
    // "all.qdx" gives "qdx"; a name without a dot counts as its own extension. The comparison is
    // case-sensitive, so "all.QDX" is read as a single cast.
    const std::string extension = dot == std::string::npos ? whole : whole.substr(dot + 1);
    const bool index = extension == "qdx";

    std::snprintf(fPath, sizeof fPath, "%s", whole.c_str());
    if (!mOpenFile(whole.c_str()))
        mRaiseOpening();
    tCastStream stream(fFile.get());

    uint32_t magic = 0;
    uint16_t skipA = 0;
    uint16_t skipB = 0;
    uint16_t depth = 0;
    uint32_t directory = 0;
    try {
        // The header takes 4+2+2+2+4 = 14 bytes. A file too short for it raises the header error,
        // while short reads further on leave as plain "file read error".
        stream >> magic >> skipA >> skipB >> depth >> directory;
    } catch (const char*) {
        Raise("tX5Error_X5CAST_CorruptHeader");
    }
    // Both tags are accepted, and the fields after either are read in the same byte order.
    if (magic != kMagic && magic != kReversedMagic)
        Raise("tX5Error_X5CAST_BadTag");
    if (depth != 16)
        Raise("tX5Error_X5CAST_WrongBitDepth");

    stream.mSeek(static_cast<int32_t>(directory));
    const auto fileSize = static_cast<uint32_t>(std::max(fFile->mGetSize(), 0));
    if (index) {
        uint32_t count = 0;
        stream >> count;
        // Each entry takes at least 16 bytes: a count past the file is refused at once.
        if (count > fileSize / 16)
            throw "file read error";
        for (uint32_t i = 0; i < count; ++i) {
            tCastEntry entry;
            stream >> entry.fName >> entry.fPosition >> entry.fReserved >> entry.fCount;
            fCasts.push_back(entry);
        }
    } else {
        tCastEntry entry;
        stream >> entry.fReserved >> entry.fCount;
        entry.fName = tString(dot == std::string::npos ? whole : whole.substr(0, dot));
        // In a single cast the records follow the count directly, so the position after it is
        // where they start; an index states the position for each cast.
        entry.fPosition = static_cast<uint32_t>(stream.mTell());
        fCasts.push_back(entry);
    }
    mReadRecords(stream);

    std::snprintf(fPath, sizeof fPath, "%s", whole.c_str());
    // Zero marks no cast as selected, which keeps mSelectCast from returning early. Without any
    // records it finds no cast, and the file opened above stays open.
    fCurrentCast = 0;
    mSelectCast(1);
    return true;
}

void tCastMgr::mReadRecords(tStream& stream)
{
    const auto fileSize = static_cast<uint32_t>(std::max(fFile->mGetSize(), 0));
    // Summed in 64 bits so that several large counts cannot wrap to a small total and pass the
    // test before the reserve.
    uint64_t total = 0;
    for (const tCastEntry& entry : fCasts)
        total += entry.fCount;
    // Every record takes at least 8 bytes (kind, id, version): larger counts are damage.
    if (total > fileSize / 8 + fCasts.size())
        throw "file read error";
    fAssets.reserve(static_cast<size_t>(total));

    // Not reset between casts: with counts 3 and 2 the first cast gets ids 1 to 3 and the second 4
    // and 5.
    uint32_t id = 1;
    bool reported = false;
    for (const tCastEntry& entry : fCasts) {
        // Each cast starts at its own position, so a cast given up halfway does not disturb the
        // next.
        stream.mSeek(static_cast<int32_t>(entry.fPosition));
        bool broken = false;
        for (uint32_t i = 0; i < entry.fCount; ++i, ++id) {
            std::unique_ptr<tAsset> asset;
            if (!broken) {
                uint16_t kind = 0;
                stream >> kind;
                asset = CreateAsset(kind, id);
                // The length of a record depends on its kind, so after an unknown kind the next
                // record cannot be found. The rest of this cast becomes null: with five records
                // and a bad third, slots 3 to 5 are empty.
                if (asset == nullptr) {
                    if (!reported)
                        UITrace().mPrintf("error: bad asset!");
                    reported = true;
                    broken = true;
                } else {
                    asset->mRead(stream);
                    // In older versions the name follows the record and is read here; this needs
                    // fVersion, which mRead has just set.
                    if (asset->fVersion < tAsset::kCurrentVersion)
                        stream >> asset->fName;
                    // The place in the casts decides the id, whatever number the record itself
                    // held.
                    asset->fId = id;
                }
            }
            // When names repeat, the later id replaces the earlier one.
            if (asset != nullptr && asset->fName.mLength() > 0)
                fNames[Narrow(asset->fName)] = id;
            // Null entries are stored too, since mGetCast relies on the asset of id n being at n -
            // 1.
            fAssets.push_back(std::move(asset));
        }
    }
}

// Finds the cast, counted from 1, that holds an id, and how many assets lie before it. With counts
// 3 and 2, id 4 passes the first cast (sum 3) and fits the second (4 <= 5), giving cast 2 and
// before = 3. An id past the end gives 0 and leaves before untouched; id 0 falls to the first
// cast.
uint32_t tCastMgr::mCastOf(uint32_t id, uint32_t* before) const
{
    uint64_t sum = 0;
    for (size_t k = 0; k < fCasts.size(); ++k) {
        if (id <= sum + fCasts[k].fCount) {
            if (before != nullptr)
                *before = static_cast<uint32_t>(sum);
            return static_cast<uint32_t>(k + 1);
        }
        sum += fCasts[k].fCount;
    }
    return 0;
}

bool tCastMgr::mSelectCast(uint32_t id)
{
    const uint32_t k = mCastOf(id, nullptr);
    if (k == 0)
        return false;
    if (k == fCurrentCast)
        return true;
    mCloseFile();
    // An entry "art\first" becomes "art\first.x5" and then "first.x5": the folder is dropped
    // before the file is opened.
    std::string name = Narrow(fCasts[k - 1].fName) + ".x5";
    const size_t slash = name.rfind('\\');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    std::snprintf(fPath, sizeof fPath, "%s", name.c_str());
    // Cleared before the attempt, so a failed open leaves no cast selected and the next call tries
    // again.
    fCurrentCast = 0;
    if (!mOpenFile(name.c_str()))
        mRaiseOpening();
    fCurrentCast = k;
    return true;
}

// Null for 0, for an id past the end and for a record that could not be built, so callers have to
// test the result.
tAsset* tCastMgr::mGetCast(uint32_t id) const
{
    if (id == 0 || id > fAssets.size())
        return nullptr;
    return fAssets[id - 1].get();
}

tCastItem* tCastMgr::mGetCastItem(uint32_t id) const
{
    return dynamic_cast<tCastItem*>(mGetCast(id));
}

void* tCastMgr::mFindItemData(uint32_t id) const
{
    tCastItem* item = mGetCastItem(id);
    return item != nullptr ? item->fData.get() : nullptr;
}

bool tCastMgr::mLoad(tCastItem& item)
{
    const auto fileSize = static_cast<uint64_t>(std::max(fFile->mGetSize(), 0));
    // The 64-bit sum cannot wrap, and staying within the file size also keeps offset and size in
    // the int32 range of the casts below. The caller must have selected the item's cast already.
    if (item.fSize == 0 || uint64_t{item.fOffset} + item.fSize > fileSize)
        return false;
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[item.fSize]);
    if (data == nullptr || !fFile->mSeek(static_cast<int32_t>(item.fOffset)))
        return false;
    if (fFile->mRead(data.get(), static_cast<int32_t>(item.fSize)) != static_cast<int32_t>(item.fSize))
        return false;
    // Handed over after the whole item has been read, so a failed load leaves fData as it was.
    item.fData = std::move(data);
    return true;
}

void* tCastMgr::mLockSprite(uint32_t id)
{
    auto* sprite = dynamic_cast<tBmpAsset*>(mGetCast(id));
    if (sprite == nullptr)
        Raise("tX5Error_X5CAST_ReadSprite");
    // The first lock reads the data and later ones share it. The count goes up before the read and
    // stays up on failure, so further locks raise without reading until unlocks bring it back to
    // 0.
    if (++sprite->fLockCount == 1) {
        mSelectCast(id);
        if (mLoad(*sprite) && !sprite->fValidated) {
            // fValidated outlives the data, so a sprite loaded again is not validated again. Data
            // that fails is dropped, which leads to the error below.
            if (ValidateSprite(sprite->fData.get(), sprite->fSize))
                sprite->fValidated = true;
            else
                sprite->fData.reset();
        }
    }
    if (sprite->fData == nullptr)
        Raise("tX5Error_X5CAST_ReadSprite");
    return sprite->fData.get();
}

bool tCastMgr::mUnlockItem(uint32_t id)
{
    tCastItem* item = mGetCastItem(id);
    // A surplus unlock is ignored rather than wrapping the unsigned count. The result is true just
    // when this call freed the data.
    if (item == nullptr || item->fLockCount == 0)
        return false;
    if (--item->fLockCount == 0 && item->fData != nullptr) {
        item->fData.reset();
        return true;
    }
    return false;
}

void tCastMgr::mUnlockSprite(uint32_t id)
{
    mUnlockItem(id);
}

tCastItem* tCastMgr::mLockItem(uint32_t id)
{
    mSelectCast(id);
    tCastItem* item = mGetCastItem(id);
    if (item == nullptr)
        Raise("tX5Error_X5CAST_ReadCast");
    if (++item->fLockCount == 1)
        mLoad(*item);
    if (item->fData == nullptr)
        Raise("tX5Error_X5CAST_ReadCast");
    return item;
}

// Lists the sprites a loaded sequence uses, repeats included. The first two bytes give the number
// of frames; after the 12-byte header each frame is a count byte and that many 9-byte entries. One
// frame of two entries takes 12+1+18 = 31 bytes. Both loops also stop at the end of the data, so a
// damaged count cannot lead past it.
std::vector<uint32_t> tCastMgr::mSequenceSprites(const tCastItem& sequence) const
{
    std::vector<uint32_t> ids;
    const uint8_t* data = sequence.fData.get();
    const size_t size = sequence.fSize;
    constexpr size_t kHeader = 12;
    constexpr size_t kEntry = 9;
    if (data == nullptr || size < kHeader)
        return ids;
    const uint16_t frames = Get16(data);
    size_t at = kHeader;
    for (uint16_t f = 0; f < frames && at < size; ++f) {
        const uint8_t entries = data[at++];
        for (uint8_t e = 0; e < entries && at + kEntry <= size; ++e, at += kEntry) {
            const uint16_t type = Get16(data + at + 1);
            // The number is relative to the cast of the sequence, so it is resolved with the
            // sequence's own id.
            const uint32_t s = mResolveId(sequence.fId, Get16(data + at + 3));
            if (type == 1) {
                ids.push_back(s);
            } else if (type == 2) {
                // Type 2 stands for three sprites in a row ending at s: 10 gives 8, 9 and 10.
                ids.push_back(s - 2);
                ids.push_back(s - 1);
                ids.push_back(s);
            }
        }
    }
    return ids;
}

void* tCastMgr::mLockSequence(uint32_t id)
{
    mSelectCast(id);
    tCastItem* item = mGetCastItem(id);
    if (item == nullptr)
        Raise("tX5Error_X5CAST_ReadSequence");
    if (++item->fLockCount == 1) {
        if (!mLoad(*item)) {
            item->fLockCount = 0;  // a later lock tries the read again
            Raise("tX5Error_X5CAST_ReadSequence");
        }
        // Remembers which locks succeeded, so that a failure on a later sprite gives back exactly
        // those and the sequence is left unlocked.
        std::vector<uint32_t> locked;
        try {
            for (uint32_t sprite : mSequenceSprites(*item)) {
                mLockSprite(sprite);
                locked.push_back(sprite);
            }
        } catch (...) {
            // The sprite that raised keeps its raised count, as every failed sprite lock does.
            for (auto it = locked.rbegin(); it != locked.rend(); ++it)
                mUnlockSprite(*it);
            item->fData.reset();
            item->fLockCount = 0;
            throw;
        }
    }
    // Covers an item whose count was already raised by a failed mLockItem, in which case the load
    // above is skipped.
    if (item->fData == nullptr)
        Raise("tX5Error_X5CAST_ReadSequence");
    return item->fData.get();
}

void tCastMgr::mUnlockSequence(uint32_t id)
{
    tCastItem* item = mGetCastItem(id);
    if (item == nullptr || item->fLockCount == 0)
        return;
    if (--item->fLockCount != 0)
        return;
    // The list is worked out again from the data, so this must come before the reset. It matches
    // the list used for locking, and each repeat gives back its own lock.
    const std::vector<uint32_t> sprites = mSequenceSprites(*item);
    for (auto it = sprites.rbegin(); it != sprites.rend(); ++it)
        mUnlockSprite(*it);
    item->fData.reset();
}

bool tCastMgr::mReadPalette(uint32_t id, uint8_t out[kPaletteSize])
{
    mSelectCast(id);
    tCastItem* item = mGetCastItem(id);
    if (item == nullptr || item->fSize != kPaletteSize)
        Raise("tX5Error_X5CAST_ReadPalette");
    // Read into a local buffer first, so a short read returns false and leaves the caller's
    // palette unchanged.
    uint8_t bytes[kPaletteSize];
    if (!fFile->mSeek(static_cast<int32_t>(item->fOffset)))
        return false;
    const bool whole = fFile->mRead(bytes, kPaletteSize) == static_cast<int32_t>(kPaletteSize);
    if (whole)
        std::memcpy(out, bytes, kPaletteSize);
    return whole;
}

bool tCastMgr::mGetSoundInfo(uint32_t id, tSoundInfo& info)
{
    mSelectCast(id);
    tCastItem* item = mGetCastItem(id);
    if (item == nullptr)
        Raise("tX5Error_X5CAST_ReadSound");
    // Another kind of item is answered with false; an id without an item raises.
    if (item->fKind != 4)
        return false;
    if (item->fSize < kSoundHeaderSize)
        Raise("tX5Error_X5CAST_ReadSound");
    // mSelectCast has set fPath to the file that holds this item. The samples start behind the
    // header, so offset and size are both moved by its length.
    info.fPath = fPath;
    info.fOffset = item->fOffset + kSoundHeaderSize;
    info.fSize = item->fSize - kSoundHeaderSize;
    uint8_t header[kSoundHeaderSize] = {};
    const int32_t at = fFile->mTell();
    const bool read = fFile->mSeek(static_cast<int32_t>(item->fOffset)) &&
                      fFile->mRead(header, kSoundHeaderSize) == static_cast<int32_t>(kSoundHeaderSize);
    // Restores the position even after a failed read, so that the shared file stands where it did
    // before the call.
    fFile->mSeek(at);
    if (!read)
        Raise("tX5Error_X5CAST_ReadSound");
    switch (header[23]) {
    case 0x11:
        info.fRate = 11025;
        break;
    case 0x22:
        info.fRate = 22050;
        break;
    case 0x44:
        info.fRate = 44100;
        break;
    default:
        Raise("tX5Error_X5CAST_BadSoundFreq");
    }
    const uint8_t channels = header[21];
    const uint8_t bits = header[63];
    if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16))
        Raise("tX5Error_X5CAST_BadSoundFormat");
    // Gives 1 for 8-bit mono, 2 for 8-bit stereo, 3 for 16-bit mono and 4 for 16-bit stereo.
    info.fFormat = (bits == 8 ? 1u : 3u) + (channels == 2 ? 1u : 0u);
    return true;
}

// Turns a number relative to the cast of id into one for all casts: with three assets before that
// cast, relative 2 becomes 5. Zero stays 0, and an id outside the casts returns the number
// unchanged.
uint32_t tCastMgr::mResolveId(uint32_t id, uint32_t relative) const
{
    if (relative == 0)
        return 0;
    uint32_t before = 0;
    if (mCastOf(id, &before) == 0)
        return relative;
    return before + relative;
}

uint32_t tCastMgr::mFindByName(const tString& name) const
{
    const auto found = fNames.find(Narrow(name));
    // Ids start at 1, so 0 can stand for an unknown name.
    return found == fNames.end() ? 0 : found->second;
}

uint32_t FindRegisteredObject(const tString& name)
{
    return gCastMgr.mFindByName(name);
}

const tString& GetAssetName(uint32_t id)
{
    // Static because a reference is returned. A reference to a real name lasts until the manager
    // closes or opens casts again.
    static const tString empty;
    const tAsset* asset = gCastMgr.mGetCast(id);
    return asset != nullptr ? asset->fName : empty;
}
