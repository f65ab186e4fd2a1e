// The view volume: the far and near tests, the side planes, the set-up's angles and the copy.
#include "battle/screen/ViewVolume.h"

#include "battle/screen/CameraMath.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace nViewVolumeTest {

using namespace tState_Namespace_Tactical;

// Each ordered comparison with NaN is false, so the NaN cases pass only if the visibility test
// needs its comparisons to hold before it answers visible.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The battle screen's volume for an 800 x 600 viewport, the eye at the origin looking along -z.
tViewVolume BattleVolume()
{
    tViewVolume volume;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
    // cannot stand in a function that returns the volume.
    EXPECT_TRUE(volume.Setup(30.0f, 1.0f, 30000.0f, tGLRect{0, 0, 800, 600}));
    volume.Update({0.0f, 0.0f, 0.0f}, tMatrix4());
    return volume;
}

// The battle screen's volume with the eye at (100, 0, 0) looking along +x, z up; camera
// gets the camera matrix.
tViewVolume AlongX(tMatrix4& camera)
{
    // The matrix goes back through camera so that a test can compare the volume's forward vector
    // with the rows it was taken from.
    tViewVolume volume;
    EXPECT_TRUE(volume.Setup(30.0f, 1.0f, 30000.0f, tGLRect{0, 0, 800, 600}));
    EXPECT_TRUE(BuildLookAtMatrix({100, 0, 0}, {200, 0, 0}, {0, 0, 1}, camera));
    volume.Update({100, 0, 0}, camera);
    return volume;
}

struct tSphereCase {
    const char* name;
    tVector3 centre;
    float radius;
    bool visible;
};

// Each row is decided by one limit plus the radius. With far 30000 and radius 50 the reach is
// 30050, so a centre 30040 away is seen and one 30100 away is not, in whatever direction it lies.
// Nearness is strict: a centre 3 behind the eye with radius 5 reaches depth 2, past the near plane
// at 1, while radius 3 reaches only depth 0. The sphere at x -1000 lies about 908 outside the left
// plane, so radius 1000 reaches in and radius 1 does not.
TEST(ViewVolume, SpheresAgainstTheFarNearAndSidePlanes)
{
    const tViewVolume volume = BattleVolume();
    const tSphereCase cases[] = {
        {"ahead", {0, 0, -100}, 1, true},
        {"beyond far + r ahead", {0, 0, -30100}, 50, false},
        {"beyond far + r behind", {0, 0, 30100}, 50, false},
        {"beyond far + r sideways", {30100, 0, 0}, 50, false},
        {"within far + r", {0, 0, -30040}, 50, true},
        {"radius 0 on the near plane", {0, 0, -1}, 0, false},
        {"radius 0 just past the near plane", {0, 0, -1.5f}, 0, true},
        {"radius 5 centred 3 behind the eye", {0, 0, 3}, 5, true},
        {"radius 3 centred 3 behind the eye", {0, 0, 3}, 3, false},
        {"left of the view", {-1000, 0, -100}, 1, false},
        {"right of the view", {1000, 0, -100}, 1, false},
        {"above the view", {0, 1000, -100}, 1, false},
        {"below the view", {0, -1000, -100}, 1, false},
        {"wide enough to reach in from the left", {-1000, 0, -100}, 1000, true},
        {"NaN centre", {kNaN, 0, -100}, 1, false},
        {"NaN radius", {0, 0, -100}, kNaN, false},
    };
    for (const tSphereCase& c : cases)
        EXPECT_EQ(volume.IsSphereVisible(c.centre, c.radius), c.visible) << c.name;
}

TEST(ViewVolume, ASphereTouchingASidePlaneIsVisible)
{
    // A square 90-degree view: the left plane is x = z, with equal sine and cosine.
    tViewVolume volume;
    ASSERT_TRUE(volume.Setup(90.0f, 1.0f, 30000.0f, tGLRect{0, 0, 100, 100}));
    volume.Update({0.0f, 0.0f, 0.0f}, tMatrix4());
    // The exact zero below depends on this equality: at (-10, 0, -10) the x and z products cancel
    // without a rounding remainder.
    ASSERT_EQ(volume.fCameraPlanes[0].fX, -volume.fCameraPlanes[0].fZ);
    EXPECT_EQ(volume.fWorldPlanes[0].mDot({-10, 0, -10}), 0.0f);
    EXPECT_TRUE(volume.IsSphereVisible({-10, 0, -10}, 0.0f));
    EXPECT_FALSE(volume.IsSphereVisible({-10.01f, 0, -10}, 0.0f));
    // A shift of 0.01 along x is only about 0.007 from the slanted plane, so a radius of 0.01
    // still touches it.
    EXPECT_TRUE(volume.IsSphereVisible({-10.01f, 0, -10}, 0.01f));
}

TEST(ViewVolume, TheSetUpTakesTheVerticalViewAndTheViewportsShape)
{
    const tViewVolume volume = BattleVolume();
    // The 30 degrees are the full vertical angle, so the top plane stands 15 degrees off the axis,
    // tangent 0.268. The sides take that tangent times 800 / 600, 0.357, or about 19.7 degrees.
    const double tan15 = std::tan(15.0 * std::numbers::pi / 180.0);
    const tVector3& left = volume.fCameraPlanes[0];
    const tVector3& top = volume.fCameraPlanes[2];
    // The half-angle between a side plane and the axis has the tangent cos / sin of the normal.
    EXPECT_NEAR(-left.fZ / left.fX, tan15 * 800.0 / 600.0, 1e-6);
    EXPECT_NEAR(top.fZ / top.fY, tan15, 1e-6);
    // Planes 0 and 1 are left and right, 2 and 3 top and bottom; each pair mirrors in one
    // component of the normal.
    EXPECT_EQ(volume.fCameraPlanes[1].fX, -left.fX);
    EXPECT_EQ(volume.fCameraPlanes[1].fZ, left.fZ);
    EXPECT_EQ(volume.fCameraPlanes[3].fY, -top.fY);
    EXPECT_EQ(volume.fNear, 1.0f);
    EXPECT_EQ(volume.fFar, 30000.0f);
}

TEST(ViewVolume, AZeroWidthRectangleIsRefusedAndChangesNothing)
{
    tViewVolume volume = BattleVolume();
    const tViewVolume before = volume;
    // The rectangle holds edges, not a size: 10 to 10 is zero wide and 20 to 10 is -10 wide. Near
    // and far differ from the first set-up, so a value stored before the refusal would show.
    EXPECT_FALSE(volume.Setup(30.0f, 5.0f, 100.0f, tGLRect{10, 0, 10, 600}));
    EXPECT_FALSE(volume.Setup(30.0f, 5.0f, 100.0f, tGLRect{20, 0, 10, 600}));
    EXPECT_EQ(volume.fNear, before.fNear);
    EXPECT_EQ(volume.fFar, before.fFar);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(volume.fCameraPlanes[i], before.fCameraPlanes[i]);
}

TEST(ViewVolume, ANewVolumeIsAllZerosAndSeesNothing)
{
    const tViewVolume volume;
    EXPECT_EQ(volume.fNear, 0.0f);
    EXPECT_EQ(volume.fForwardW, 0.0f);
    EXPECT_EQ(volume.fWorldPlanes[3], (tVector3{0, 0, 0}));
    // With far 0 and radius 1 the reach is 1, short of this centre 10 away. The side planes could
    // not refuse it, since a zero normal gives 0 for every point.
    EXPECT_FALSE(volume.IsSphereVisible({0, 0, -10}, 1.0f));
}

TEST(ViewVolume, TheUpdateTurnsThePlanesWithTheCamera)
{
    tMatrix4 camera(0);
    const tViewVolume volume = AlongX(camera);
    EXPECT_EQ(volume.fEye, (tVector3{100, 0, 0}));
    // The forward vector is the third row of the camera matrix and fForwardW that row's fourth
    // element, compared exactly because they are copied and not recomputed.
    EXPECT_EQ(volume.fForward,
              (tVector3{camera.mGetElement(2, 0), camera.mGetElement(2, 1), camera.mGetElement(2, 2)}));
    EXPECT_EQ(volume.fForwardW, camera.mGetElement(2, 3));
    // The targets at x 300 are 200 ahead of the eye, so 60 aside is 16.7 degrees: inside the 19.7
    // of the sides but outside the 15 of the top. The same offset along y and along z therefore
    // tells whether the planes turned with the camera's up direction.
    const tSphereCase cases[] = {
        {"ahead", {300, 0, 0}, 1, true},
        {"behind", {0, 0, 0}, 1, false},
        {"17 degrees aside, inside the wider horizontal view", {300, 60, 0}, 1, true},
        {"17 degrees up, outside the vertical view", {300, 0, 60}, 1, false},
        {"45 degrees aside", {300, 200, 0}, 1, false},
    };
    for (const tSphereCase& c : cases)
        EXPECT_EQ(volume.IsSphereVisible(c.centre, c.radius), c.visible) << c.name;
}

TEST(ViewVolume, ACopyHoldsEveryField)
{
    tMatrix4 camera(0);
    const tViewVolume volume = AlongX(camera);
    tViewVolume copy;
    // The target starts as all zeros and the source has a moved eye and turned planes, so a field
    // left out of the assignment would differ.
    copy = volume;
    EXPECT_EQ(copy.fForward, volume.fForward);
    EXPECT_EQ(copy.fForwardW, volume.fForwardW);
    EXPECT_EQ(copy.fEye, volume.fEye);
    EXPECT_EQ(copy.fNear, volume.fNear);
    EXPECT_EQ(copy.fFar, volume.fFar);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(copy.fCameraPlanes[i], volume.fCameraPlanes[i]);
        EXPECT_EQ(copy.fWorldPlanes[i], volume.fWorldPlanes[i]);
    }
    EXPECT_TRUE(copy.IsSphereVisible({300, 0, 0}, 1));
}

}  // namespace nViewVolumeTest
