#include "Vantor/UI/Scroll/CastImage.h"

#include "Vantor/UI/Cast/Asset.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Stage/X5EngineErr.h"

tCastImage::~tCastImage()
{
    mRelease();
}

void tCastImage::mRelease()
{
    if (fId != 0)
        gCastMgr.mUnlockSprite(fId);
    fId = 0;
}

bool tCastImage::mShow(tObjBase& object, uint32_t id)
{
    if (id == fId)
        return true;
    if (fId != 0) {
        object.mSetSprite(nullptr, (object.mGetState() & tObjBase::kHitBounds) != 0);
        mRelease();
    }
    if (id == 0)
        return true;
    // Only sprites are locked: another kind would raise before counting the lock.
    if (dynamic_cast<tBmpAsset*>(gCastMgr.mGetCast(id)) == nullptr)
        return false;
    void* data = nullptr;
    try {
        data = gCastMgr.mLockSprite(id);
    } catch (const tX5EngineErr&) {
        // The failed lock still counted itself; give it back.
        gCastMgr.mUnlockSprite(id);
        return false;
    }
    fId = id;
    object.mSetSprite(data, (object.mGetState() & tObjBase::kHitBounds) != 0);
    return true;
}
