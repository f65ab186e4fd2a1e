#pragma once
// tDragBar: the game's slider of a float value between a minimum and a maximum. A loaded
// bar has two children, the thumb first and the track (a tRectShape) after it; the
// thumb's drag area is the track. Connected by name to a tMinMaxFloat, the bar mirrors
// its range and value and writes the player's changes back into it; connected to any
// other value it only moves.
//
// Values that are not finite (a set value, a bound, a subject's range) are ignored, and
// every float-to-integer conversion is held to the int range first.
// Main thread only.
#include "Vantor/UI/Control/Control.h"
#include "Vantor/UI/Scroll/OwnedChildren.h"
#include "Vantor/UI/Scroll/Slider.h"
#include "Vantor/UI/Values/VisNotifiee.h"

#include <cstdint>

// The bar's thumb: it reports the three phases of a drag to its bar.
class tDragBarThumb : public tSliderThumb {
public:
    void mOnDrag(int32_t code) override;
};

class tDragBar : public tControl, public tVisNotifiee {
public:
    tDragBar() = default;
    // Disconnects, then deletes the track and thumb it made.
    ~tDragBar() override;

    virtual void mValueFromThumb();
    virtual void mPlaceThumb();
    virtual void mCopySubject();
    // Clamps, stores and places the thumb; no observer is told.
    virtual void mSetValue(float value);
    virtual void mThumbDragStart();
    virtual void mThumbDragged();
    virtual void mThumbReleased();
    // The path of every change the player makes.
    virtual void mUserSetValue(float value);
    virtual void mSetMinimum(float value);
    virtual void mSetMaximum(float value);

    // The value truncated toward zero.
    int32_t GetValue() override;
    void mLoadFromAsset(int32_t assetId) override { mLoadWithThumb(assetId, nullptr); }
    void mPress(tPoint16 point) override;
    void mOnNotify(int32_t code) override;

    // Loads the bar with the given thumb (the bar takes it over), or a new thumb.
    void mLoadWithThumb(int32_t assetId, tDragObject* thumb);

    float mGetFloatValue() const { return fValue; }
    float mGetMinimum() const { return fMinimum; }
    float mGetMaximum() const { return fMaximum; }
    bool mIsHorizontal() const { return fHorizontal; }
    tObjBase* mGetThumb() const { return mGetFirstChild(); }
    // The track's rectangle; empty without a track.
    tRect16 mGetTrack() const;

protected:
    float fValue = 0.0f;
    float fMinimum = 0.0f;
    float fMaximum = 0.0f;
    bool fHorizontal = true;

private:
    tOwnedChildren fOwned;
};

// A float held to the int range and truncated toward zero (NaN gives 0).
int32_t BarTruncate(float value);
