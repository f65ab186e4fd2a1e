#pragma once
// tSlider: a control with a track and a draggable thumb. It maps the thumb's place on the
// track to a value between a minimum and a maximum and keeps that value in step with the
// min-max integer it is bound to by name. A loaded slider has two children: the thumb
// first, then the track (a tRectShape) as the thumb's next sibling.
//
// tSliderThumb: the thumb; its drag area is the track, collapsed to the track's top-left
// corner while the slider's maximum is not above its minimum, and it reports its drag
// steps to the slider (slots 51 to 53).
//
// Slots after tControl's 47: 47 mSyncFromValue, 48 mPlaceThumb, 49 mValueFromThumb,
// 50 mSetValue, 51 mOnThumbGrabbed, 52 mOnThumbMoved, 53 mOnThumbReleased, 54 mSetMin,
// 55 mSetMax. Main thread only.
#include "Vantor/UI/Control/Control.h"
#include "Vantor/UI/Scroll/DragObject.h"
#include "Vantor/UI/Scroll/OwnedChildren.h"
#include "Vantor/UI/Values/VisNotifiee.h"

#include <cstdint>

class tSliderThumb : public tDragObject {
public:
    tSliderThumb() = default;
    ~tSliderThumb() override = default;

    tRect16 mGetDragArea() override;
    void mOnDrag(int32_t code) override;
};

class tSlider : public tControl, public tVisNotifiee {
public:
    tSlider() = default;
    // Deletes the track and the thumb it made (a thumb given to mLoadWithThumb too).
    ~tSlider() override;

    int32_t GetValue() override { return fSliderValue; }
    void SetCommand(int32_t value) override;
    void mLoadFromAsset(int32_t assetId) override { mLoadWithThumb(assetId, nullptr); }

    virtual void mSyncFromValue();
    virtual void mPlaceThumb();
    virtual void mValueFromThumb();
    virtual void mSetValue(int32_t value);
    virtual void mOnThumbGrabbed();
    virtual void mOnThumbMoved();
    virtual void mOnThumbReleased();
    virtual void mSetMin(int32_t minimum);
    virtual void mSetMax(int32_t maximum);

    void mOnNotify(int32_t code) override;

    // Loads a slider with the given thumb, or a new tSliderThumb when none; the slider
    // takes the thumb over once the asset is a slider's.
    void mLoadWithThumb(int32_t assetId, tDragObject* thumb);

    int32_t mGetMin() const { return fMin; }
    int32_t mGetMax() const { return fMax; }
    bool mIsHorizontal() const { return fHorizontal; }

private:
    int32_t fSliderValue = 0;
    int32_t fMin = 0;
    int32_t fMax = 0;
    bool fHorizontal = false;
    tOwnedChildren fOwned;
};
