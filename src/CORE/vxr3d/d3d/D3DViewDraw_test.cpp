/*
 * Checks what the view batches and what reaches the device, using a counting GL device that logs
 * its calls. The fixture opens a windowed view and begins a frame, so a test starts inside a scene
 * with an empty log. Tests draw through mBegin, mVertexV and mEnd or call the back ends directly.
 * They then read the batch for what is still waiting, and the device's log and draw records for
 * what has been drawn, so a flush shows as a move from one to the other.
 */
#include "CORE/vxr3d/d3d/testing/GLViewTestSupport.h"
#include "CORE/vxr3d/view3d/testing/ViewTestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class GLBatchTest : public GLViewTest {
protected:
    // The log is cleared last, so the states sent while opening the view and beginning the frame
    // do not count in a test.
    void SetUp() override
    {
        GLViewTest::SetUp();
        OpenWindowed();
        PixelProjection();
        const tMatrix4 identity(1);
        fView->mSetObjectMatrix(&identity);
        fView->mSetLighting(false);
        ASSERT_TRUE(fView->mBeginFrame());
        fGL.ClearLog();
    }
    // Kind 9 is drawn here as one polygon, while a test below passes 1 for a line list. A failed
    // ASSERT leaves only this helper, and the calling test runs on.
    void Polygon(const std::vector<tVector3>& points, int32_t kind = 9)
    {
        ASSERT_TRUE(fView->mBegin(kind));
        for (const tVector3& p : points)
            fView->mVertexV(&p);
        ASSERT_TRUE(fView->mEnd());
    }
    void Triangle(float x, float y) { Polygon({{x, y, 0}, {x + 10, y, 0}, {x, y + 10, 0}}); }
    int TriangleDraws() const { return fGL.Count("triangles"); }
};

TEST_F(GLBatchTest, ATriangleAddsThreeVerticesAndOneFanTriple)
{
    Triangle(10, 10);
    tD3DVertexBatch& batch = fView->mBatch();
    ASSERT_EQ(batch.mTriangleCount(), 1u);
    EXPECT_EQ(batch.mVertexCount(), 3u);
    EXPECT_EQ(batch.mIndices()[0], 0);
    EXPECT_EQ(batch.mIndices()[1], 1);
    EXPECT_EQ(batch.mIndices()[2], 2);
    // The second triangle's indices start at 3, because each fan is offset by the vertices already
    // in the batch.
    Triangle(30, 10);
    EXPECT_EQ(batch.mIndices()[3], 3);
    EXPECT_EQ(batch.mIndices()[5], 5);
}

TEST_F(GLBatchTest, ReverseTakesTheEntriesLastToFirst)
{
    Triangle(10, 10);
    const tD3DVertexBatch& batch = fView->mBatch();
    // The last triangle's entries are still in the view after mEnd, so the back end can be called
    // again on them. The flush empties the batch first, so its vertices 0 to 2 are the reversed
    // ones.
    const tViewVertex& v0 = fView->mGetVertex(fView->mGetIndex(0));
    const tViewVertex& v2 = fView->mGetVertex(fView->mGetIndex(2));
    fView->mBatch().mFlush();
    ASSERT_TRUE(fView->mDrawClippedPolygon(3, 0, 0, true));
    EXPECT_EQ(batch.mVertices()[0].fX, v2.fSX);
    EXPECT_EQ(batch.mVertices()[2].fX, v0.fSX);
}

TEST_F(GLBatchTest, TwentyFourTrianglesFitAndAPolygonThatWouldReach72FlushesFirst)
{
    // 24 separate triangles fill 72 vertices but only 24 triangle places, so nothing has to be
    // drawn yet.
    for (int i = 0; i < 24; ++i)
        Triangle(static_cast<float>(i * 20), 10);
    EXPECT_EQ(TriangleDraws(), 0);
    EXPECT_EQ(fView->mBatch().mVertexCount(), 72u);
    EXPECT_EQ(fView->mBatch().mTriangleCount(), 24u);
    // 24 + 48 triangles would make 72: the batch is drawn first.
    std::vector<tVector3> fan;
    // 50 corners make 48 triangles. The last angle is 49 × 0.12 = 5.88, short of a full turn, so
    // the outline stays convex and does not overlap itself.
    for (int i = 0; i < 50; ++i)
        fan.push_back(tVector3{300.0f + 100.0f * std::cos(-i * 0.12f), 240.0f + 100.0f * std::sin(-i * 0.12f), 0});
    // This outline runs the opposite way round to the circle in the next test; under cull mode 0
    // both are expected to be drawn.
    fView->mSetCullMode(0);
    Polygon(fan);
    ASSERT_EQ(TriangleDraws(), 1);
    EXPECT_EQ(fGL.fLog.back(), "triangles 72 72");
    EXPECT_EQ(fView->mBatch().mTriangleCount(), 48u);
}

TEST_F(GLBatchTest, ALargePolygonIsDrawnCompletelyInParts)
{
    fView->mSetCullMode(0);
    std::vector<tVector3> circle;
    for (int i = 0; i < 200; ++i)
        circle.push_back(
            tVector3{320.0f + 200.0f * std::cos(i * 0.0314159f), 240.0f + 200.0f * std::sin(i * 0.0314159f), 0});
    Polygon(circle);
    ASSERT_TRUE(fView->mEndFrame());
    // 200 corners need 198 triangles. A part holds at most 72 triangles, or 216 indices, so at
    // least three draws are needed.
    uint32_t triangles = 0;
    for (const auto& indices : fGL.fTriangleIndices) {
        EXPECT_LE(indices.size(), 216u);
        triangles += static_cast<uint32_t>(indices.size() / 3);
    }
    EXPECT_EQ(triangles, 198u);
    EXPECT_GE(fGL.fTriangleIndices.size(), 3u);
    // Every part is a fan around the polygon's first vertex.
    for (const auto& vertices : fGL.fTriangleDraws)
        EXPECT_EQ(vertices[0].fX, fGL.fTriangleDraws[0][0].fX);
}

TEST_F(GLBatchTest, PointsBeyondTheClipVolumeAreSkippedAndThe216thDraws)
{
    // Only the depth is out of range here: z is just above w, while x and y lie inside the clip
    // rectangle.
    tViewVertex& far = fView->mGetVertex(0);
    far = tViewVertex{};
    far.fW = 1;
    far.fZ = 1.0001f;
    far.fX = far.fY = 5;
    ASSERT_TRUE(fView->mDrawPoints(0, 1));
    EXPECT_EQ(fView->mBatch().mVertexCount(), 0u);
    for (uint32_t i = 0; i < 216; ++i) {
        tViewVertex& v = fView->mGetVertex(i);
        // Starting from an empty vertex also clears the flags, so no screen position or colour
        // cached by an earlier draw is reused.
        v = tViewVertex{};
        v.fW = 1;
        v.fX = static_cast<float>(i % 600);
        v.fY = 5;
    }
    // The 216th vertex fills the batch, so the draw happens inside this call, without a flush from
    // the test, and the batch is left set for points.
    ASSERT_TRUE(fView->mDrawPoints(0, 216));
    ASSERT_EQ(fGL.fPointDraws.size(), 1u);
    EXPECT_EQ(fGL.fPointDraws[0], 216u);
    EXPECT_EQ(fView->mBatch().mKind(), tD3DVertexBatch::kPoints);
}

TEST_F(GLBatchTest, ASegmentAfterTrianglesDrawsThemFirst)
{
    Triangle(10, 10);
    Triangle(40, 10);
    Polygon({{100, 100, 0}, {200, 200, 0}}, 1);  // a line list
    // The last two log entries are checked together, so nothing may reach the device between the
    // six batched vertices and the line.
    ASSERT_GE(fGL.fLog.size(), 2u);
    EXPECT_EQ(fGL.fLog[fGL.fLog.size() - 2], "triangles 6 6");
    EXPECT_EQ(fGL.fLog.back(), "lines 2");
}

TEST_F(GLBatchTest, BindingTheSameTextureTwiceMakesOneBind)
{
    tGLPixFmt format(kPixFmtRGB565);
    ASSERT_NE(fView->mCreateTexture(3, &format, 8, 8, nullptr), nullptr);
    fGL.ClearLog();
    fView->mBindTexture(3);
    Triangle(10, 10);
    Triangle(40, 10);
    // The second triangle names the texture already bound, so it neither binds nor flushes, and
    // both triangles are still waiting in the batch.
    EXPECT_EQ(fGL.Count("bind"), 1);
    EXPECT_EQ(TriangleDraws(), 0);
}

TEST_F(GLBatchTest, TheShadeModeReachesTheDeviceOnceWhenItChanges)
{
    // Setup leaves the device smooth (2), so mode 3 sends flat (1) once for the two triangles, and
    // mode 5 sends 2 again.
    fView->mSetShadeMode(3);
    Triangle(10, 10);
    Triangle(40, 10);
    EXPECT_EQ(fGL.Count("state ShadeMode 1"), 1);
    fView->mSetShadeMode(5);
    Triangle(70, 10);
    EXPECT_EQ(fGL.Count("state ShadeMode 2"), 1);
}

TEST_F(GLBatchTest, CallsOutsideASceneDrawNothing)
{
    ASSERT_TRUE(fView->mEndFrame());
    EXPECT_FALSE(fView->mDrawClippedPolygon(3, 0, 0, false));
    EXPECT_FALSE(fView->mDrawClippedLine(0));
    EXPECT_FALSE(fView->mDrawPoints(0, 1));
}

// The value of the device state last sent ("SrcBlend", ...), -1 when none was.
int LastState(const nTesting::tCountingGLDevice& gl, const std::string& name)
{
    int value = -1;
    const std::string prefix = "state " + name + " ";
    // The loop runs through the whole log, so the last match wins. The space that ends the prefix
    // keeps longer state names from matching.
    for (const std::string& line : gl.fLog)
        if (line.rfind(prefix, 0) == 0)
            value = std::stoi(line.substr(prefix.size()));
    return value;
}

// The GL view has one texture stage, so a model is drawn in two passes, the second
// multiplying the frame (factors zero and source colour). The factors it found come
// back after it: blending switched on later (the head-up display's markers after the
// ships) blends as it would have without the model.
TEST_F(GLBatchTest, AModelDrawnInTwoPassesHandsTheBlendFactorsBack)
{
    struct tCase {
        const char* fName;
        std::function<void(tD3DViewMgr&)> fSet;
        int fSource, fDestination;  // the device's factors before and after the model
    };
    const tCase cases[] = {
        {"none sent", [](tD3DViewMgr&) {}, nPlatform::kBlendOne, nPlatform::kBlendZero},
        {"additive", [](tD3DViewMgr& view) { view.mSetAdditive(true); }, nPlatform::kBlendOne, nPlatform::kBlendOne},
        {"source alpha, one", [](tD3DViewMgr& view) { EXPECT_TRUE(view.mSetBlendFactors(64, 2)); },
         nPlatform::kBlendSrcAlpha, nPlatform::kBlendOne},
    };
    tModel model;
    model.fPositions = {{10, 10, 0}, {40, 10, 0}, {10, 40, 0}};
    model.fMaterials = {Material(0)};
    model.mAdd({0, 1, 2}, 0);
    for (const tCase& c : cases) {
        c.fSet(*fView);
        // Cleared after the case has set its factors, so the counts below cover the model's two
        // passes and the restore only.
        fGL.ClearLog();
        model.mSetInto(*fView);
        ASSERT_TRUE(fView->mDrawPolygons(model.mCount(), model.mList(), false)) << c.fName;
        EXPECT_EQ(fGL.Count("state SrcBlend 1"), 1) << c.fName;  // the second pass
        EXPECT_EQ(fGL.Count("state DestBlend 3"), 1) << c.fName;
        EXPECT_EQ(LastState(fGL, "SrcBlend"), c.fSource) << c.fName;
        EXPECT_EQ(LastState(fGL, "DestBlend"), c.fDestination) << c.fName;
        // Toggling blending must send the enable state alone; a factor sent here would mean that
        // the model had left the wrong ones behind.
        fGL.ClearLog();
        fView->mSetBlending(true);
        fView->mSetBlending(false);
        EXPECT_EQ(fGL.Count("state SrcBlend"), 0) << c.fName;
        EXPECT_EQ(fGL.Count("state DestBlend"), 0) << c.fName;
        fView->mSetAdditive(false);
    }
}

}  // namespace
