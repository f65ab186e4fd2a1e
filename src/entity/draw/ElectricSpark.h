#pragma once
// tElectricSpark: a plain lightning arc between two points, of the arc trait's shape
// (four points a unit, pushed off the line most in the middle), drawn again at random
// with every draw through the glow ribbon at any distance. Every arc object shares one
// point buffer that only grows, so redrawing many arcs a frame allocates nothing; the
// last arc object to go frees it. Its draws are the engine's local generator's. Main
// thread only.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>

class tMatrix4;
class tView3D;

class tElectricSpark {
public:
    tElectricSpark();
    virtual ~tElectricSpark();
    tElectricSpark(const tElectricSpark&) = delete;
    tElectricSpark& operator=(const tElectricSpark&) = delete;

    // Draws the arc through the shared buffer with the placement matrix; the camera
    // matrix changes nothing. Nothing without a buffer.
    virtual void Draw(tView3D* view, const tMatrix4* camera, const tMatrix4* placement);
    // The arc from start to end; none below half a unit. The shared buffer grows to the
    // points it needs (stays null when that fails, and the arc draws nothing).
    virtual void Set(tVector3 start, tVector3 end);

    int32_t PointCount() const { return fNumPoints; }
    float GetJitter() const { return fJitter; }
    // The shared buffer (null while no arc needs it) and its capacity in points.
    static const tVector3* SharedBuffer();
    static int32_t SharedCapacity();

private:
    float fJitter = 1.0f;
    int32_t fNumPoints = 0;
    tVector3 fStart{0, 0, 0};
    tVector3 fEnd{0, 0, 0};
    tVector3 fStep{0, 0, 0};
};
