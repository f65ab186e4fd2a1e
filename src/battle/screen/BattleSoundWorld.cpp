/*
 * Answers questions about sound placement afresh from the render services, the published frame and
 * the viewport callback, keeping no entity pointer or rectangle between calls. What is missing
 * comes back as a value: -1 for no target or distance, false for no projection, 0 for a viewport
 * without width.
 */
#include "battle/screen/BattleSoundWorld.h"

#include "battle/screen/CameraMgr.h"
#include "battle/screen/TacticalRenderPass.h"
#include "battle/screen/TacticalRenderServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"

#include <cmath>

namespace tState_Namespace_Tactical {

int32_t tBattleSoundWorld::mCameraMode()
{
    return BattleRenderServices().mCamera().GetCameraIndex();
}

int32_t tBattleSoundWorld::mPlayerShip()
{
    return BattleRenderServices().mEntities().GetPlayerShipID();
}

int32_t tBattleSoundWorld::mPlayerTarget()
{
    const tEntity* ship = BattleRenderServices().mEntities().GetPlayerShip();
    return ship != nullptr ? ship->GetTargetID() : -1;
}

bool tBattleSoundWorld::mEntityExists(int32_t id)
{
    return BattleRenderServices().mEntities().GetEntity(id) != nullptr;
}

double tBattleSoundWorld::mSurfaceDistance(int32_t a, int32_t b)
{
    const tEntityMgr& entities = BattleRenderServices().mEntities();
    if (entities.GetEntity(a) == nullptr || entities.GetEntity(b) == nullptr)
        return -1.0;
    // Overlapping entities are at no distance, not at a missing one.
    const float distance = entities.SurfaceDistanceByID(a, b);
    // An infinite or NaN distance also becomes 0.0, which leaves -1.0 to mean a missing entity.
    return std::isfinite(distance) && distance > 0.0f ? distance : 0.0;
}

bool tBattleSoundWorld::mProject(int32_t id, double (&out)[4])
{
    tEntity* entity = BattleRenderServices().mEntities().GetEntity(id);
    tPhysicalEntity* body = entity != nullptr ? entity->AsPhysicalEntityObject() : nullptr;
    if (body == nullptr)
        return false;
    const tPublishedFrame& frame = PublishedFrame();
    tVector3 point = body->DrawnPoint(tVector3(0, 0, 0));
    frame.fCamera.mTransformPoint(&point);
    float clip[4];
    frame.fScreen.mTransformPoint4(clip, &point);
    for (int i = 0; i < 4; ++i) {
        // Earlier components may already be written when a later one fails, so out counts only
        // after true. The fourth component is handed over undivided.
        if (!std::isfinite(clip[i]))
            return false;
        out[i] = clip[i];
    }
    return true;
}

double tBattleSoundWorld::mViewportCentreX()
{
    // Widened before adding, so large edges cannot overflow an integer; edges 100 and 900 give a
    // centre of 500 and a half width of 400.
    const tWindowRect view = fViewport();
    return (static_cast<double>(view.fLeft) + view.fRight) / 2.0;
}

double tBattleSoundWorld::mViewportHalfWidth()
{
    const tWindowRect view = fViewport();
    return view.fRight > view.fLeft ? (static_cast<double>(view.fRight) - view.fLeft) / 2.0 : 0.0;
}

}  // namespace tState_Namespace_Tactical
