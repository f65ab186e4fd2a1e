/*
 * Draws small box models through a view that records what it is sent, and checks the material
 * tables, polygon lists, begin calls, bound textures and draw state it ends up with. Each fixture
 * writes its textures and its compiled model first and only then creates the model from that path.
 * One group of tests covers the damage overlay, picked by a damage value and a family, whose
 * polygons exist only after an ordinary draw has built them. The other covers the marked draw,
 * where a mask shows or hides the decal layer and normals go out as lines.
 */
#include "fx/DamageTextures.h"
#include "fx/Visual3DModel.h"
#include "fx/testing/FxTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using nFxTest::CompileModel;
using nFxTest::FxTest;

const std::string kName = "assets/models/abc/abc.mod";

class ModelDrawTest : public FxTest {
protected:
    void SetUp() override
    {
        FxTest::SetUp();
        // Three families, two kinds and three levels make the eighteen files. Kind 0 becomes the
        // overlay's first texture and kind 1 its second.
        for (int32_t family = 0; family < 3; ++family)
            for (int32_t kind = 0; kind < 2; ++kind)
                for (int32_t level = 0; level < 3; ++level)
                    Write(nDamageTextures::Name(kind, family, level), nFxTest::SolidBmp("#ff2000"));
        Write(kName, CompileModel("model 1\nmaterial m flags 2 colour 9 9 9 255\nlod\nbox m 2 2 2\n"));
        fView.mOpen(64, 64);
        const tMatrix4 identity(1);
        fView.mSetCameraMatrix(&identity);
        fView.mSetObjectMatrix(&identity);
        fModel.reset(dynamic_cast<t3DVisual_Model*>(*t3DVisual_Model::Create(kName.c_str())));
        ASSERT_NE(fModel, nullptr);
    }
    std::string NameOf(uint32_t handle)
    {
        const auto* entry = GameTextureManager().mGetEntry(handle);
        return entry != nullptr && entry->fTexture != nullptr ? entry->fTexture->mGetName() : "";
    }

    nFxTest::tTextureView fView;
    std::unique_ptr<t3DVisual_Model> fModel;
};

TEST_F(ModelDrawTest, TheEighteenDamageTexturesLoadOnceWithFlagOne)
{
    for (int32_t family = 0; family < 3; ++family)
        for (int32_t kind = 0; kind < 2; ++kind)
            for (int32_t level = 0; level < 3; ++level) {
                const uint32_t handle = nDamageTextures::Handle(kind, family, level);
                ASSERT_NE(handle, 0u);
                EXPECT_EQ(NameOf(handle), nDamageTextures::Name(kind, family, level));
                EXPECT_EQ(GameTextureManager().mGetEntry(handle)->fTexFlag, 1);
            }
    // Plain ship textures first, then the second ones, then the starbase textures.
    EXPECT_EQ(nDamageTextures::Handle(0, 0, 0), 1u);
    // Handles run by level first, then kind, then family, from 1: family * 6 + kind * 3 + level +
    // 1. Kind 1 of family 0 therefore starts at 4, and family 1 at 7.
    EXPECT_EQ(nDamageTextures::Handle(1, 0, 0), 4u);
    EXPECT_EQ(nDamageTextures::Handle(0, 1, 0), 7u);
    std::unique_ptr<t3DVisual> again(*t3DVisual_Model::Create("ASSETS/models/abc/ABC.mod"));
    EXPECT_EQ(GameTextureManager().mGetEntry(1)->fUseCount, 1);
    EXPECT_FALSE(again->mRelease());
    // mRelease returned false, so the smart pointer has to give the object up here; its destructor
    // would otherwise delete it.
    again.release();
}

struct tDamageCase {
    const char* fName;
    float fDamage;
    int32_t fFamily;
    int32_t fLevel;  // -1: no overlay
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const tDamageCase& c, std::ostream* os)
{
    *os << c.fName;
}

class ModelDamageDrawTest : public ModelDrawTest, public ::testing::WithParamInterface<tDamageCase> {};

TEST_P(ModelDamageDrawTest, TheDamageValueChoosesTheOverlay)
{
    fModel->mDraw(&fView, GetParam().fDamage, GetParam().fFamily);
    if (GetParam().fLevel < 0) {
        ASSERT_EQ(fView.fMaterialTables.size(), 1u);
        EXPECT_EQ(fView.fPolygonLists, std::vector<int32_t>{6});
        return;
    }
    ASSERT_EQ(fView.fMaterialTables.size(), 2u);
    EXPECT_EQ(fView.fPolygonLists, (std::vector<int32_t>{6, 6}));
    const tViewMaterial& overlay = fView.fMaterialTables[1];
    EXPECT_EQ(overlay.fFlags, 0x23u);
    EXPECT_EQ(overlay.fColor, tGLColor::FromRGB(255, 255, 255, 255));
    EXPECT_FLOAT_EQ(overlay.fEmissive, 0.3f);
    EXPECT_EQ(NameOf(overlay.fTexture), nDamageTextures::Name(0, GetParam().fFamily, GetParam().fLevel));
    EXPECT_EQ(NameOf(overlay.fTexture2), nDamageTextures::Name(1, GetParam().fFamily, GetParam().fLevel));
    // Damage polygons use material 0 of the one-entry table.
    const auto& damage = fModel->mGetLevel(0)->mGetDamagePolygons();
    ASSERT_EQ(damage.size(), 6u);
    for (const tViewPolygon* polygon : damage)
        EXPECT_EQ(polygon->fMaterial, 0u);
}

// The cases sit near the steps between levels: 0.1 draws no overlay, 0.125 already gives level 0,
// 0.37 is still level 0, 0.5 gives level 1 and 0.8 level 2. Values outside 0 to 1 act like the
// nearer end, so 7.0 gives level 2 and -3.0 none.
INSTANTIATE_TEST_SUITE_P(
    Levels, ModelDamageDrawTest,
    ::testing::Values(tDamageCase{"None", 0.0f, 0, -1}, tDamageCase{"Tenth", 0.1f, 0, -1},
                      tDamageCase{"Light", 0.125f, 0, 0}, tDamageCase{"JustBelowMedium", 0.37f, 0, 0},
                      tDamageCase{"Medium", 0.5f, 0, 1}, tDamageCase{"Heavy", 1.0f, 0, 2},
                      tDamageCase{"BeyondDestroyed", 7.0f, 0, 2}, tDamageCase{"StarbaseMedium", 0.5f, 1, 1},
                      tDamageCase{"OrganicHeavy", 0.8f, 2, 2}, tDamageCase{"Negative", -3.0f, 0, -1}),
    [](const ::testing::TestParamInfo<tDamageCase>& info) { return std::string(info.param.fName); });

TEST_F(ModelDrawTest, DamageCoordinatesAreProjectedAlongTheFaceNormal)
{
    // This draw builds the damage polygons, so it has to come before they are fetched.
    fModel->mDraw(&fView, 1.0f, 0);
    const auto& damage = fModel->mGetLevel(0)->mGetDamagePolygons();
    const auto& vertices = fModel->mGetLevel(0)->mGetVertices();
    for (const tViewPolygon* polygon : damage) {
        for (int32_t c = 0; c < polygon->fVertexCount; ++c) {
            const tViewVertexRef& corner = polygon->fVertexRefs[c];
            const tVector3& p = vertices[corner.fIndex];
            const tVector3& n = polygon->fNormal;
            // A box normal lies along one axis, so a component larger than 0.5 in size names it,
            // and the two other coordinates become U and V. A coordinate of 1 gives 1 * 0.1875 +
            // 0.5 = 0.6875, and -1 gives 0.3125.
            if (std::fabs(n.fX) > 0.5f) {
                EXPECT_FLOAT_EQ(corner.fU, p.fY * 0.1875f + 0.5f);
                EXPECT_FLOAT_EQ(corner.fV, p.fZ * 0.1875f + 0.5f);
            } else if (std::fabs(n.fY) > 0.5f) {
                EXPECT_FLOAT_EQ(corner.fU, p.fX * 0.1875f + 0.5f);
                EXPECT_FLOAT_EQ(corner.fV, p.fZ * 0.1875f + 0.5f);
            } else {
                EXPECT_FLOAT_EQ(corner.fU, p.fX * 0.1875f + 0.5f);
                EXPECT_FLOAT_EQ(corner.fV, p.fY * 0.1875f + 0.5f);
            }
        }
    }
}

TEST_F(ModelDrawTest, DrawingRestoresTheFrontFaceAndAppliesTheShadeMode)
{
    fView.mSetFrontFace(7);
    fModel->mDraw(&fView, 1.0f, 0);
    EXPECT_EQ(fView.mGetFrontFace(), 7);
    EXPECT_EQ(fView.mGetShadeMode(), 5);
    EXPECT_EQ(fView.mGetCullMode(), 1);
    fModel->mSetShadeMode(3);
    fModel->mSetFlags(tModel0::kBothFaces);
    fModel->mDraw(&fView, 0.0f, 0);
    EXPECT_EQ(fView.mGetShadeMode(), 3);
    EXPECT_EQ(fView.mGetCullMode(), 0);
    fModel->mClearShadeMode();
    fModel->mDraw(&fView, 0.0f, 0);
    EXPECT_EQ(fView.mGetShadeMode(), 5);
}

TEST_F(ModelDrawTest, TintedDrawingSendsEveryPolygonAndTheBuiltOverlay)
{
    const int32_t front = fView.mGetFrontFace();
    // Before the overlay is built only the hull's six polygons go.
    fModel->mDrawTinted(&fView, 0.5f, 1.0f, 0);
    // Tinted drawing sends each polygon with its own begin instead of as a list, so the lists stay
    // empty and begins are counted.
    EXPECT_TRUE(fView.fPolygonLists.empty());
    EXPECT_EQ(fView.fBegins, 6);
    EXPECT_EQ(fView.mGetFrontFace(), front);
    fModel->mDraw(&fView, 1.0f, 0);
    // The ordinary draw above built the overlay; its records are dropped so that only the second
    // tinted draw is counted: six hull polygons and six overlay polygons make 12.
    fView.fBegins = 0;
    fView.fBound.clear();
    fModel->mDrawTinted(&fView, 0.5f, 1.0f, 0);
    EXPECT_EQ(fView.fBegins, 12);
    ASSERT_EQ(fView.fBound.size(), 2u);
    // The hull material has no texture, so 0 is bound for it before the overlay's heavy texture.
    EXPECT_EQ(fView.fBound[0], 0u);
    EXPECT_EQ(NameOf(fView.fBound[1]), nDamageTextures::Name(0, 0, 2));
    EXPECT_EQ(fView.mGetFrontFace(), front);
}

TEST_F(ModelDrawTest, APartIsDrawnWithTheHeavyOverlay)
{
    fModel->mDrawPart(&fView, 0, 1);
    ASSERT_EQ(fView.fMaterialTables.size(), 2u);
    EXPECT_EQ(NameOf(fView.fMaterialTables[1].fTexture), nDamageTextures::Name(0, 1, 2));
    EXPECT_EQ(fView.fPolygonLists, (std::vector<int32_t>{6, 6}));
    fView.fMaterialTables.clear();
    fModel->mDrawPart(&fView, 1, 0);
    EXPECT_TRUE(fView.fMaterialTables.empty());
}

}  // namespace

// Counts the line vertices sent, wherever they fall.
class tLineCountingView : public nFxTest::tTextureView {
public:
    // Two for each line, and never reset, so pairs stay matched only while each batch of lines
    // sends an even number of vertices.
    size_t fLineVertices = 0;
    tVector3 fColour{0.0f, 0.0f, 0.0f};
    bool mBegin(int32_t kind) override
    {
        fInLines = kind == 1;
        return nFxTest::tTextureView::mBegin(kind);
    }
    void mColor(float red, float green, float blue) override
    {
        fColour = tVector3(red, green, blue);
        nFxTest::tTextureView::mColor(red, green, blue);
    }
    void mVertexV(const tVector3* v) override
    {
        fLineVertices += fInLines ? 1 : 0;
        // The count has already been raised, so an even number means this vertex ends a line whose
        // start is in fLast. fLast must therefore be replaced only after the length is taken.
        if (fInLines && fLineVertices % 2 == 0)
            fLengths.push_back((*v - fLast).mLength());
        fLast = *v;
        nFxTest::tTextureView::mVertexV(v);
    }
    std::vector<float> fLengths;

private:
    bool fInLines = false;
    tVector3 fLast{0.0f, 0.0f, 0.0f};
};

// The viewer's draw: the decal layer (second textures) by mask, normals as lines.
class ModelMarkedDrawTest : public FxTest {
protected:
    void SetUp() override
    {
        FxTest::SetUp();
        Write("assets/models/dec/base.bmp", nFxTest::SolidBmp("#808080"));
        Write("assets/models/dec/mark.bmp", nFxTest::SolidBmp("#ff0000"));
        Write(kDecalName, CompileModel("model 1\nmaterial m flags 2 colour 9 9 9 255 texture base texture2 mark\n"
                                       "lod\nbox m 2 2 2\n"));
        fView.mOpen(64, 64);
        const tMatrix4 identity(1);
        fView.mSetCameraMatrix(&identity);
        fView.mSetObjectMatrix(&identity);
        fModel.reset(dynamic_cast<t3DVisual_Model*>(*t3DVisual_Model::Create(kDecalName)));
        ASSERT_NE(fModel, nullptr);
    }
    static constexpr const char* kDecalName = "assets/models/dec/dec.mod";
    tLineCountingView fView;
    std::unique_ptr<t3DVisual_Model> fModel;
};

struct tMarkCase {
    const char* fName;
    bool fSurface;
    bool fVertex;
    size_t fLines;  // a box: six faces of four corners
};

class ModelNormalsTest : public ModelMarkedDrawTest, public testing::WithParamInterface<tMarkCase> {};

TEST_P(ModelNormalsTest, NormalsAreDrawnAsLinesOfATenthOfTheRadius)
{
    fModel->mDrawMarked(&fView, GetParam().fSurface, GetParam().fVertex, 0);
    // Two vertices a line: six face normals send 12, 24 corner normals 48, and both together 60.
    EXPECT_EQ(fView.fLineVertices, 2 * GetParam().fLines);
    for (float length : fView.fLengths)
        EXPECT_NEAR(length, fModel->mGetRadius() * 0.1f, 1e-4f);
    // fColour holds the last colour set. With both flags the test expects cyan, so the vertex
    // normals must be drawn after the surface normals, and fVertex is asked first.
    if (GetParam().fVertex) {
        EXPECT_EQ(fView.fColour.fX, 0.0f) << "vertex normals are cyan";
    } else if (GetParam().fSurface) {
        EXPECT_EQ(fView.fColour.fZ, 0.0f) << "surface normals are yellow";
    }
    EXPECT_EQ(fView.fPolygonLists.size(), 1u) << "the model itself is drawn too";
    EXPECT_EQ(fView.mGetShadeMode(), 5) << "the model's shade mode is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Flags, ModelNormalsTest,
                         testing::Values(tMarkCase{"None", false, false, 0}, tMarkCase{"Surface", true, false, 6},
                                         tMarkCase{"Vertex", false, true, 24}, tMarkCase{"Both", true, true, 30}),
                         [](const testing::TestParamInfo<tMarkCase>& info) { return std::string(info.param.fName); });

TEST_F(ModelMarkedDrawTest, TheDecalMaskShowsOrHidesTheSecondTextures)
{
    // The material must have its second texture to begin with, or a cleared flag after the draw
    // with mask 0 would prove nothing.
    ASSERT_NE(fModel->mGetMaterials()[0].fFlags & tViewMaterial::kSecondTexture, 0u);
    fModel->mDrawMarked(&fView, false, false, 0);
    ASSERT_FALSE(fView.fMaterialTables.empty());
    EXPECT_EQ(fView.fMaterialTables.back().fFlags & tViewMaterial::kSecondTexture, 0u);
    // All mask bits set lets the decal through; the new table is at the back because the first
    // draw's is still there.
    fModel->mDrawMarked(&fView, false, false, ~0u);
    EXPECT_NE(fView.fMaterialTables.back().fFlags & tViewMaterial::kSecondTexture, 0u);
    // The model's own table keeps its second texture for every other draw.
    EXPECT_NE(fModel->mGetMaterials()[0].fFlags & tViewMaterial::kSecondTexture, 0u);
}
