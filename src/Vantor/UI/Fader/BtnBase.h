#pragma once
// tBtnBase: a light three-sprite button made directly on tObjBase (sequence scenes use
// it for their three-sprite tracks). Its state (0 normal, 1 pressed, 2 hover) picks the
// sprite; a press and release on it posts one command event (type 9: x, y, the button's
// id, the button, the event's key word) and leaves it hovered; entering and leaving
// the hover state post events 19 and 20 (word 3 the normal sprite id, word 4 the
// button). It holds the mouse while pressed or hovered.
//
// Sprite ids are cast item ids held locked in gCastMgr while the button shows them.
// Slots after tObjBase's 36: 36 mReleaseSprites. Main thread only.
#include "Vantor/UI/Core/ObjBase.h"

#include <cstdint>

class tBtnBase : public tObjBase {
public:
    enum : uint32_t { kNormal = 0, kPressed = 1, kHover = 2 };
    static constexpr uint32_t kStateMask = 0xF;
    static constexpr uint32_t kPressedFlag = 16;
    static constexpr uint32_t kCapturedFlag = 32;
    static constexpr int32_t kHoverStart = 19;
    static constexpr int32_t kHoverEnd = 20;

    tBtnBase() = default;
    ~tBtnBase() override;

    bool mHandleEvent(tUIEvent& event) override;
    // Hides the button and forgets its three ids.
    virtual void mReleaseSprites();

    // Unlocks each old id replaced by another, locks every non-zero new one, and shows
    // the sprite of the current state.
    void mSetSprites(uint32_t normal, uint32_t pressed, uint32_t hover, bool redraw);

    uint32_t mGetState() const { return fFlags & kStateMask; }
    uint32_t mGetFlags() const { return fFlags; }
    uint32_t mGetSpriteId(uint32_t state) const { return fSprites[state]; }

private:
    bool mCapture();
    void mRelease();
    void mSetButtonState(uint32_t state);
    void mShowState();

    uint32_t fSprites[3] = {};
    uint32_t fFlags = 0;
};
