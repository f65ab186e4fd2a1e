/*
 * Checks the zoom by feeding it mouse events and key steps directly, without a window: drag
 * scaling and clamping, the end of a drag, the camera distance and the steps around 0.
 */
#include "Hullforge/app/Camera.h"

#include "Hullforge/app/Trackball.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewerZoom, ARightDragOfAHundredPixelsAddsOne)
{
    tViewerZoom zoom;
    EXPECT_TRUE(zoom.mMouseEvent(200, nViewerMouse::kRightHeld, nViewerMouse::kRightPress));
    EXPECT_TRUE(zoom.mMouseEvent(300, nViewerMouse::kRightHeld, nViewerMouse::kMove));
    EXPECT_FLOAT_EQ(zoom.mZoom(), 2.0f);
    // Measured from the press at 200, not from the last move: (100 - 50) * 0.01 = 0.5.
    EXPECT_TRUE(zoom.mMouseEvent(150, nViewerMouse::kRightHeld, nViewerMouse::kMove));
    EXPECT_FLOAT_EQ(zoom.mZoom(), 0.5f);
    // Far upwards: clamped at 0.
    EXPECT_TRUE(zoom.mMouseEvent(-500, nViewerMouse::kRightHeld, nViewerMouse::kMove));
    EXPECT_EQ(zoom.mZoom(), 0.0f);
}

TEST(ViewerZoom, AMoveWithoutTheRightButtonEndsTheDrag)
{
    tViewerZoom zoom;
    zoom.mMouseEvent(200, nViewerMouse::kRightHeld, nViewerMouse::kRightPress);
    EXPECT_FALSE(zoom.mMouseEvent(260, nViewerMouse::kLeftHeld, nViewerMouse::kMove));
    EXPECT_FALSE(zoom.mIsDragging());
    // The button is held again, but without a new press no drag starts, so the zoom stays at 1.0.
    EXPECT_FALSE(zoom.mMouseEvent(400, nViewerMouse::kRightHeld, nViewerMouse::kMove));
    EXPECT_EQ(zoom.mZoom(), 1.0f);
}

TEST(ViewerZoom, DistanceFollowsRadiusAndZoomAndZeroIsTheCentre)
{
    EXPECT_FLOAT_EQ(tViewerZoom::Distance(25.0f, 1.0f), -100.0f);
    EXPECT_FLOAT_EQ(tViewerZoom::Distance(25.0f, 0.5f), -50.0f);
    EXPECT_EQ(tViewerZoom::Distance(25.0f, 0.0f), 0.0f);
}

TEST(ViewerZoom, KeyStepsStopAtZeroFromEitherSide)
{
    tViewerZoom zoom;
    zoom.mSetZoom(0.0f);
    EXPECT_FALSE(zoom.mStepFarther());
    EXPECT_EQ(zoom.mZoom(), 0.0f);
    zoom.mSetZoom(0.03f);
    EXPECT_TRUE(zoom.mStepNearer());
    // The guard looks at the value before the step, so 0.03 passes and lands at -0.02; from there
    // nearer is refused, while farther works because the zoom is not exactly 0.
    EXPECT_NEAR(zoom.mZoom(), -0.02f, 1e-6);
    EXPECT_FALSE(zoom.mStepNearer());
    EXPECT_NEAR(zoom.mZoom(), -0.02f, 1e-6);
    EXPECT_TRUE(zoom.mStepFarther());
    EXPECT_NEAR(zoom.mZoom(), 0.03f, 1e-6);
}

}  // namespace
