#pragma once
// The battle camera manager: one global instance (CameraMgrEx()) for the program's life.
// Each frame's Update follows an entity (the follow ID's, else the player's ship, else
// the wreck of the one followed before), frames the followed entity's target (or the
// wreck of the one framed before), turns the held keys into the active camera's turn,
// tilt and zoom steps, lets it compute the view, and derives the eye and the look
// point. Entities are looked up again in every update and held only during it.
//
// Everything here is machine-local presentation: it reads the world and sends nothing.
// Main thread only.
#include "battle/screen/Camera.h"
#include "battle/screen/CameraClock.h"
#include "battle/screen/CameraMath.h"
#include "battle/screen/CameraMgr.h"
#include "battle/screen/CameraRate.h"

#include <array>
#include <cstdint>

class tEntityMgr;

namespace tState_Namespace_Tactical {

class tCameraMgrEx final : public tCameraMgr {
public:
    static constexpr int32_t kCameraSlots = 6;
    enum : int32_t {
        kCentered = 0,
        kTopDown = 1,
        kOverTheShoulder = 2,
        kReverse = 3,
        kEmptySlot = 4,
        kOrthographic = 5
    };

    // Camera 5, lock off, look-plane height 10, projection scales of a square view.
    tCameraMgrEx(const tEntityMgr& entities, const tCameraClock& clock);
    // The world and the clocks the manager reads from now on.
    void Bind(const tEntityMgr& entities, const tCameraClock& clock);

    void Reset(int32_t index) override;
    void SetViewportSize(int32_t width, int32_t height) override;
    void Update() override;
    const tMatrix4& GetViewMatrix() const override { return fView; }
    const tVector3& GetEyePosition() const override { return fEye; }
    bool GetLookPoint(tVector3& point) const override;
    void SelectCamera(int32_t index) override;
    int32_t GetCameraIndex() const override { return fIndex; }
    void SetLock(bool locked) override { fLock = locked; }
    bool IsLocked() const override { return fLock; }
    void TurnInput(int32_t direction) override { fTurn.Input(direction); }
    void TiltInput(int32_t direction) override { fTilt.Input(direction); }
    void ZoomInput(int32_t direction) override { fZoom.Input(direction); }
    void SetFollowID(int32_t id) override { fFollowID = id; }
    int32_t GetFollowID() const override { return fFollowID; }
    void SetLookPlaneHeight(float height) override;

    // What the cameras read while the manager computes (null outside Update).
    tPhysicalEntity* Followed() const { return fFollowed; }
    tPhysicalEntity* Target() const { return fTarget; }
    float ProjectionScaleX() const { return fScaleX; }
    float ProjectionScaleY() const { return fScaleY; }
    double Now() const { return fClock->NowSeconds(); }
    float LookPlaneHeight() const { return fLookPlaneHeight; }

    // The IDs recorded by the last update (-1 none).
    int32_t GetFollowedID() const { return fFollowedID; }
    int32_t GetTargetID() const { return fTargetID; }
    const tCameraRate& TurnRate() const { return fTurn; }
    const tCameraRate& TiltRate() const { return fTilt; }
    const tCameraRate& ZoomRate() const { return fZoom; }

    tCamera_CenteredShip& Centered() { return fCentered; }
    tCamera_TopDownAutoZoom& TopDown() { return fTopDown; }
    tCamera_OverTheShoulder& OverTheShoulder() { return fShoulder; }
    tCamera_ReverseOverTheShoulder& Reverse() { return fReverse; }
    tCamera_TopDownOrthographic& Orthographic() { return fOrthographic; }

private:
    // Steps 1 and 2 of the update: false when there is nothing to follow.
    bool mFindSubjects();
    void mDeriveEyeAndLookPoint();

    const tEntityMgr* fEntities;
    const tCameraClock* fClock;
    tCamera_CenteredShip fCentered{*this};
    tCamera_TopDownAutoZoom fTopDown{*this};
    tCamera_OverTheShoulder fShoulder{*this};
    tCamera_ReverseOverTheShoulder fReverse{*this};
    tCamera_TopDownOrthographic fOrthographic{*this};
    std::array<tCamera*, kCameraSlots> fTable{&fCentered, &fTopDown, &fShoulder, &fReverse, nullptr, &fOrthographic};
    int32_t fIndex = kOrthographic;
    tCamera* fActive = &fOrthographic;
    float fLookPlaneHeight = 10.0f;
    tMatrix4 fView{1};
    tVector3 fEye{0, 0, 0};
    tVector3 fLookPoint{0, 0, 0};
    bool fLookPointValid = false;
    tCameraRate fTurn;
    tCameraRate fTilt;
    tCameraRate fZoom;
    bool fLock = false;
    float fScaleX;
    float fScaleY;
    tPhysicalEntity* fFollowed = nullptr;
    tPhysicalEntity* fTarget = nullptr;
    int32_t fFollowedID = -1;
    int32_t fTargetID = -1;
    int32_t fFollowID = -1;
    tCameraPlane fLookPlane{{0, 0, 1}, {0, 0, 0}};
};

// The program's manager, made on first use over the process's world (EntityMgr()) and
// clock (ProcessCameraClock()), and never destroyed.
tCameraMgrEx& CameraMgrEx();

}  // namespace tState_Namespace_Tactical
