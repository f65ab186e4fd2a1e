#pragma once
// The battle camera manager's interface: the battle screen selects and drives the
// cameras through it, and the render pass, the head-up display, the overlay and the
// mouse pick read the view it computed each frame.
#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>

namespace tState_Namespace_Tactical {

class tCameraMgr {
public:
    virtual ~tCameraMgr() = default;

    // Every camera back to its start, then SelectCamera(index), the lock on and nothing
    // followed or framed (the follow ID -1: the player's ship).
    virtual void Reset(int32_t index) = 0;
    // The 3D view's size in pixels; nothing for a width or height of 0 or less.
    virtual void SetViewportSize(int32_t width, int32_t height) = 0;
    // The frame's step: what to follow and frame, the held keys, the view, the eye and
    // the look point.
    virtual void Update() = 0;
    // World to camera, of the last update that had a view.
    virtual const tMatrix4& GetViewMatrix() const = 0;
    virtual const tVector3& GetEyePosition() const = 0;
    // Copies the look point (where the view axis meets the look plane); false when the
    // axis runs parallel to the plane.
    virtual bool GetLookPoint(tVector3& point) const = 0;
    // Nothing for an index outside 0 to 5, the empty slot 4 or the current index; else
    // the camera becomes current and the held-key motions stop.
    virtual void SelectCamera(int32_t index) = 0;
    virtual int32_t GetCameraIndex() const = 0;
    virtual void SetLock(bool locked) = 0;
    virtual bool IsLocked() const = 0;
    // 1 or more adds 1 to that motion's input of this frame, a negative value subtracts
    // 1, 0 clears it.
    virtual void TurnInput(int32_t direction) = 0;
    virtual void TiltInput(int32_t direction) = 0;
    virtual void ZoomInput(int32_t direction) = 0;
    // The entity to follow; -1 follows the player's ship.
    virtual void SetFollowID(int32_t id) = 0;
    virtual int32_t GetFollowID() const = 0;
    // The height of the look plane; nothing for one that is not a finite number.
    virtual void SetLookPlaneHeight(float height) = 0;
};

}  // namespace tState_Namespace_Tactical
