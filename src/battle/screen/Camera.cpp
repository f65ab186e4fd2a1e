/*
 * Works out where the centred and top-down cameras stand and turns that into a view matrix through
 * BuildLookAtMatrix. The Adjust methods change stored angles and distances, which the next
 * ComputeView reads together with the manager's ship, lock and clock. Reset should come first,
 * since the fields' initial zeros are not the start values. The top-down camera also carries its
 * zoom mode and last height from frame to frame, so its result depends on earlier calls.
 */
#include "battle/screen/Camera.h"

#include "battle/screen/CameraMath.h"
#include "battle/screen/CameraMgrEx.h"
#include "entity/core/PhysicalEntity.h"

#include <algorithm>
#include <cmath>

namespace tState_Namespace_Tactical {

// The limit applies in the direction of the step. With high at 460, a value of 500 and a step of
// -5 give 495, not 460, so a value beyond the range returns gradually.
float tCamera::StepWithin(float value, float step, float low, float high)
{
    const float next = value + step;
    if (step > 0.0f && next > high)
        return high;
    if (step < 0.0f && next < low)
        return low;
    return next;
}

tVector3 tCamera::DrawnCentre(const tPhysicalEntity& entity)
{
    return entity.GetPosition() + entity.GetRenderOffset();
}

float tCamera::FiniteRadius(const tPhysicalEntity& entity)
{
    const float radius = entity.GetRadius();
    return std::isfinite(radius) ? radius : 0.0f;
}

// Centred on the ship.

void tCamera_CenteredShip::Reset()
{
    fYaw = DegreesToRadians(270.0f);
    fPitch = DegreesToRadians(70.0f);
    fDistance = 132.0f;
}

void tCamera_CenteredShip::AdjustPitch(float step)
{
    fPitch = StepWithin(fPitch, step, 0.0f, DegreesToRadians(177.0f));
}

void tCamera_CenteredShip::AdjustDistance(float step)
{
    fDistance = StepWithin(fDistance, step, 10.0f, 460.0f);
}

bool tCamera_CenteredShip::ComputeView(tMatrix4& view)
{
    // With nothing followed the camera circles the world origin, at least 132 away.
    tVector3 centre{0, 0, 0};
    float radius = 132.0f;
    if (const tPhysicalEntity* followed = fManager.Followed()) {
        const tVector3 offset = followed->GetRenderOffset();
        centre = followed->GetPosition() + offset;
        radius = FiniteRadius(*followed);
        fManager.SetLookPlaneHeight(offset.fZ);
    }
    // The larger distance is stored, not just used for this view: after a ship of radius 200 the
    // camera stays at 200 when a smaller one is followed.
    if (radius != 0.0f && radius > fDistance)
        fDistance = radius;
    // Order matters: yaw must come before pitch, or it would turn about a tilted axis instead of
    // the vertical.
    tMatrix4 frame(1);
    frame.mTranslateLocal(centre.fX, centre.fY, centre.fZ);
    frame.mRotateZRad(fYaw);
    frame.mRotateXRad(fPitch);
    const tVector3 eyeLocal{0, 0, fDistance};
    // One unit along local y from the eye, so subtracting the eye afterwards leaves the turned up
    // direction without the translation.
    const tVector3 upLocal{0, 1, fDistance};
    tVector3 eye;
    tVector3 upPoint;
    frame.mTransformPointTo(&eye, &eyeLocal);
    frame.mTransformPointTo(&upPoint, &upLocal);
    return BuildLookAtMatrix(eye, centre, upPoint - eye, view);
}

// From above.

void tCamera_TopDownAutoZoom::Reset()
{
    fMode = kManual;
    fTransitionStart = 0.0;
    fTrackedTargetID = -1;
    fYaw = 0.0f;
    fManualHeight = 100.0f;
    fMinimumActive = false;
    fMinimumHeight = 0.0f;
    fTransitionStartHeight = 0.0f;
    fLastHeight = 0.0f;
    fRotate = false;
}

float tCamera_TopDownAutoZoom::HeightStepFactor(float height)
{
    if (height >= 600.0f)
        return 16.0f;
    if (height >= 300.0f)
        return 8.0f;
    if (height >= 100.0f)
        return 4.0f;
    if (height >= 50.0f)
        return 2.0f;
    return 1.0f;
}

void tCamera_TopDownAutoZoom::AdjustYaw(float step)
{
    if (fRotate)
        fYaw += step;
}

void tCamera_TopDownAutoZoom::AdjustDistance(float step)
{
    if (fMode == kFraming)
        return;
    // The factor comes from the height before the step: from 300 a step of 1 leads to 308, from
    // 120 a step of -10 to 80.
    float height = fManualHeight + step * HeightStepFactor(fManualHeight);
    if (step > 0.0f)
        height = std::min(height, kMaxHeight);
    if (step < 0.0f) {
        height = std::max(height, kMinHeight);
        // The floor is the one the last ComputeView left, so zooming in cannot push the manual
        // height below it during a transition.
        if (fMinimumActive)
            height = std::max(height, fMinimumHeight);
    }
    fManualHeight = height;
}

bool tCamera_TopDownAutoZoom::ComputeView(tMatrix4& view)
{
    tPhysicalEntity* ship = fManager.Followed();
    if (ship == nullptr)
        return false;
    fMinimumActive = false;
    tPhysicalEntity* target = fManager.IsLocked() ? fManager.Target() : nullptr;
    const int32_t targetID = target != nullptr ? target->fID : -1;
    const double now = fManager.Now();
    // A switch from one target straight to another also lands here. Starting from the last height
    // shown keeps the picture from jumping, even when a zoom is interrupted halfway.
    if (targetID != fTrackedTargetID) {
        fTrackedTargetID = targetID;
        fMode = target != nullptr ? kZoomingToTarget : kZoomingBack;
        fTransitionStart = now;
        fTransitionStartHeight = fLastHeight;
    }
    float f = 0.0f;
    if (fMode == kZoomingBack || fMode == kZoomingToTarget) {
        // Falls from 1 to 0 in one second and weights the start height: rising from 100 to 500,
        // after 0.25 s f is 0.75 and the height 200. At 0 the mode changes before the switch
        // below, so a negative f is not used there.
        f = static_cast<float>(1.0 - (now - fTransitionStart));
        if (f <= 0.0f)
            fMode = fMode == kZoomingBack ? kManual : kFraming;
    }
    const tVector3& shipPosition = ship->GetPosition();
    float height = fManualHeight;
    if ((fMode == kFraming || fMode == kZoomingToTarget) && target != nullptr) {
        float dx = target->GetPosition().fX - shipPosition.fX;
        float dy = target->GetPosition().fY - shipPosition.fY;
        // Turns the offset into the view's own axes, because the two projection scales apply
        // across and along the picture.
        if (fRotate) {
            const float c = std::cos(-fYaw);
            const float s = std::sin(-fYaw);
            const float x = dx * c - dy * s;
            dy = dx * s + dy * c;
            dx = x;
        }
        const float margin = 1.5f * FiniteRadius(*target);
        const float across = std::fabs(dx) + margin;
        const float along = std::fabs(dy) + margin;
        // The tighter axis decides: offsets 300 and 100 with radius 20 give 330 across and 130
        // along, so scales of 1 and 2 need max(260, 330) = 330.
        float minimum = std::max(fManager.ProjectionScaleY() * along, fManager.ProjectionScaleX() * across);
        if (!std::isfinite(minimum) || minimum < 0.0f)
            minimum = 0.0f;
        fMinimumHeight = minimum;
        // A higher manual height wins over the framing minimum, and kMaxHeight wins over both,
        // even if the target then falls outside the picture.
        height = std::min(std::max(height, minimum), kMaxHeight);
    }
    switch (fMode) {
    case kManual:
        height = fManualHeight;
        break;
    case kFraming:
        fMinimumActive = true;
        break;
    case kZoomingBack:
        height = (fTransitionStartHeight - fManualHeight) * f + fManualHeight;
        fMinimumActive = true;
        // Keeps the floor from lying above the height now shown.
        fMinimumHeight = std::min(fMinimumHeight, height);
        break;
    default:
        height = (fTransitionStartHeight - height) * f + height;
        fMinimumActive = true;
        fMinimumHeight = std::min(fMinimumHeight, height);
        break;
    }
    fLastHeight = height;
    // Turning the frame about z leaves the point straight above the ship where it is.
    const tVector3 eye = shipPosition + tVector3(0, 0, height);
    // The view runs along z, so z cannot serve as up; an axis in the ground plane is used.
    const tVector3 up = fRotate ? tVector3(-std::sin(fYaw), std::cos(fYaw), 0) : tVector3(0, 1, 0);
    return BuildLookAtMatrix(eye, shipPosition, up, view);
}

}  // namespace tState_Namespace_Tactical
