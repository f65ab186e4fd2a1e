/*
 * Gives a shape the size of its bound asset; the base load runs first, whatever the asset's kind.
 */
#include "Vantor/UI/Control/Shape.h"

#include "Vantor/UI/Cast/Asset.h"
#include "Vantor/UI/Cast/CastMgr.h"

void tShape::mLoadFromAsset(int32_t assetId)
{
    tVisObject::mLoadFromAsset(assetId);
    if (const auto* asset = dynamic_cast<const tBoundAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId))))
        mSetBounds(0, 0, asset->fWidth, asset->fHeight);
}
