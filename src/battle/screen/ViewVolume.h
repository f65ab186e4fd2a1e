#pragma once
// The battle screen's visibility test: the camera's eye, its forward row, the near and
// far distances and four side planes through the eye, against which bounding spheres
// are tested. The field of view is the vertical angle. A plain record, copied by value;
// a new one is all zeros (and sees nothing).
#include "CORE/vxr3d/glsurface/GLRect.h"
#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/math/Vector3.h"

#include <array>
#include <cstdint>

namespace tState_Namespace_Tactical {

struct tViewVolume {
    // The camera planes' inward unit normals in camera coordinates (looking along -z, y
    // up): left, right, top, bottom. False (nothing changed) for a rectangle of zero width.
    bool Setup(float fieldOfView, float nearZ, float farZ, const tGLRect& rect);
    // The eye in world coordinates and the world-to-camera matrix of the frame.
    void Update(const tVector3& eye, const tMatrix4& camera);
    bool IsSphereVisible(const tVector3& centre, float radius) const;

    tVector3 fForward{0.0f, 0.0f, 0.0f};
    float fForwardW = 0.0f;
    tVector3 fEye{0.0f, 0.0f, 0.0f};
    float fNear = 0.0f;
    float fFar = 0.0f;
    std::array<tVector3, 4> fCameraPlanes{};
    std::array<tVector3, 4> fWorldPlanes{};
};

}  // namespace tState_Namespace_Tactical
