// The camera manager: selection, reset, viewport, held keys, what it follows and frames,
// the eye and the look point, and the safe forms.
#include "battle/screen/CameraMgrEx.h"
#include "battle/screen/camera_tests/CameraTestWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace nCameraMgrTest {

using nCameraTest::tCameraWorld;
using nCameraTest::tWreck;
using tState_Namespace_Tactical::tCameraMgrEx;

constexpr float kPi = std::numbers::pi_v<float>;

TEST(CameraMgr, StartsOnCameraFiveUnlockedAndResetLocksOnTheChosenCamera)
{
    tCameraWorld w;
    EXPECT_EQ(w.fCameras.GetCameraIndex(), 5);
    EXPECT_FALSE(w.fCameras.IsLocked());
    EXPECT_EQ(w.fCameras.LookPlaneHeight(), 10.0f);
    // A follow ID is set first so that the -1 after Reset shows it being cleared, rather than
    // never having been set.
    w.fCameras.SetFollowID(77);
    w.fCameras.Reset(2);
    EXPECT_EQ(w.fCameras.GetCameraIndex(), 2);
    EXPECT_TRUE(w.fCameras.IsLocked());
    EXPECT_EQ(w.fCameras.GetFollowID(), -1);
    EXPECT_EQ(w.fCameras.GetFollowedID(), -1);
    EXPECT_EQ(w.fCameras.GetTargetID(), -1);
}

TEST(CameraMgr, ViewportOfEightHundredBySixHundred)
{
    tCameraWorld w;
    w.fCameras.SetViewportSize(800, 600);
    // The vertical scale is 1 / tan(15 degrees), for a view 30 degrees high. The horizontal one is
    // that times 600 / 800, so a wider window shows more to the sides and not less in height.
    EXPECT_NEAR(w.fCameras.ProjectionScaleY(), 3.7320508f, 1e-6f);
    EXPECT_NEAR(w.fCameras.ProjectionScaleX(), 2.7990381f, 1e-6f);
    // A zero or negative side would give a useless scale or a division by zero, so the scales of
    // the last good size must remain.
    for (const auto& size : {std::pair{0, 600}, std::pair{800, 0}, std::pair{-5, 10}}) {
        w.fCameras.SetViewportSize(size.first, size.second);
        EXPECT_NEAR(w.fCameras.ProjectionScaleX(), 2.7990381f, 1e-6f) << "an empty view changes nothing";
    }
    w.fCameras.SetViewportSize(600, 600);
    EXPECT_EQ(w.fCameras.ProjectionScaleX(), w.fCameras.ProjectionScaleY());
}

TEST(CameraMgr, SelectingTheCurrentCameraKeepsTheMotionsAndOthersAreIgnored)
{
    tCameraWorld w;
    w.AddPlayerShip({0, 0, 0}, 10);
    w.fCameras.Reset(0);
    w.fCameras.ZoomInput(1);
    w.fCameras.TurnInput(-1);
    w.Frame();
    ASSERT_EQ(w.fCameras.ZoomRate().Rate(), 100.0f);
    // Index 0 is the camera already in use, and the others name no camera. No frame runs inside
    // the loop, so a changed rate could only come from SelectCamera itself.
    for (const int32_t index : {0, 4, 6, -1, 1000}) {
        w.fCameras.SelectCamera(index);
        EXPECT_EQ(w.fCameras.GetCameraIndex(), 0) << index;
        EXPECT_EQ(w.fCameras.ZoomRate().Rate(), 100.0f) << index;
        EXPECT_EQ(w.fCameras.TurnRate().Rate(), -kPi / 4.0f) << index;
    }
    // A real change of camera drops both motions, so a key held for the old camera does not carry
    // its speed into the new one.
    w.fCameras.SelectCamera(1);
    EXPECT_EQ(w.fCameras.GetCameraIndex(), 1);
    EXPECT_EQ(w.fCameras.ZoomRate().Rate(), 0.0f);
    EXPECT_EQ(w.fCameras.TurnRate().Rate(), 0.0f);
    w.fCameras.SelectCamera(4);
    EXPECT_EQ(w.fCameras.GetCameraIndex(), 1) << "slot 4 is empty";
}

TEST(CameraMgr, HeldZoomOutMovesAtOneHundredThenTwoHundredAndStopsAtTheLimit)
{
    tCameraWorld w;
    w.AddPlayerShip({0, 0, 0}, 10);
    w.fCameras.Reset(0);
    const auto& centred = w.fCameras.Centered();
    ASSERT_EQ(centred.Distance(), 132.0f);
    float before = centred.Distance();
    for (int32_t frame = 1; frame <= 80; ++frame) {
        w.fCameras.ZoomInput(1);
        w.Frame();
        // The first frame already moves by one step, 132 + 5 = 137, though the key has been held
        // for 0 seconds. From 1.25 seconds on, at 262, the distance grows by 10 a frame until it
        // meets 460.
        const double held = 0.05 * (frame - 1);
        const float expected = static_cast<float>(
            std::min(460.0, held < 1.25 ? 132.0 + 100.0 * (held + 0.05) : 132.0 + 130.0 + 200.0 * (held - 1.25)));
        // The tolerance is one ramped step, because rounding in the summed clock can move the ramp
        // to the neighbouring frame.
        EXPECT_NEAR(centred.Distance(), expected, 10.0f) << "frame " << frame;
        EXPECT_GE(centred.Distance(), before);
        before = centred.Distance();
    }
    // The 80 frames run well past the limit, which is reached after about 46, and the value must
    // be exactly 460 and not a step beyond it.
    EXPECT_EQ(centred.Distance(), 460.0f);
    w.Frame();
    EXPECT_EQ(centred.Distance(), 460.0f) << "released";
    EXPECT_EQ(w.fCameras.ZoomRate().Rate(), 0.0f);
}

TEST(CameraMgr, ReversingAHeldTurnRestartsAtTheBaseRateAndReleasingStops)
{
    tCameraWorld w;
    w.AddPlayerShip({0, 0, 0}, 10);
    w.fCameras.Reset(0);
    // Thirty frames hold the key for 1.45 seconds after the first press, long enough for the turn
    // to ramp from a quarter of pi to pi a second.
    for (int32_t i = 0; i < 30; ++i) {
        w.fCameras.TurnInput(1);
        w.Frame();
    }
    EXPECT_FLOAT_EQ(w.fCameras.TurnRate().Rate(), kPi);
    float yaw = w.fCameras.Centered().Yaw();
    w.fCameras.TurnInput(-1);
    w.Frame();
    EXPECT_FLOAT_EQ(w.fCameras.TurnRate().Rate(), -kPi / 4.0f);
    // The reversed frame turns by the base rate only, pi / 4 x 0.05 or about 0.039 radians, with
    // nothing left of the faster turn the other way.
    EXPECT_NEAR(w.fCameras.Centered().Yaw(), yaw - kPi / 4.0f * 0.05f, 1e-5f);
    yaw = w.fCameras.Centered().Yaw();
    w.Frame();
    EXPECT_EQ(w.fCameras.Centered().Yaw(), yaw) << "released";
}

TEST(CameraMgr, FollowsTheFollowIDElseThePlayersShipAndFramesItsTarget)
{
    tCameraWorld w;
    auto* player = w.AddPlayerShip({0, 0, 0}, 10);
    w.AddShip(1100, {500, 0, 0}, 20);
    auto* other = w.AddShip(1200, {0, 800, 0}, 30);
    // Reset leaves the follow ID at -1, so the camera falls back on the player's ship.
    w.fCameras.Reset(0);
    player->SetTargetID(1100);
    w.Frame();
    EXPECT_EQ(w.fCameras.GetFollowedID(), tCameraWorld::kPlayerShip);
    EXPECT_EQ(w.fCameras.GetTargetID(), 1100);

    player->SetTargetID(-1);
    w.Frame();
    EXPECT_EQ(w.fCameras.GetTargetID(), 1100) << "the framed target is remembered while it exists";
    // Once the entity itself is gone and no wreck names it, the remembered target has to be
    // dropped.
    w.fWorld.fManager.RemoveEntity(1100);
    w.Frame();
    EXPECT_EQ(w.fCameras.GetTargetID(), -1);

    w.AddShip(1300, {0, -800, 0}, 10);
    player->SetTargetID(1300);
    w.Frame();
    ASSERT_EQ(w.fCameras.GetTargetID(), 1300);
    player->SetTargetID(-1);
    w.fWorld.fManager.RemoveEntity(1300);
    // The wreck carries the dead ship's ID, which is the only link between the two. It is added
    // before the next frame, so the update that misses ship 1300 can already find 1301.
    w.Add(new tWreck(1301, 1300), {0, -800, 0}, 10);
    w.Frame();
    EXPECT_EQ(w.fCameras.GetTargetID(), 1301) << "a destroyed target is framed as its wreck";

    player->SetTargetID(1200);
    w.Frame();
    ASSERT_EQ(w.fCameras.GetTargetID(), 1200);
    // Ship 1200 was the framed target until now. Following it must discard that memory, or the
    // camera would frame the ship it follows.
    w.fCameras.SetFollowID(1200);
    w.Frame();
    EXPECT_EQ(w.fCameras.GetFollowedID(), 1200);
    EXPECT_EQ(w.fCameras.GetTargetID(), -1) << "a newly followed entity frames its own target";
    // The wide tolerance only tells the two ships apart: the eye is near y = 800 and not near the
    // player's ship at 0.
    EXPECT_NEAR(w.fCameras.GetEyePosition().fY, 800.0f, 200.0f);
    (void)other;
    // Entities can be removed between frames, so the manager keeps IDs across updates and looks
    // the entity up again each time. A kept pointer could dangle.
    EXPECT_EQ(w.fCameras.Followed(), nullptr) << "no entity is held after the update";
}

TEST(CameraMgr, ADestroyedFollowedShipIsFollowedAsItsWreck)
{
    tCameraWorld w;
    w.AddPlayerShip({500, 0, 0}, 10);
    w.fCameras.Reset(0);
    w.Frame();
    const tVector3 eye = w.fCameras.GetEyePosition();
    w.fWorld.fManager.RemoveEntity(tCameraWorld::kPlayerShip);
    // The wreck lies 100 further east than the ship did, so an eye that keeps its offset from the
    // followed body moves by the same 100.
    w.Add(new tWreck(1030, tCameraWorld::kPlayerShip), {600, 0, 0}, 10);
    w.Frame();
    EXPECT_EQ(w.fCameras.GetFollowedID(), 1030);
    EXPECT_NEAR(w.fCameras.GetEyePosition().fX, eye.fX + 100.0f, 1e-2f);
    // A second frame shows that the change to the wreck lasts, and is not undone by looking for
    // the missing ship again.
    w.Frame();
    EXPECT_EQ(w.fCameras.GetFollowedID(), 1030);

    const tMatrix4 view = w.fCameras.GetViewMatrix();
    // With ship and wreck both gone there is nothing to follow, and the last view must stay
    // exactly as it was.
    w.fWorld.fManager.RemoveEntity(1030);
    w.Frame();
    nCameraTest::ExpectMatrixNear(w.fCameras.GetViewMatrix(), view, 0.0f);
}

TEST(CameraMgr, EyeAndLookPointOfTheTopDownAndCentredCameras)
{
    tCameraWorld w;
    auto* ship = w.AddPlayerShip({30, 40, 0}, 10);
    // The offset shifts where the ship is drawn, not its position, and so tells apart the cameras
    // that use the drawn centre.
    ship->SetRenderOffset({0, 0, 25});
    w.fCameras.Reset(1);
    w.Frame();
    tVector3 look;
    EXPECT_TRUE(w.fCameras.GetLookPoint(look));
    EXPECT_NEAR(w.fCameras.GetEyePosition().fX, 30.0f, 1e-3f);
    EXPECT_NEAR(w.fCameras.GetEyePosition().fY, 40.0f, 1e-3f);
    EXPECT_NEAR(w.fCameras.GetEyePosition().fZ, 100.0f, 1e-3f);
    EXPECT_NEAR(look.fX, 30.0f, 1e-2f);
    EXPECT_NEAR(look.fY, 40.0f, 1e-2f);
    // The look point is where the view's axis meets the look plane, so its z is the plane's
    // height: here still the starting 10, not the offset's 25.
    EXPECT_EQ(look.fZ, 10.0f) << "the top-down camera leaves the look plane's height";

    // The centred camera moves the look plane to the drawn centre's height, which makes the look
    // point (30, 40, 25).
    w.fCameras.SelectCamera(0);
    w.Frame();
    EXPECT_EQ(w.fCameras.LookPlaneHeight(), 25.0f) << "the offset's height";
    ASSERT_TRUE(w.fCameras.GetLookPoint(look));
    EXPECT_EQ(look.fZ, 25.0f);
    EXPECT_NEAR(look.fX, 30.0f, 1e-2f) << "the centred camera looks at the drawn centre";
    EXPECT_NEAR(look.fY, 40.0f, 1e-2f);
}

TEST(CameraMgr, NonFiniteInputsNeverReachTheView)
{
    tCameraWorld w;
    auto* ship = w.AddPlayerShip({0, 0, 0}, 10);
    for (const int32_t camera : {0, 1, 2, 3, 5}) {
        w.fCameras.Reset(camera);
        // Each pass starts from finite values again, because the pass before ended with a NaN
        // frame length.
        ship->SetPosition({0, 0, 0});
        w.fClock.fFrame = 0.05f;
        w.Frame();
        w.Frame();
        const tMatrix4 view = w.fCameras.GetViewMatrix();
        ASSERT_TRUE(nCameraTest::IsFiniteMatrix(view)) << camera;
        ship->SetPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
        w.Frame();
        // A NaN position must cost the whole update: the view stays equal to the one before, not
        // merely finite.
        nCameraTest::ExpectMatrixNear(w.fCameras.GetViewMatrix(), view, 0.0f);
        EXPECT_TRUE(nCameraTest::IsFiniteMatrix(w.fCameras.GetViewMatrix())) << camera;
        EXPECT_TRUE(std::isfinite(w.fCameras.GetEyePosition().fX)) << camera;

        ship->SetPosition({0, 0, 0});
        ship->SetRadius(std::numeric_limits<float>::infinity());
        // Frame adds this to the clock, so the time becomes NaN as well. Nothing resets it, and
        // the cameras after the first run their whole pass on a time that is no number.
        w.fClock.fFrame = std::numeric_limits<float>::quiet_NaN();
        w.fCameras.ZoomInput(1);
        w.fCameras.TurnInput(1);
        w.fCameras.TiltInput(1);
        w.Frame();
        // The view may change here, since the position is good again; it only has to stay finite.
        EXPECT_TRUE(nCameraTest::IsFiniteMatrix(w.fCameras.GetViewMatrix())) << camera;
        ship->SetRadius(10);
    }
    w.fCameras.SetLookPlaneHeight(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isfinite(w.fCameras.LookPlaneHeight()));
}

TEST(CameraMgr, WithoutAnyEntityTheStartViewStays)
{
    tCameraWorld w;
    w.fCameras.Reset(0);
    w.Frames(3);
    // Reset alone builds no view. Without an entity the matrix keeps its starting value, and there
    // is no look point to give.
    nCameraTest::ExpectMatrixNear(w.fCameras.GetViewMatrix(), tMatrix4(1), 0.0f);
    tVector3 look;
    EXPECT_FALSE(w.fCameras.GetLookPoint(look));
}

TEST(CameraMgr, TheProgramsManagerIsOne)
{
    EXPECT_EQ(&tState_Namespace_Tactical::CameraMgrEx(), &tState_Namespace_Tactical::CameraMgrEx());
    // Nothing in this test moves the process clock, so its frame length is 0 and rate-driven
    // motion would stand still.
    EXPECT_EQ(tState_Namespace_Tactical::ProcessCameraClock().FrameSeconds(), 0.0f);
}

}  // namespace nCameraMgrTest
