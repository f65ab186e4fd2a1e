#pragma once
// tFx_QRBImpact: where the QRB field strikes, a dome (a patch of a sphere of radius 10)
// on a sphere of the impact radius about the centre, facing away from the source; it
// brightens from 0.15 and runs through 32 frames, the first 16 of qrb-impact-long-1 up
// to phase 0.5 and those of qrb-impact-long-2 after. Setup takes the source, the centre
// (kept from the first Setup) and the phase 0..1. The owner finishes it.
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

#include <array>
#include <cstdint>

class tFx_QRBImpact : public tFx_Base {
public:
    static constexpr int32_t kGrid = 8;
    static constexpr float kDomeRadius = 10.0f;
    using tGrid = std::array<std::array<tVector3, kGrid>, kGrid>;

    // Null when allocation fails; not started. The first after start-up or Cleanup loads
    // the two textures.
    static tFx_QRBImpact* Create(float impactRadius);

    // The unit dome: G[j][i] = (x, y, sqrt(1 - x² - y²)), x = (i - 4) 0.15, y = (j - 4) 0.15;
    // built on first use.
    static const tGrid& Grid();
    // How many times the dome has been built in this run (1 once it is used).
    static int32_t GridBuilds();
    // The frame (0..15) of a phase, and its cell on either texture (in 255ths).
    static int32_t FrameOf(float phase);
    static nFxSprite::tCell Cell(int32_t frame);
    // The colour of a phase.
    static float BrightnessOf(float phase);

    void Setup(const tVector3& a, const tVector3& b, float scale) override;
    void Draw(tView3D& view) override;

    const tVector3& Centre() const { return fCentre; }
    const tVector3& SurfacePoint() const { return fSurface; }

private:
    explicit tFx_QRBImpact(float impactRadius);

    tVector3 fSource{0, 0, 0};
    tVector3 fCentre{0, 0, 0};
    float fPhase = 0.0f;
    float fImpactRadius;
    tVector3 fSurface{0, 0, 0};
};
