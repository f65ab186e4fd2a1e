#pragma once
// tVisObject: an object loaded from a cast asset. It adds the handle of the sprite it
// holds from the cast manager, which its destructor gives back, and four operations
// after those of tObjBase: 36 mLoadFromAsset, 37 mRunScriptEvent, 38 mHighlightOff,
// 39 mStart. mSetSprite (an id) shows one cast image and keeps it locked until another
// replaces it or the object goes.
#include "Vantor/UI/Core/ObjBase.h"

#include <cstdint>

class tVisObject : public tObjBase {
public:
    tVisObject() = default;
    ~tVisObject() override;

    // The base stores the asset's (global, 1-based) id.
    virtual void mLoadFromAsset(int32_t assetId);
    virtual void mRunScriptEvent(int32_t event, int32_t parameter);
    virtual void mHighlightOff();
    virtual void mStart();

    using tObjBase::mSetSprite;
    // Nothing when the id is shown already; 0 only clears the image. A member that is no
    // image, or whose image cannot be read, shows nothing.
    void mSetSprite(uint32_t id);
    uint32_t mGetSpriteId() const { return fSpriteId; }

    void* mGetSpriteRef() const { return fSpriteRef; }
    // Takes a sprite handle from the cast manager; an earlier one is given back.
    void mSetSpriteRef(void* handle);

private:
    void* fSpriteRef = nullptr;
    uint32_t fSpriteId = 0;
};
