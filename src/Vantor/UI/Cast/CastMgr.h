#pragma once
// tCastMgr: the process-wide table of cast assets (gCastMgr). mOpen reads a cast file
// (".x5") or, for the extension "qdx" exactly (case-sensitive), an index of casts whose
// records all lie in the index while their item data stays in each cast's file.
//
// Header (little-endian): magic "MDM!" or "!MDM", u16, u16, u16 depth (must be 16),
// u32 D. A cast holds at D a reserved u32, the record count N and N records (Asset.h).
// An index holds at D a count C and C entries: name (string), u32 position of the
// cast's records, u32 reserved, u32 count. The file of an index entry is its name with
// ".x5" appended and everything up to the last backslash removed.
//
// Ids run 1, 2, 3 ... across the casts in order; a record of a kind without class gets
// an id and stays null. Such a record cannot be skipped (records carry no length), so
// the rest of that cast stays null too, keeping its ids; the next cast is read from its
// own position ("error: bad asset!" once on the UI trace channel).
//
// Item data is loaded at the first lock and freed at the last unlock. Offsets and
// sizes are checked against the open file before anything is allocated; a sprite is
// validated at its first lock. Failures raise tX5EngineErr with the text of a
// "tX5Error_X5CAST_..." key; a read past the end of the records throws "file read
// error". Main thread only.
#include "Vantor/Base/FileInterface/BufFile.h"
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Cast/Asset.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct tCastEntry {
    tString fName;
    uint32_t fPosition = 0;
    uint32_t fReserved = 0;
    uint32_t fCount = 0;
};

struct tSoundInfo {
    std::string fPath;
    uint32_t fOffset = 0;
    uint32_t fSize = 0;
    uint32_t fRate = 0;
    uint32_t fFormat = 0;
};

class tCastMgr {
public:
    static constexpr uint32_t kMagic = 0x214D444D;          // "MDM!" read little-endian
    static constexpr uint32_t kReversedMagic = 0x4D444D21;  // "!MDM"
    static constexpr int32_t kBufferSize = 16384;
    static constexpr uint32_t kSoundHeaderSize = 78;
    static constexpr uint32_t kPaletteSize = 1024;

    tCastMgr();
    tCastMgr(const tCastMgr&) = delete;
    tCastMgr& operator=(const tCastMgr&) = delete;
    virtual ~tCastMgr();

    bool mOpen(const char* path);
    virtual void mClose();
    bool mSelectCast(uint32_t id);

    tAsset* mGetCast(uint32_t id) const;
    tCastItem* mGetCastItem(uint32_t id) const;
    void* mFindItemData(uint32_t id) const;
    void* mLockSprite(uint32_t id);
    void mUnlockSprite(uint32_t id);
    bool mUnlockItem(uint32_t id);
    tCastItem* mLockItem(uint32_t id);
    // Locks a sequence and, at its first lock, every sprite its entries use (type 1 the
    // sprite s, type 2 the sprites s - 2, s - 1 and s, s resolved in the sequence's
    // cast). When a sprite fails, what this call locked is unlocked, the sequence's data
    // freed and its lock count given back, and the sprite's error passed on.
    void* mLockSequence(uint32_t id);
    void mUnlockSequence(uint32_t id);
    bool mReadPalette(uint32_t id, uint8_t out[kPaletteSize]);
    bool mGetSoundInfo(uint32_t id, tSoundInfo& info);
    uint32_t mResolveId(uint32_t id, uint32_t relative) const;

    // The sprite ids a loaded sequence uses, in lock order; entries past its data are
    // not there.
    std::vector<uint32_t> mSequenceSprites(const tCastItem& sequence) const;

    uint32_t mFindByName(const tString& name) const;
    uint32_t mGetAssetCount() const { return static_cast<uint32_t>(fAssets.size()); }
    const std::vector<tCastEntry>& mGetCasts() const { return fCasts; }
    const char* mGetPath() const { return fPath; }

private:
    // 1-based cast holding id and the ids before it; 0 when none does.
    uint32_t mCastOf(uint32_t id, uint32_t* before) const;
    void mReadRecords(tStream& stream);
    // Loads an item's data when it is inside the open file; false otherwise.
    bool mLoad(tCastItem& item);
    [[noreturn]] void mRaiseOpening();
    // Closes the open file; a closed manager needs no file system.
    void mCloseFile();
    bool mOpenFile(const char* name);

    char fPath[260] = {};
    std::unique_ptr<tBufFile> fFile;
    bool fFileOpen = false;
    std::vector<std::unique_ptr<tAsset>> fAssets;
    std::map<std::string, uint32_t> fNames;
    std::vector<tCastEntry> fCasts;
    uint32_t fCurrentCast = 0;
};

extern tCastMgr gCastMgr;

// The id of the last asset with that name, 0 when none has it.
uint32_t FindRegisteredObject(const tString& name);
// The asset's name, or a shared empty string.
const tString& GetAssetName(uint32_t id);
