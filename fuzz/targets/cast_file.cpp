// Cast files and cast indexes: the input's first byte picks a cast (even) or an index
// (odd); the rest is the file (for an index also the cast file "fuzz.x5" that its
// entries named "fuzz" open). Opening raises a cast error or a stream text, or opens
// (a damaged record reported on the trace channel); every record's item is then locked
// and released, or refused.
#include "FuzzFileSystem.h"
#include "FuzzSupport.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Stage/X5EngineErr.h"

#include <cstdint>
#include <string>

namespace {

void Use(tCastMgr& casts, uint32_t id)
{
    const tAsset* asset = casts.mGetCast(id);
    if (asset == nullptr)
        return;
    nFuzz::Observe(asset->fKind);
    switch (asset->fKind) {
    case 1:
    case 26:
        nFuzz::Observe(reinterpret_cast<uintptr_t>(casts.mLockSprite(id)) != 0);
        casts.mUnlockSprite(id);
        break;
    case 22:
        casts.mLockSequence(id);
        casts.mUnlockSequence(id);
        break;
    case 4: {
        tSoundInfo info;
        casts.mGetSoundInfo(id, info);
        nFuzz::Observe(info.fRate + info.fFormat);
        break;
    }
    case 5: {
        uint8_t palette[tCastMgr::kPaletteSize];
        casts.mReadPalette(id, palette);
        break;
    }
    default:
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader input(data, size);
    const bool index = (input.U8() & 1) != 0;
    const std::string contents = input.Rest();
    nFuzz::ProgramFolder();
    // Started with the file system already: a damaged record is traced through it.
    nFuzz::StartDebugPart();
    nFuzz::WriteFile(contents.data(), contents.size(), "prog/fuzz.x5");
    if (index)
        nFuzz::WriteFile(contents.data(), contents.size(), "prog/fuzz.qdx");
    tCastMgr casts;
    try {
        casts.mOpen(index ? "fuzz.qdx" : "fuzz.x5");
    } catch (const tX5EngineErr&) {
        return 0;
    } catch (const char*) {
        return 0;
    }
    for (uint32_t id = 1; id <= casts.mGetAssetCount(); ++id) {
        try {
            Use(casts, id);
        } catch (const tX5EngineErr&) {
        } catch (const char*) {
        }
    }
    return 0;
}
