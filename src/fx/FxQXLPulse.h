#pragma once
// tFx_QXLPulse: a QXL shot's pulse, a dome of qxl-wave's animation that travels down the
// line from the firing point, reaches the target after the travel time / 1.15 of game
// time (tFxSystem::GameTime) and plays qxl-wave-hit's sixteen frames there until the
// travel time has passed, holding the last; two glowing sprites mark the line's ends,
// their colour drawn on the machine-local generator (one draw a frame). Setup takes the
// two points and the travel time; the owner finishes it. Equal points draw nothing.
#include "fx/FxSprite.h"
#include "fx/present/FxBase.h"

#include <array>
#include <cstdint>

class tView3D;

class tFx_QXLPulse : public tFx_Base {
public:
    static constexpr int32_t kGrid = 8;

    // One point of the front's grid: texture offset, position across the line and depth.
    struct tGridPoint {
        float fU, fV, fX, fY, fZ;
    };

    // Null when allocation fails; not started. Created at the game time now.
    static tFx_QXLPulse* Create();

    void Draw(tView3D& view) override;
    void Setup(const tVector3& start, const tVector3& end, float travel) override;
    // The front over a line of the given length along z in the pulse's frame.
    virtual void DrawFront(tView3D& view, float length);
    // The two end sprites.
    virtual void DrawEnds(tView3D& view, float length);

    // The front's 8 × 8 grid, row by row.
    static const std::array<tGridPoint, kGrid * kGrid>& Grid();
    // The wave frame (0..15) at effect-clock time t.
    static int32_t WaveFrame(float t);
    // The wave's 16 cells.
    static const std::array<nFxSprite::tCell, 16>& Frames();
    float Brightness() const { return fBrightness; }

private:
    tFx_QXLPulse();

    double fCreated;
    tVector3 fStart{0, 0, 0};
    tVector3 fEnd{0, 0, 0};
    float fTravel = 0.0f;
    float fBrightness = 0.0f;
};
