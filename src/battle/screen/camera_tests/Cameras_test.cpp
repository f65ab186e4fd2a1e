// The top-down and the two chase cameras' views.
#include "battle/screen/Camera.h"
#include "battle/screen/CameraMath.h"
#include "battle/screen/camera_tests/CameraTestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace nCamerasTest {

using nCameraTest::tCameraWorld;
using namespace tState_Namespace_Tactical;

TEST(CameraTopDown, HeightStepFactorByBand)
{
    // Each band includes its lower bound: 99.9 still gives 2, while 100 gives 4.
    const float table[][2] = {{0, 1},   {49, 1},  {50, 2},  {99.9f, 2}, {100, 4},
                              {299, 4}, {300, 8}, {599, 8}, {600, 16},  {8050, 16}};
    for (const auto& row : table)
        EXPECT_EQ(tCamera_TopDownAutoZoom::HeightStepFactor(row[0]), row[1]) << row[0];
}

TEST(CameraTopDown, ManualZoomScalesWithTheHeightWithinItsLimits)
{
    tCameraWorld w;
    w.AddPlayerShip({0, 0, 0}, 10);
    w.fCameras.Reset(1);
    w.fCameras.SetLock(false);
    w.fCameras.ZoomInput(1);
    w.Frame();
    // One frame at the base rate is 100 x 0.05 = 5. The starting height of 100 is in the band with
    // factor 4, so the step is 20 and the new height 120.
    EXPECT_FLOAT_EQ(w.fCameras.TopDown().ManualHeight(), 100.0f + 5.0f * 4.0f);
    EXPECT_FLOAT_EQ(w.fCameras.TopDown().LastHeight(), 120.0f);
    for (int32_t i = 0; i < 200; ++i) {
        w.fCameras.ZoomInput(1);
        w.Frame();
    }
    // The steps are large up here, so an exact match shows that the height is clamped and does not
    // overshoot.
    EXPECT_EQ(w.fCameras.TopDown().ManualHeight(), tCamera_TopDownAutoZoom::kMaxHeight);
    for (int32_t i = 0; i < 400; ++i) {
        w.fCameras.ZoomInput(-1);
        w.Frame();
    }
    EXPECT_EQ(w.fCameras.TopDown().ManualHeight(), tCamera_TopDownAutoZoom::kMinHeight);
}

// One case of the framing test: how far east the target stands and the height that should fit it
// in the view, unless the camera's ceiling cuts it off.
struct tFraming {
    float fTargetEast;
    float fHeight;  // of the framing, as a multiple of projection scale x
    bool fCapped;
};

TEST(CameraTopDown, TheLockedTargetIsFramedWithinASecondAndTheLockOffReturns)
{
    for (const tFraming& c : {tFraming{2000, 2030, false}, tFraming{4000, 4030, true}}) {
        tCameraWorld w;
        w.fCameras.SetViewportSize(800, 600);
        auto* ship = w.AddPlayerShip({0, 0, 0}, 10);
        w.AddShip(1100, {c.fTargetEast, 0, 0}, 20);
        ship->SetTargetID(1100);
        w.fCameras.Reset(1);
        const tCamera_TopDownAutoZoom& top = w.fCameras.TopDown();
        // The factor 2030 equals the gap of 2000 plus the radii 10 and 20. Times the horizontal
        // scale of about 2.799 that gives 5682, below the ceiling; 4030 would give about 11280 and
        // is held at 8050.
        const float framing = c.fCapped ? 8050.0f : w.fCameras.ProjectionScaleX() * c.fHeight;

        w.Frame();
        EXPECT_EQ(top.Mode(), tCamera_TopDownAutoZoom::kZoomingToTarget);
        w.Frames(10);
        // On the way out the height is the framing times the elapsed part of the second: 2841 of
        // 5682. A blend starting from the manual height of 100 would give 2891 and fail here.
        EXPECT_NEAR(top.LastHeight(), framing * 0.5f, framing * 1e-4f) << "half way after half a second";
        // The eleventh frame takes the zoom to 1.05 seconds, past its end, so rounding in the
        // clock cannot leave it one frame short.
        w.Frames(11);
        EXPECT_EQ(top.Mode(), tCamera_TopDownAutoZoom::kFraming);
        EXPECT_NEAR(top.LastHeight(), framing, framing * 1e-5f);
        EXPECT_NEAR(w.fCameras.GetEyePosition().fZ, framing, framing * 1e-4f);

        for (int32_t i = 0; i < 10; ++i) {
            w.fCameras.ZoomInput(-1);
            w.Frame();
        }
        EXPECT_NEAR(top.LastHeight(), framing, framing * 1e-5f) << "zooming in stops at the framing";
        // The zoom keys held while framing must not leak into the manual height, which is the
        // height to return to later.
        EXPECT_EQ(top.ManualHeight(), 100.0f);

        // A copy is taken because the manager's view goes on changing. Camera 5 must then hold
        // this view for 25 frames, although ship and target are still there.
        const tMatrix4 framed = w.fCameras.GetViewMatrix();
        w.fCameras.SelectCamera(5);
        w.Frames(25);
        nCameraTest::ExpectMatrixNear(w.fCameras.GetViewMatrix(), framed, framing * 1e-6f);
        w.fCameras.SelectCamera(1);

        w.fCameras.SetLock(false);
        w.Frame();
        EXPECT_EQ(top.Mode(), tCamera_TopDownAutoZoom::kZoomingBack);
        w.Frames(10);
        // The way back is a blend between both heights, unlike the way out: half way from 5682 to
        // 100 is 2891.
        EXPECT_NEAR(top.LastHeight(), (framing - 100.0f) * 0.5f + 100.0f, framing * 1e-4f);
        w.Frames(11);
        EXPECT_EQ(top.Mode(), tCamera_TopDownAutoZoom::kManual);
        // The end value is exactly the manual height, with no remainder of the blend.
        EXPECT_EQ(top.LastHeight(), 100.0f);
    }
}

// The chase view of an eye behind centre along direction, as the cameras build it.
tMatrix4 ExpectedChaseView(const tVector3& centre, const tVector3& back, float distance, float radius)
{
    // The angle is measured from the vertical, so 80 degrees is a low eye: at distance 188 it
    // stands about 185 behind the centre and 33 above it.
    const float pitch = DegreesToRadians(80.0f);
    const tVector3 eye = centre + back * (distance * std::sin(pitch)) + tVector3(0, 0, distance * std::cos(pitch));
    tMatrix4 view(0);
    // The up vector is the forward direction, not the z axis. It would be parallel to the view at
    // 90 degrees, where no matrix can be built.
    EXPECT_TRUE(BuildLookAtMatrix(eye, centre, back * -1.0f, view));
    // Half the view's height at this distance is distance x tan(15 degrees). For 188 and radius 20
    // that is 50.4 - 20, so the centre drops by 30.4 and the body rests on the lower edge. A large
    // radius turns the sign: 450 and 150 raise it by 29.4.
    view.mTranslateGlobal(0, -(distance * kTanHalfFieldOfView - radius), 0);
    return view;
}

// One expected result for a ship's radius. The factor is the distance divided by the radius the
// camera works with.
struct tChase {
    float fRadius;
    float fDistance;
    float fFactor;
};

TEST(CameraOverTheShoulder, DistanceByRadiusBehindTheHeading)
{
    // The base distance is 9.4 radii, as in 20 to 188. Radius 40 would give 376 and is held at
    // 300; radius 150 needs 450 to keep 3 radii away.
    for (const tChase& c : {tChase{150, 450, 3}, tChase{40, 300, 7.5f}, tChase{20, 188, 9.4f}}) {
        tCameraWorld w;
        w.AddPlayerShip({100, 200, 0}, c.fRadius);
        w.fCameras.Reset(2);
        w.Frame();
        const tCamera_OverTheShoulder& camera = w.fCameras.OverTheShoulder();
        EXPECT_FLOAT_EQ(camera.Distance(), c.fDistance) << c.fRadius;
        EXPECT_FLOAT_EQ(camera.Factor(), c.fFactor) << c.fRadius;
        nCameraTest::ExpectMatrixNear(w.fCameras.GetViewMatrix(),
                                      ExpectedChaseView({100, 200, 0}, {-1, 0, 0}, c.fDistance, c.fRadius), 2e-3f);
    }
}

TEST(CameraOverTheShoulder, LooksAtTheTargetThenTurnsBackToTheHeadingOverTwoSeconds)
{
    tCameraWorld w;
    auto* ship = w.AddPlayerShip({0, 0, 0}, 20);
    w.AddShip(1100, {0, 1000, 0}, 20);
    ship->SetTargetID(1100);
    w.fCameras.Reset(2);
    w.Frame();
    const tCamera_OverTheShoulder& camera = w.fCameras.OverTheShoulder();
    EXPECT_EQ(camera.Mode(), tCamera_OverTheShoulder::kTarget);
    // The target lies along +y, so the eye sits on the -y side of the ship, although the ship
    // still heads along +x.
    nCameraTest::ExpectMatrixNear(w.fCameras.GetViewMatrix(), ExpectedChaseView({0, 0, 0}, {0, -1, 0}, 188, 20), 2e-3f);

    ship->SetTargetID(-1);
    // Clearing the ship's target is not enough, since the manager remembers a framed target while
    // it exists; it has to be removed as well.
    w.fWorld.fManager.RemoveEntity(1100);
    w.Frame();
    EXPECT_EQ(camera.Mode(), tCamera_OverTheShoulder::kTurningToHeading);
    // Forty frames make the two seconds, and one more carries the turn past its end.
    w.Frames(41);
    EXPECT_EQ(camera.Mode(), tCamera_OverTheShoulder::kHeading);
    nCameraTest::ExpectMatrixNear(w.fCameras.GetViewMatrix(), ExpectedChaseView({0, 0, 0}, {-1, 0, 0}, 188, 20), 2e-3f);

    w.fCameras.TiltInput(1);
    w.Frame();
    // A quarter of pi a second is 45 degrees, so one frame adds 2.25 degrees and gives 82.25.
    EXPECT_FLOAT_EQ(camera.Pitch(), DegreesToRadians(80.0f) + 3.14159265f / 4.0f * 0.05f);
    for (int32_t i = 0; i < 40; ++i) {
        w.fCameras.TiltInput(1);
        w.Frame();
    }
    // The limit of 86 degrees keeps the view from becoming parallel to its up vector at 90.
    EXPECT_FLOAT_EQ(camera.Pitch(), DegreesToRadians(86.0f));
}

TEST(CameraReverse, SubjectRadiusPlusFiveAndItsDistanceLimits)
{
    // The ship's radius; the distance 9.4 x (radius + 5) between 3 x (radius + 5) and 300,
    // or 3 x (radius + 5) + 100 from 300 on.
    for (const tChase& c :
         {tChase{15, 188, 9.4f}, tChase{45, 300, 6}, tChase{95, 400, 4}, tChase{195, 700, 3.5f}, tChase{5, 94, 9.4f}}) {
        tCameraWorld w;
        w.AddPlayerShip({0, 0, 0}, c.fRadius);
        w.fCameras.Reset(3);
        w.Frame();
        const tCamera_ReverseOverTheShoulder& camera = w.fCameras.Reverse();
        // The added 5 takes part in both distance and factor. A ship of 45 counts as 50, so 470 is
        // cut to 300 and the factor is 6; one of 95 counts as 100, just reaches 300 and becomes
        // 400.
        EXPECT_EQ(camera.SubjectRadius(), c.fRadius + 5.0f);
        EXPECT_FLOAT_EQ(camera.Distance(), c.fDistance) << c.fRadius;
        EXPECT_FLOAT_EQ(camera.Factor(), c.fFactor) << c.fRadius;
    }
}

TEST(CameraReverse, WithALockedTargetItLooksPastTheTargetTowardsTheShip)
{
    tCameraWorld w;
    auto* ship = w.AddPlayerShip({0, 0, 0}, 10);
    w.AddShip(1100, {1000, 0, 0}, 15);
    ship->SetTargetID(1100);
    w.fCameras.Reset(3);
    w.Frame();
    const tCamera_ReverseOverTheShoulder& camera = w.fCameras.Reverse();
    EXPECT_EQ(camera.SubjectID(), 1100);
    EXPECT_EQ(camera.SubjectRadius(), 20.0f);
    // The eye stands beyond the target on the line from the ship, so the back direction is +x. The
    // radius is 15 + 5 = 20, which gives the distance 188.
    nCameraTest::ExpectMatrixNear(w.fCameras.GetViewMatrix(), ExpectedChaseView({1000, 0, 0}, {1, 0, 0}, 188, 20),
                                  2e-3f);
    EXPECT_GT(w.fCameras.GetEyePosition().fX, 1000.0f) << "behind the target";

    // Without the lock the target no longer counts, though it still exists, and the subject's
    // radius becomes the ship's 10 + 5.
    w.fCameras.SetLock(false);
    w.Frame();
    EXPECT_EQ(camera.SubjectID(), tCameraWorld::kPlayerShip) << "without the lock, a chase view of the ship";
    EXPECT_EQ(camera.SubjectRadius(), 15.0f);
}

}  // namespace nCamerasTest
