#pragma once
// tDragObject: a control that follows the pointer while the mouse button is held on it,
// confined to a drag area, and reports each step through mOnDrag (0 grabbed, 1 moved,
// 2 released). The area's right and bottom are inclusive: both ends can be reached.
// Slider thumbs and the navigator's view rectangle are drag objects.
//
// Slots after tControl's 47: 47 mGetDragArea, 48 mOnDrag. Main thread only.
#include "Vantor/UI/Control/Control.h"
#include "Vantor/UI/Scroll/CastImage.h"

#include <cstdint>

class tDragObject : public tControl {
public:
    static constexpr int32_t kGrabbed = 0;
    static constexpr int32_t kMoved = 1;
    static constexpr int32_t kReleased = 2;

    tDragObject() = default;
    ~tDragObject() override = default;

    bool mHandleEvent(tUIEvent& event) override;
    void mSetPressed(tPoint16 point) override;
    void mSetReleased(tPoint16 point) override;
    void mTrack(tPoint16 point) override;

    // The next sibling's bounds; without one the parent's, without a parent the object's
    // own position (it cannot move).
    virtual tRect16 mGetDragArea();
    virtual void mOnDrag(int32_t code);

    // Clamps a position into the drag area; when the area is inverted, top and left win.
    void mClampToDragArea(int32_t& x, int32_t& y);
    // Shows a cast image held locked by this object (0 none).
    bool mShowCastImage(uint32_t id) { return fImage.mShow(*this, id); }

    const tPoint16& mGetDragStartPos() const { return fDragStartPos; }
    const tPoint16& mGetDragStartMouse() const { return fDragStartMouse; }

private:
    tPoint16 fDragStartPos;
    tPoint16 fDragStartMouse;
    tCastImage fImage;
};
