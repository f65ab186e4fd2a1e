/*
 * Checks the state side of tView3DExt: starting matrices, viewport changes, direction vector, mode
 * limits, alpha, texture binding, lights and a failed cache allocation. State that has no getter
 * is observed by drawing a point or triangle and reading the record that reached the recording
 * view. The tests on View3DStateTest build their own view, while the binding and light tests use
 * the one in the ViewTest fixture.
 */
#include "CORE/vxr3d/view3d/View3DExt.h"

#include "CORE/vxr3d/view3d/testing/ViewTestSupport.h"
#include "Vantor/Base/File/ErrInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(View3DStateTest, AFreshViewDrawsInUnitCoordinatesAtTheViewport)
{
    tRecordingView3D view;
    view.mOpen(640, 480);
    EXPECT_TRUE(view.mGetProjectionMatrix()->mIsIdentity());
    view.mSetCullMode(0);
    ASSERT_TRUE(view.mBegin(0));
    // No matrix has been set, so the vertex must arrive unscaled although the view was opened at
    // 640 x 480.
    view.mVertex(0.5f, -0.25f, 0.125f);
    view.mEnd();
    ASSERT_EQ(view.fPoints.size(), 1u);
    const tViewVertex& v = view.fPoints[0][0];
    EXPECT_EQ(v.fX, 0.5f);
    EXPECT_EQ(v.fY, -0.25f);
    EXPECT_EQ(v.fZ, 0.125f);
    EXPECT_EQ(v.fW, 1.0f);
}

TEST(View3DStateTest, ANewViewportKeepsTheViewportMatrixOfTheLastProjection)
{
    tRecordingView3D view;
    view.mOpen(640, 480);
    const tMatrix4 identity(1);
    view.mSetProjectionMatrix(&identity);
    view.mSetObjectMatrix(&identity);
    // Only the viewport changes here, so the point is still placed with the half sizes 320 and 240
    // of the first one.
    view.mSetViewport(320, 240, 0, 0);
    ASSERT_TRUE(view.mBegin(0));
    view.mVertex(0.5f, 0.5f, 0.0f);
    view.mEnd();
    ASSERT_EQ(view.fPoints.size(), 1u);
    EXPECT_FLOAT_EQ(view.fPoints[0][0].fX, 480.0f);  // 320 + 320 x 0.5
    EXPECT_FLOAT_EQ(view.fPoints[0][0].fY, 120.0f);  // 240 - 240 x 0.5
    view.mSetProjectionMatrix(&identity);
    view.mSetObjectMatrix(&identity);
    ASSERT_TRUE(view.mBegin(0));
    view.mVertex(0.5f, 0.5f, 0.0f);
    view.mEnd();
    // Setting the projection again takes up the new half sizes: 160 + 160 x 0.5 = 240, and for y
    // 120 - 120 x 0.5 = 60.
    EXPECT_FLOAT_EQ(view.fPoints[1][0].fX, 240.0f);
    EXPECT_FLOAT_EQ(view.fPoints[1][0].fY, 60.0f);
}

TEST(View3DStateTest, TheDirectionVectorKeepsATinyVectorAndDividesANearUnitOneByItsSquare)
{
    tRecordingView3D view;
    const tVector3 start(0, 1, 0);
    view.mSetDirectionVector(&start);
    const tVector3 zero(0, 0, 0);
    view.mSetDirectionVector(&zero);
    EXPECT_EQ(*view.mGetDirectionVector(), start);
    // The squared length is about 0.9999, at the lower end of the band, so the result is 0.99995 /
    // 0.9999, slightly longer than one.
    const tVector3 nearUnit(0.99995f, 0, 0);
    view.mSetDirectionVector(&nearUnit);
    EXPECT_NEAR(view.mGetDirectionVector()->fX, 1.00005f, 1e-6f);
    // The squared length is 25, so this one is divided by 5.
    const tVector3 longer(3, 0, 4);
    view.mSetDirectionVector(&longer);
    EXPECT_FLOAT_EQ(view.mGetDirectionVector()->fX, 0.6f);
    EXPECT_FLOAT_EQ(view.mGetDirectionVector()->fZ, 0.8f);
}

TEST(View3DStateTest, ModesOutsideTheirSetsChangeNothing)
{
    tRecordingView3D view;
    view.mOpen(640, 480);
    // A refused mode still returns the current one, here the starting value.
    EXPECT_EQ(view.mSetCullMode(3), 1);
    EXPECT_EQ(view.mGetCullMode(), 1);
    EXPECT_EQ(view.mSetShadeMode(6), 5);
    EXPECT_EQ(view.mGetShadeMode(), 5);
    EXPECT_EQ(view.mSetFrontFace(5), 7);
    EXPECT_EQ(view.mGetFrontFace(), 7);
    EXPECT_FALSE(view.mSetLightOn(64, true));
    EXPECT_FALSE(view.mSetLightOn(-1, true));
    // 63 is the last valid index of the 64 lights.
    EXPECT_TRUE(view.mSetLightOn(63, true));
}

TEST(View3DStateTest, AlphaIsClampedAndReturnsTheOldValue)
{
    tRecordingView3D view;
    view.mOpen(640, 480);
    EXPECT_EQ(view.mSetAlpha(0.25f), 1.0f);
    // 0.25 x 255 = 63.75, which rounds to 64.
    EXPECT_EQ(view.mGetAlphaByte(), 64);
    EXPECT_EQ(view.mSetAlpha(1.5f), 0.25f);
    EXPECT_EQ(view.mGetAlpha(), 1.0f);
    EXPECT_EQ(view.mGetAlphaByte(), 255);
    view.mSetAlpha(-2.0f);
    EXPECT_EQ(view.mGetAlphaByte(), 0);
}

struct tBindCase {
    uint32_t fHandle;
    uint32_t fBound;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// tBindCase; otherwise a failing case would print as raw bytes.
void PrintTo(const tBindCase& c, std::ostream* out)
{
    *out << c.fHandle;
}

class BindTextureTest : public ViewTest, public ::testing::WithParamInterface<tBindCase> {};

TEST_P(BindTextureTest, TheTriangleGetsTheBoundHandle)
{
    // Binding 9 first shows that a refused handle clears the binding to 0 and does not leave the
    // earlier one in place.
    fView.mBindTexture(9);
    fView.mBindTexture(GetParam().fHandle);
    EXPECT_EQ(fView.mGetBoundTexture(), GetParam().fBound);
    Draw(4, {{100, 100, 0}, {200, 100, 0}, {100, 200, 0}});
    ASSERT_EQ(fView.fPolygons.size(), 1u);
    EXPECT_EQ(fView.fPolygons[0].fTexture0, GetParam().fBound);
    // Immediate drawing passes its texture in the second slot argument and 0 in the first.
    EXPECT_EQ(fView.fPolygons[0].fTexture1, 0u);
}

INSTANTIATE_TEST_SUITE_P(Handles, BindTextureTest,
                         ::testing::Values(tBindCase{0, 0}, tBindCase{1, 1}, tBindCase{4096, 4096}, tBindCase{4097, 0},
                                           tBindCase{5000, 0}),
                         [](const ::testing::TestParamInfo<tBindCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ, hence a word followed by the handle.
                             return "Handle" + std::to_string(info.param.fHandle);
                         });

TEST_F(ViewTest, LightsStopAtTheFirstOneThatIsOff)
{
    tViewLight red{};
    red.fType = 0;
    red.fDirection = tVector3(0, 0, -1);
    red.fColor = tVector3(1, 0, 0);
    red.fRange = 1.0f;
    tViewLight green = red;
    green.fColor = tVector3(0, 1, 0);
    fView.mSetLight(0, &red);
    fView.mSetLight(2, &green);
    // Index 64 is one past the end and must be ignored.
    fView.mSetLight(64, &green);
    fView.mSetLightOn(0, true);
    // Light 2 is on, but this gap at index 1 keeps it from being reached, so the point turns out
    // red with no green.
    fView.mSetLightOn(1, false);
    fView.mSetLightOn(2, true);
    const tMatrix4 identity(1);
    fView.mSetObjectMatrix(&identity);
    tViewLight out{};
    fView.mGetLight(2, &out);
    EXPECT_EQ(out.fColor, green.fColor);
    ASSERT_TRUE(fView.mBegin(0));
    // Must follow mBegin, which sets the light colour back to white.
    fView.mNormal(0, 0, 1);
    fView.mVertex(10, 10, 0);
    fView.mEnd();
    ASSERT_EQ(fView.fPoints.size(), 1u);
    EXPECT_FLOAT_EQ(fView.fPoints[0][0].fRed, 1.0f);
    EXPECT_FLOAT_EQ(fView.fPoints[0][0].fGreen, 0.0f);
    EXPECT_EQ(fView.mGetPointCount(), 1u);
}

TEST(View3DStateTest, AFailedCacheAllocationThrowsTheLocatedError)
{
    tRecordingView3D view;
    view.mOpen(640, 480);
    tView3DExt::FailNextCacheAllocations(1);
    try {
        // The count has to exceed the present capacity, as otherwise no allocation takes place and
        // nothing can fail.
        view.mSetVertexArray(1000, nullptr);
        FAIL() << "no error";
    } catch (const tErrInfo& info) {
        EXPECT_STREQ(info.fLocation, "Line:    42, Module: view3d\\drawPoly\n");
        EXPECT_STREQ(info.fMessage, "tView3DExt::mAssertVtxCache(): Unable to allocate vertex cache");
    }
    // The counter is shared by all views, so it is cleared to keep a forced failure out of later
    // tests.
    tView3DExt::FailNextCacheAllocations(0);
    view.mSetVertexArray(1000, nullptr);
    // The size reported leaves out the records of the clip pool. Reaching 1000 also shows that the
    // view recovers after the failure.
    EXPECT_EQ(view.mGetCacheSize(), 1000);
}

}  // namespace
