/*
 * Turns angle limits into line segments in the 3D view, working in two passes: the ship's aspect
 * arcs in yellow, then the target's shield facings in cyan. Each pass takes position and heading
 * from the entity as it stands at the call, so the lines turn with it. The second pass is skipped
 * when no target resolves.
 */
#include "CORE/vxr3d/math/AngleTables.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "ai/manager/AIManager.h"
#include "ai/officers/OffensiveOfficer.h"
#include "ai/paths/PathDrawing.h"
#include "ai/solution/ShipFiringSolution.h"
#include "entity/core/EntityMgr.h"

namespace nAI {

namespace {

// The two limits of an arc around the frame's origin, as lines of the overlay's length.
void DrawArcLimits(tView3D& view, const tAngleArc& arc, const tObserverFrame& frame)
{
    for (const uint16_t limit : {arc.fStart, arc.fEnd}) {
        // Masking before the cast keeps the 13-bit angle non-negative in the signed type handed to
        // the trigonometry tables.
        const auto angle = static_cast<int16_t>(limit & kAngleMask);
        const tVector3 from = frame.fPosition;
        const tVector3 to =
            OutOfObserverFrame(tVector3(CosTable(angle), SinTable(angle), 0.0f) * tAIOffensiveOfficer::kArcLine, frame);
        view.mVertexV(&from);
        view.mVertexV(&to);
    }
}

tObserverFrame FrameOf(const tEntity& entity)
{
    return {entity.GetPosition(), static_cast<uint16_t>(entity.GetHeading() & kAngleMask)};
}

}  // namespace

void tAIOffensiveOfficer::Draw(tView3D& view)
{
    const tEntity* ship = fAI.Entities().GetEntity(fShipID);
    if (ship == nullptr)
        return;
    view.mColor(1.0f, 1.0f, 0.0f);
    if (view.mBegin(kLines)) {
        for (int32_t aspect = 0; aspect < tShipFiringSolution::kAspects; ++aspect)
            DrawArcLimits(view, tShipFiringSolution::AspectLimits(aspect), FrameOf(*ship));
        view.mEnd();
    }
    // The id is looked up at each draw, so a target that has left the entity manager draws
    // nothing.
    const tEntity* target = fTargetID != -1 ? fAI.Entities().GetEntity(fTargetID) : nullptr;
    if (target == nullptr)
        return;
    view.mColor(0.0f, 1.0f, 1.0f);
    if (view.mBegin(kLines)) {
        for (int32_t facing = 0; facing < kFacings; ++facing)
            DrawArcLimits(view, FacingLimits(facing), FrameOf(*target));
        view.mEnd();
    }
}

}  // namespace nAI
