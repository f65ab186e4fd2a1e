/*
 * Runs the battle cameras once a frame. Update looks up the entity to follow and its target, feeds
 * the three held-key rates into the active camera, asks it for a view and derives the eye and the
 * look point from that view. While it computes, the camera can read the followed ship, the target,
 * the lock and the clock back through the manager and set the look plane's height. With nothing to
 * follow, or no view from the camera, the former view, eye and look point stay.
 */
#include "battle/screen/CameraMgrEx.h"

#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "platform/Clock.h"

#include <cmath>
#include <numbers>

namespace tState_Namespace_Tactical {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kRampTime = 1.25f;
// Camera space's point on the view axis that the look point's line runs through.
constexpr float kAxisReach = 100000.0f;

class tProcessCameraClock final : public tCameraClock {
public:
    double NowSeconds() const override { return static_cast<double>(nPlatform::MonotonicMicros()) / 1.0e6; }
    float FrameSeconds() const override { return 0.0f; }
};

}  // namespace

const tCameraClock& ProcessCameraClock()
{
    static const tProcessCameraClock clock;
    return clock;
}

tCameraMgrEx::tCameraMgrEx(const tEntityMgr& entities, const tCameraClock& clock)
    : fEntities(&entities),
      fClock(&clock),
      fTurn(kPi / 4.0f, kPi, kRampTime),
      fTilt(kPi / 4.0f, kPi, kRampTime),
      fZoom(100.0f, 200.0f, kRampTime),
      fScaleX(1.0f / kTanHalfFieldOfView),
      fScaleY(1.0f / kTanHalfFieldOfView)
{
    for (tCamera* camera : fTable)
        if (camera != nullptr)
            camera->Reset();
}

void tCameraMgrEx::Bind(const tEntityMgr& entities, const tCameraClock& clock)
{
    fEntities = &entities;
    fClock = &clock;
}

void tCameraMgrEx::Reset(int32_t index)
{
    for (tCamera* camera : fTable)
        if (camera != nullptr)
            camera->Reset();
    SelectCamera(index);
    fLock = true;
    fFollowed = nullptr;
    fTarget = nullptr;
    fFollowedID = -1;
    fTargetID = -1;
    fFollowID = -1;
}

void tCameraMgrEx::SetViewportSize(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return;
    fScaleY = 1.0f / kTanHalfFieldOfView;
    // The vertical field of view is fixed and the width follows the shape of the view: at 1600 x
    // 800 fScaleY is about 3.73 and fScaleX half of that, 1.87.
    fScaleX = fScaleY * static_cast<float>(height) / static_cast<float>(width);
}

bool tCameraMgrEx::GetLookPoint(tVector3& point) const
{
    point = fLookPoint;
    return fLookPointValid;
}

void tCameraMgrEx::SelectCamera(int32_t index)
{
    // Leaving early for the current index keeps a held key's motion running when its camera is
    // selected again.
    if (index < 0 || index >= kCameraSlots || index == fIndex || fTable[static_cast<std::size_t>(index)] == nullptr)
        return;
    fIndex = index;
    fActive = fTable[static_cast<std::size_t>(index)];
    fTurn.Clear();
    fTilt.Clear();
    fZoom.Clear();
}

void tCameraMgrEx::SetLookPlaneHeight(float height)
{
    if (std::isfinite(height))
        fLookPlaneHeight = height;
}

bool tCameraMgrEx::mFindSubjects()
{
    tPhysicalEntity* followed =
        tPhysicalEntity::Of(fFollowID >= 0 ? fEntities->GetEntity(fFollowID) : fEntities->GetPlayerShip());
    if (followed != nullptr) {
        // The remembered target belonged to the ship followed before; without this the search
        // below could frame it for the new ship.
        if (followed->fID != fFollowedID)
            fTargetID = -1;
    } else {
        followed = tPhysicalEntity::Of(fEntities->FindEntityOrWreck(fFollowedID));
        if (followed == nullptr)
            return false;
    }
    fFollowed = followed;
    fFollowedID = followed->fID;

    tPhysicalEntity* target = tPhysicalEntity::Of(fEntities->GetEntity(followed->GetTargetID()));
    // The followed ship's target is gone or it has none now: the one framed last stays the target
    // for as long as it can still be found, as an entity or a wreck.
    if (target == nullptr && fTargetID >= 0) {
        target = tPhysicalEntity::Of(fEntities->FindEntityOrWreck(fTargetID));
        if (target == nullptr)
            fTargetID = -1;
    }
    fTarget = target;
    if (target != nullptr)
        fTargetID = target->fID;
    return true;
}

void tCameraMgrEx::Update()
{
    if (mFindSubjects()) {
        const double now = fClock->NowSeconds();
        const float frame = fClock->FrameSeconds();
        fActive->AdjustYaw(fTurn.Step(now, frame));
        fActive->AdjustPitch(fTilt.Step(now, frame));
        fActive->AdjustDistance(fZoom.Step(now, frame));
        tMatrix4 view;
        if (fActive->ComputeView(view)) {
            fView = view;
            mDeriveEyeAndLookPoint();
        }
    }
    fFollowed = nullptr;
    fTarget = nullptr;
}

void tCameraMgrEx::mDeriveEyeAndLookPoint()
{
    const tVector3 origin{0, 0, 0};
    fView.mInverseTransformPointTo(&fEye, &origin);
    // In a view from BuildLookAtMatrix the camera looks along -z, so this point lies behind the
    // eye. It serves as well, because mIntersectLine takes the whole line and not the stretch
    // between the two points.
    const tVector3 ahead{0, 0, kAxisReach};
    tVector3 axisPoint;
    fView.mInverseTransformPointTo(&axisPoint, &ahead);
    fLookPlane.mSetPoint({0, 0, fLookPlaneHeight});
    fLookPointValid = fLookPlane.mIntersectLine(fEye, axisPoint, fLookPoint);
}

tCameraMgrEx& CameraMgrEx()
{
    static tCameraMgrEx* const manager = new tCameraMgrEx(EntityMgr(), ProcessCameraClock());
    return *manager;
}

}  // namespace tState_Namespace_Tactical
