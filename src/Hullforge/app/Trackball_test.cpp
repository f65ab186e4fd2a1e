/*
 * Checks the trackball's arithmetic and its mouse handling. The drag test compares the rotation
 * with a second computation of the spin in double, and then the matrix with elements worked out
 * from that rotation; the others cover a click without movement, the renormalising count, events
 * before a size is set, and the reset. Tests that need a view size from the start take a 400 x 300
 * trackball from SizedTrackball, and a press has to come before a move, since a move without one
 * is refused.
 */
#include "Hullforge/app/Trackball.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The projection and spin written out independently, in double.
struct tRef {
    double fX, fY, fZ, fW;
};

// Uses the formulas of TrackballSpin and returns x, y, z, w. The two points must differ: equal
// ones give a zero axis and a division of 0 by 0, which TrackballSpin avoids by returning early.
tRef ReferenceSpin(double ax, double ay, double bx, double by)
{
    const double r = 0.8, edge = r * 0.70710678;
    auto project = [&](double u, double v, double out[3]) {
        const double d = std::hypot(u, v);
        out[0] = u;
        out[1] = v;
        out[2] = d < edge ? std::sqrt(r * r - d * d) : edge * edge / d;
    };
    double p1[3], p2[3];
    project(ax, ay, p1);
    project(bx, by, p2);
    const double axis[3] = {p2[1] * p1[2] - p2[2] * p1[1], p2[2] * p1[0] - p2[0] * p1[2],
                            p2[0] * p1[1] - p2[1] * p1[0]};
    const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    double t = std::sqrt((p1[0] - p2[0]) * (p1[0] - p2[0]) + (p1[1] - p2[1]) * (p1[1] - p2[1]) +
                         (p1[2] - p2[2]) * (p1[2] - p2[2])) /
               (2 * r);
    t = std::fmin(1.0, std::fmax(-1.0, t));
    const double phi = 2 * std::asin(t);
    const double s = std::sin(phi / 2) / length;
    return {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(phi / 2)};
}

tTrackball SizedTrackball()
{
    tTrackball trackball;
    trackball.mSetSize(400.0f, 300.0f);
    return trackball;
}

TEST(Trackball, AClickWithoutMovementLeavesTheRotationAlone)
{
    tTrackball trackball = SizedTrackball();
    EXPECT_TRUE(trackball.mMouseEvent(120, 80, nViewerMouse::kLeftHeld, nViewerMouse::kLeftPress));
    // The move is taken although it goes nowhere: the spin between equal points is the identity,
    // and adding that to the identity is exact, so the values below can be compared without a
    // tolerance.
    EXPECT_TRUE(trackball.mMouseEvent(120, 80, nViewerMouse::kLeftHeld, nViewerMouse::kMove));
    EXPECT_TRUE(trackball.mMouseEvent(120, 80, 0, nViewerMouse::kLeftRelease));
    const tQuaternion& q = trackball.mRotation();
    EXPECT_EQ(q.fX, 0.0f);
    EXPECT_EQ(q.fY, 0.0f);
    EXPECT_EQ(q.fZ, 0.0f);
    EXPECT_EQ(q.fW, 1.0f);
    const tQuaternion spin = TrackballSpin(0.25f, -0.5f, 0.25f, -0.5f);
    EXPECT_EQ(spin.fW, 1.0f);
    EXPECT_EQ(spin.fX, 0.0f);
}

TEST(Trackball, AHorizontalDragSpinsAsTheProjectionGivesAtThreeLengths)
{
    // From the centre of a 400 x 300 view to the right by 20, 100 and 190 pixels: on the
    // sphere, across its edge, and on the sheet.
    for (int32_t length : {20, 100, 190}) {
        SCOPED_TRACE(length);
        tTrackball trackball = SizedTrackball();
        ASSERT_TRUE(trackball.mMouseEvent(200, 150, nViewerMouse::kLeftHeld, nViewerMouse::kLeftPress));
        ASSERT_TRUE(trackball.mMouseEvent(200 + length, 150, nViewerMouse::kLeftHeld, nViewerMouse::kMove));
        // The pixel becomes u as in mMouseEvent: 220, 300 and 390 give 0.1, 0.5 and 0.95, where
        // the sphere ends at about 0.566. Row 150 of 300 gives v = 0.
        const tRef ref = ReferenceSpin(0.0, 0.0, (2.0 * (200 + length) - 400) / 400, 0.0);
        const tQuaternion& q = trackball.mRotation();
        EXPECT_NEAR(q.fX, ref.fX, 1e-5);
        EXPECT_NEAR(q.fY, ref.fY, 1e-5);
        EXPECT_NEAR(q.fZ, ref.fZ, 1e-5);
        EXPECT_NEAR(q.fW, ref.fW, 1e-5);
        // A horizontal drag turns about the vertical axis only.
        EXPECT_EQ(q.fX, 0.0f);
        EXPECT_NE(q.fY, 0.0f);
        EXPECT_NEAR(q.fZ, 0.0f, 1e-7);

        // The expected matrix is worked out from the quaternion under test, not from ref, so this
        // step checks the conversion and its row layout alone.
        const float x = q.fX, y = q.fY, z = q.fZ, w = q.fW;
        const float rows[4][4] = {
            {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (z * x - y * w), 0},
            {2 * (x * y - z * w), 1 - 2 * (z * z + x * x), 2 * (y * z + x * w), 0},
            {2 * (z * x + y * w), 2 * (y * z - x * w), 1 - 2 * (y * y + x * x), 0},
            {0, 0, 0, 1},
        };
        const tMatrix4& matrix = trackball.mGetMatrix();
        for (int32_t r = 0; r < 4; ++r)
            for (int32_t c = 0; c < 4; ++c)
                EXPECT_FLOAT_EQ(matrix.mGetElement(r, c), rows[r][c]) << r << "," << c;
    }
}

TEST(Trackball, TheNinetyEighthAdditionDividesBySumOfSquares)
{
    // An identity spin leaves the product equal to the second quaternion, so a change in fW can
    // only come from the counter's branch.
    const tQuaternion none;
    tQuaternion doubled;
    doubled.fW = 2.0f;
    int32_t counter = 96;
    tQuaternion q = AddQuaternions(none, doubled, counter);
    EXPECT_EQ(counter, 97);
    EXPECT_EQ(q.fW, 2.0f);
    q = AddQuaternions(none, doubled, counter);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(q.fW, 0.5f);  // 2 / (2 * 2), no square root

    tQuaternion unit{0.6f, 0.0f, 0.0f, 0.8f};
    // This quaternion's sum of squares is 0.36 + 0.64 = 1, so the division changes nothing beyond
    // rounding.
    counter = 97;
    q = AddQuaternions(none, unit, counter);
    EXPECT_FLOAT_EQ(q.fX, 0.6f);
    EXPECT_FLOAT_EQ(q.fW, 0.8f);

    // 98 drag steps through the trackball bring its counter round to 0.
    tTrackball trackball = SizedTrackball();
    ASSERT_TRUE(trackball.mMouseEvent(100, 150, nViewerMouse::kLeftHeld, nViewerMouse::kLeftPress));
    // The press adds nothing and each move adds once, so 98 moves make 98 additions.
    for (int32_t step = 1; step <= 98; ++step)
        ASSERT_TRUE(trackball.mMouseEvent(100 + step, 150, nViewerMouse::kLeftHeld, nViewerMouse::kMove));
    EXPECT_EQ(trackball.mAdditions(), 0);
    const tQuaternion& r = trackball.mRotation();
    EXPECT_NEAR(r.fX * r.fX + r.fY * r.fY + r.fZ * r.fZ + r.fW * r.fW, 1.0f, 1e-3);
}

TEST(Trackball, IgnoresTheMouseBeforeTheFirstSize)
{
    tTrackball trackball;
    EXPECT_FALSE(trackball.mMouseEvent(10, 10, nViewerMouse::kLeftHeld, nViewerMouse::kLeftPress));
    EXPECT_FALSE(trackball.mIsDragging());
    // The negative width is held at 0, and one side of 0 is enough for the press to be refused.
    trackball.mSetSize(-5.0f, 100.0f);
    EXPECT_EQ(trackball.mWidth(), 0.0f);
    EXPECT_FALSE(trackball.mMouseEvent(10, 10, nViewerMouse::kLeftHeld, nViewerMouse::kLeftPress));
    trackball.mSetSize(100.0f, 100.0f);
    EXPECT_TRUE(trackball.mMouseEvent(10, 10, nViewerMouse::kLeftHeld, nViewerMouse::kLeftPress));
    EXPECT_TRUE(trackball.mIsDragging());
    // Right button events are not taken, even with a size set and a drag in progress.
    EXPECT_FALSE(trackball.mMouseEvent(10, 10, 0, nViewerMouse::kRightPress));
}

TEST(Trackball, ResetIsRefusedWhileDraggingAndClearsTheRotationAfter)
{
    tTrackball trackball = SizedTrackball();
    trackball.mMouseEvent(200, 150, nViewerMouse::kLeftHeld, nViewerMouse::kLeftPress);
    trackball.mMouseEvent(260, 150, nViewerMouse::kLeftHeld, nViewerMouse::kMove);
    const float turned = trackball.mRotation().fY;
    ASSERT_NE(turned, 0.0f);
    // The left button is still down, so this call changes nothing.
    trackball.mReset();
    EXPECT_EQ(trackball.mRotation().fY, turned);
    trackball.mMouseEvent(260, 150, 0, nViewerMouse::kLeftRelease);
    trackball.mReset();
    EXPECT_EQ(trackball.mRotation().fY, 0.0f);
    EXPECT_EQ(trackball.mRotation().fW, 1.0f);
    EXPECT_TRUE(trackball.mGetMatrix().mGetElement(0, 0) == 1.0f);
}

}  // namespace
