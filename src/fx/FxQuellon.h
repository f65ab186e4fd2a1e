#pragma once
// tFx_Quellon: a Quellon torpedo, a camera-facing glow of 12 frames of quellons-2 at 24
// frames a second spinning 8 turns a second, with 16 thin rays each turning about an
// axis of its own; every ray's axis, phase, speed and length are drawn from the
// machine-local generator once, at construction. Setup takes the position (the other two
// values are kept, not drawn). Culled by a 5-unit sphere while attached; Stop hides it
// for good and lets the next pass delete it.
#include "CORE/vxr3d/math/Matrix4.h"
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

#include <array>
#include <cstdint>

class tFx_Quellon : public tFx_Attached<tFx_SegmentSetup> {
public:
    static constexpr const char* kTextureName = "assets/textures/quellons-2.bmp";
    static constexpr int32_t kRays = 16;
    static constexpr float kGlowHalfSize = 0.8f;
    static constexpr float kRayWidth = 0.1f;
    // The bounds of a ray's spin speed.
    static constexpr float kSlowest = 3.14159265359f * 8.0f;
    static constexpr float kFastest = 3.14159265359f * 16.0f;
    static constexpr nFxSprite::tCell kRayCell{64 / 256.0f, 255 / 256.0f, 127 / 256.0f, 192 / 256.0f};

    struct tRay {
        tVector3 fAxis;
        float fPhase;
        float fSpeed;
        float fLength;
    };

    // Null when allocation fails; not started. The first after start-up or Cleanup loads
    // the texture.
    static tFx_Quellon* Create();

    void Draw(tView3D& view) override;
    void Stop() override;

    // The glow's frame (0..11) at effect-clock time t, and its cell: column k mod 4 of 64
    // texels, band k div 4 of 64 from v 191 down.
    static int32_t FrameAt(float t);
    static nFxSprite::tCell GlowCell(int32_t frame);
    // The rotation by angle (radians) about the axis, normalised (a zero axis scales by
    // the cosine; nothing divides).
    static tMatrix4 AxisRotation(const tVector3& axis, float angle);

    const tRay& Ray(int32_t i) const { return fRays[static_cast<size_t>(i)]; }

private:
    tFx_Quellon();

    std::array<tRay, kRays> fRays{};
};
