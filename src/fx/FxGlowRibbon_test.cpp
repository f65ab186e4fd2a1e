// The glow ribbon on the call view: its rectangle, joins and colours, the view state it
// leaves, and the allocations of long lines.
#include "fx/FxGlowRibbon.h"

#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/testing/RecordingView3D.h"
#include "fx/testing/FxEffectFixture.h"
#include "platform/testing/CountingNewTestSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nFxTest::tFxCallView;
using tVertex = tFxCallView::tVertex;

// Absolute tolerance per component; it absorbs the rounding of matrix products, normalizing and
// running sums.
constexpr float kClose = 1e-4f;

// Compares component by component; what and i only label a failure with the quantity and the
// point's index.
void ExpectNear(const tVector3& got, const tVector3& want, const char* what, size_t i)
{
    EXPECT_NEAR(got.fX, want.fX, kClose) << what << " " << i;
    EXPECT_NEAR(got.fY, want.fY, kClose) << what << " " << i;
    EXPECT_NEAR(got.fZ, want.fZ, kClose) << what << " " << i;
}

// One point of the ribbon as drawn: its left edge, centre and right edge with colours.
struct tRibbonPoint {
    // Positions are in camera space, because the ribbon draws with both view matrices at the
    // identity.
    tVector3 fLeft, fCentre, fRight;
    tVector3 fEdgeColour, fCentreColour;
};

// Draws a ribbon into the recording view and rebuilds its points from the recorded vertices, so
// the tests can speak of edges and centres instead of vertex order.
class FxGlowRibbonTest : public nFxTest::FxEffectTest {
protected:
    void Draw(const std::vector<tVector3>& points, float w0, float w1, float i0, float i1, const tVector3& c0,
              const tVector3& c1, const tMatrix4* model = nullptr)
    {
        // Dropped first, so that Points and the call checks see this one ribbon and no earlier
        // one.
        fView.mForgetCalls();
        DrawGlowRibbon(&fView, model, points.data(), static_cast<int32_t>(points.size()), w0, w1, i0, i1, &c0, &c1);
    }
    // The points back from the vertices: each segment's two quads are (current left,
    // current centre, previous centre, previous left) and (current centre, current
    // right, previous right, previous centre); both quads agree on what they share.
    std::vector<tRibbonPoint> Points() const
    {
        const std::vector<tVertex>& v = fView.fVertices;
        // Two quads of four vertices per segment; a remainder would mean a broken segment, which
        // the loop below would skip.
        EXPECT_EQ(v.size() % 8, 0u);
        std::vector<tRibbonPoint> points;
        for (size_t s = 0; s + 8 <= v.size(); s += 8) {
            const tVertex* q = &v[s];
            // Vertices 1 and 4 are both the current centre, 2 and 7 both the previous centre; a
            // gap between the two quads would show here.
            EXPECT_EQ(q[1].fAt, q[4].fAt) << s;
            EXPECT_EQ(q[2].fAt, q[7].fAt) << s;
            // The previous point's right edge appears only in the second quad, hence index 6.
            const tRibbonPoint previous{q[3].fAt, q[2].fAt, q[6].fAt, q[3].fColour, q[2].fColour};
            // The first segment also supplies the starting point. Later segments must start at the
            // centre where the one before ended, so n points give n - 1 segments and come back as
            // n points.
            if (points.empty())
                points.push_back(previous);
            else
                EXPECT_EQ(points.back().fCentre, previous.fCentre) << s;
            points.push_back({q[0].fAt, q[1].fAt, q[5].fAt, q[0].fColour, q[1].fColour});
        }
        return points;
    }
};

TEST_F(FxGlowRibbonTest, NormalizesInThePlaneAndFallsBackToX)
{
    // Each row is x, y and the expected x, y. The last two rows have lengths of 1e-9 and about
    // 7e-9, both under the 1e-8 limit, so they give (1, 0) although they are not zero.
    const std::vector<std::array<float, 4>> cases{
        {3, 4, 0.6f, 0.8f}, {0, -2, 0, -1}, {0, 0, 1, 0}, {1e-9f, 0, 1, 0}, {-5e-9f, 5e-9f, 1, 0}};
    for (const auto& c : cases) {
        float v[2] = {c[0], c[1]};
        Normalize2D(v);
        EXPECT_NEAR(v[0], c[2], 1e-6f) << c[0] << "," << c[1];
        EXPECT_NEAR(v[1], c[3], 1e-6f) << c[0] << "," << c[1];
    }
}

TEST_F(FxGlowRibbonTest, FewerThanTwoPointsTouchNothing)
{
    const tVector3 colour(1, 1, 1);
    // With no points, data() may be null as well; either check in DrawGlowRibbon returns before
    // the view is touched.
    for (int32_t n : {0, 1}) {
        const std::vector<tVector3> points(static_cast<size_t>(n), tVector3(1, 2, 3));
        Draw(points, 1, 1, 1, 1, colour, colour);
        EXPECT_TRUE(fView.fCalls.empty()) << n;
    }
    const tVector3 two[2] = {tVector3(0, 0, 0), tVector3(1, 0, 0)};
    fView.mForgetCalls();
    // Here the count is valid, so it is the null colour and then the null point list that must
    // stop the drawing.
    DrawGlowRibbon(&fView, nullptr, two, 2, 1, 1, 1, 1, nullptr, &colour);
    DrawGlowRibbon(&fView, nullptr, nullptr, 2, 1, 1, 1, 1, &colour, &colour);
    EXPECT_TRUE(fView.fCalls.empty());
}

TEST_F(FxGlowRibbonTest, TwoPointsDrawOneRectangleFromWidthToWidth)
{
    // The line runs along +X, so its normal is (0, 1): the left edge is 2 above the first point
    // and 0.5 above the second.
    Draw({tVector3(0, 0, -10), tVector3(10, 0, -10)}, 2, 0.5f, 2, 1, tVector3(1, 0.5f, 0.25f), tVector3(0, 1, 0));
    EXPECT_EQ(fView.fPrimitives, std::vector<int32_t>{7});
    const std::vector<tRibbonPoint> points = Points();
    ASSERT_EQ(points.size(), 2u);
    ExpectNear(points[0].fLeft, tVector3(0, 2, -10), "left", 0);
    ExpectNear(points[0].fCentre, tVector3(0, 0, -10), "centre", 0);
    ExpectNear(points[0].fRight, tVector3(0, -2, -10), "right", 0);
    ExpectNear(points[1].fLeft, tVector3(10, 0.5f, -10), "left", 1);
    ExpectNear(points[1].fRight, tVector3(10, -0.5f, -10), "right", 1);
    // The centre is colour times intensity, (1, 0.5, 0.25) × 2 = (2, 1, 0.5), and is not clamped
    // to 1; the edge is a tenth of that.
    ExpectNear(points[0].fCentreColour, tVector3(2, 1, 0.5f), "centre colour", 0);
    ExpectNear(points[0].fEdgeColour, tVector3(0.2f, 0.1f, 0.05f), "edge colour", 0);
    ExpectNear(points[1].fCentreColour, tVector3(0, 1, 0), "centre colour", 1);
    ExpectNear(points[1].fEdgeColour, tVector3(0, 0.1f, 0), "edge colour", 1);
    EXPECT_EQ(fView.fVertices[0].fTexture, 0u);
}

TEST_F(FxGlowRibbonTest, InterpolatesEvenlyAlongTheLine)
{
    Draw({tVector3(0, 0, -5), tVector3(1, 0, -5), tVector3(2, 0, -5), tVector3(3, 0, -5), tVector3(4, 0, -5)}, 1, 3, 0,
         2, tVector3(0, 0, 1), tVector3(1, 0, 0));
    const std::vector<tRibbonPoint> points = Points();
    ASSERT_EQ(points.size(), 5u);
    for (size_t k = 0; k < points.size(); ++k) {
        // Five points make four steps, so t is k / 4. At k = 2 the half-width is 2, the intensity
        // 1 and the mixed colour (0.5, 0, 0.5).
        const float t = static_cast<float>(k) / 4;
        const float w = 1 + 2 * t, i = 2 * t;
        ExpectNear(points[k].fLeft - points[k].fCentre, tVector3(0, w, 0), "half-width", k);
        // Colour and intensity each run evenly and are then multiplied, so the product does not
        // run evenly: red is t × 2t, which is 0.5 at the middle and 2 at the end.
        ExpectNear(points[k].fCentreColour, tVector3(t * i, 0, (1 - t) * i), "colour", k);
    }
}

TEST_F(FxGlowRibbonTest, DrawsInCameraSpaceThroughCameraAndModel)
{
    tFxSystem::fCameraMatrix = nFxTest::TestCamera();
    tMatrix4 model{1};
    model.mRotateX(2048);
    model.mTranslateGlobal(5, 6, 7);
    // None of the points share a line, so the middle one is a real bend and both ends have
    // different normals.
    const std::vector<tVector3> at{tVector3(0, 0, 0), tVector3(4, 1, 2), tVector3(-3, 2, 8)};
    Draw(at, 1.5f, 1.5f, 1, 1, tVector3(1, 1, 1), tVector3(1, 1, 1), &model);
    const std::vector<tRibbonPoint> points = Points();
    ASSERT_EQ(points.size(), at.size());
    for (size_t k = 0; k < at.size(); ++k) {
        // The expected centre is worked out step by step, model before camera; the ribbon uses one
        // combined matrix, and a product in the wrong order would put the centres elsewhere.
        tVector3 q = at[k];
        model.mTransformPoint(&q);
        tFxSystem::fCameraMatrix.mTransformPoint(&q);
        ExpectNear(points[k].fCentre, q, "centre", k);
        const tVector3 offset = points[k].fLeft - q;
        // The offset has no depth and keeps its full length of 1.5 at the bend too, which makes
        // the strip face the camera whatever the model's rotation.
        EXPECT_NEAR(offset.fZ, 0, kClose) << k;
        EXPECT_NEAR(std::hypot(offset.fX, offset.fY), 1.5f, kClose) << k;
        ExpectNear(points[k].fRight - q, offset * -1, "right", k);
    }
    // The ends lie across their segments as the camera sees them.
    const tVector3 first = points[1].fCentre - points[0].fCentre;
    const tVector3 across = points[0].fLeft - points[0].fCentre;
    // A zero dot product means the edge is square to the segment; the positive cross product below
    // puts it on the left, not the right.
    EXPECT_NEAR(first.fX * across.fX + first.fY * across.fY, 0, kClose);
    EXPECT_GT(first.fX * across.fY - first.fY * across.fX, 0);
}

TEST_F(FxGlowRibbonTest, LineStraightAtTheCameraLiesAlongCameraX)
{
    // All three points share x and y, so both segment normals fall back to (1, 0). At the middle
    // point they add up to (2, 0), which normalizes to the same direction.
    Draw({tVector3(1, 2, -10), tVector3(1, 2, -20), tVector3(1, 2, -30)}, 0.5f, 0.5f, 1, 1, tVector3(1, 1, 1),
         tVector3(1, 1, 1));
    const std::vector<tRibbonPoint> points = Points();
    ASSERT_EQ(points.size(), 3u);
    for (size_t k = 0; k < points.size(); ++k) {
        ExpectNear(points[k].fLeft - points[k].fCentre, tVector3(0.5f, 0, 0), "left", k);
        ExpectNear(points[k].fRight - points[k].fCentre, tVector3(-0.5f, 0, 0), "right", k);
    }
}

TEST_F(FxGlowRibbonTest, RightAngleBendOffsetsHalfwayAtTheSameWidth)
{
    Draw({tVector3(0, 0, -10), tVector3(10, 0, -10), tVector3(10, 10, -10)}, 2, 2, 1, 1, tVector3(1, 1, 1),
         tVector3(1, 1, 1));
    const std::vector<tRibbonPoint> points = Points();
    ASSERT_EQ(points.size(), 3u);
    // The normals (0, 1) and (-1, 0) meet halfway at (-0.71, 0.71); times the half-width 2 that is
    // about 1.41 on each axis.
    const float h = 2 * std::sqrt(0.5f);
    ExpectNear(points[0].fLeft - points[0].fCentre, tVector3(0, 2, 0), "first", 0);
    ExpectNear(points[1].fLeft - points[1].fCentre, tVector3(-h, h, 0), "bend", 1);
    ExpectNear(points[1].fRight - points[1].fCentre, tVector3(h, -h, 0), "bend", 1);
    // The last point has no following segment and takes the normal of the one before it, which
    // runs along +Y.
    ExpectNear(points[2].fLeft - points[2].fCentre, tVector3(-2, 0, 0), "last", 2);
}

TEST_F(FxGlowRibbonTest, ZeroIntensityIsBlack)
{
    Draw({tVector3(0, 0, -1), tVector3(1, 1, -1), tVector3(2, 0, -1)}, 1, 1, 0, 0, tVector3(1, 0.5f, 1),
         tVector3(0.2f, 1, 1));
    // Three points make two segments of eight vertices. They are still drawn at zero intensity,
    // only in black.
    ASSERT_EQ(fView.fVertices.size(), 16u);
    for (size_t k = 0; k < fView.fVertices.size(); ++k)
        EXPECT_EQ(fView.fVertices[k].fColour, tVector3(0, 0, 0)) << k;
}

TEST_F(FxGlowRibbonTest, RestoresTheViewAndLeavesTheCameraMatrix)
{
    const tMatrix4 camera = nFxTest::TestCamera();
    tFxSystem::fCameraMatrix = camera;
    // These values differ from what the ribbon sets while drawing (additive on, shade mode 5,
    // culling 0), so a setting that was not put back would show.
    fView.mSetCameraMatrix(&camera);
    fView.mSetAdditive(false);
    fView.mSetShadeMode(4);
    fView.mSetCullMode(2);
    Draw({tVector3(0, 0, 0), tVector3(1, 0, 0)}, 1, 1, 1, 1, tVector3(1, 1, 1), tVector3(1, 1, 1));
    EXPECT_FALSE(fView.Additive());
    EXPECT_EQ(fView.mGetShadeMode(), 4);
    EXPECT_EQ(fView.mGetCullMode(), 2);
    EXPECT_TRUE(nFxTest::SameMatrix(*fView.mGetCameraMatrix(), camera));
    // The object matrix is not put back to an earlier value: it ends at the identity.
    EXPECT_TRUE(nFxTest::SameMatrix(*fView.mGetObjectMatrix(), tMatrix4{1}));

    // While it drew: culling off, shade mode 5, additive on, both matrices the identity,
    // no texture, then one primitive.
    const std::vector<std::string> names = fView.Names();
    // Only the calls before the primitive opens are looked at; the restoring calls come after it
    // and must not count.
    const auto begin = std::find(names.begin(), names.end(), "begin") - names.begin();
    ASSERT_LT(begin, static_cast<long>(names.size()));
    bool additive = false, cull = false, shade = false, texture = false;
    for (long k = 0; k < begin; ++k) {
        const nFxTest::tFxCall& call = fView.fCalls[static_cast<size_t>(k)];
        // Or-ing over the calls asks that each setting was made at some point before drawing, in
        // no particular order.
        additive |= call.fName == "additive" && call.fArgs[0] == 1;
        cull |= call.fName == "cull" && call.fArgs[0] == 0;
        shade |= call.fName == "shade" && call.fArgs[0] == 5;
        texture |= call.fName == "texture" && call.fArgs[0] == 0;
        if (call.fName == "camera" || call.fName == "object") {
            // Elements 0, 5, 10 and 15 are the diagonal, so this asks for an identity matrix.
            for (int32_t i = 0; i < 16; ++i)
                EXPECT_EQ(call.fArgs[static_cast<size_t>(i)], i % 5 == 0 ? 1.0f : 0.0f) << call.fName;
        }
    }
    EXPECT_TRUE(additive && cull && shade && texture);
    EXPECT_EQ(fView.Count("begin"), 1);
    EXPECT_EQ(fView.Count("end"), 1);
    // The shade mode goes back last, after the camera matrix, because the settings object is
    // destroyed when DrawGlowRibbon returns.
    EXPECT_EQ(fView.Names().back(), "shade");
}

// A view that draws nothing and keeps nothing, so that only the ribbon allocates.
class tQuietView : public tRecordingView3D {
public:
    // True means the primitive was opened; the overrides here count vertices without storing them,
    // as recording would allocate and spoil the count.
    bool mBegin(int32_t) override { return true; }
    bool mEnd() override { return true; }
    void mVertexV(const tVector3*) override { ++fVertices; }
    void mVertex(float, float, float) override { ++fVertices; }
    void mColor(float, float, float) override {}
    void mBindTexture(uint32_t) override {}
    // Calls the tView3DExt version directly, so the setting is still kept but the call does not go
    // through the recording view.
    bool mSetAdditive(bool on) override { return tView3DExt::mSetAdditive(on); }
    long fVertices = 0;
};

TEST_F(FxGlowRibbonTest, LongLinesGrowOneBufferAndThenAllocateNothing)
{
    tQuietView view;
    const tVector3 colour(1, 1, 1);
    std::vector<tVector3> points;
    // The y values repeat 0, 1, 2, so the line bends and its normals change along the way.
    for (int32_t k = 0; k < 100; ++k)
        points.emplace_back(static_cast<float>(k), static_cast<float>(k % 3), -10);
    {
        const nTesting::tCountAllocations count;
        // 64 points just fill the stack array, so the shared buffer is not touched.
        DrawGlowRibbon(&view, nullptr, points.data(), 64, 1, 1, 1, 1, &colour, &colour);
        EXPECT_EQ(count.Count(), 0);
    }
    // Left outside the counted blocks, because this first long line may have to grow the buffer.
    DrawGlowRibbon(&view, nullptr, points.data(), 100, 1, 1, 1, 1, &colour, &colour);
    {
        const nTesting::tCountAllocations count;
        DrawGlowRibbon(&view, nullptr, points.data(), 100, 1, 1, 1, 1, &colour, &colour);
        // The buffer holds 100 points by now, so 80 fit without a resize.
        DrawGlowRibbon(&view, nullptr, points.data(), 80, 1, 1, 1, 1, &colour, &colour);
        EXPECT_EQ(count.Count(), 0);
    }
    // Segments of all four draws, one fewer than the points each time: 63 + 99 + 99 + 79 = 340,
    // with eight vertices each, 2720 in all.
    EXPECT_EQ(view.fVertices, (63 + 2 * 99 + 79) * 8);

    // The long line draws as the short one would: every point where it is.
    Draw(points, 1, 1, 1, 1, colour, colour);
    const std::vector<tRibbonPoint> drawn = Points();
    ASSERT_EQ(drawn.size(), points.size());
    for (size_t k = 0; k < points.size(); ++k)
        ExpectNear(drawn[k].fCentre, points[k], "centre", k);
}

}  // namespace
