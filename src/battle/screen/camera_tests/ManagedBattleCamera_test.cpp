// The battle screen's camera over the camera manager: what it passes on, and the picking
// plane through its look point, whose point for a window point the view puts back on
// that window point.
#include "battle/screen/ManagedBattleCamera.h"

#include "battle/screen/CameraMath.h"
#include "battle/screen/ScreenProjector.h"
#include "battle/screen/camera_tests/CameraTestWorld.h"

#include <gtest/gtest.h>

namespace nManagedBattleCameraTest {

using nCameraTest::tCameraWorld;
using tState_Namespace_Tactical::tBattleScreenServices;
using tState_Namespace_Tactical::tCameraMgr;
using tState_Namespace_Tactical::tManagedBattleCamera;
using tState_Namespace_Tactical::tScreenProjector;
using tState_Namespace_Tactical::tWindowRect;

// Stands in for the battle screen's services. The manager starts as null so that a test can use
// the camera before one exists and attach it later.
class tServices final : public tBattleScreenServices {
public:
    tCameraMgr* mCameraMgr() override { return fCameras; }
    bool mGetViewport(tWindowRect& rect) override
    {
        rect = fViewport;
        return fHasView;
    }
    tCameraMgr* fCameras = nullptr;
    // The view is 800 by 600 but does not start at the window's corner, so a mix-up of window and
    // viewport coordinates would show.
    tWindowRect fViewport{100, 50, 900, 650};
    bool fHasView = true;
};

// The window point of a world point under the view and the 30-degree perspective.
void WindowPoint(const tCameraMgr& cameras, const tWindowRect& viewport, const tVector3& world, float& x, float& y)
{
    tVector3 p = world;
    cameras.GetViewMatrix().mTransformPoint(&p);
    const float width = static_cast<float>(viewport.fRight - viewport.fLeft);
    const float height = static_cast<float>(viewport.fBottom - viewport.fTop);
    const float scaleY = 1.0f / tState_Namespace_Tactical::kTanHalfFieldOfView;
    const float scaleX = scaleY * height / width;
    // Points ahead have a negative z, hence the division by -z. A point on the view's axis lands
    // on the centre, 100 + 400 = 500 and 50 + 300 = 350; y is subtracted because window rows grow
    // downwards.
    x = static_cast<float>(viewport.fLeft) + width / 2.0f * (1.0f + p.fX * scaleX / -p.fZ);
    y = static_cast<float>(viewport.fTop) + height / 2.0f * (1.0f - p.fY * scaleY / -p.fZ);
}

TEST(ManagedBattleCamera, PassesResetsAndTheFollowIDToTheManager)
{
    tCameraWorld w;
    tServices services;
    tManagedBattleCamera camera(services);
    camera.Reset(1);
    camera.SetFollowID(7);
    // The follow ID passed in before is not kept: with no manager to hold it the answer is -1.
    EXPECT_EQ(camera.GetFollowID(), -1) << "without a manager";
    // The camera object stays the same, so it must ask the services for the manager at each use
    // and not only when it is built.
    services.fCameras = &w.fCameras;
    camera.Reset(1);
    EXPECT_EQ(w.fCameras.GetCameraIndex(), 1);
    EXPECT_TRUE(w.fCameras.IsLocked());
    camera.SetFollowID(7);
    EXPECT_EQ(w.fCameras.GetFollowID(), 7);
    EXPECT_EQ(camera.GetFollowID(), 7);
}

TEST(ManagedBattleCamera, ThePickingPlaneOfItsLookPointHoldsWhatTheViewShowsAtThePoint)
{
    tCameraWorld w;
    w.AddPlayerShip({30, 40, 0}, 20);
    tServices services;
    services.fCameras = &w.fCameras;
    tManagedBattleCamera camera(services);
    const tWindowRect& viewport = services.fViewport;
    tScreenProjector projector;
    // The angle and size must match those of the camera manager, or picked points would drift away
    // from what the view shows, more so towards the edges.
    projector.SetProjection(30.0f, 1.0f, 800.0f, 600.0f);
    for (const int32_t index : {0, 1, 2, 3}) {
        camera.Reset(index);
        w.fCameras.SetViewportSize(800, 600);
        w.Frames(3);
        tVector3 look;
        ASSERT_TRUE(camera.GetLookPoint(look)) << index;
        // This must follow the frames, because the plane depends on both the look point and the
        // view that the update has just built for this camera.
        projector.SetPlane(look, w.fCameras.GetViewMatrix());
        // The viewport's centre comes first, and the others lie towards its edges, where an error
        // in scale shows most.
        for (const auto& point : {std::pair{500, 350}, std::pair{120, 70}, std::pair{880, 600}, std::pair{300, 500}}) {
            tVector3 hit;
            // The projector takes points relative to the viewport, so the window point (500, 350)
            // goes in as (400, 300).
            ASSERT_TRUE(projector.ScreenToPlane(static_cast<float>(point.first - viewport.fLeft),
                                                static_cast<float>(point.second - viewport.fTop), hit))
                << index;
            EXPECT_EQ(hit.fZ, 0.0f);
            // The hit comes back with z = 0. Its real height is that of the look plane, which has
            // to be put back before the point is projected again.
            hit.fZ = look.fZ;
            float x = 0.0f, y = 0.0f;
            WindowPoint(w.fCameras, viewport, hit, x, y);
            EXPECT_NEAR(x, static_cast<float>(point.first), 0.05f) << "camera " << index;
            EXPECT_NEAR(y, static_cast<float>(point.second), 0.05f) << "camera " << index;
        }
        // The centre of the viewport lies on the view's axis, through the look point.
        tVector3 centre;
        // This check does not use WindowPoint, so it would still catch an error that both
        // directions share.
        ASSERT_TRUE(projector.ScreenToPlane(400.0f, 300.0f, centre));
        EXPECT_NEAR(centre.fX, look.fX, 0.05f);
        EXPECT_NEAR(centre.fY, look.fY, 0.05f);
    }
}

TEST(ManagedBattleCamera, NoLookPointWithoutAManager)
{
    tCameraWorld w;
    w.AddPlayerShip({0, 0, 0}, 20);
    tServices services;
    tManagedBattleCamera camera(services);
    tVector3 look;
    EXPECT_FALSE(camera.GetLookPoint(look));
    services.fCameras = &w.fCameras;
    camera.Reset(1);
    // The look point follows from an updated view, so one frame has to run after the reset.
    w.Frame();
    EXPECT_TRUE(camera.GetLookPoint(look));
}

TEST(ManagedBattleCamera, TheServicesCameraIsTheirManagers)
{
    tCameraWorld w;
    tServices services;
    services.fCameras = &w.fCameras;
    // The test's services do not define mCamera themselves. The one they inherit must reach the
    // manager given here, and return the same camera at each call.
    services.mCamera().Reset(3);
    EXPECT_EQ(w.fCameras.GetCameraIndex(), 3);
    EXPECT_EQ(&services.mCamera(), &services.mCamera());
}

}  // namespace nManagedBattleCameraTest
