#pragma once
// The battle overlay's entity markers and readouts. Markers: each entity the 3D pass
// found off the screen or hidden gets a box image of the player's race, a health bar and
// a range label, pinned to the viewport's border on the line from the look point when
// it lies outside; the marker under the mouse is drawn again on top, and every marker's
// rectangle goes to the marker list for the next frame's picking. Readouts: the target
// (every drawn entity in HUD mode 2) gets a health bar, a line of name, range and speed
// and a status word, and 2D corner brackets on a software view; the entity under the
// mouse a readout of its own. Ranges are seen from the reference ship: the player's, or
// else the last one found. It changes no world state. Main thread only.
#include "CORE/vxr3d/glsurface/GLColor.h"
#include "CORE/vxr3d/glsurface/GLRect.h"
#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/math/Vector3.h"
#include "battle/screen/DrawList.h"
#include "battle/screen/TacticalRecords.h"

#include <cstdint>
#include <string>

class tEntity;
class tEntityMgr;
class tGLSurface;

namespace tState_Namespace_Tactical {

// What the screen hands the markers and readouts each frame.
struct tMarkerFrame {
    tGLRect fViewport;
    int32_t fHudMode = 0;
    tGLColor fHudColourA;
    tGLColor fHudColourB;
    tMatrix4 fScreen{1};
    bool fHasLook = false;
    tVector3 fLook{0.0f, 0.0f, 0.0f};
    // The view draws the 3D reticles itself (capability bit 32).
    bool fHardware = false;
    const tScreenRectEntry* fHoveredMarker = nullptr;
    const tScreenRectEntry* fHoveredEntity = nullptr;
};

// Moves p toward the eye e until its coordinate k equals bound times its w; a zero
// denominator leaves it.
void ClipToScreenEdge(const float (&e)[4], float (&p)[4], int32_t k, float bound);

class tBattleMarkers {
public:
    static constexpr int32_t kBoxLeft = 21;
    static constexpr int32_t kBoxRight = 22;
    static constexpr int32_t kBoxTop = 12;
    static constexpr int32_t kBoxBottom = 13;
    static constexpr int32_t kBarWidth = 43;

    explicit tBattleMarkers(tEntityMgr& entities) : fEntities(entities) {}

    // The player's ship, or else the entity last found; remembers it.
    tEntity* GetReferenceShip();
    void DrawMarkers(tGLSurface& surface, const tMarkerFrame& frame, const tOffscreenList& offscreen,
                     tScreenRectList& markers);
    void DrawTargetReadout(tGLSurface& surface, const tMarkerFrame& frame, const tScreenRectList& entities);
    void DrawHoverReadout(tGLSurface& surface, const tMarkerFrame& frame);

    // The highlight flag: a hovered marker was drawn (the next frame's other markers show
    // no range); the screen keeps it and the reference ship between frames.
    bool IsHighlighted() const { return fHighlight; }
    void SetHighlight(bool highlight) { fHighlight = highlight; }
    int32_t GetReferenceShipId() const { return fReferenceShipId; }
    void SetReferenceShipId(int32_t id) { fReferenceShipId = id; }

    // Range and speed of the entity seen from the reference ship, in tenths.
    static void RangeAndSpeed(tEntity& entity, tEntity& reference, double& range, double& speed);

private:
    // Pass 0 the ordinary drawing, 1 the hovered marker's; the entry when it is the
    // hovered marker's.
    const tOffscreenEntry* mDrawMarker(tGLSurface& surface, const tMarkerFrame& frame, tEntity& entity,
                                       const tOffscreenEntry& entry, tEntity& reference, int32_t pass,
                                       tScreenRectList& markers);
    // The name part of a readout: the owning player's name and the marker name.
    std::string mNamePart(tEntity& entity);
    void mPlace(tGLSurface& surface, const tMarkerFrame& frame, const std::string& text, int32_t x, int32_t y,
                const tGLColor& colour);

    tEntityMgr& fEntities;
    int32_t fReferenceShipId = -1;
    bool fHighlight = false;
};

}  // namespace tState_Namespace_Tactical
