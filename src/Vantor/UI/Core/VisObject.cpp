/*
 * Gives a held sprite handle back through the asset source when another replaces it or the object
 * is destroyed.
 */
#include "Vantor/UI/Core/VisObject.h"

#include "Vantor/UI/Core/AssetSource.h"

tVisObject::~tVisObject()
{
    mSetSprite(0u);
    mSetSpriteRef(nullptr);
}

void tVisObject::mLoadFromAsset(int32_t assetId)
{
    mSetAssetId(assetId);
}

void tVisObject::mRunScriptEvent(int32_t, int32_t) {}
void tVisObject::mHighlightOff() {}
void tVisObject::mStart() {}

void tVisObject::mSetSpriteRef(void* handle)
{
    // Releasing here would leave the object holding a returned handle.
    if (handle == fSpriteRef)
        return;
    if (fSpriteRef != nullptr) {
        if (tUIAssetSource* assets = GetUIAssetSource())
            assets->mReleaseSprite(fSpriteRef);
    }
    fSpriteRef = handle;
}
