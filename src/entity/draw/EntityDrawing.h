#pragma once
// The entities' drawing (library entity_draw, over fx and the 3D view): the entity
// presentation that draws what the entities keep to show, each frame from their state
// and their visuals. Linking the library installs it (a static object here); the
// battle simulation itself never links it. Model files load through the model visual
// (fx/Visual3DModel.h), the bubble texture through the game texture manager.
#include "entity/binding/EntityPresentation.h"

#include <cstdint>

namespace nEntityDraw {
// The 3D view's shade mode without lighting and its primitive of quads.
inline constexpr int32_t kShadeUnlit = 3;
inline constexpr int32_t kQuads = 7;
}  // namespace nEntityDraw

class tEntityDrawing final : public tEntityPresentation {
public:
    void DrawPhysical(tPhysicalEntity& entity, tView3D* view) override;
    void DrawShip(tEntityShip& ship, tView3D* view) override;
    void BuildShipDrawMatrix(tEntityShip& ship, tView3D* view) override;
    void DrawHitDisplay(tShipHitDisplay& display, tView3D* view) override;
    // The visual factory's: "yellowsun" gives the procedural star, else a model file.
    t3DVisual* LoadModel(const char* name) override;
    void DrawSunCorona(tEntity_Astral_Sun& sun, tView3D* view) override;
    void DrawWormHole(tEntity_Astral_WormHole& hole, tView3D* view) override;
    void DrawEdgeWalls(tEntity_Astral_Edge_O_Space& edge, tView3D* view) override;
    void DrawDustCloud(tEntity_DustCloud& cloud, tView3D* view) override;
    void DrawDoomsdayMouth(tETrait_DoomsdayMouth& mouth, tView3D* view) override;
    void DrawPlasmaVent(tETrait_PlasmaVent& vent, tView3D* view) override;
    void DrawElectricSpark(tETrait_ElectricSpark& spark, tView3D* view) override;
    void DrawShipPiece(tEntity_ShipPiece& piece, tView3D* view) override;
    tShipPieces* MakeBrokenModel(t3DVisual& visual) override;
};

// The drawing the library installs.
tEntityDrawing& EntityDrawing();
