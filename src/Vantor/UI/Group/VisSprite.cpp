#include "Vantor/UI/Group/VisSprite.h"

#include "Vantor/Base/Debug/Say.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Core/UITrace.h"
#include "Vantor/UI/Stage/X5EngineErr.h"

// tVisObject's image by id lives here, beside the cast manager it locks through.
void tVisObject::mSetSprite(uint32_t id)
{
    if (id == fSpriteId)
        return;
    if (fSpriteId != 0) {
        gCastMgr.mUnlockSprite(fSpriteId);
        fSpriteId = 0;
        mSetSprite(nullptr, (mGetState() & kHitBounds) != 0);
    }
    if (id == 0 || dynamic_cast<tBmpAsset*>(gCastMgr.mGetCast(id)) == nullptr)
        return;
    const void* image = nullptr;
    try {
        image = gCastMgr.mLockSprite(id);
    } catch (const tX5EngineErr&) {
        // The failed lock keeps its count; give it back so the item is not held forever.
        gCastMgr.mUnlockSprite(id);
        UITrace().mPrintf("image %u cannot be shown\n", id);
        return;
    }
    fSpriteId = id;
    mSetSprite(image, (mGetState() & kHitBounds) != 0);
}
