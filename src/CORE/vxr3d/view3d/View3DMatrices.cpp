// The camera, object and projection slots of tView3DExt: the combined matrices are
// rebuilt once per change, lights and the eye are brought into object coordinates once
// per object.
#include "CORE/vxr3d/view3d/View3DExt.h"

#include <cmath>

// Rebuilds the world-to-screen product from the viewport-projection that is already stored. The
// object products are not touched here: they keep the old camera until mSetObjectMatrix is called
// again.
void tView3DExt::mSetCameraMatrix(const tMatrix4* m)
{
    fCamera = *m;
    fViewportProjection.mSetProduct(&fWorldToScreen, &fCamera);
}

// In eye coordinates the eye is the origin, so taking the origin back through the camera matrix
// gives its world position.
void tView3DExt::mGetEyePosition(tVector3* out)
{
    const tVector3 origin(0, 0, 0);
    fCamera.mInverseTransformPointTo(out, &origin);
}

// Expects the camera and projection to be set already, because both object products are built from
// them. The eye, the view direction and the lights are then moved into object coordinates, so that
// culling and lighting can use untransformed positions and normals.
void tView3DExt::mSetObjectMatrix(const tMatrix4* m)
{
    fObject = *m;
    fCamera.mSetProduct(&fObjectToEye, &fObject);
    fWorldToScreen.mSetProduct(&fObjectToScreen, &fObject);
    const tVector3 origin(0, 0, 0);
    fObjectToEye.mInverseTransformPointTo(&fEyeInObject, &origin);
    // A direction has no position, so only the rotation is undone; the object's translation must
    // not enter.
    fObject.mInverseRotateVectorTo(&fDirectionInObject, &fDirectionVector);
    // The loop ends at the first light that is off, as it does in mLightVertex, so lights that are
    // on must fill the slots from 0 without a gap.
    for (int32_t i = 0; i < kMaxLights && fLightOn[i]; ++i) {
        const uint32_t kind = fLights[i].fType;
        // Kinds 1, 3 and 5 need a position, kinds 2, 4 and 6 need both, and kind 0 and those above
        // 6 need a direction alone.
        const bool direction = kind == 0 || kind == 2 || kind == 4 || kind == 6 || kind > 6;
        const bool position = kind >= 1 && kind <= 6;
        if (direction)
            fObject.mInverseRotateVectorTo(&fLightDirInObject[i], &fLights[i].fDirection);
        if (position)
            fObject.mInverseTransformPointTo(&fLightPosInObject[i], &fLights[i].fPosition);
    }
}

void tView3DExt::mSetProjectionMatrix(const tMatrix4* m)
{
    fProjection = *m;
    // Maps the -1 to 1 range to pixels. With fViewX 0 and a half width of 320, x = -1 gives 0 and
    // x = 1 gives 640. The negative y scale puts y = 1 at fViewY, the top edge, since pixel rows
    // grow downwards.
    const float viewport[16] = {fViewHalfWidth,
                                0,
                                0,
                                fViewX + fViewHalfWidth,
                                0,
                                -fViewHalfHeight,
                                0,
                                fViewY + fViewHalfHeight,
                                0,
                                0,
                                1,
                                0,
                                0,
                                0,
                                0,
                                1};
    fViewportProjection = tMatrix4(viewport);
    fViewportProjection.mSet3x4(1);
    fViewportProjection.mMultiply(&fProjection);
    fViewportProjection.mSetProduct(&fWorldToScreen, &fCamera);
}

void tView3DExt::mSetPerspective(float fieldOfView, float nearZ, float farZ)
{
    tMatrix4 m;
    mBuildPerspective(&m, fieldOfView, nearZ, farZ);
    mSetProjectionMatrix(&m);
}

void tView3DExt::mSetOrtho(float left, float top, float right, float bottom, float nearZ, float farZ)
{
    tMatrix4 m;
    mBuildOrtho(&m, left, top, right, bottom, nearZ, farZ);
    mSetProjectionMatrix(&m);
}

void tView3DExt::mSetPixelOrtho(float nearZ, float farZ)
{
    tMatrix4 m;
    mBuildPixelOrtho(&m, nearZ, farZ);
    mSetProjectionMatrix(&m);
}

// The field of view is the full vertical angle in degrees. At 90 degrees and near 1, t is tan(45
// degrees) = 1, and a 640 by 480 view gives r = 1.333. Depth comes out as -1 at the near plane and
// 1 at the far plane, so the two distances must differ.
void tView3DExt::mBuildPerspective(tMatrix4* out, float fieldOfView, float nearZ, float farZ)
{
    const float aspect = fViewWidth / fViewHeight;
    const double half = static_cast<double>(fieldOfView) * 3.141592653589793 / 180.0 / 2.0;
    const float t = static_cast<float>(static_cast<double>(nearZ) * std::tan(half));
    const float b = -t;
    const float r = t * aspect;
    const float l = -r;
    const float n = nearZ;
    const float z = farZ;
    const float elements[16] = {2 * n / (r - l),
                                0,
                                (r + l) / (r - l),
                                0,
                                0,
                                2 * n / (t - b),
                                (t + b) / (t - b),
                                0,
                                0,
                                0,
                                -(z + n) / (z - n),
                                -2 * z * n / (z - n),
                                0,
                                0,
                                -1,
                                0};
    *out = tMatrix4(elements);
}

void tView3DExt::mBuildPixelOrtho(tMatrix4* out, float nearZ, float farZ)
{
    // The top edge is the smaller y here, so y grows downwards as it does on the screen.
    mBuildOrtho(out, fViewX, fViewY, fViewX + fViewWidth, fViewY + fViewHeight, nearZ, farZ);
}

void tView3DExt::mBuildOrtho(tMatrix4* out, float left, float top, float right, float bottom, float nearZ, float farZ)
{
    // Edges 0 and 640 give sx = 2 / 640 and ox = -1, so x = 0 maps to -1 and x = 640 to 1.
    // Opposite edges must differ, or the divisions have a zero divisor.
    const float sx = static_cast<float>(2.0 / static_cast<double>(right - left));
    const float sy = static_cast<float>(2.0 / static_cast<double>(top - bottom));
    const float sz = static_cast<float>(-2.0 / static_cast<double>(farZ - nearZ));
    const float ox = -(right + left) / (right - left);
    const float oy = -(top + bottom) / (top - bottom);
    const float oz = -(farZ + nearZ) / (farZ - nearZ);
    const float elements[16] = {sx, 0, 0, ox, 0, sy, 0, oy, 0, 0, sz, oz, 0, 0, 0, 1};
    *out = tMatrix4(elements);
    out->mSet3x4(1);
}
