/*
 * Runs small polygon lists through the view and checks what reaches its back end: textures, vertex
 * colours, culling, the number of passes and dropped polygons. A test fills the model, sets states
 * and lights on the view, draws, and then reads the records in fPolygons or the texts in fLog.
 * States must be set before the draw, because the records are made during it. Cases that differ
 * only in numbers are table rows sharing one test body.
 */
#include "CORE/vxr3d/view3d/testing/ViewTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A full channel of 255 after scaling by a rounded 1/255, so very nearly 1. Expected light values
// are multiplied by it to match that rounding.
constexpr float kUnit = 255 * 0.003921569f;

// A view with one clockwise triangle (vertices 0, 1, 2) and a second one sharing
// vertex 0 (vertices 0, 3, 4), both facing the eye (normal (0, 0, -1)).
class PolygonTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // With y running downwards, 0, 1, 2 goes right and then down to the left, which is
        // clockwise. Five positions make 4 the last valid index.
        fModel.fPositions = {{100, 100, 0.5f}, {200, 100, 0.5f}, {100, 200, 0.5f}, {300, 100, 0.5f}, {300, 200, 0.5f}};
    }
    // Draws the model's polygons with the material table given.
    bool DrawModel(bool planeTest = false)
    {
        // Setting the vertex array again also ends the reuse of vertices transformed by an earlier
        // draw.
        fModel.mSetInto(fView);
        return fView.mDrawPolygons(fModel.mCount(), fModel.mList(), planeTest);
    }
    void DirectionalLight(tVector3 direction)
    {
        tViewLight light{};
        light.fType = 0;
        light.fDirection = direction;
        light.fColor = tVector3(1, 1, 1);
        light.fRange = 1.0f;
        fView.mSetLight(0, &light);
        fView.mSetLightOn(0, true);
        // With an identity object matrix the normals in a test can be compared with the light
        // direction as written.
        const tMatrix4 identity(1);
        fView.mSetObjectMatrix(&identity);
    }

    tModel fModel;
};

// Handle 0 means no texture. The material's second texture is 7 in each row and is expected in
// stage 0, while the first texture is expected in stage 1.
struct tTextureCase {
    const char* fName;
    uint32_t fFlags;
    uint32_t fTexture;
    bool fTexturing;
    uint32_t fStage0;
    uint32_t fStage1;
};

// Google Test finds this overload by argument lookup and prints the case name, not the raw bytes,
// when a test fails.
void PrintTo(const tTextureCase& c, std::ostream* out)
{
    *out << c.fName;
}

class MaterialTextureTest : public PolygonTest, public ::testing::WithParamInterface<tTextureCase> {};

TEST_P(MaterialTextureTest, TexturesReachTheBackEndOnlyWhenUsable)
{
    const tTextureCase& c = GetParam();
    fView.fCaps = 14 | 32;
    fView.fMultiTexture = true;
    fView.mSetTexturing(c.fTexturing);
    fModel.fMaterials = {Material(c.fFlags, 255, c.fTexture, 7)};
    fModel.mAdd({0, 1, 2}, 0);
    ASSERT_TRUE(DrawModel());
    ASSERT_EQ(fView.fPolygons.size(), 1u);
    EXPECT_EQ(fView.fPolygons[0].fTexture1, c.fStage1);
    EXPECT_EQ(fView.fPolygons[0].fTexture0, c.fStage0);
}

// Flag 1 is kTextured and 32 is kSecondTexture. Without 32 only texture 5 remains. TextureZero
// shows that the second texture is not used when the first handle is 0, and NotTextured that flag
// 32 does nothing without flag 1.
INSTANTIATE_TEST_SUITE_P(Materials, MaterialTextureTest,
                         ::testing::Values(tTextureCase{"BothTextures", 1 | 32, 5, true, 7, 5},
                                           tTextureCase{"NoSecondTexture", 1, 5, true, 0, 5},
                                           tTextureCase{"TextureZero", 1 | 32, 0, true, 0, 0},
                                           tTextureCase{"TexturingOff", 1 | 32, 5, false, 0, 0},
                                           tTextureCase{"NotTextured", 32, 5, true, 0, 0}),
                         [](const ::testing::TestParamInfo<tTextureCase>& info) { return info.param.fName; });

struct tShadeCase {
    const char* fName;
    int32_t fShadeMode;
    uint32_t fFlags;
    bool fLighting;
    float fExpected[3];  // red of vertices 0, 1, 2
};

void PrintTo(const tShadeCase& c, std::ostream* out)
{
    *out << c.fName;
}

class ShadeTest : public PolygonTest, public ::testing::WithParamInterface<tShadeCase> {};

TEST_P(ShadeTest, ColoursFollowTheModeTheMaterialAndTheLighting)
{
    const tShadeCase& c = GetParam();
    DirectionalLight({0, 0, 1});  // s = -(d . n) = -n.z
    fView.mSetShadeMode(c.fShadeMode);
    fView.mSetLighting(c.fLighting);
    fModel.fMaterials = {Material(c.fFlags)};
    // The polygon normal gives s = 0.5, which vertex 0 keeps. The next two lines give vertices 1
    // and 2 s = 1 and s = 0.25, so lighting per vertex and per polygon can be told apart.
    fModel.mAdd({0, 1, 2}, 0, {0, 0, -0.5f});
    fModel.fRefs[0][1].fNormal = tVector3(0, 0, -1);
    fModel.fRefs[0][2].fNormal = tVector3(0, 0, -0.25f);
    ASSERT_TRUE(DrawModel());
    ASSERT_EQ(fView.fPolygons.size(), 1u);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(fView.fPolygons[0].fVertices[static_cast<size_t>(i)].fRed, c.fExpected[i] * kUnit) << i;
}

// Mode 5 with a smooth material (flag 2) lights each vertex by its own normal. Mode 4, or a flat
// material (flag 4), uses the polygon normal for all three. Mode 3, lighting off, or neither flag
// leaves the material colour, so those rows expect 1 although a light is on.
INSTANTIATE_TEST_SUITE_P(
    Modes, ShadeTest,
    ::testing::Values(tShadeCase{"SmoothLightsEachVertex", 5, 2, true, {0.5f, 1.0f, 0.25f}},
                      tShadeCase{"FlatModeLightsSmoothOnceByThePolygonNormal", 4, 2, true, {0.5f, 0.5f, 0.5f}},
                      tShadeCase{"FlatMaterial", 5, 4, true, {0.5f, 0.5f, 0.5f}},
                      tShadeCase{"UnlitModeUsesTheMaterialColour", 3, 2, true, {1, 1, 1}},
                      tShadeCase{"SmoothWithLightingOff", 5, 2, false, {1, 1, 1}},
                      tShadeCase{"FlatWithLightingOff", 5, 4, false, {1, 1, 1}},
                      tShadeCase{"PlainMaterial", 5, 0, true, {1, 1, 1}}),
    [](const ::testing::TestParamInfo<tShadeCase>& info) { return info.param.fName; });

struct tPointLightCase {
    const char* fName;
    float fRange;
    tVector3 fOffset;  // light position minus the lit vertex
    float fExpected;
};

void PrintTo(const tPointLightCase& c, std::ostream* out)
{
    *out << c.fName;
}

class PointLightTest : public PolygonTest, public ::testing::WithParamInterface<tPointLightCase> {};

TEST_P(PointLightTest, LightsOnlyWithinItsRangeBox)
{
    const tPointLightCase& c = GetParam();
    tViewLight light{};
    light.fType = 1;
    light.fPosition = fModel.fPositions[0] + c.fOffset;
    light.fColor = tVector3(1, 1, 1);
    light.fRange = c.fRange;
    fView.mSetLight(0, &light);
    fView.mSetLightOn(0, true);
    const tMatrix4 identity(1);
    fView.mSetObjectMatrix(&identity);
    // A smooth material makes vertex 0 use its own normal, set below to point along x. The polygon
    // normal is at right angles to that axis and would give no light in the HalfWay row.
    fModel.fMaterials = {Material(2)};
    fModel.mAdd({0, 1, 2}, 0, {0, 0, -1});
    fModel.fRefs[0][0].fNormal = tVector3(1, 0, 0);
    ASSERT_TRUE(DrawModel());
    ASSERT_EQ(fView.fPolygons.size(), 1u);
    EXPECT_NEAR(fView.fPolygons[0].fVertices[0].fRed, c.fExpected * kUnit, 1e-6f);
}

// HalfWay is 5 units away with a range of 10 and expects half the light. In the corner row each
// axis is 9, inside the box, but the distance is the square root of 162, about 12.7, so no light
// is expected. RangeZero and AtTheLight cover a range and a distance of 0, which cannot be divided
// by.
INSTANTIATE_TEST_SUITE_P(Lights, PointLightTest,
                         ::testing::Values(tPointLightCase{"HalfWay", 10, {5, 0, 0}, 0.5f},
                                           tPointLightCase{"RangeZero", 0, {5, 0, 0}, 0},
                                           tPointLightCase{"JustOutsideTheBoxOnOneAxis", 10, {10.01f, 0, 0}, 0},
                                           tPointLightCase{"InTheBoxCornerBeyondTheRange", 10, {9, 9, 0}, 0},
                                           tPointLightCase{"AtTheLight", 10, {0, 0, 0}, 0}),
                         [](const ::testing::TestParamInfo<tPointLightCase>& info) { return info.param.fName; });

struct tCullCase {
    const char* fName;
    int32_t fFrontFace;
    int32_t fCull;
    bool fClockwise;
    bool fDrawn;
    bool fReverse;
};

void PrintTo(const tCullCase& c, std::ostream* out)
{
    *out << c.fName;
}

class CullTest : public PolygonTest, public ::testing::WithParamInterface<tCullCase> {};

TEST_P(CullTest, ScreenWindingDecidesWithTheFrontFaceAndCullModes)
{
    const tCullCase& c = GetParam();
    fView.mSetFrontFace(c.fFrontFace);
    fView.mSetCullMode(c.fCull);
    fModel.fMaterials = {Material(0)};
    if (c.fClockwise)
        fModel.mAdd({0, 1, 2}, 0);
    else
        fModel.mAdd({0, 2, 1}, 0);
    ASSERT_TRUE(DrawModel());
    ASSERT_EQ(fView.fPolygons.size(), c.fDrawn ? 1u : 0u);
    // A culled polygon leaves no record, so element 0 exists only when one was drawn.
    if (c.fDrawn) {
        EXPECT_EQ(fView.fPolygons[0].fReverse, c.fReverse);
    }
}

// Front face 7 takes clockwise polygons as front, 6 counterclockwise ones. Cull mode 1 drops back
// faces, 2 drops front faces and 0 drops neither. Where a polygon is drawn, fReverse is true for a
// front face and false for a back face.
INSTANTIATE_TEST_SUITE_P(Modes, CullTest,
                         ::testing::Values(tCullCase{"DefaultClockwise", 7, 1, true, true, true},
                                           tCullCase{"DefaultCounterClockwise", 7, 1, false, false, false},
                                           tCullCase{"Face6Clockwise", 6, 1, true, false, false},
                                           tCullCase{"Face6CounterClockwise", 6, 1, false, true, true},
                                           tCullCase{"CullFrontClockwise", 7, 2, true, false, false},
                                           tCullCase{"CullFrontCounterClockwise", 7, 2, false, true, false},
                                           tCullCase{"NoCullCounterClockwise", 7, 0, false, true, false}),
                         [](const ::testing::TestParamInfo<tCullCase>& info) { return info.param.fName; });

TEST_F(PolygonTest, ThePlaneTestDropsAPlaneThroughTheEyeAndPolygonsFacingAway)
{
    // Only vertex 0 moves. d is the normal dotted with the polygon's first vertex, so the first
    // polygon gets 0 although its other vertices stay at z = 0.5; the others get 0.5 and -0.5.
    fModel.fPositions[0].fZ = 0.0f;
    fModel.fMaterials = {Material(0)};
    fModel.mAdd({0, 1, 2}, 0, {0, 0, 1});   // d = 0: through the eye
    fModel.mAdd({1, 3, 4}, 0, {0, 0, 1});   // d > 0: facing away
    fModel.mAdd({1, 4, 2}, 0, {0, 0, -1});  // d < 0: kept whatever its winding
    ASSERT_TRUE(DrawModel(true));
    ASSERT_EQ(fView.fPolygons.size(), 1u);
    EXPECT_EQ(fView.fPolygons[0].fIndices, (std::vector<uint32_t>{1, 4, 2}));
    // This polygon is clockwise on the screen, which would give true without the plane test; here
    // the sign of d decides.
    EXPECT_FALSE(fView.fPolygons[0].fReverse);
    fView.mForget();
    // With culling off the polygon facing away is drawn too, but the plane through the eye is
    // still dropped, hence two polygons and not three.
    fView.mSetCullMode(0);
    ASSERT_TRUE(DrawModel(true));
    ASSERT_EQ(fView.fPolygons.size(), 2u);
    EXPECT_TRUE(fView.fPolygons[0].fReverse);
}

TEST_F(PolygonTest, WithoutHardwareOnePassDrawsTheFirstTexture)
{
    fModel.fMaterials = {Material(1 | 32, 255, 5, 7)};
    fModel.mAdd({0, 1, 2}, 0);
    ASSERT_TRUE(DrawModel());
    EXPECT_EQ(fView.fLog, (std::vector<std::string>{"combine 0", "pass texture 5"}));
}

TEST_F(PolygonTest, TwoPassesMultiplyTheFirstTextureOverTheSecond)
{
    fView.fCaps = 14 | 32;
    fView.fMultiPassCaps = 1;
    fModel.fMaterials = {Material(1 | 32, 255, 5, 7)};
    fModel.mAdd({0, 1, 2}, 0);
    ASSERT_TRUE(DrawModel());
    // Texture 7 is drawn first, with lighting. Texture 5 then goes over it with lighting off, so
    // the light is applied only once. Blending, lighting and combine are put back afterwards, or
    // later polygons would inherit the second pass's states.
    EXPECT_EQ(fView.fLog,
              (std::vector<std::string>{"combine 2", "pass texture 7", "lighting 0", "blending 1", "factors 1 4",
                                        "combine 1", "pass texture 5", "blending 0", "lighting 1", "combine 0"}));
}

TEST_F(PolygonTest, AdditiveMaterialsSwitchTheStateAndItIsRestored)
{
    fModel.fMaterials = {Material(16), Material(0)};
    fModel.mAdd({0, 1, 2}, 0);
    fModel.mAdd({0, 3, 4}, 1);
    ASSERT_TRUE(DrawModel());
    EXPECT_EQ(fView.fLog,
              (std::vector<std::string>{"combine 0", "additive 1", "pass texture 0", "additive 0", "pass texture 0"}));
}

TEST_F(PolygonTest, ASharedVertexIsTransformedOnceUntilTheNextVertexArray)
{
    fModel.fMaterials = {Material(0)};
    fModel.mAdd({0, 1, 2}, 0);
    fModel.mAdd({0, 3, 4}, 0);
    fModel.mSetInto(fView);
    const tViewPolygon* const* list = fModel.mList();
    ASSERT_TRUE(fView.mDrawPolygons(1, list, false));
    tMatrix4 moved(1);
    moved.mSetTranslation(0, 50, 0);
    // A new object matrix does not discard vertices already transformed. To move shared vertices
    // between draws, the caller has to set the vertex array again, as done below.
    fView.mSetObjectMatrix(&moved);
    ASSERT_TRUE(fView.mDrawPolygons(1, list + 1, false));
    ASSERT_EQ(fView.fPolygons.size(), 2u);
    EXPECT_EQ(fView.fPolygons[1].fVertices[0].fY, 100.0f);  // cached before the move
    EXPECT_EQ(fView.fPolygons[1].fVertices[1].fY, 150.0f);
    fModel.mSetInto(fView);
    ASSERT_TRUE(fView.mDrawPolygons(1, list + 1, false));
    EXPECT_EQ(fView.fPolygons[2].fVertices[0].fY, 150.0f);
}

TEST_F(PolygonTest, AVertexIndexBeyondTheArrayDropsThePolygonUnread)
{
    fModel.fMaterials = {Material(0)};
    // With five positions, 5 is the first index out of range, and 65535 is the largest fIndex can
    // hold. The good polygon between them shows that drawing goes on.
    fModel.mAdd({0, 1, 5}, 0);
    fModel.mAdd({0, 1, 2}, 0);
    fModel.mAdd({65535, 1, 2}, 0);
    ASSERT_TRUE(DrawModel());
    ASSERT_EQ(fView.fPolygons.size(), 1u);
    EXPECT_EQ(fView.mGetDroppedPolygonCount(), 2u);
    EXPECT_EQ(fView.mGetTriangleCount(), 1u);
    fView.mResetStats();
    EXPECT_EQ(fView.mGetDroppedPolygonCount(), 0u);
}

TEST_F(PolygonTest, AListWithoutPositionsOrMaterialsDrawsNothing)
{
    fModel.mAdd({0, 1, 2}, 0);
    // Setting the array directly, not through mSetInto, gives the view positions but no materials
    // from the model, and the draw has to return false.
    fView.mSetVertexArray(5, fModel.fPositions.data());
    EXPECT_FALSE(fView.mDrawPolygonList(1, fModel.mCount(), fModel.mList(), false));
    EXPECT_TRUE(fView.fPolygons.empty());
}

}  // namespace
