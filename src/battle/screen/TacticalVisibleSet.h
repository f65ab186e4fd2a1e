#pragma once
// What the battle's 3D pass draws each frame: the draw candidates around the look point,
// the visible set culled against the view volume and sorted far to near, the screen boxes
// of the drawn entities, the markable and off-screen lists that the head-up display and
// the overlay work from, and the entities' drawing with the lights chosen for each one.
// Everything here reads the world and the view; nothing changes world state or draws a
// random number. Main thread only.
#include "CORE/vxr3d/glsurface/GLRect.h"
#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/math/Vector3.h"
#include "CORE/vxr3d/view3d/View3DTypes.h"
#include "battle/screen/DrawList.h"
#include "battle/screen/ViewVolume.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class tEntity;
struct tEntityLight;
class tEntityMgr;
class tView3D;

namespace tState_Namespace_Tactical {

// The frame's view: world to camera, camera to homogeneous screen pixels (y down) and
// their product, the view volume and the viewport in window pixels.
struct tRenderView {
    tMatrix4 fView{1};
    tMatrix4 fScreen{1};
    tMatrix4 fScreenView{1};
    tViewVolume fVolume;
    tGLRect fViewport;
};

// The view's capability of the hardware renderer.
inline constexpr uint32_t kHardwareRenderer = 32u;
bool IsHardwareRenderer(tView3D* view);

// Camera space to homogeneous window pixels of the viewport (y down): the viewport's
// centre and half sizes times the projection.
tMatrix4 ScreenMatrix(const tGLRect& viewport, const tMatrix4& projection);

// The squared distance from the look point within which an entity that is neither a
// ship nor an asteroid or sun may be drawn.
inline constexpr float kDrawCandidateLimit = 1000000.0f;

// Appends the entities of the manager's list that may be drawn this frame, in list order.
// A ship the player's ship cannot perceive is left out unless observer is set.
void GatherDrawCandidates(tEntityList& list, const tEntityMgr& entities, const tVector3& point, float limit,
                          bool observer);
// The light's box (position ± range) meets the sphere's on every axis; boxes that only
// touch count.
bool LightTouchesSphere(const tVector3& position, float range, const tVector3& centre, float radius);
// Switches the light off: the view uses the lights up to the first one off.
void DisableLight(tView3D* view, int32_t index);
// The depth key of z / w: 20 fraction bits, to nearest-even, saturated to ±2^30; false
// for a w at or below 1e-6 or a quotient that is not finite.
bool DepthKey(double z, double w, int32_t& key);

class tTacticalVisibleSet {
public:
    static constexpr int32_t kListCapacity = 40;
    static constexpr float kOffscreenHazardRange = 150.0f;

    // Sets every list's count to 0; the storage stays.
    void ClearAll();
    // Fills the candidate, markable, depth, off-screen and always-drawn lists and the
    // screen boxes of the frame; lookPoint null: nothing is drawn or listed.
    void BuildVisibleSet(tEntityMgr& entities, const tVector3* lookPoint, const tRenderView& frame, bool observer);
    // The entity's screen box, when it overlaps the viewport.
    void AddScreenRect(tEntity& entity, const tRenderView& frame);
    // The key and fill lights, then the always-drawn list and the depth list far to
    // near, each entity with its lights.
    void DrawEntities(tView3D* view, const tEntityMgr& entities);
    // The lights of one bounding sphere from the frame's sources: the sun's in slot 0,
    // the fill light kept in slot 1, the entity lights that reach it from slot 2, the
    // list ended after them.
    void SetEntityLights(tView3D* view, const tVector3& centre, float radius) const;
    // The frame's light sources: the first sun of the manager's list and every entity
    // light in list order, gathered once for all entities drawn.
    void GatherLights(const tEntityMgr& entities);

    tScreenRectList fScreenRects{kListCapacity};
    tScreenRectList fMarkerRects{kListCapacity};
    tEntityList fCandidates{kListCapacity};
    tEntityList fMarkable{kListCapacity};
    tDepthList fDepth{kListCapacity};
    tOffscreenList fOffscreen{kListCapacity};
    tEntityList fAlwaysDrawn{kListCapacity};

private:
    // The lights' boxes, position ± range on each axis, taken once per frame: four lights
    // to a block, one block array per axis and side, so that a sphere is tested against
    // four lights at once without a branch; fEverywhere marks the directional lights
    // (all bits set), which reach every sphere. Each block keeps the box around its four
    // boxes, so that a sphere far from all four passes the block over; a block with a
    // directional light or a NaN bound is always tested.
    using tFloat4 = float __attribute__((vector_size(16)));
    using tMask4 = int32_t __attribute__((vector_size(16)));
    struct tLightBoxes {
        std::vector<tFloat4> fLow[3];
        std::vector<tFloat4> fHigh[3];
        std::vector<tMask4> fEverywhere;
        std::vector<tVector3> fBlockLow, fBlockHigh;
        std::vector<uint8_t> fBlockTested;
        std::size_t fCount = 0;
        void Clear();
        void Add(const tVector3& low, const tVector3& high, bool everywhere);
        // Bit i - first set for each light i of [first, end) reaching the box; first a
        // multiple of 64, end at most first + 64.
        uint64_t Reaching(std::size_t first, std::size_t end, const tVector3& low, const tVector3& high) const;
    };

    const tEntity* fSun = nullptr;
    std::vector<tViewLight> fLights;
    tLightBoxes fBoxes;
};

// The point an entity is drawn at: a physical entity's model origin in the world, else
// its current position.
tVector3 DrawnPosition(tEntity& entity);
// The light of the entity as the view takes it.
tViewLight ViewLightOf(const tEntityLight& light);
// A directional light of colour (1, 1, 1).
tViewLight DirectionalLight(const tVector3& direction, float intensity);

}  // namespace tState_Namespace_Tactical
