#pragma once
// The game's scroll bar: a thumb over an integer range that reports every change as a
// scroll notification (UI event 13) to the target its asset names, normally a list box
// among its siblings: code 3 line up, 4 line down, 5 page before the thumb, 6 page after
// it, 7 thumb released, 8 thumb moved (with the value for 7 and 8). Held on the track it
// pages again every 100 ms from 500 ms after the press (the UI clock). A notification
// goes straight to the target once found (five lookups at most), else to the UI event
// queue.
//
// The arrow button beside it (its asset text "<target>.<top|left|bottom|right>") steps
// the named scroll bar by a line, or a framework slider by 10, at the press and then
// with the same repeat while held. Main thread only.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Control/PushBtn.h"
#include "Vantor/UI/Core/Rect16.h"
#include "Vantor/UI/Core/VisObject.h"

#include <cstdint>

class tSlider;

class tScrollBar : public tVisObject {
public:
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kLineUp = 3;
    static constexpr int32_t kLineDown = 4;
    static constexpr int32_t kPageBefore = 5;
    static constexpr int32_t kPageAfter = 6;
    static constexpr int32_t kReleased = 7;
    static constexpr int32_t kMoved = 8;
    static constexpr uint32_t kRepeatDelay = 500;
    static constexpr uint32_t kRepeatInterval = 100;
    static constexpr int32_t kLookups = 5;

    tScrollBar();
    ~tScrollBar() override;

    // Refused when maximum < minimum or the span is 2^31 or more; the position is
    // clamped into the new range.
    virtual bool mSetRange(int32_t minimum, int32_t maximum, bool redraw);
    virtual bool mGetRange(int32_t* minimum, int32_t* maximum) const;
    virtual bool mSetPosition(int32_t position, bool redraw);
    virtual int32_t mGetPosition() const { return fPosition; }

    void mLoadFromAsset(int32_t assetId) override;
    void mDraw(const tRect16* clip) override;
    void mTick() override;
    bool mHandleEvent(tUIEvent& event) override;

    // Sends a notification to the target (looked up first while it is not found).
    void mNotify(int32_t code, int32_t value);
    // The thumb's rectangle; false when there is none (no thumb sprite, no stage, an empty
    // range or no track to travel).
    bool mThumbRect(tRect16& out) const;
    // 0 outside the bar or without a thumb, 8 on the thumb, 5 before it, 6 after it.
    int32_t mHitRegion(int32_t x, int32_t y) const;

    bool mIsHorizontal() const { return fHorizontal; }
    int32_t mGetTracking() const { return fTracking; }
    int32_t mGetDragValue() const { return fDragValue; }
    const tString& mGetTargetName() const { return fTargetName; }
    tObjBase* mGetTarget() const { return fTarget; }
    // The thumb's image (a sprite of the cast) and its size; tests set one directly.
    void mSetThumb(const void* sprite, int32_t width, int32_t height);
    void mSetTargetName(const tString& name) { fTargetName = name; }

    // True while the address is a scroll bar that exists: an event's sender word is
    // checked so, never read.
    static bool IsLive(const void* object);

private:
    void mDragStep(int32_t x, int32_t y);
    // The bar grown on every side by the drag's margin.
    tRect16 mDragArea() const;

    int32_t fMinimum = 0;
    int32_t fMaximum = 0;
    int32_t fPosition = 0;
    bool fHorizontal = true;
    int32_t fThumbWidth = 0;
    int32_t fThumbHeight = 0;
    int32_t fTracking = kNone;
    int32_t fLastHit = kNone;
    tPoint16 fLastMouse{};
    tPoint16 fGrab{};
    tPoint16 fShownThumb{};
    tPoint16 fPress{};
    int32_t fDragValue = 0;
    uint32_t fPressTime = 0;
    uint32_t fLastRepeat = 0;
    uint32_t fThumbId = 0;
    const void* fThumbSprite = nullptr;
    int32_t fThumbHotX = 0;
    int32_t fThumbHotY = 0;
    tString fTargetName;
    tObjBase* fTarget = nullptr;
    int32_t fLookupsLeft = kLookups;
};

class tScrollBarButton : public tPushBtn {
public:
    static constexpr int32_t kSliderStep = 10;

    tScrollBarButton() = default;
    ~tScrollBarButton() override = default;

    void mLoadFromAsset(int32_t assetId) override;
    void mTick() override;
    void mPress(tPoint16 point) override;
    void mSetPressed(tPoint16 point) override;
    void mSetReleased(tPoint16 point) override;
    void mHighlightOn() override;
    void mHighlightOff() override;

    // One step of the target (looked up first while neither is found).
    void mStep();
    // The type and target name as a loaded text gives them.
    void mApplyText(const tString& text);

    bool mIsDecrement() const { return fDecrement; }
    const tString& mGetTargetText() const { return fText; }

private:
    bool fDecrement = true;
    uint32_t fPressTime = 0;
    uint32_t fLastRepeat = 0;
    tScrollBar* fTargetBar = nullptr;
    tSlider* fTargetSlider = nullptr;
    int32_t fLookupsLeft = tScrollBar::kLookups;
    tString fText;
};
