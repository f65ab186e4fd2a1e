#pragma once
// The game texture manager: the one place the game's 3D code gets textures by file name.
// A handle is the engine texture table's handle for the file (1..4096; 0 = none), shared
// by every user of the same name (ASCII letter case ignored) and counted per use here;
// the last release gives the table's handle back.
//
// A loaded texture is pending until its image has been handed to the current 3D view
// (CurrentView3D.h) under its handle. A hand-over that cannot happen (no view, no table,
// an image that cannot be read) or that the view refuses leaves the entry pending, and a
// later load of the name with upload-now tries again. The texture flag and parameter of
// the first load stay with the entry and go to the view unchanged (the flag as the
// view's colour-key switch, the parameter as its second option).
//
// gVQXTexMgr points at the process's one manager, a static object made before the entry
// point; it works on the first table of the engine's list (tTexMgrBmpTable::First()).
// Nothing throws.
#include "fx/TexMgrBmpTable.h"

#include <array>
#include <cstdint>

class tVQXTexMgr {
public:
    virtual ~tVQXTexMgr() = default;
    // Remaining uses; 0 for an invalid or free handle and after the last use.
    virtual int32_t mRelease(uint32_t handle) = 0;
    // A handle, or 0 on failure.
    virtual uint32_t mLoad(const char* name, uint8_t uploadNow, uint8_t texFlag, uint32_t texParam) = 0;
    virtual void mUpload(uint32_t handle) = 0;
    // False outside 1..4096.
    virtual bool mIsPending(uint32_t handle) = 0;
};

class tVQXTexMgrEx : public tVQXTexMgr {
public:
    static constexpr uint32_t kHandleCount = 4096;

    struct tEntry {
        uint8_t fUploadPending = 0;
        int32_t fUseCount = 0;
        tTexMgrBmp* fTexture = nullptr;
        uint8_t fTexFlag = 0;
        uint32_t fTexParam = 0;
    };

    tVQXTexMgrEx() = default;
    ~tVQXTexMgrEx() override;
    tVQXTexMgrEx(const tVQXTexMgrEx&) = delete;
    tVQXTexMgrEx& operator=(const tVQXTexMgrEx&) = delete;

    int32_t mRelease(uint32_t handle) override;
    uint32_t mLoad(const char* name, uint8_t uploadNow, uint8_t texFlag, uint32_t texParam) override;
    void mUpload(uint32_t handle) override;
    bool mIsPending(uint32_t handle) override;

    // The entry of a handle in 1..4096, else null.
    const tEntry* mGetEntry(uint32_t handle) const;
    // Gives back every handle still held, whatever its count, and clears every entry.
    void mReleaseEverything();

    // The table's image of a valid in-use handle, else null (also for a null table).
    static tTexMgrBmp* GetTexture(const tTexMgrBmpTable* table, uint32_t handle);

private:
    static bool mIsHandle(uint32_t handle) { return handle >= 1 && handle <= kHandleCount; }

    std::array<tEntry, kHandleCount> fEntries{};
};

extern tVQXTexMgr* gVQXTexMgr;
// The process's manager itself (what gVQXTexMgr points at).
tVQXTexMgrEx& GameTextureManager();
