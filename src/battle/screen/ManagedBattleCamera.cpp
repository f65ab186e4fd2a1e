/*
 * Forwards each camera call to the services' camera manager, which is fetched anew every time and
 * never kept, so a manager that appears, changes or goes away between calls leaves no stale
 * pointer here.
 */
#include "battle/screen/ManagedBattleCamera.h"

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
