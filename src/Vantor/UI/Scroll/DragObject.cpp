/*
 * Drags a control by the pointer's distance from the press. The press stores both positions, and
 * each tracked move works from those two rather than from the last step, so a clamped step leaves
 * no error behind when the pointer comes back.
 */
#include "Vantor/UI/Scroll/DragObject.h"

bool tDragObject::mHandleEvent(tUIEvent& event)
{
    return tControl::mHandleEvent(event);
}

void tDragObject::mSetPressed(tPoint16 point)
{
    fDragStartPos = mGetPosition();
    fDragStartMouse = point;
    mOnDrag(kGrabbed);
    tControl::mSetPressed(point);
}

void tDragObject::mSetReleased(tPoint16 point)
{
    mOnDrag(kReleased);
    tControl::mSetReleased(point);
}

void tDragObject::mTrack(tPoint16 point)
{
    if (mHoldsCapture()) {
        // Pressed at 21,13 with the object at 20,12, a pointer at 31,15 gives 31 - 21 + 20 = 30
        // and 15 - 13 + 12 = 14.
        int32_t x = point.fX - fDragStartMouse.fX + fDragStartPos.fX;
        int32_t y = point.fY - fDragStartMouse.fY + fDragStartPos.fY;
        mClampToDragArea(x, y);
        mMoveTo(x, y);
        mOnDrag(kMoved);
    }
    tControl::mTrack(point);
}

tRect16 tDragObject::mGetDragArea()
{
    if (const tObjBase* next = mGetNext())
        return next->mGetBounds();
    if (const tObjBase* parent = mGetParent())
        return parent->mGetBounds();
    const tPoint16 at = mGetPosition();
    return tRect16{at.fX, at.fY, at.fX, at.fY};
}

void tDragObject::mOnDrag(int32_t) {}

void tDragObject::mClampToDragArea(int32_t& x, int32_t& y)
{
    const tRect16 area = mGetDragArea();
    if (y > area.fBottom)
        y = area.fBottom;
    if (y < area.fTop)
        y = area.fTop;
    if (x > area.fRight)
        x = area.fRight;
    if (x < area.fLeft)
        x = area.fLeft;
}
