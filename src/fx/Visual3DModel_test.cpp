/*
 * Runs model visuals, the shared sphere, the sun and the base reference count through small cases.
 * A model test writes a compiled file first, creates the visual by name, then reads it back or
 * draws it into a test view. Draw order matters in the level tests, because each choice depends on
 * the draw before it. Visuals leave the process-wide list when deleted, by unique_ptr or by hand.
 */
#include "fx/Visual3DModel.h"

#include "fx/Sphere.h"
#include "fx/VisualSun.h"
#include "fx/testing/FxTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using nFxTest::CompileModel;
using nFxTest::FxTest;

const std::string kName = "assets/models/abc/abc.mod";

// Only the first box size grows with the level, so a corner's z is 0.5 in every level. The
// distances string carries five values, one per level slot.
std::string Levels(int count, const std::string& distances, float radius = 2.5f)
{
    std::string text = "model " + nModc::FloatText(radius) + "\nhysteresis 10\ndistances " + distances +
                       "\nmaterial m flags 2 colour 9 9 9 255\n";
    for (int i = 0; i < count; ++i)
        text += "lod\nbox m " + std::to_string(i + 1) + " 1 1\n";
    return text;
}

class VisualTest : public FxTest {
protected:
    t3DVisual_Model* Create(const std::string& name)
    {
        // The pointer is copied out before another Create can overwrite the holder, and a failed
        // load stays null through the cast.
        return dynamic_cast<t3DVisual_Model*>(*t3DVisual_Model::Create(name.c_str()));
    }
    // Draws with the object at distance z in front of an identity camera; the level chosen.
    int32_t DrawAt(t3DVisual_Model& model, float z)
    {
        tMatrix4 object(1);
        object.mTranslateGlobal(0, 0, z);
        fView.mSetObjectMatrix(&object);
        // The level is chosen inside the draw, so it must come before the query, which tells the
        // automatic choice even while a level is forced.
        model.mDraw(&fView, 0.0f, 0);
        return model.mGetCurrentLevel();
    }
    void SetUp() override
    {
        FxTest::SetUp();
        fView.mOpen(64, 64);
        const tMatrix4 identity(1);
        fView.mSetCameraMatrix(&identity);
    }

    nFxTest::tTextureView fView;
};

// mRelease answers true only for the last reference and does not delete, so the test deletes the
// visual itself; that is what empties the list.
TEST_F(VisualTest, OneNameInAnyLetterCaseIsOneVisual)
{
    Write(kName, CompileModel(Levels(1, "0 0 0 0 0")));
    t3DVisual_Model* first = Create(kName);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mGetRefCount(), 1);
    t3DVisual_Model* second = Create("ASSETS/MODELS/ABC/ABC.MOD");
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->mGetRefCount(), 2);
    EXPECT_EQ(t3DVisual_Model::Count(), 1);
    EXPECT_FALSE(first->mRelease());
    EXPECT_TRUE(first->mRelease());
    delete first;
    EXPECT_EQ(t3DVisual_Model::Count(), 0);
    EXPECT_EQ(t3DVisual_Model::Find(kName.c_str()), nullptr);
}

// A null name counts as empty. The four-byte file goes through CreateSunVisual, which hands names
// other than the sun's to Create, and the final count shows that failed loads leave no visual
// behind.
TEST_F(VisualTest, EmptyNamesAndUnreadableFilesGiveNull)
{
    EXPECT_EQ(*t3DVisual_Model::Create(""), nullptr);
    EXPECT_EQ(*t3DVisual_Model::Create(nullptr), nullptr);
    EXPECT_EQ(*t3DVisual_Model::Create("assets/models/none/none.mod"), nullptr);
    Write(kName, nFxTest::tBytes{'M', 'D', 'L', 'S'});
    EXPECT_EQ(*CreateSunVisual(kName.c_str()), nullptr);
    EXPECT_EQ(t3DVisual_Model::Count(), 0);
}

struct tSizeCase {
    const char* fName;
    float fRadius;
    const char* fSize;  // nullptr: no line
    float fScale;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// tSizeCase.
void PrintTo(const tSizeCase& c, std::ostream* os)
{
    *os << c.fName;
}

class VisualSizeTest : public VisualTest, public ::testing::WithParamInterface<tSizeCase> {};

TEST_P(VisualSizeTest, TheSizeTableRescalesOnlyAVisibleDifference)
{
    Write(kName, CompileModel(Levels(2, "0 50 0 0 0", GetParam().fRadius)));
    // Without a size no table is written at all. The entry uses backslashes and must still match
    // the slashed name given to Create.
    if (GetParam().fSize != nullptr)
        WriteText("assets/models/model.siz", std::string("assets\\models\\abc\\abc.mod\t") + GetParam().fSize + "\n");
    std::unique_ptr<t3DVisual_Model> model(Create(kName));
    ASSERT_NE(model, nullptr);
    EXPECT_NEAR(model->mGetScale(), GetParam().fScale, 1e-4);
    EXPECT_NEAR(model->mGetRadius(), GetParam().fRadius * GetParam().fScale, 1e-4);
    // Every level's vertices follow the scale.
    for (int32_t level = 0; level < 2; ++level)
        EXPECT_NEAR(model->mGetLevel(level)->mGetVertices()[7].fZ, 0.5f * GetParam().fScale, 1e-5) << level;
}

// 2.499 prints as 2.50, so the first case keeps scale 1. The second divides by the exact radius: 5
// / 2.499 is about 2.0008, which the 1e-4 tolerance tells apart from 2. A size of 0 or a file
// radius of 0 leaves the scale at 1.
INSTANTIATE_TEST_SUITE_P(Sizes, VisualSizeTest,
                         ::testing::Values(tSizeCase{"SameTwoDecimals", 2.499f, "2.50", 1.0f},
                                           tSizeCase{"Double", 2.499f, "5.0", 5.0f / 2.499f},
                                           tSizeCase{"NoEntry", 2.5f, nullptr, 1.0f},
                                           tSizeCase{"Zero", 2.5f, "0", 1.0f},
                                           tSizeCase{"ZeroRadiusKeepsItsSize", 0.0f, "3", 1.0f}),
                         [](const ::testing::TestParamInfo<tSizeCase>& info) { return std::string(info.param.fName); });

TEST_F(VisualTest, LevelsSwitchWithHysteresis)
{
    Write(kName, CompileModel(Levels(3, "0 100 200 0 0")));
    std::unique_ptr<t3DVisual_Model> model(Create(kName));
    ASSERT_NE(model, nullptr);
    struct tStep {
        float fDistance;
        int32_t fLevel;
    };
    // With hysteresis 10 the switch at 100 happens below 90 when closing in and above 110 when
    // backing off; for 200 the limits are 190 and 210. So 191 keeps level 2 and 189 gives 1, while
    // 109 keeps 0 and 111 gives 1.
    const std::vector<tStep> approach{{300, 2}, {195, 2}, {191, 2}, {189, 1}, {100, 1}, {91, 1}, {89, 0}, {10, 0}};
    const std::vector<tStep> retreat{{89, 0}, {105, 0}, {109, 0}, {111, 1}, {200, 1}, {209, 1}, {211, 2}, {400, 2}};
    for (const tStep& step : approach)
        EXPECT_EQ(DrawAt(*model, step.fDistance), step.fLevel) << "closer, at " << step.fDistance;
    // Continues from the approach, which ended at level 0. The order matters: at 105 a model
    // coming from further away would still be at level 1.
    for (const tStep& step : retreat)
        EXPECT_EQ(DrawAt(*model, step.fDistance), step.fLevel) << "further, at " << step.fDistance;
    EXPECT_EQ(model->mGetLOD(), 2);
}

TEST_F(VisualTest, ForcingALevelOutsideTheModelChangesNothing)
{
    Write(kName, CompileModel(Levels(2, "0 100 0 0 0")));
    std::unique_ptr<t3DVisual_Model> model(Create(kName));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(DrawAt(*model, 500), 1);
    // A refused request answers the level in use, here the automatic 1, and leaves automatic
    // choice on.
    EXPECT_EQ(model->mForceLOD(4), 1);
    EXPECT_EQ(model->mForceLOD(-1), 1);
    EXPECT_EQ(model->mGetLOD(), 1);
    EXPECT_EQ(model->mForceLOD(0), 0);
    EXPECT_EQ(model->mGetLOD(), 0);
    // A forced level is drawn without changing the automatic choice.
    EXPECT_EQ(DrawAt(*model, 500), 1);
    EXPECT_EQ(model->mGetLOD(), 0);
    model->mAutoLOD();
    EXPECT_EQ(model->mGetLOD(), 1);
    EXPECT_EQ(model->mGetLODCount(), 2);
}

// The part numbers 0, 3, 0 give three parts, so the later 0 does not join the first. Part
// arguments are positions in that sequence: index 1 is the box numbered 3, and index 3 is out of
// range.
TEST_F(VisualTest, PartsComeFromTheFirstCornersPartNumbers)
{
    Write(kName, CompileModel("model 1\nmaterial m flags 2 colour 1 1 1 1\nlod\npart 0\nbox m 2 2 2\npart 3\n"
                              "box m 2 2 2 10 0 0\npart 0\nbox m 2 2 2 0 10 0\n"));
    std::unique_ptr<t3DVisual_Model> model(Create(kName));
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->mGetPartCount(), 3);
    tVector3 centre;
    ASSERT_TRUE(model->mGetPartCentre(&centre, 1));
    EXPECT_EQ(centre, tVector3(10, 0, 0));
    ASSERT_TRUE(model->mGetPartCentre(&centre, 2));
    EXPECT_EQ(centre, tVector3(0, 10, 0));
    EXPECT_FALSE(model->mGetPartCentre(&centre, 3));
    const tViewPolygon* const* polygons = nullptr;
    int32_t count = 0;
    const tVector3* vertices = nullptr;
    const tViewMaterial* materials = nullptr;
    ASSERT_TRUE(model->mGetPartPolygons(1, &polygons, &count, &vertices, &materials));
    EXPECT_EQ(count, 6);
    EXPECT_EQ(polygons[0]->fVertexRefs[0].fSpare, 3);
    EXPECT_EQ(materials, model->mGetMaterials().data());
    EXPECT_FLOAT_EQ(model->mGetMaxY(), 11.0f);
    EXPECT_FLOAT_EQ(model->mGetMinY(), -1.0f);
    model->mSetFlags(5);
    EXPECT_EQ(model->mGetFlags(0), 5u);
    EXPECT_EQ(model->mGetFlags(9), 5u);
}

TEST_F(VisualTest, ASphereRefusesBadArgumentsAndKeepsItsMesh)
{
    tSphere sphere;
    ASSERT_TRUE(sphere.mBuild(2.0f, 3, 6, 1, 1, 1, 1));
    // Three rings of six segments make four rows of six vertices plus the two poles, 26 in all,
    // and 48 triangles.
    EXPECT_EQ(sphere.mGetVertexCount(), 4 * 6 + 2);
    EXPECT_EQ(sphere.mGetPolygonCount(), 2 * 4 * 6);
    const std::vector<tVector3> before = sphere.mGetVertices();
    EXPECT_FALSE(sphere.mBuild(2.0f, 3, 2, 1, 1, 1, 1));
    EXPECT_FALSE(sphere.mBuild(0.0f, 3, 6, 1, 1, 1, 1));
    EXPECT_FALSE(sphere.mBuild(2.0f, 0, 6, 1, 1, 1, 1));
    EXPECT_FALSE(sphere.mBuild(2.0f, 3, 6, 1, 0, 1, 1));
    // By the same formula this would need 301 * 300 + 2 = 90302 vertices.
    EXPECT_FALSE(sphere.mBuild(2.0f, 300, 300, 1, 1, 1, 1));
    EXPECT_EQ(sphere.mGetVertices(), before);
    EXPECT_EQ(sphere.mGetVertices().front(), tVector3(0, 2, 0));
    EXPECT_EQ(sphere.mGetVertices().back(), tVector3(0, -2, 0));
    // Face normals point outward.
    for (int32_t i = 0; i < sphere.mGetPolygonCount(); ++i) {
        const tViewPolygon* p = sphere.mGetPolygon(i);
        tVector3 centre(0, 0, 0);
        for (int32_t c = 0; c < 3; ++c)
            centre += sphere.mGetVertices()[p->fVertexRefs[c].fIndex];
        // The sphere is centred on the origin, so the sum of the corners points outward; only the
        // sign counts, and dividing by three is unnecessary.
        EXPECT_GT(p->fNormal.mDot(centre), 0.0f) << i;
    }
    sphere.mSetTexture(7);
    EXPECT_EQ(sphere.mGetMaterial().fFlags, 3u);
    sphere.mSetShadeMode(4);
    EXPECT_EQ(sphere.mGetMaterial().fFlags, 1u);
    sphere.mSetCoefficient(2.0f);
    EXPECT_EQ(sphere.mGetMaterial().fEmissive, 1.0f);
}

TEST_F(VisualTest, TheSunIsASharedTexturedSphere)
{
    nFxTest::tBytes sun = nFxTest::SolidBmp("#ffff00");
    Write("assets/textures/yellowsun.bmp", sun);
    std::unique_ptr<t3DVisual> first(*CreateSunVisual("YellowSun"));
    std::unique_ptr<t3DVisual> second(*CreateSunVisual("yellowsun"));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_FLOAT_EQ(first->mGetRadius(), 60.0f);
    const tSphere& sphere = t3DVisual_Sun::SharedSphere();
    EXPECT_EQ(sphere.mGetVertexCount(), 9 * 16 + 2);
    EXPECT_EQ(sphere.mGetPolygonCount(), 2 * 9 * 16);
    ASSERT_NE(sphere.mGetMaterial().fTexture, 0u);
    // Two suns exist by now, yet the use count is 1, because only the first one loaded the
    // texture.
    EXPECT_EQ(GameTextureManager().mGetEntry(sphere.mGetMaterial().fTexture)->fUseCount, 1);
    first->mDraw(&fView, 0, 0);
    EXPECT_EQ(fView.mGetCullMode(), 1);
    EXPECT_EQ(fView.mGetShadeMode(), 5);
    ASSERT_EQ(fView.fPolygonLists.size(), 1u);
    EXPECT_EQ(fView.fPolygonLists[0], 288);
}

// A new visual starts with one reference, hence 2 after mAddRef. Dropping the last one answers -1
// instead of 0; 0 comes back once none is left, and mRelease then answers false.
TEST(VisualBase, ReferencesCountDownToMinusOne)
{
    struct tPlain : t3DVisual {
        void mDraw(tView3D*, float, int32_t) override {}
        float mGetRadius() override { return 0; }
    } visual;
    EXPECT_EQ(visual.mAddRef(), 2);
    EXPECT_EQ(visual.mDropRef(), 1);
    EXPECT_EQ(visual.mDropRef(), -1);
    EXPECT_EQ(visual.mDropRef(), 0);
    EXPECT_FALSE(visual.mRelease());
    EXPECT_EQ(visual.mGetLODCount(), 1);
    EXPECT_EQ(visual.mGetScale(), 1.0f);
    EXPECT_STREQ(visual.mGetName(), "");
}

}  // namespace
