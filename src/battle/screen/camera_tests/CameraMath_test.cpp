// The look-at matrix, the look plane, the camera radio table and a held key's motion.
#include "battle/screen/CameraMath.h"

#include "battle/screen/CameraRadio.h"
#include "battle/screen/CameraRate.h"
#include "battle/screen/camera_tests/CameraTestWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace nCameraMathTest {

using namespace tState_Namespace_Tactical;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// With kNaN this feeds the refusal cases below: a NaN or an infinity must be turned down without
// touching the caller's output.
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(CameraLookAt, AnEyeAboveTheOriginLooksDownItsZAxis)
{
    tMatrix4 view(0);
    ASSERT_TRUE(BuildLookAtMatrix({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, view));
    // The eye stands 10 up the z axis, so the world's origin moves to z = -10 while x and y keep
    // their directions. The comparison uses a tolerance of 0, so each element must match exactly.
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -10, 0, 0, 0, 1};
    nCameraTest::ExpectMatrixNear(view, tMatrix4(expected), 0.0f);
}

TEST(CameraLookAt, TheTargetLiesAheadOnTheNegativeZAxis)
{
    tMatrix4 view(0);
    const tVector3 eye{100, -50, 30};
    const tVector3 target{-20, 70, 5};
    ASSERT_TRUE(BuildLookAtMatrix(eye, target, {0, 0, 1}, view));
    tVector3 seen;
    view.mTransformPointTo(&seen, &target);
    EXPECT_NEAR(seen.fX, 0.0f, 1e-3f);
    EXPECT_NEAR(seen.fY, 0.0f, 1e-3f);
    // The eye less the target is (120, -120, 55), about 178.4 long, so the target must appear near
    // z = -178.4: what lies ahead of the eye has a negative z.
    EXPECT_NEAR(seen.fZ, -(eye - target).mLength(), 1e-2f);
    tVector3 origin;
    view.mInverseTransformPointTo(&origin, &seen);
    EXPECT_NEAR(origin.fX, target.fX, 1e-3f);
}

// A refused call has to leave the caller's matrix as it was, so that a camera can go on showing
// its last good view.
TEST(CameraLookAt, ADegenerateOrNonFiniteInputLeavesTheMatrix)
{
    // An up vector along the view, or of zero length, gives no sideways axis to build from. The
    // last row has finite inputs, but their difference of 6e38 is beyond the float range and
    // becomes infinite.
    struct tCase {
        const char* fWhat;
        tVector3 fEye, fTarget, fUp;
    } cases[] = {
        {"eye on its target", {5, 5, 5}, {5, 5, 5}, {0, 1, 0}},
        {"up along the view", {0, 0, 10}, {0, 0, 0}, {0, 0, 3}},
        {"no up", {0, 0, 10}, {0, 0, 0}, {0, 0, 0}},
        {"NaN eye", {kNaN, 0, 10}, {0, 0, 0}, {0, 1, 0}},
        {"infinite target", {0, 0, 10}, {0, kInf, 0}, {0, 1, 0}},
        {"NaN up", {0, 0, 10}, {0, 0, 0}, {0, kNaN, 0}},
        {"overflowing eye", {3e38f, 0, 0}, {-3e38f, 0, 0}, {0, 1, 0}},
    };
    for (const tCase& c : cases) {
        // The values differ from a plain identity or zero matrix, so even a partly written result
        // would show.
        const float kept[16] = {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1};
        tMatrix4 view(kept);
        EXPECT_FALSE(BuildLookAtMatrix(c.fEye, c.fTarget, c.fUp, view)) << c.fWhat;
        nCameraTest::ExpectMatrixNear(view, tMatrix4(kept), 0.0f);
    }
}

TEST(CameraPlane, ALineMeetsThePlaneOnEitherSideUnlessParallel)
{
    const tCameraPlane plane({0, 0, 1}, {0, 0, 25});
    // The line runs on past both points. In the first row z falls 50 while x gains 10, so reaching
    // 25 from 100 takes 1.5 times that step and x is 15. In the second the factor is -75 / 100,
    // which puts y at -15.
    struct tCase {
        tVector3 fA, fB;
        bool fMeets;
        tVector3 fPoint;
    } cases[] = {
        {{0, 0, 100}, {10, 0, 50}, true, {15, 0, 25}},    // beyond b
        {{0, 0, 100}, {0, 20, 200}, true, {0, -15, 25}},  // behind a
        {{1, 2, 25}, {5, 5, 25}, false, {}},              // in the plane
        {{1, 2, 50}, {5, 5, 50}, false, {}},              // parallel above it
        {{kNaN, 0, 50}, {0, 0, 0}, false, {}},
    };
    for (const tCase& c : cases) {
        // This mark lets the rows that do not meet prove that the point is left alone.
        tVector3 point{-1, -1, -1};
        EXPECT_EQ(plane.mIntersectLine(c.fA, c.fB, point), c.fMeets);
        if (c.fMeets) {
            EXPECT_NEAR(point.fX, c.fPoint.fX, 1e-4f);
            EXPECT_NEAR(point.fY, c.fPoint.fY, 1e-4f);
            EXPECT_EQ(point.fZ, 25.0f);
        } else {
            EXPECT_EQ(point, tVector3(-1, -1, -1)) << "unchanged";
        }
    }
}

TEST(CameraRadio, PositionsOneToFourAreCamerasZeroThreeFiveTwo)
{
    // -1 means no camera, and is the answer for position 0 and for positions outside 1 to 4.
    const int32_t cameraOf[][2] = {{0, -1}, {1, 0}, {2, 3}, {3, 5}, {4, 2}, {5, -1}, {-3, -1}};
    for (const auto& row : cameraOf)
        EXPECT_EQ(CameraOfRadioPosition(row[0]), row[1]) << "position " << row[0];
    // 0 means no position: cameras 1 and 4 have none, and neither do indices out of range.
    const int32_t positionOf[][2] = {{0, 1}, {1, 0}, {2, 4}, {3, 2}, {4, 0}, {5, 3}, {6, 0}, {-1, 0}};
    for (const auto& row : positionOf)
        EXPECT_EQ(RadioPositionOfCamera(row[0]), row[1]) << "camera " << row[0];
    // Being a static_assert, this also requires that both functions can run at compile time.
    static_assert(CameraOfRadioPosition(RadioPositionOfCamera(3)) == 3);
}

TEST(CameraRateStep, PressRampReverseAndRelease)
{
    // The base rate is 100 a second and the ramped rate 200, reached after 1.25 seconds of
    // holding. With frames of 0.05 seconds the steps are 5 and 10.
    tCameraRate rate(100.0f, 200.0f, 1.25f);
    struct tFrame {
        double fNow;
        int32_t fInput;  // 2: two presses in the frame
        float fStep;
    } frames[] = {
        {10.0, 1, 5.0f},                        // pressed: the base rate
        {11.0, 1, 5.0f},                        // not yet ramped
        {11.25, 2, 10.0f},                      // two presses count as one; ramped at 1.25 s
        {12.0, 1, 10.0f},  {12.05, -1, -5.0f},  // reversed: the base rate with the new sign
        {12.10, 0, 0.0f},                       // released: stops at once
        {12.15, 0, 0.0f},  {12.20, 1, 5.0f},    // pressed again: the base rate again
    };
    for (const tFrame& f : frames) {
        // An input of 0 skips the loop, so Step sees a frame without a press, which is how a
        // release is told. An input of 2 calls Input(2) twice and still expects 10, so neither the
        // size nor the number of presses scales the step.
        for (int32_t i = 0; i < std::abs(f.fInput); ++i)
            rate.Input(f.fInput);
        EXPECT_FLOAT_EQ(rate.Step(f.fNow, 0.05f), f.fStep) << "at " << f.fNow;
    }
    // The last input of a frame decides: the 0 cancels the press made just before it.
    rate.Input(1);
    rate.Input(0);
    EXPECT_EQ(rate.Step(12.25, 0.05f), 0.0f) << "0 clears the input";
    rate.Input(1);
    EXPECT_EQ(rate.Step(12.30, kNaN), 0.0f) << "a frame length that is no number moves nothing";
    EXPECT_EQ(rate.Step(12.35, kInf), 0.0f);
}

}  // namespace nCameraMathTest
