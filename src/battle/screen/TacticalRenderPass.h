#pragma once
// The battle screen's 3D pass: the view set-up before the scene (clear, camera), the
// frame's matrices and view volume, then in a fixed order the space model, the star
// field, the backdrop, the grid, the dust, the entities far to near with their lights,
// the head-up display's markers, the effects, the nebula and, in window pixels, the
// target and hover reticles and the pause sign. It lays out the 3D viewport and the text
// boxes around it, and publishes for the rest of the frame the camera, screen-view and
// screen matrices, the view volume of the frame before, the previous draw time and the
// noise flip flag. It reads the world and changes nothing in it. Main thread only.
#include "CORE/vxr3d/glsurface/GLRect.h"
#include "CORE/vxr3d/math/Matrix4.h"
#include "battle/screen/TacticalGrid.h"
#include "battle/screen/TacticalRecords.h"
#include "battle/screen/TacticalStarField.h"
#include "battle/screen/TacticalVisibleSet.h"
#include "battle/screen/ViewVolume.h"

#include <cstdint>

class tView3D;

namespace tState_Namespace_Tactical {

// What the pass publishes for the reticles, the overlay and the effects.
struct tPublishedFrame {
    tMatrix4 fCamera{1};
    tMatrix4 fScreenView{1};
    tMatrix4 fScreen{1};
    tViewVolume fVolume;
    float fPreviousDrawTime = -1.0f;
    bool fNoiseFlip = false;
};
const tPublishedFrame& PublishedFrame();
// The start values again (tests).
void ResetPublishedFrame();
// Tests: what the pass would have published.
void SetPublishedFrameForTesting(const tPublishedFrame& frame);

// What the pass takes of the battle screen each frame.
struct tRenderInputs {
    int32_t fHudMode = 1;
    bool fGridShown = false;
    bool fObserver = false;
    bool fQuitMenuShown = false;
    tScreenRectEntry fHoveredEntity;
    tScreenRectEntry fHoveredMarker;
};

class tTacticalRenderPass {
public:
    static constexpr float kFieldOfView = 30.0f;
    static constexpr float kNear = 1.0f;
    static constexpr float kFar = 30000.0f;
    static constexpr int32_t kTopDownOrthographic = 5;

    // Clear colour black, colour and depth cleared, the camera updated and placed. With the
    // viewport smaller than the full 3D area, the rest of the area is cleared to black too:
    // nothing else draws there but the 2D layer, so it would keep earlier frames' pixels.
    void PrepareView(tView3D* view);
    // Nothing with a null view.
    void Render3D(tView3D* view, const tRenderInputs& inputs);
    // The part of the full 3D area the rectangle overlaps becomes the viewport, laid out
    // on the view, the projector, the view volume, the camera and the text boxes; false
    // (nothing changed) without a view or without an overlap.
    bool SetViewRect(const tGLRect& rect);
    // The viewport again, else the full area, else nothing.
    void ReapplyViewRect();
    void DrawHudMarkers(tView3D* view);
    void DrawTargetMarkers(tView3D* view, const tRenderInputs& inputs);
    void DrawPauseSign(tView3D* view);

    tGLRect fFullArea;
    tGLRect fViewport;
    tRenderView fFrame;
    tTacticalVisibleSet fLists;
    tTacticalGrid fGrid;
    tTacticalStarField fStars;
};

}  // namespace tState_Namespace_Tactical
