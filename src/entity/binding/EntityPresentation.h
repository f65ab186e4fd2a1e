#pragma once
// The drawing side as the entities reach it: machine-local presentation. The entities
// keep what to show (their visuals, the drawn flag, the cloak, damage, squadron and hit
// display state); how it is drawn lives in the drawing library (entity/draw, over fx and
// the 3D view), which installs its presentation when it is linked and reads that state
// each frame. The entities' draw operations keep their names and forward here. Unbound
// (a headless battle, a server, a test that does not draw), nothing is drawn and no
// model file is read. Nothing here feeds a decision, except a model's shape: the
// radius and points of a loaded visual are the same on every machine, which reads the
// same files. Main thread only.
#include <cstdint>

class t3DVisual;
class tEntityShip;
class tEntity_Astral_Edge_O_Space;
class tEntity_Astral_Sun;
class tEntity_Astral_WormHole;
class tEntity_DustCloud;
class tETrait_DoomsdayMouth;
class tETrait_ElectricSpark;
class tETrait_PlasmaVent;
class tEntity_ShipPiece;
class tShipPieces;
class tPhysicalEntity;
class tShipHitDisplay;
class tView3D;

class tEntityPresentation {
public:
    virtual ~tEntityPresentation() = default;
    // A physical entity's model at its transform, when it has one and is drawn.
    virtual void DrawPhysical(tPhysicalEntity& entity, tView3D* view) { (void)entity, (void)view; }
    // A ship: its model (tinted while cloaked, a squadron's craft, the damage style), its
    // traits and its shield-hit flash.
    virtual void DrawShip(tEntityShip& ship, tView3D* view) { (void)ship, (void)view; }
    // A low-profile ship's draw matrix, pulled in to the near distance from the eye.
    virtual void BuildShipDrawMatrix(tEntityShip& ship, tView3D* view) { (void)ship, (void)view; }
    // The shield-hit flash of a ship.
    virtual void DrawHitDisplay(tShipHitDisplay& display, tView3D* view) { (void)display, (void)view; }
    // A star's corona: the four textures in turn on the effect clock, a camera-facing
    // square of 100 units at the star.
    virtual void DrawSunCorona(tEntity_Astral_Sun& sun, tView3D* view) { (void)sun, (void)view; }
    // The wormhole's model turning on the effect clock, 10 units below it.
    virtual void DrawWormHole(tEntity_Astral_WormHole& hole, tView3D* view) { (void)hole, (void)view; }
    // The map edge's warning walls (tEntity_Astral_Edge_O_Space::Walls).
    virtual void DrawEdgeWalls(tEntity_Astral_Edge_O_Space& edge, tView3D* view) { (void)edge, (void)view; }
    // A dust cloud's grains: squares near the camera, points farther, nothing far away.
    virtual void DrawDustCloud(tEntity_DustCloud& cloud, tView3D* view) { (void)cloud, (void)view; }
    // The monster's animated maw: a 12-unit square across its owner's x axis.
    virtual void DrawDoomsdayMouth(tETrait_DoomsdayMouth& mouth, tView3D* view) { (void)mouth, (void)view; }
    // A plasma vent's live particles, far to near, as fading sprites of fx1's frames.
    virtual void DrawPlasmaVent(tETrait_PlasmaVent& vent, tView3D* view) { (void)vent, (void)view; }
    // An arc trait: a plain line beyond 50 units, the glow ribbon nearer.
    virtual void DrawElectricSpark(tETrait_ElectricSpark& spark, tView3D* view) { (void)spark, (void)view; }
    // A ship piece at its draw matrix (built): its model draws the piece.
    virtual void DrawShipPiece(tEntity_ShipPiece& piece, tView3D* view) { (void)piece, (void)view; }
    // The pieces of a destroyed ship's break-up visual (taking a reference to it), or
    // null: only a machine that draws makes pieces.
    virtual tShipPieces* MakeBrokenModel(t3DVisual& visual) { return (void)visual, nullptr; }
    // The visual of a model file (with one reference), or null; used when the world's
    // services bind no loader of their own.
    virtual t3DVisual* LoadModel(const char* name) { return (void)name, nullptr; }
};

// The installed presentation, else one that draws and loads nothing.
tEntityPresentation& EntityPresentation();
// Null puts the empty presentation back.
void InstallEntityPresentation(tEntityPresentation* presentation);
