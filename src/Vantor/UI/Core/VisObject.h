#pragma once
// tVisObject: an object loaded from a cast asset. It adds the handle of the sprite it
// holds from the cast manager, which its destructor gives back, and four operations
// after those of tObjBase: 36 mLoadFromAsset, 37 mRunScriptEvent, 38 mHighlightOff,
// 39 mStart.
#include "Vantor/UI/Core/ObjBase.h"

class tVisObject : public tObjBase {
public:
    tVisObject() = default;
    ~tVisObject() override;

    // The base stores the asset's (global, 1-based) id.
    virtual void mLoadFromAsset(int32_t assetId);
    virtual void mRunScriptEvent(int32_t event, int32_t parameter);
    virtual void mHighlightOff();
    virtual void mStart();

    void* mGetSpriteRef() const { return fSpriteRef; }
    // Takes a sprite handle from the cast manager; an earlier one is given back.
    void mSetSpriteRef(void* handle);

private:
    void* fSpriteRef = nullptr;
};
