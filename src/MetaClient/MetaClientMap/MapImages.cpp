/*
 * Looks up map images in the cast by name and frame, and locks what it finds. Each lock is noted
 * in one of two lists, for sprites or sequences, which Release walks to undo them; the destructor
 * does the same. Pointers from Find should therefore not be used after Release.
 */
#include "MetaClient/MetaClientMap/MapImages.h"

#include "Vantor/UI/Cast/Asset.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Stage/X5EngineErr.h"
#include "common/Log/LogStream.h"

namespace {

void ReportMissing(const char* name, uint32_t frame)
{
    nLog::ErrorStream << nLog::Error << "MetaClient: the cast has no image " << name << " frame " << frame
                      << "; it is drawn as nothing" << nLog::EndMessage;
}

bool IsSprite(uint32_t id)
{
    return dynamic_cast<const tBmpAsset*>(gCastMgr.mGetCast(id)) != nullptr;
}

}  // namespace

tMapImageSet::~tMapImageSet()
{
    Release();
}

void tMapImageSet::Release()
{
    // One unlock per entry, newest first; an image found twice was locked and listed twice, so the
    // counts match.
    for (auto id = fSprites.rbegin(); id != fSprites.rend(); ++id)
        gCastMgr.mUnlockSprite(*id);
    for (auto id = fSequences.rbegin(); id != fSequences.rend(); ++id)
        gCastMgr.mUnlockSequence(*id);
    fSprites.clear();
    fSequences.clear();
}

tMapImageSet::tImage tMapImageSet::Find(const char* name, uint32_t frame)
{
    const uint32_t id = gCastMgr.mFindByName(tString(name));
    const tAsset* asset = id != 0 ? gCastMgr.mGetCast(id) : nullptr;
    try {
        if (asset != nullptr && asset->fKind == 22) {
            // Locked before its sprites are read, and listed at once, so Release undoes the lock
            // even when the frame turns out to be missing.
            gCastMgr.mLockSequence(id);
            fSequences.push_back(id);
            const std::vector<uint32_t> sprites = gCastMgr.mSequenceSprites(*gCastMgr.mGetCastItem(id));
            if (frame < sprites.size() && IsSprite(sprites[frame]))
                return gCastMgr.mGetCast(sprites[frame]);
        } else if (asset != nullptr && IsSprite(id + frame)) {
            gCastMgr.mLockSprite(id + frame);
            fSprites.push_back(id + frame);
            return gCastMgr.mGetCast(id + frame);
        }
    } catch (const tX5EngineErr&) {
        // A damaged item is reported as missing.
    }
    ReportMissing(name, frame);
    return nullptr;
}

const void* tMapImageSet::SpriteData(tImage image)
{
    const auto* item = dynamic_cast<const tCastItem*>(image);
    return item != nullptr ? item->fData.get() : nullptr;
}
