#pragma once
// tNavigatorBox: a small overview of a scroll box. It watches the box's notifier and
// shows, inside its own rectangle, a view rectangle (tNavRect, its first child) whose
// place and size stand for the visible part of the content; dragging that rectangle
// scrolls the box. While the navigator itself scrolls the box (busy), the notification
// that the scroll sends does not move the rectangle back. Placing scales by the larger
// of content and view, dragging by the content alone; a zero extent neither places nor
// scrolls.
//
// tNavRect: the view rectangle, a drag object kept wholly inside the navigator; without
// an image it draws a one-pixel red frame along the inside of its bounds.
// Main thread only.
#include "Vantor/UI/Control/Control.h"
#include "Vantor/UI/Scroll/CastImage.h"
#include "Vantor/UI/Scroll/DragObject.h"
#include "Vantor/UI/Scroll/OwnedChildren.h"
#include "Vantor/UI/Values/VisNotifiee.h"

#include <cstdint>

class tNavRect : public tDragObject {
public:
    static constexpr uint16_t kFrameColour = 0x7C00;  // red in 5-5-5

    tNavRect() = default;
    ~tNavRect() override = default;

    void mDraw(const tRect16* clip) override;
    const uint32_t* mGetStateTable() override;
    // The parent's bounds less the rectangle's own size at the right and bottom.
    tRect16 mGetDragArea() override;
    void mOnDrag(int32_t code) override;
};

class tNavigatorBox : public tControl, public tVisNotifiee {
public:
    tNavigatorBox();
    ~tNavigatorBox() override;

    void mDraw(const tRect16* clip) override;
    void mLoadFromAsset(int32_t assetId) override;
    const uint32_t* mGetStateTable() override;
    void mOnNotify(int32_t code) override;

    // Places the view rectangle from the watched notifier.
    void mUpdateNavRect();
    // Scrolls the watched box to the view rectangle's place.
    void mScrollFromNavRect();
    // The view rectangle, while it is the first child.
    tNavRect* mGetNavRect() const;
    bool mIsBusy() const { return fBusy; }

private:
    void mCreateNavRect();

    bool fBusy = false;
    tCastImage fImage;
    tOwnedChildren fOwned;
};
