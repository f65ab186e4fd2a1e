/*
 * Loads push buttons and push rectangles from their assets. The base load runs for an asset of any
 * kind; the rest needs the matching one.
 */
#include "Vantor/UI/Control/PushBtn.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/ControlAssets.h"

void tPushBtn::mLoadFromAsset(int32_t assetId)
{
    tVisObject::mLoadFromAsset(assetId);
    const auto* asset = dynamic_cast<const tPushBtnAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset == nullptr)
        return;
    fSprites.mSetLists(asset->fSprites);
    // Holding comes before showing, because the ids are cast-relative until then.
    fSprites.mHold(*this);
    fSprites.mApply(*this);
    tButton::mLoadFromAsset(assetId);
    mBindAction();
}

void tPushBtn::mUpdateState()
{
    tPushBtnBase::mUpdateState();
    // The value or state may have changed, so the image is chosen again.
    fSprites.mApply(*this);
}

void tPushRect::mLoadFromAsset(int32_t assetId)
{
    tVisObject::mLoadFromAsset(assetId);
    const auto* asset = dynamic_cast<const tPushRectAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset == nullptr)
        return;
    mSetBounds(0, 0, asset->fSize.fX, asset->fSize.fY);
    tButton::mLoadFromAsset(assetId);
    mBindAction();
}
