#pragma once
// tControl: a state object that reacts to the mouse. It follows the pointer entering and
// leaving it (the scene's hovered control), holds the mouse capture from a press on it
// until the release, posts a command event (type 9: x, y, its id, itself, the key word)
// for a release inside, and runs its asset's scripts through its machine: events 0
// start, 2 pressed, 6 down, 7 up, 9 highlight on, 10 highlight off, 11 and 12 focus.
//
// Slots after tVisStateObject's 42: 42 mPress, 43 mSetPressed, 44 mSetReleased,
// 45 mTrack, 46 mHighlightOn. Main thread only.
#include "Vantor/UI/Core/Rect16.h"
#include "Vantor/UI/Group/VisStateObject.h"
#include "Vantor/UI/Script/Machine.h"

#include <cstdint>

class tControl : public tVisStateObject {
public:
    static constexpr uint32_t kCaptureHeld = 2;
    static constexpr uint32_t kHovered = 4;

    tControl();
    ~tControl() override;

    bool mAcceptsFocus() override;
    void mOnFocusGained() override;
    void mOnFocusLost() override;
    void mHide() override;
    bool mHasValue() override;
    int32_t GetValue() override;
    void SetCommand(int32_t value) override;
    void mTick() override;
    bool mHandleEvent(tUIEvent& event) override;
    void mSetStage(tStageBase* stage) override;
    void mLoadFromAsset(int32_t assetId) override;
    void mRunScriptEvent(int32_t event, int32_t parameter) override;
    void mHighlightOff() override;
    void mStart() override;

    // Carries out the command: its own command event came back through dispatch.
    virtual void mPress(tPoint16 point);
    virtual void mSetPressed(tPoint16 point);
    virtual void mSetReleased(tPoint16 point);
    virtual void mTrack(tPoint16 point);
    virtual void mHighlightOn();

    // Shows the cast image of the id (tVisObject::mSetSprite).
    void mShowSprite(uint32_t id) { mSetSprite(id); }
    uint32_t mGetShownSprite() const { return mGetSpriteId(); }

    uint32_t mGetControlFlags() const { return fControlFlags; }
    bool mHoldsCapture() const { return (fControlFlags & kCaptureHeld) != 0; }
    tMachine& mGetMachine() { return fMachine; }

protected:
    // Sets or clears state bits, marks the visual state and runs the script event.
    void mChangeState(uint32_t set, uint32_t clear, int32_t scriptEvent);

    int32_t fValue = 0;
    tMachine fMachine;
    uint32_t fControlFlags = 0;

private:
    void mReleaseHover();
};
