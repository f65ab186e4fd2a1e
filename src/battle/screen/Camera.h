#pragma once
// The battle cameras. Each reads what its manager (CameraMgrEx.h) decided this frame: the
// followed entity, the framed target, the camera lock, the projection scales and the
// real-time clock. ComputeView writes the world-to-camera matrix; it answers false, and
// writes nothing, when it has no view this frame (no followed entity, or a view that
// would not be a finite rotation), so that the previous view stays. Angles are radians,
// distances world units, times seconds of the real-time clock.
//
// Index in the manager's table: 0 tCamera_CenteredShip, 1 tCamera_TopDownAutoZoom,
// 2 tCamera_OverTheShoulder, 3 tCamera_ReverseOverTheShoulder, 5
// tCamera_TopDownOrthographic (its drawing differs; its view is the top-down one).
#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>

class tPhysicalEntity;

namespace tState_Namespace_Tactical {

class tCameraMgrEx;

class tCamera {
public:
    explicit tCamera(tCameraMgrEx& manager) : fManager(manager) {}
    virtual ~tCamera() = default;
    tCamera(const tCamera&) = delete;
    tCamera& operator=(const tCamera&) = delete;

    // Back to the start values.
    virtual void Reset() = 0;
    virtual bool ComputeView(tMatrix4& view) = 0;
    // One frame's step of the held turn, tilt and zoom keys; nothing unless a camera
    // takes it.
    virtual void AdjustYaw(float step) { (void)step; }
    virtual void AdjustPitch(float step) { (void)step; }
    virtual void AdjustDistance(float step) { (void)step; }

    // value + step, a step up capped at high and a step down at low.
    static float StepWithin(float value, float step, float low, float high);
    // Where the entity is drawn: its position plus its render offset.
    static tVector3 DrawnCentre(const tPhysicalEntity& entity);
    // The entity's radius; 0 for one that is not a finite number.
    static float FiniteRadius(const tPhysicalEntity& entity);

protected:
    tCameraMgrEx& fManager;
};

// Circles the followed ship: yaw about z, pitch from straight above, distance from its
// centre (never closer than its radius).
class tCamera_CenteredShip : public tCamera {
public:
    using tCamera::tCamera;
    void Reset() override;
    bool ComputeView(tMatrix4& view) override;
    void AdjustYaw(float step) override { fYaw += step; }
    void AdjustPitch(float step) override;
    void AdjustDistance(float step) override;

    float Yaw() const { return fYaw; }
    float Pitch() const { return fPitch; }
    float Distance() const { return fDistance; }

private:
    float fYaw = 0.0f;
    float fPitch = 0.0f;
    float fDistance = 0.0f;
};

// Looks straight down on the followed ship from a height. With the lock on and a target
// it rises within one second to the height that frames both (and holds there), and
// comes back to the manual height within one second when the target goes.
class tCamera_TopDownAutoZoom : public tCamera {
public:
    // Modes.
    enum : int32_t { kManual = 0, kFraming = 1, kZoomingBack = 2, kZoomingToTarget = 3 };
    static constexpr float kMaxHeight = 8050.0f;
    static constexpr float kMinHeight = 10.0f;

    using tCamera::tCamera;
    void Reset() override;
    bool ComputeView(tMatrix4& view) override;
    void AdjustYaw(float step) override;
    void AdjustDistance(float step) override;

    // What a zoom step is multiplied by at a manual height: 1 below 50, 2 from 50, 4 from
    // 100, 8 from 300, 16 from 600.
    static float HeightStepFactor(float height);

    int32_t Mode() const { return fMode; }
    float ManualHeight() const { return fManualHeight; }
    float LastHeight() const { return fLastHeight; }
    float MinimumHeight() const { return fMinimumHeight; }

private:
    int32_t fMode = kManual;
    double fTransitionStart = 0.0;
    int32_t fTrackedTargetID = -1;
    float fYaw = 0.0f;
    float fManualHeight = 0.0f;
    bool fMinimumActive = false;
    float fMinimumHeight = 0.0f;
    float fTransitionStartHeight = 0.0f;
    float fLastHeight = 0.0f;
    // Turns the view with the yaw; nothing sets it.
    bool fRotate = false;
};

class tCamera_TopDownOrthographic : public tCamera_TopDownAutoZoom {
public:
    using tCamera_TopDownAutoZoom::tCamera_TopDownAutoZoom;
};

// Behind and above the followed ship, along its heading, or, with the lock on and a
// target, along the line to the target (turning over two seconds between the two).
class tCamera_OverTheShoulder : public tCamera {
public:
    // Modes.
    enum : int32_t { kHeading = 0, kTarget = 1, kTurningToHeading = 2, kTurningToTarget = 3 };

    using tCamera::tCamera;
    void Reset() override;
    bool ComputeView(tMatrix4& view) override;
    void AdjustPitch(float step) override;
    void AdjustDistance(float step) override;

    int32_t Mode() const { return fMode; }
    float Pitch() const { return fPitch; }
    float Factor() const { return fFactor; }
    // The distance of the last view.
    float Distance() const { return fDistance; }

private:
    int32_t fMode = kHeading;
    double fTransitionStart = 0.0;
    int32_t fTrackedTargetID = -1;
    float fPitch = 0.0f;
    float fFactor = 0.0f;
    tVector3 fDirection{1, 0, 0};
    tVector3 fStartDirection{1, 0, 0};
    int32_t fShipID = -1;
    float fShipRadius = 0.0f;
    bool fInitialised = false;
    float fDistance = 0.0f;
};

// With the lock on and a target: behind the target, looking past it towards the
// followed ship; else a second chase view of the followed ship.
class tCamera_ReverseOverTheShoulder : public tCamera {
public:
    using tCamera::tCamera;
    void Reset() override;
    bool ComputeView(tMatrix4& view) override;
    void AdjustPitch(float step) override;
    void AdjustDistance(float step) override;

    float Factor() const { return fFactor; }
    float SubjectRadius() const { return fSubjectRadius; }
    int32_t SubjectID() const { return fSubjectID; }
    float Distance() const { return fDistance; }

private:
    float fPitch = 0.0f;
    float fFactor = 0.0f;
    int32_t fSubjectID = -1;
    float fSubjectRadius = 0.0f;
    bool fInitialised = false;
    float fDistance = 0.0f;
};

}  // namespace tState_Namespace_Tactical
