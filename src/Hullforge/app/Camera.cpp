/*
 * Turns right drags and key steps into a zoom factor, with each drag move computed from the row
 * and zoom stored at the press.
 */
#include "Hullforge/app/Camera.h"

#include "Hullforge/app/Trackball.h"

bool tViewerZoom::mMouseEvent(int32_t y, uint32_t buttons, int32_t kind)
{
    if (kind == nViewerMouse::kRightPress) {
        fDragY = y;
        fDragging = true;
        fDragStart = fZoom;
        return true;
    }
    if (kind == nViewerMouse::kMove) {
        if (fDragging && (buttons & nViewerMouse::kRightHeld) != 0) {
            // From zoom 1.0, 50 pixels down give (100 + 50) * 0.01 = 1.5.
            const float zoom = (fDragStart * 100.0f + static_cast<float>(y - fDragY)) * 0.01f;
            fZoom = zoom < 0.0f ? 0.0f : zoom;
            return true;
        }
        fDragging = false;
    }
    return false;
}

bool tViewerZoom::mStepFarther()
{
    if (fZoom == 0.0f)
        return false;
    fZoom += 0.05f;
    return true;
}

bool tViewerZoom::mStepNearer()
{
    if (!(fZoom > 0.0f))
        return false;
    fZoom -= 0.05f;
    return true;
}
