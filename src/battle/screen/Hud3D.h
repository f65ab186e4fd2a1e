#pragma once
// The 3D head-up display: inside the battle's 3D scene, the six-sided shield ring around
// every visible ship, the pulsing squares of mines, the arc of the turn the player's ship
// still has to make, the ring of its QRB field, the arrows toward mission goals and,
// through the empire's reticles, the targeting reticle. One global object lives for the
// whole process; the render pass draws through it, the battle screen sets its display
// level and the mission-script handler the goal indicators kept on the entities. It draws
// only, through the effect texture "fx1", and changes nothing of the world but the
// presentation-only goal indicators. Main thread only.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>

class tEntity;
class tEntityShip;
class tIndividualShipSystem;
class tView3D;

namespace tState_Namespace_Tactical {

class tHud3D {
public:
    virtual ~tHud3D() = default;
    virtual void DrawShields(tEntity& ship, tView3D* view) = 0;
    virtual void DrawMine(tEntity& mine, tView3D* view) = 0;
    virtual void DrawTurnArc(tEntity& ship, tView3D* view) = 0;
    virtual void DrawQRBField(tEntity& ship, tIndividualShipSystem& weapon, tView3D* view) = 0;
    virtual void DrawGoalIndicators(tEntity& ship, tView3D* view) = 0;
    // The setters do nothing for a null entity.
    virtual void SetGoalIndicatorShown(bool shown, tEntity* entity) = 0;
    virtual void SetGoalPoint(const tVector3& point, tEntity* entity) = 0;
    // The named ship's position now (a snapshot); an id that names no ship changes nothing.
    virtual void SetGoalEntity(int32_t id, tEntity* entity) = 0;
    // Stores 0, 1 or 3; any other level is ignored. Below 1 no marker draws.
    virtual void SetDisplayLevel(int32_t level) = 0;
    virtual void DrawTargetReticle(tEntity& entity, tView3D* view, bool outlined, int32_t level) = 0;
};

class tMyHud3D : public tHud3D {
public:
    void DrawShields(tEntity& ship, tView3D* view) override;
    void DrawMine(tEntity& mine, tView3D* view) override;
    void DrawTurnArc(tEntity& ship, tView3D* view) override;
    void DrawQRBField(tEntity& ship, tIndividualShipSystem& weapon, tView3D* view) override;
    void DrawGoalIndicators(tEntity& ship, tView3D* view) override;
    void SetGoalIndicatorShown(bool shown, tEntity* entity) override;
    void SetGoalPoint(const tVector3& point, tEntity* entity) override;
    void SetGoalEntity(int32_t id, tEntity* entity) override;
    void SetDisplayLevel(int32_t level) override;
    void DrawTargetReticle(tEntity& entity, tView3D* view, bool outlined, int32_t level) override;

    int32_t GetDisplayLevel() const { return fDisplayLevel; }
    // The goal point last drawn.
    const tVector3& GetGoalPoint() const { return fGoalPoint; }

private:
    int32_t fDisplayLevel = 1;
    tVector3 fGoalPoint{0, 0, 0};
};

// The display the rest of the program reaches.
extern tHud3D* gHud3D;
// The same object as itself (its display level and goal point; tests).
tMyHud3D& MyHud3D();

// A shield level's texture row of "fx1" and intensity: levels above 9 take 9's entry,
// negative ones 0's.
struct tShieldColour {
    int32_t fRow;
    float fIntensity;
};
tShieldColour ShieldColourOf(int32_t level);
// 3 above 6, 2 above 3, else 1.
int32_t ShieldWidthClassOf(int32_t level);
// One facing i (0 to 5) of the ring inside an open quad primitive: nothing at intensity 0;
// a far ship one band from 1.22 r to 0.9 r, a near one up to three thin bands.
void DrawShieldFacing(tView3D& view, int32_t facing, const tShieldColour& colour, int32_t widthClass, float r,
                      bool near, uint32_t texture);
// The band of the turn from heading a to heading b (engine angles) the short way, from r
// to 2r, in the colour of the turn class, inside an open quad primitive.
void DrawTurnArcBand(tView3D& view, int32_t a, int32_t b, int32_t turnClass, float r);
// Where a ship's markers stand: its position and render offset, pulled to the camera
// range under the top-down camera when its markers are clamped.
tVector3 HudMarkerPoint(tEntityShip& ship, tView3D& view);

}  // namespace tState_Namespace_Tactical
