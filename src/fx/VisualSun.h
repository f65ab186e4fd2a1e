#pragma once
// The procedural sun: every sun draws one shared sphere (radius 60, 8 rings, 16
// segments, texture "assets/textures/yellowsun.bmp", coefficient A 1.0), made by the
// first sun of the process, unlit-cull settings as a sun needs (cull 1, shade 5).
#include "fx/Sphere.h"
#include "fx/present/Visual3D.h"

class t3DVisual_Sun : public t3DVisual {
public:
    static constexpr float kRadius = 60.0f;
    static constexpr const char* kTextureName = "assets/textures/yellowsun.bmp";

    t3DVisual_Sun();

    void mDraw(tView3D* view, float damage, int32_t family) override;
    float mGetRadius() override { return kRadius; }

    static tSphere& SharedSphere();
    // Test support: the next sun builds the sphere again.
    static void ResetForTesting();
};
