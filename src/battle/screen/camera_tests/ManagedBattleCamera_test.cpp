// The battle screen's camera over the camera manager: what it passes on, and the line of
// sight through a window point, which lands on the battle plane where the view puts that
// point back on the window.
#include <gtest/gtest.h>

#include "battle/screen/CameraMath.h"
#include "battle/screen/ManagedBattleCamera.h"
#include "battle/screen/camera_tests/CameraTestWorld.h"

namespace nManagedBattleCameraTest {

using nCameraTest::tCameraWorld;
using tState_Namespace_Tactical::tBattleScreenServices;
using tState_Namespace_Tactical::tCameraMgr;
using tState_Namespace_Tactical::tManagedBattleCamera;
using tState_Namespace_Tactical::tWindowRect;

class tServices final : public tBattleScreenServices {
public:
    tCameraMgr* mCameraMgr() override { return fCameras; }
    bool mGetViewport(tWindowRect& rect) override
    {
        rect = fViewport;
        return fHasView;
    }
    tCameraMgr* fCameras = nullptr;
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
    EXPECT_EQ(camera.GetFollowID(), -1) << "without a manager";
    services.fCameras = &w.fCameras;
    camera.Reset(1);
    EXPECT_EQ(w.fCameras.GetCameraIndex(), 1);
    EXPECT_TRUE(w.fCameras.IsLocked());
    camera.SetFollowID(7);
    EXPECT_EQ(w.fCameras.GetFollowID(), 7);
    EXPECT_EQ(camera.GetFollowID(), 7);
}

TEST(ManagedBattleCamera, TheLineOfSightMeetsThePlaneWhereTheViewShowsThePoint)
{
    tCameraWorld w;
    w.AddPlayerShip({30, 40, 0}, 20);
    tServices services;
    services.fCameras = &w.fCameras;
    tManagedBattleCamera camera(services);
    for (const int32_t index : {0, 1, 2, 3}) {
        camera.Reset(index);
        w.fCameras.SetViewportSize(800, 600);
        w.Frames(3);
        tVector3 look;
        ASSERT_TRUE(camera.GetLookPoint(look)) << index;
        for (const auto& point : {std::pair{500, 350}, std::pair{120, 70}, std::pair{880, 600}, std::pair{300, 500}}) {
            tVector3 origin, direction;
            ASSERT_TRUE(camera.GetPickRay(point.first, point.second, origin, direction)) << index;
            EXPECT_NEAR(direction.mLength(), 1.0f, 1e-5f);
            ASSERT_NE(direction.fZ, 0.0f);
            const float t = (look.fZ - origin.fZ) / direction.fZ;
            const tVector3 hit = origin + direction * t;
            float x = 0.0f, y = 0.0f;
            WindowPoint(w.fCameras, services.fViewport, hit, x, y);
            EXPECT_NEAR(x, static_cast<float>(point.first), 0.05f) << "camera " << index;
            EXPECT_NEAR(y, static_cast<float>(point.second), 0.05f) << "camera " << index;
        }
    }
    // The centre of the viewport lies on the view's axis, through the look point.
    tVector3 origin, direction, look;
    ASSERT_TRUE(camera.GetPickRay(500, 350, origin, direction));
    ASSERT_TRUE(camera.GetLookPoint(look));
    const tVector3 hit = origin + direction * ((look.fZ - origin.fZ) / direction.fZ);
    EXPECT_NEAR(hit.fX, look.fX, 0.05f);
    EXPECT_NEAR(hit.fY, look.fY, 0.05f);
}

TEST(ManagedBattleCamera, NoLineOfSightWithoutAManagerOrAViewport)
{
    tCameraWorld w;
    w.AddPlayerShip({0, 0, 0}, 20);
    tServices services;
    tManagedBattleCamera camera(services);
    tVector3 origin, direction, look;
    EXPECT_FALSE(camera.GetPickRay(400, 300, origin, direction));
    EXPECT_FALSE(camera.GetLookPoint(look));
    services.fCameras = &w.fCameras;
    camera.Reset(1);
    w.Frame();
    services.fHasView = false;
    EXPECT_FALSE(camera.GetPickRay(400, 300, origin, direction));
    services.fHasView = true;
    services.fViewport = {100, 100, 100, 400};
    EXPECT_FALSE(camera.GetPickRay(100, 200, origin, direction)) << "an empty viewport";
    services.fViewport = {0, 0, 800, 600};
    EXPECT_TRUE(camera.GetPickRay(400, 300, origin, direction));
}

TEST(ManagedBattleCamera, TheServicesCameraIsTheirManagers)
{
    tCameraWorld w;
    tServices services;
    services.fCameras = &w.fCameras;
    services.mCamera().Reset(3);
    EXPECT_EQ(w.fCameras.GetCameraIndex(), 3);
    EXPECT_EQ(&services.mCamera(), &services.mCamera());
}

}  // namespace nManagedBattleCameraTest
