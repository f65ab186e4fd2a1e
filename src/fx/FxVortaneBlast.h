#pragma once
// tFx_VortaneBlast: a Vortane charge's hit on a ship over its duration on the effect
// clock. A flash opens at the blast's source over the first quarter; over the first
// three quarters a ring of twelve Vortane bolts sweeps the long way round the struck
// ship from the source's side to the impact point's, swelling and shrinking as it
// crosses the ship; a larger flash closes at the impact point over the last quarter and
// holds its last frame until the owner finishes the blast. Setup takes the source, the
// ship's centre and a value (kept, not drawn). The ship is asked through the lookup
// each frame; once it is gone only the opening flash is drawn.
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

#include <array>
#include <cstdint>

class tFx_VortaneBlast : public tFx_Attached<tFx_Base> {
public:
    static constexpr int32_t kRingBolts = 12;
    static constexpr float kPi = 3.14159265359f;

    // The blast radius is the ship's radius plus extra, or 10 plus extra when the lookup
    // answers no ship now. Null when allocation fails; not started.
    static tFx_VortaneBlast* Create(float duration, int32_t shipID, tFxShipLookup ship, const tVector3& impact,
                                    float extra);

    void Draw(tView3D& view) override;
    // Starts the blast; the sphere spans source to centre, at least the blast radius.
    void Setup(const tVector3& source, const tVector3& centre, float value) override;

    float BlastRadius() const { return fBlastRadius; }
    // The heading of v in the x-y plane: atan2(y, x), π/2 when x is exactly 0.
    static float Heading(const tVector3& v);
    // The ring's angle at s (0 to 1) going the long way round from a1 to a2.
    static float SweepAngle(float a1, float a2, float s);
    // The flash frame (0 to 10) at parameter s.
    static int32_t FlashFrame(float s);
    // The flash's 12 cells.
    static const std::array<nFxSprite::tCell, 12>& FlashFrames();

private:
    tFx_VortaneBlast(float duration, int32_t shipID, tFxShipLookup ship, const tVector3& impact, float extra);

    void DrawFlash(tView3D& view, const tVector3& at, float s, float size) const;
    void DrawRing(tView3D& view, float angle, float s) const;

    float fDuration;
    float fStartTime;
    tVector3 fSource{0, 0, 0};
    tVector3 fCentre{0, 0, 0};
    float fValue = 0.0f;
    float fBlastRadius;
    tVector3 fImpact;
    int32_t fShipID;
    tFxShipLookup fShip;
};
