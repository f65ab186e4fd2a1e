// The two chase cameras: over the followed ship's shoulder, and the reverse one.
#include "battle/screen/Camera.h"
#include "battle/screen/CameraMath.h"
#include "battle/screen/CameraMgrEx.h"
#include "entity/core/PhysicalEntity.h"

namespace tState_Namespace_Tactical {

namespace {

constexpr float kFirstFactor = 9.4f;
constexpr float kFactorPerStep = 0.1f;
constexpr float kNearestFactor = 3.0f;
constexpr float kFarthest = 300.0f;

// The view of a chase camera at centre looking along direction: the frame's x is
// normalise(direction x up), its y forward = up x x, its z world up, rotated about x by
// pitch; the eye lies at distance on the frame's z. An eye straight above the centre with
// a forward x of 0 moves by side x distance in x when there is another ship to look at.
// The view is then shifted down by distance x tan(15 degrees) - radius.
bool ChaseView(const tVector3& centre, const tVector3& direction, float pitch, float distance, float radius, bool other,
               float side, tMatrix4& view)
{
    const tVector3 worldUp{0, 0, 1};
    // A direction straight up or down, or one of length 0, gives a zero cross product, and no
    // frame can be built from it.
    tVector3 right = direction.mCross(worldUp);
    if (!right.mNormalize())
        return false;
    // This is the level part of direction, normalised, so a target far above or below the ship
    // does not tilt the frame.
    const tVector3 forward = worldUp.mCross(right);
    tMatrix4 frame(1);
    float* m = frame.mGetElements();
    const tVector3 axes[3] = {right, forward, worldUp};
    for (int32_t c = 0; c < 3; ++c) {
        // The axes go into the columns because this matrix takes the frame's points to the world;
        // BuildLookAtMatrix, which goes the other way, puts its axes into rows.
        m[c] = axes[c].fX;
        m[4 + c] = axes[c].fY;
        m[8 + c] = axes[c].fZ;
    }
    frame.mSetTranslation(centre.fX, centre.fY, centre.fZ);
    // The pitch is measured from straight up: at 80 degrees the eye stands 0.17 x distance above
    // the centre and 0.98 x distance away from it on the level.
    frame.mRotateXRad(pitch);
    const tVector3 eyeLocal{0, 0, distance};
    tVector3 eye;
    frame.mTransformPointTo(&eye, &eyeLocal);
    tVector3 up = forward;
    if (eye.fX == centre.fX && eye.fY == centre.fY && forward.fX == 0.0f && other) {
        eye.fX += side * distance;
        up = {-side, forward.fY, forward.fZ};
    }
    tMatrix4 looking;
    if (!BuildLookAtMatrix(eye, centre, up, looking))
        return false;
    // At the centre's depth the lower edge of the view lies distance x tan(15 degrees) below the
    // axis, so the shift leaves the centre one radius above that edge. For a distance of 100 and a
    // radius of 10 it is 26.8 - 10 = 16.8.
    looking.mTranslateGlobal(0.0f, -(distance * kTanHalfFieldOfView - radius), 0.0f);
    view = looking;
    return true;
}

// The chase cameras' tilt (75 to 86 degrees) and zoom (the factor by a tenth of the
// step, from 1 to highest).
float StepChasePitch(float pitch, float step)
{
    return tCamera::StepWithin(pitch, step, DegreesToRadians(75.0f), DegreesToRadians(86.0f));
}

float StepChaseFactor(float factor, float step, float highest)
{
    // A zoom step of 2 changes the factor by 0.2, which moves the eye by a fifth of the ship's
    // radius.
    return tCamera::StepWithin(factor, step * kFactorPerStep, 1.0f, highest);
}

}  // namespace

// Over the shoulder.

void tCamera_OverTheShoulder::Reset()
{
    fMode = kHeading;
    fTransitionStart = 0.0;
    fTrackedTargetID = -1;
    fPitch = DegreesToRadians(80.0f);
    fFactor = 68.0f;
    fDirection = {1, 0, 0};
    fStartDirection = {1, 0, 0};
    fShipID = -1;
    fShipRadius = 0.0f;
    // While this is false, the next ship that ComputeView meets replaces the factor set above with
    // kFirstFactor. Later ships keep the current factor and scale it by their own radius.
    fInitialised = false;
    fDistance = 0.0f;
}

void tCamera_OverTheShoulder::AdjustPitch(float step)
{
    fPitch = StepChasePitch(fPitch, step);
}

void tCamera_OverTheShoulder::AdjustDistance(float step)
{
    fFactor = StepChaseFactor(fFactor, step, 100.0f);
}

bool tCamera_OverTheShoulder::ComputeView(tMatrix4& view)
{
    tPhysicalEntity* ship = fManager.Followed();
    if (ship == nullptr)
        return false;
    const bool shipChanged = ship->fID != fShipID;
    bool firstFrame = false;
    if (shipChanged) {
        fShipID = ship->fID;
        fShipRadius = FiniteRadius(*ship);
        // For a new ship without a target the IDs below then match and the mode stays kHeading.
        // With a target they differ, and shipChanged selects kTarget at once, with no turn from
        // the former ship's direction.
        fTrackedTargetID = -1;
        fMode = kHeading;
        if (!fInitialised) {
            fFactor = kFirstFactor;
            fInitialised = true;
            firstFrame = true;
        }
    }
    tPhysicalEntity* target = fManager.IsLocked() ? fManager.Target() : nullptr;
    const int32_t targetID = target != nullptr ? target->fID : -1;
    const tVector3 heading = ship->DrawnHeading();
    if (target != nullptr && firstFrame)
        fDirection = heading;
    const double now = fManager.Now();
    if (targetID != fTrackedTargetID) {
        fTrackedTargetID = targetID;
        if (target != nullptr)
            fMode = shipChanged ? kTarget : kTurningToTarget;
        else
            fMode = shipChanged ? kHeading : kTurningToHeading;
        fTransitionStart = now;
        // The turn starts from the direction of the last successful view, so a target that changes
        // in the middle of a turn causes no jump.
        fStartDirection = fDirection;
    }
    float f = 0.0f;
    if (fMode == kTurningToHeading || fMode == kTurningToTarget) {
        // The weight of the start direction falls from 1 to 0 in two seconds: half a second into
        // the turn it is 0.75. At 0 the mode settles in this same frame.
        f = static_cast<float>(1.0 - 0.5 * (now - fTransitionStart));
        if (f <= 0.0f)
            fMode = fMode == kTurningToHeading ? kHeading : kTarget;
    }
    const tVector3 offset = ship->GetRenderOffset();
    const tVector3 centre = ship->GetPosition() + offset;
    // The manager intersects the view axis with the look plane after ComputeView returns, so the
    // height set here already counts for this frame's look point.
    fManager.SetLookPlaneHeight(offset.fZ);

    tVector3 direction = heading;
    const bool toTarget = target != nullptr && (fMode == kTarget || fMode == kTurningToTarget);
    const tVector3 line = toTarget ? DrawnCentre(*target) - centre : heading;
    if (fMode == kTarget)
        direction = line;
    else if (fMode == kTurningToHeading || fMode == kTurningToTarget)
        direction = line + (fStartDirection - line) * f;

    float distance = fFactor * fShipRadius;
    if (fShipRadius != 0.0f) {
        // Writing the factor back lets the next zoom step act from the distance in use: radius 5
        // at factor 68 gives 340, cut to 300 with factor 60. The near limit comes second and so
        // wins for a radius above 100: at radius 120 the distance is first cut to 300, then raised
        // to 360.
        if (distance > kFarthest) {
            fFactor = kFarthest / fShipRadius;
            distance = kFarthest;
        }
        if (distance < kNearestFactor * fShipRadius) {
            fFactor = kNearestFactor;
            distance = kNearestFactor * fShipRadius;
        }
    }
    if (!ChaseView(centre, direction, fPitch, distance, fShipRadius, target != nullptr, 1.0f, view))
        return false;
    fDistance = distance;
    fDirection = direction;
    return true;
}

// Reverse.

void tCamera_ReverseOverTheShoulder::Reset()
{
    fPitch = DegreesToRadians(80.0f);
    fFactor = 15.4f;
    fSubjectID = -1;
    fSubjectRadius = 0.0f;
    fInitialised = false;
    fDistance = 0.0f;
}

void tCamera_ReverseOverTheShoulder::AdjustPitch(float step)
{
    fPitch = StepChasePitch(fPitch, step);
}

void tCamera_ReverseOverTheShoulder::AdjustDistance(float step)
{
    fFactor = StepChaseFactor(fFactor, step, 1000.0f);
}

bool tCamera_ReverseOverTheShoulder::ComputeView(tMatrix4& view)
{
    tPhysicalEntity* followed = fManager.Followed();
    if (followed == nullptr)
        return false;
    tPhysicalEntity* subject = followed;
    tPhysicalEntity* other = nullptr;
    // With a locked target the roles swap: the target becomes the centre and the view looks past
    // it towards the followed ship. Without one the followed ship is the centre and its own
    // heading gives the direction.
    if (fManager.IsLocked() && fManager.Target() != nullptr) {
        subject = fManager.Target();
        other = followed;
    }
    if (subject->fID != fSubjectID) {
        fSubjectID = subject->fID;
        // The added 5 counts in the distance, its limits and the view's shift: a radius of 10
        // becomes 15, and the first distance is 9.4 x 15 = 141.
        fSubjectRadius = FiniteRadius(*subject) + 5.0f;
        if (!fInitialised) {
            fFactor = kFirstFactor;
            fInitialised = true;
        }
    }
    const tVector3 offset = subject->GetRenderOffset();
    const tVector3 centre = subject->GetPosition() + offset;
    fManager.SetLookPlaneHeight(offset.fZ);
    const tVector3 direction = other != nullptr ? DrawnCentre(*other) - centre : subject->DrawnHeading();

    const float radius = fSubjectRadius;
    float distance = fFactor * radius;
    if (radius != 0.0f) {
        const float nearest = kNearestFactor * radius;
        // From a radius of 100 the near limit reaches kFarthest, so the far limit moves out with
        // it and leaves 100 units of zoom: radius 110 gives 330 to 430.
        const float farthest = nearest >= kFarthest ? nearest + 100.0f : kFarthest;
        if (distance < nearest) {
            fFactor = kNearestFactor;
            distance = nearest;
        }
        if (distance > farthest) {
            fFactor = farthest / radius;
            distance = farthest;
        }
    }
    if (!ChaseView(centre, direction, fPitch, distance, radius, other != nullptr, -1.0f, view))
        return false;
    fDistance = distance;
    return true;
}

}  // namespace tState_Namespace_Tactical
