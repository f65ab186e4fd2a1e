/*
 * Checks the logging view itself: entries must appear in call order with the right arguments, and
 * calls the view makes on itself must stay out. Each test starts from an opened 64 x 64 view with
 * an empty log, makes calls, and compares the log as texts or values. It also reads the view's
 * states and polygons back, because a log alone would not show that the calls were passed on.
 */
#include "CORE/vxr3d/view3d/testing/CallRecordingView3D.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nCallRecordingViewTest {

class CallRecordingView3D : public ::testing::Test {
protected:
    void SetUp() override
    {
        fView.mOpen(64, 64);
        ASSERT_TRUE(fView.mCallTexts().empty()) << "opening logs nothing";
    }
    tCallRecordingView3D fView;
};

TEST_F(CallRecordingView3D, LogsTheCallersCallsInOrderWithTheirArguments)
{
    fView.mSetPixelOrtho(-1.0f, 1.0f);
    const tMatrix4 identity(1);
    fView.mSetObjectMatrix(&identity);
    fView.mSetCullMode(1);
    fView.mSetDepthBuffer(true);
    fView.mSetDepthTest(true);
    fView.mSetDepthWrite(false);
    fView.mSetBlending(true);
    fView.mSetBlendFactors(1, 4);
    fView.mSetAdditive(false);
    fView.mSetLighting(false);
    tViewLight light{};
    light.fType = 1;
    light.fPosition = tVector3(1, 2, 3);
    light.fColor = tVector3(0.5f, 0.25f, 1);
    light.fRange = 40;
    fView.mSetLight(2, &light);
    fView.mSetLightOn(2, true);
    fView.mBindTexture(7);
    fView.mBegin(4);
    fView.mColor(1, 0, 0);
    fView.mTexCoord(0.5f, 1);
    fView.mVertex(10, 10, 0);
    fView.mColorRGB(0x00FF8000);
    const tVector3 corner(50, 10, 0);
    fView.mVertexV(&corner);
    const float uv[2] = {0.25f, 0.75f};
    fView.mTexCoordV(uv);
    fView.mVertex(30, 40, 0);
    fView.mEnd();
    // Both forms of vertex, colour and texture coordinate share one name, so the log does not tell
    // which was used. In the light entry, 2 is the index, 1 the kind, then come position 1 2 3,
    // colour 0.5 0.25 1 and range 40.
    const std::vector<std::string> expected = {
        "pixel ortho -1 1",
        "object 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1",
        "cull 1",
        "depth buffer 1",
        "depth test 1",
        "depth write 0",
        "blending 1",
        "blend factors 1 4",
        "additive 0",
        "lighting 0",
        "light 2 1 1 2 3 0.5 0.25 1 40",
        "light on 2 1",
        "bind 7",
        "begin 4",
        "color 1 0 0",
        "texcoord 0.5 1",
        "vertex 10 10 0",
        "color 1 0.501961 0",
        "vertex 50 10 0",
        "texcoord 0.25 0.75",
        "vertex 30 40 0",
        "end",
    };
    EXPECT_EQ(fView.mCallTexts(), expected);
    // The calls did their work: the triangle reached the back end, the states hold.
    ASSERT_EQ(fView.fPolygons.size(), 1u);
    EXPECT_EQ(fView.fPolygons[0].fVertices.size(), 3u);
    EXPECT_EQ(fView.mGetCullMode(), 1);
    EXPECT_TRUE(fView.mGetBlending());
    EXPECT_EQ(fView.mCallsNamed("vertex").size(), 3u);
}

TEST_F(CallRecordingView3D, ProjectionsAndMatricesAreLoggedOnceAsCalled)
{
    fView.mSetPerspective(60, 1, 100);
    tMatrix4 camera(1);
    camera.mSetTranslation(1, 2, 3);
    fView.mSetCameraMatrix(&camera);
    // Hands the view its own projection back. Only the name and the count of 16 values are checked
    // below, as the elements depend on how the view builds a perspective.
    fView.mSetProjectionMatrix(fView.mGetProjectionMatrix());
    fView.mSetOrtho(0, 0, 64, 64, 1, 10);
    const std::vector<tViewCall> calls = fView.fCalls;
    ASSERT_EQ(calls.size(), 4u) << "what the front end calls on itself is not logged";
    EXPECT_EQ(calls[0].mText(), "perspective 60 1 100");
    // The translation 1, 2, 3 ends the first three rows, which fixes the order as row by row.
    EXPECT_EQ(calls[1].mText(), "camera 1 0 0 1 0 1 0 2 0 0 1 3 0 0 0 1");
    EXPECT_EQ(calls[2].fName, "projection");
    EXPECT_EQ(calls[2].fValues.size(), 16u);
    EXPECT_EQ(calls[3].mText(), "ortho 0 0 64 64 1 10");
    EXPECT_EQ(fView.mGetCameraMatrix()->mGetElement(1, 3), 2.0f);
}

TEST_F(CallRecordingView3D, BeginTakesTheKindsZeroToNineAndTheCapsAreAsSet)
{
    // Runs one step past each end, so -1 and 10 must be refused. Refused kinds are logged as well,
    // which gives 12 entries and not 10.
    for (int32_t kind = -1; kind <= 10; ++kind) {
        EXPECT_EQ(fView.mBegin(kind), kind >= 0 && kind <= 9) << kind;
        fView.mEnd();
    }
    const std::vector<tViewCall> begins = fView.mCallsNamed("begin");
    ASSERT_EQ(begins.size(), 12u);
    // Entry i belongs to kind i - 1, since the loop started at -1.
    for (size_t i = 0; i < begins.size(); ++i)
        EXPECT_EQ(begins[i].fValues, std::vector<float>{static_cast<float>(i) - 1.0f});
    EXPECT_EQ(fView.mGetCaps(), 31u);
    fView.fCaps = 63;
    EXPECT_EQ(fView.mGetCaps(), 63u);
    fView.mForgetCalls();
    EXPECT_TRUE(fView.fCalls.empty());
}

}  // namespace nCallRecordingViewTest
