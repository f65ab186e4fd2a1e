#pragma once
// The projector of window points onto the battle plane: set up with the view's field of
// view, near distance and viewport size, then with a point of the plane and the camera
// matrix; a window point relative to the viewport's top left then maps to the point of
// the plane through the plane point spanned by the world x and y axes.
#include "CORE/vxr3d/math/Vector3.h"

class tMatrix4;

namespace tState_Namespace_Tactical {

class tScreenProjector {
public:
    virtual ~tScreenProjector() = default;
    // The render pass sets it whenever the viewport changes.
    virtual void SetProjection(float fieldOfView, float nearZ, float width, float height);
    void SetPlane(const tVector3& point, const tMatrix4& camera);
    // False where the line of sight runs parallel to the plane or nothing finite comes
    // out; the answer's z is 0.
    bool ScreenToPlane(float x, float y, tVector3& out) const;

    tVector3 fOrigin{0, 0, 0};
    tVector3 fA{0, 0, 0};
    tVector3 fB{0, 0, 0};
    tVector3 fC{0, 0, 0};
    float fXScale = 0.0f;
    float fYScale = 0.0f;
    float fCentreX = 0.0f;
    float fCentreY = 0.0f;
};

}  // namespace tState_Namespace_Tactical
