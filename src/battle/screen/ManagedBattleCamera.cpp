#include "battle/screen/ManagedBattleCamera.h"

#include "battle/screen/CameraMath.h"
#include "battle/screen/CameraMgr.h"

namespace tState_Namespace_Tactical {

void tManagedBattleCamera::Reset(int32_t camera)
{
    if (tCameraMgr* cameras = fServices.mCameraMgr())
        cameras->Reset(camera);
}

bool tManagedBattleCamera::GetLookPoint(tVector3& point)
{
    tCameraMgr* cameras = fServices.mCameraMgr();
    return cameras != nullptr && cameras->GetLookPoint(point);
}

bool tManagedBattleCamera::GetPickRay(int32_t x, int32_t y, tVector3& origin, tVector3& direction)
{
    tCameraMgr* cameras = fServices.mCameraMgr();
    tWindowRect viewport;
    if (cameras == nullptr || !fServices.mGetViewport(viewport))
        return false;
    const float width = static_cast<float>(viewport.fRight - viewport.fLeft);
    const float height = static_cast<float>(viewport.fBottom - viewport.fTop);
    if (!(width > 0.0f) || !(height > 0.0f))
        return false;
    // The window point in the view's unit square (y up), then in camera space, where the
    // camera looks along -z.
    const float across = 2.0f * static_cast<float>(x - viewport.fLeft) / width - 1.0f;
    const float up = 1.0f - 2.0f * static_cast<float>(y - viewport.fTop) / height;
    const tVector3 sight(across * kTanHalfFieldOfView * width / height, up * kTanHalfFieldOfView, -1.0f);
    tVector3 world;
    cameras->GetViewMatrix().mInverseRotateVectorTo(&world, &sight);
    const tVector3& eye = cameras->GetEyePosition();
    if (!world.mIsFinite() || !eye.mIsFinite() || !world.mNormalize())
        return false;
    origin = eye;
    direction = world;
    return true;
}

void tManagedBattleCamera::SetFollowID(int32_t id)
{
    if (tCameraMgr* cameras = fServices.mCameraMgr())
        cameras->SetFollowID(id);
}

int32_t tManagedBattleCamera::GetFollowID() const
{
    const tCameraMgr* cameras = fServices.mCameraMgr();
    return cameras != nullptr ? cameras->GetFollowID() : -1;
}

}  // namespace tState_Namespace_Tactical
