// The projector of window points onto the battle plane, for a camera above the plane
// looking down and for one looking along it.
#include "battle/screen/ScreenProjector.h"

#include "CORE/vxr3d/math/Matrix4.h"

#include <cmath>
#include <gtest/gtest.h>

namespace nScreenProjectorTest {

using namespace tState_Namespace_Tactical;

TEST(ScreenProjector, MapsWindowPointsUnderACameraLookingDown)
{
    tScreenProjector projector;
    projector.SetProjection(30.0f, 1.0f, 800.0f, 600.0f);
    EXPECT_EQ(projector.fCentreX, 400.0f);
    EXPECT_EQ(projector.fCentreY, 300.0f);
    // The eye 100 above (20, -30) looking down its -z onto the plane z = 0.
    tMatrix4 camera(1);
    camera.mTranslateLocal(-20.0f, 30.0f, -100.0f);
    projector.SetPlane({0.0f, 0.0f, 0.0f}, camera);
    tVector3 out{9, 9, 9};
    ASSERT_TRUE(projector.ScreenToPlane(400.0f, 300.0f, out));
    EXPECT_NEAR(out.fX, 20.0f, 1e-3f);
    EXPECT_NEAR(out.fY, -30.0f, 1e-3f);
    EXPECT_EQ(out.fZ, 0.0f);
    // 10 px right: 10 x 100 x (half width of the near plane) / (half the viewport).
    const float halfWidth = std::tan(15.0f * 3.14159265f / 180.0f) * 800.0f / 600.0f;
    ASSERT_TRUE(projector.ScreenToPlane(410.0f, 300.0f, out));
    EXPECT_NEAR(out.fX, 20.0f + 10.0f * 100.0f * halfWidth / 400.0f, 1e-3f);
    EXPECT_NEAR(out.fY, -30.0f, 1e-3f);
    // Window y grows downward: 10 px down lands toward the world's -y.
    ASSERT_TRUE(projector.ScreenToPlane(400.0f, 310.0f, out));
    EXPECT_NEAR(out.fY, -30.0f - 10.0f * 100.0f * halfWidth / 400.0f, 1e-3f);
}

TEST(ScreenProjector, ALineOfSightAlongThePlaneAnswersFalse)
{
    tScreenProjector projector;
    projector.SetProjection(30.0f, 1.0f, 800.0f, 600.0f);
    // Looking along the world y axis from 50 above the plane: the centre row is the horizon.
    tMatrix4 camera(1);
    camera.mRotateXRad(-3.14159265358979323846f / 2.0f);
    camera.mTranslateLocal(0.0f, 0.0f, -50.0f);
    projector.SetPlane({0.0f, 0.0f, 0.0f}, camera);
    EXPECT_EQ(tVector3(0.0f, 0.0f, 1.0f).mDot(projector.fC), 0.0f);
    tVector3 out{7, 7, 7};
    EXPECT_FALSE(projector.ScreenToPlane(400.0f, 300.0f, out));
    // Below the horizon the plane is met.
    EXPECT_TRUE(projector.ScreenToPlane(400.0f, 400.0f, out) || projector.ScreenToPlane(400.0f, 200.0f, out));
    out = {7, 7, 7};
    // Nothing set up at all: every C is zero.
    tScreenProjector none;
    EXPECT_FALSE(none.ScreenToPlane(10.0f, 20.0f, out));
    EXPECT_EQ(out, tVector3(7, 7, 7));
}

}  // namespace nScreenProjectorTest
