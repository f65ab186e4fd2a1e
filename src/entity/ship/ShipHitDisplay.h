#pragma once
// The shield-hit flash of a ship: a bubble mesh of 17 x 33 vertices around the ship in
// its race's colour; a hit lights the facing hit, which fades from 1 to 0 over two
// seconds of real time. Made when the ship's model is loaded; the mesh itself is made at
// its first use (a ship never hit never draws it), for the radius the ship had then.
#include "CORE/vxr3d/math/Vector3.h"

#include <array>
#include <cstdint>
#include <vector>

class tEntityShip;
class tView3D;

class tShipHitDisplay {
public:
    static constexpr int32_t kFacings = 6;
    static constexpr int32_t kRows = 17;
    static constexpr int32_t kColumns = 33;
    static constexpr double kFlashMicros = 2000000.0;
    static constexpr const char* kBubbleTexture = "assets/textures/skybgnd-mono.BMP";

    struct tVertex {
        tVector3 fPosition{0, 0, 0};
        tVector3 fNormal{0, 0, 0};
        float fU = 0.0f;
        float fV = 0.0f;
        uint8_t fBlue = 0, fGreen = 0, fRed = 0, fAlpha = 0;
    };

    explicit tShipHitDisplay(tEntityShip& ship);

    // The bubble's kRows x kColumns vertices, row by row, made at the first call.
    std::vector<tVertex>& Vertices();

    // The facing of the mask's highest set bit lights (a mask of 0 lights none).
    void AddHitMask(uint32_t facingMask, uint16_t angle);
    // The facing of angle as the ship's shields divide it.
    void AddHit(uint16_t angle);
    void Age();
    // Each lit facing colours the bubble for its hit and draws every quad that is not
    // all black, unlit and blended, with the bubble texture where the view has textures.
    // Forwards to the entity presentation (EntityPresentation.h): entity/draw draws it.
    void Draw(tView3D* view);

    // The colour of vertex for facing's flash (red, green, blue, alpha).
    void ColourVertex(tVertex& vertex, const tVector3& direction, float intensity) const;
    static tVector3 RaceColour(int32_t race);
    static bool IsBlack(const tVertex& vertex);
    // The process's handle of the bubble texture (0: none), loaded once by name through
    // the drawing side's texture manager.
    static uint32_t BubbleTexture(uint32_t (*load)(const char* name));
    // Forgets the bubble texture's handle (the texture manager was emptied).
    static void ResetForTesting();

    tEntityShip& fShip;
    std::array<float, kFacings> fIntensity{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    std::array<double, kFacings> fHitTime{};
    std::array<tVector3, kFacings> fHitDir{};
    std::array<bool, kFacings> fActive{};
    float fRadius = 0.0f;
    tVector3 fColour{1, 1, 1};
    std::vector<tVertex> fVertices;  // empty until Vertices() makes them
};
