/*
 * Loads compiled model files and checks what comes out, either the parsed model or the exact error
 * text. Compiled bytes are written to the model's path and read back; damaged files are made from
 * a copy of a three-level base model by finding a chunk by its tag and changing a field, a length
 * or the end of the file. A second fixture writes texture files beside the model and goes through
 * Create, to check which material names load, with what flags, colours and use counts. Many tests
 * rely on the order and counts in the base text.
 */
#include "fx/ModelFormat.h"
#include "fx/Visual3DModel.h"
#include "fx/testing/FxTestSupport.h"
#include "fx/testing/ModelBytes.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using namespace nModelFormat;
using nFxTest::CompileModel;
using nFxTest::FxTest;
using nFxTest::SolidBmp;
using nFxTest::tBytes;
using nModelBytes::Find;
using nModelBytes::Put16;
using nModelBytes::Put32;

const std::string kModelName = "assets/models/abc/abc.mod";

// Later tests count on this layout. Polygon chunks 0 to 5 are the box faces, 6 is the glow
// triangle and 7 the mark triangle. The levels have 8, 3 and 4 vertices, there are three
// materials, and only the third has a second texture. The number 77 after one corner is an extra
// value that must survive loading.
const std::string kBase = R"(model 2.5
hysteresis 10
distances 0 100 200 0 0
material hull flags 0x2 colour 10 20 30 40 light 0.5 0.75 0.25 texture hull
material glow flags 0x2 colour 255 255 255 255 texture xxx_glow
material mark flags 0x2 colour 1 2 3 4 texture HardPIVOTMark texture2 hull
point hardpoint1 1 0 0
point Hardpoint2 2 0 0
point pivot 0 0 1
lod
box hull 2 2 2
lod
vertex 0 0 0
vertex 1 0 0
vertex 0 1 0
polygon glow 0 0 1
corner 0 0 0 0 1 0 0
corner 1 0 0 0 1 1 0
corner 2 0 0 0 1 0 1 77
lod
vertex 0 0 0
vertex 1 0 0
vertex 0 1 0
vertex 1 1 0
polygon mark 0 0 1
corner 0 0 0 0 1 0 0
corner 1 0 0 0 1 1 0
corner 2 0 0 0 1 0 1
)";

class ModelFileTest : public FxTest {
protected:
    // The error text of reading bytes as the model ("" when it loads).
    std::string Load(const tBytes& bytes)
    {
        Write(kModelName, bytes);
        fModel = std::make_unique<t3DVisual_Model>();
        if (fModel->mLoadFile(kModelName.c_str()))
            return "";
        // A failure without a text still returns something, since an empty string means success.
        return fModel->mGetLoadError() != nullptr ? fModel->mGetLoadError() : "(no text)";
    }

    tBytes fBase = CompileModel(kBase);
    std::unique_ptr<t3DVisual_Model> fModel;
};

TEST_F(ModelFileTest, TheBaseModelLoadsAsWritten)
{
    ASSERT_EQ(Load(fBase), "");
    EXPECT_EQ(fModel->mGetVersion(), 0x200u);
    EXPECT_FLOAT_EQ(fModel->mGetFileRadius(), 2.5f);
    EXPECT_EQ(fModel->mGetLODCount(), 3);
    // Hysteresis 10 moves the switch distances apart, and they are kept squared: level 1 comes in
    // at 100 + 10, giving 12100, and level 2 goes out at 200 - 10, giving 36100.
    EXPECT_FLOAT_EQ(fModel->mGetSwitchIn(1), 110.0f * 110.0f);
    EXPECT_FLOAT_EQ(fModel->mGetSwitchOut(2), 190.0f * 190.0f);
    ASSERT_EQ(fModel->mGetMaterials().size(), 3u);
    const tViewMaterial& hull = fModel->mGetMaterials()[0];
    // Flags 0x2 in the file read back as 0x03 with one texture name, and as 0x23 for the material
    // with two.
    EXPECT_EQ(hull.fFlags, 0x03u);
    EXPECT_EQ(hull.fColor, tGLColor::FromRGB(10, 20, 30, 40));
    // Materials used by polygons take coefficient A 0.3; the file's value is kept apart.
    EXPECT_FLOAT_EQ(hull.fEmissive, 0.3f);
    EXPECT_FLOAT_EQ(fModel->mGetFileCoefficientA(0), 0.5f);
    EXPECT_EQ(hull.fSpare[0], std::bit_cast<uint32_t>(0.75f));
    EXPECT_EQ(fModel->mGetMaterialName(2, false), "HardPIVOTMark");
    EXPECT_EQ(fModel->mGetMaterialName(2, true), "hull");
    EXPECT_EQ(fModel->mGetMaterials()[2].fFlags, 0x23u);
    ASSERT_NE(fModel->mGetLevel(0), nullptr);
    EXPECT_EQ(fModel->mGetLevel(0)->mGetVertexCount(), 8u);
    EXPECT_EQ(fModel->mGetLevel(0)->mGetPolygonCount(), 6u);
    EXPECT_EQ(fModel->mGetLevel(1)->mGetPolygonCount(), 1u);
    EXPECT_EQ(fModel->mGetLevel(1)->mGetPolygons()[0]->fVertexRefs[2].fSpare2, 77u);
    EXPECT_EQ(fModel->mGetLevel(2)->mGetVertexCount(), 4u);
    EXPECT_STREQ(fModel->mGetName(), kModelName.c_str());
}

TEST_F(ModelFileTest, AnotherFirstTagFails)
{
    tBytes bytes = fBase;
    bytes[3] = 'X';
    EXPECT_EQ(Load(bytes), kCorrupt);
    EXPECT_EQ(Load({}), kCorrupt);
}

TEST_F(ModelFileTest, LevelCountsOutsideOneToFourFail)
{
    // In the model header the version is at offset 0 and the level count at offset 8.
    const size_t at = Find(fBase, kTagModel).fStart + 8;
    // 0 and 5 lie just outside the range; 0xFFFFFFFF would be -1 if read as signed and could slip
    // under an upper limit.
    for (const uint32_t levels : {0u, 5u, 0xFFFFFFFFu}) {
        tBytes bytes = fBase;
        Put32(bytes, at, levels);
        EXPECT_EQ(Load(bytes), kBadLevelCount) << levels;
        // The level count is judged before the version.
        Put32(bytes, at - 8, 0x100);
        EXPECT_EQ(Load(bytes), kBadLevelCount) << levels;
    }
}

TEST_F(ModelFileTest, AVersionOneFileFails)
{
    tBytes bytes = fBase;
    const size_t at = Find(bytes, kTagModel).fStart;
    // 0x1FF is one below 0x200, the version of the base file. The level count is set to a valid 2,
    // so only the version can be the cause.
    Put32(bytes, at, 0x1FF);
    Put32(bytes, at + 8, 2);
    EXPECT_EQ(Load(bytes), kOldVersion);
}

TEST_F(ModelFileTest, LevelsBeyondTheDeclaredCountAreSkipped)
{
    tBytes bytes = fBase;
    Put32(bytes, Find(bytes, kTagModel).fStart + 8, 2);
    ASSERT_EQ(Load(bytes), "");
    EXPECT_EQ(fModel->mGetLODCount(), 2);
    EXPECT_EQ(fModel->mGetLevel(1)->mGetVertexCount(), 3u);
    EXPECT_EQ(fModel->mGetLevel(2), nullptr);
}

TEST_F(ModelFileTest, AChunkOfOddLengthIsFollowedAtTheNextMultipleOfFour)
{
    // The string block "", "hull", "xxx_glow", "HardPIVOTMark", points: odd in length.
    const nModelBytes::tChunkAt strings = Find(fBase, kTagStrings);
    // The names with their end bytes take 1 + 5 + 9 + 14 + 11 + 11 + 6 = 57 bytes, so three
    // padding bytes follow and the next chunk starts 60 bytes on. The check notices when a changed
    // name makes the length even.
    ASSERT_EQ(strings.fLength % 2, 1u);
    ASSERT_EQ(Load(fBase), "");
    // An unknown chunk of 3 bytes and its pad byte before the materials.
    tBytes bytes = fBase;
    const size_t materials = Find(bytes, kTagMaterials).fHeader;
    const tBytes junk{'J', 'U', 'N', 'K', 3, 0, 0, 0, 9, 9, 9, 0};
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(materials), junk.begin(), junk.end());
    Put32(bytes, 4, nModelBytes::Get32(bytes, 4) + static_cast<uint32_t>(junk.size()));
    ASSERT_EQ(Load(bytes), "");
    EXPECT_EQ(fModel->mGetMaterials().size(), 3u);
}

TEST_F(ModelFileTest, PointsFormGroupsByTheirNameBeforeTheFirstDigit)
{
    ASSERT_EQ(Load(fBase), "");
    EXPECT_EQ(fModel->mGetPointCount(), 3);
    EXPECT_EQ(fModel->mGetGroupPointCount("hardpoint"), 2);
    EXPECT_EQ(fModel->mGetGroupPointCount("HARDPOINT"), 2);
    EXPECT_EQ(fModel->mGetGroupPointCount("pivot"), 1);
    EXPECT_EQ(fModel->mGetGroupPointCount("arc"), 0);
    EXPECT_EQ(fModel->mGetGroupPointCount(""), 0);
    tVector3 p(9, 9, 9);
    ASSERT_TRUE(fModel->mGetGroupPoint(&p, "hardpoint", 1));
    EXPECT_EQ(p, tVector3(2, 0, 0));
    // Indexes count from 0, so 2 is past the two points. A failed lookup overwrites the result
    // with zeros instead of leaving the last point in it.
    EXPECT_FALSE(fModel->mGetGroupPoint(&p, "hardpoint", 2));
    EXPECT_EQ(p, tVector3(0, 0, 0));
    ASSERT_TRUE(fModel->mGetPoint(&p, "HARDPOINT2"));
    EXPECT_EQ(p, tVector3(2, 0, 0));
    EXPECT_FALSE(fModel->mGetPoint(&p, "hardpoint3"));
    // The newest group comes first.
    ASSERT_EQ(fModel->mGetGroups().size(), 2u);
    EXPECT_EQ(fModel->mGetGroups()[0].fName, "pivot");
    EXPECT_EQ(fModel->mGetGroups()[1].fName, "hardpoint");
}

class ModelTextureTest : public ModelFileTest {
protected:
    void SetUp() override
    {
        ModelFileTest::SetUp();
        // HardPIVOTMark gets a file too, so when it does not load the name is the reason, not a
        // missing file.
        for (const char* name : {"hull", "xxx_glow", "HardPIVOTMark"})
            Write("assets/models/abc/" + std::string(name) + ".bmp", SolidBmp("#808080"));
    }
    t3DVisual_Model* Create(const std::string& name)
    {
        t3DVisual* visual = *t3DVisual_Model::Create(name.c_str());
        fCreated.reset(visual);
        return dynamic_cast<t3DVisual_Model*>(visual);
    }

    std::unique_ptr<t3DVisual> fCreated;
};

TEST_F(ModelTextureTest, TexturesLoadFromTheModelsFolderWithTheirFlags)
{
    Write(kModelName, fBase);
    t3DVisual_Model* model = Create(kModelName);
    ASSERT_NE(model, nullptr);
    const auto& materials = model->mGetMaterials();
    ASSERT_NE(materials[0].fTexture, 0u);
    EXPECT_EQ(materials[0].fColor, tGLColor::FromRGB(255, 255, 255, 255));
    const auto* hull = GameTextureManager().mGetEntry(materials[0].fTexture);
    EXPECT_STREQ(hull->fTexture->mGetName(), "assets/models/abc/hull.bmp");
    EXPECT_EQ(hull->fTexFlag, 0);
    ASSERT_NE(materials[1].fTexture, 0u);
    EXPECT_EQ(GameTextureManager().mGetEntry(materials[1].fTexture)->fTexFlag, 1);
    // A marker name loads no texture and keeps the file colour; its second texture loads.
    EXPECT_EQ(materials[2].fTexture, 0u);
    // White although the file gives 1 2 3 4: this material has a second texture that loads. In
    // AMarkerMaterialKeepsItsFileColour there is none and the file colour stays.
    EXPECT_EQ(materials[2].fColor, tGLColor::FromRGB(255, 255, 255, 255));
    EXPECT_EQ(materials[2].fTexture2, materials[0].fTexture);
    EXPECT_EQ(hull->fUseCount, 2);
    // The handle is copied because the material table goes away with the model. The manager's
    // entries remain and show a count of 0.
    const uint32_t glow = materials[1].fTexture;
    fCreated.reset();
    EXPECT_EQ(hull->fUseCount, 0);
    EXPECT_EQ(GameTextureManager().mGetEntry(glow)->fUseCount, 0);
}

TEST_F(ModelTextureTest, AMarkerMaterialKeepsItsFileColour)
{
    Write(kModelName, CompileModel("model 1\nmaterial m flags 2 colour 1 2 3 4 texture pivot\nlod\nbox m 1 1 1\n"));
    Write("assets/models/abc/pivot.bmp", SolidBmp("#808080"));
    t3DVisual_Model* model = Create(kModelName);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->mGetMaterials()[0].fTexture, 0u);
    EXPECT_EQ(model->mGetMaterials()[0].fColor, tGLColor::FromRGB(1, 2, 3, 4));
}

TEST_F(ModelTextureTest, OnlyPlainTextureNamesLoad)
{
    // "abcd" patched in the string block into names that leave the model's folder.
    const tBytes plain = CompileModel("model 1\nmaterial m flags 2 colour 1 2 3 4 texture abcd\nlod\nbox m 1 1 1\n");
    // The block opens with the empty name's single zero byte, so the first real name starts one
    // byte in. The replacements are also four letters long, which leaves every length and offset
    // valid.
    const size_t at = Find(plain, kTagStrings).fStart + 1;
    // Files are put where each patched name could lead, so a texture would load if the name were
    // accepted. The last name, a..d, is refused even though it has no separator.
    Write("assets/models/abc/a/cd.bmp", SolidBmp("#808080"));
    Write("assets/models/abc/a\\cd.bmp", SolidBmp("#808080"));
    Write("assets/models/abc/a:cd.bmp", SolidBmp("#808080"));
    Write("assets/models/a..d.bmp", SolidBmp("#808080"));
    Write("assets/models/abc/a..d.bmp", SolidBmp("#808080"));
    for (const char* name : {"a/cd", "a\\cd", "a:cd", "a..d"}) {
        tBytes bytes = plain;
        std::copy(name, name + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
        Write(kModelName, bytes);
        t3DVisual_Model* model = Create(kModelName);
        ASSERT_NE(model, nullptr) << name;
        EXPECT_EQ(model->mGetMaterialName(0, false), name);
        EXPECT_EQ(model->mGetMaterials()[0].fTexture, 0u) << name;
        fCreated.reset();
    }
    // The unpatched name loads beside the same files, which shows that the names alone caused the
    // refusals. An empty pcx next to the bmp must not get in the way.
    Write("assets/models/abc/abcd.pcx", nFxTest::tBytes{});
    Write("assets/models/abc/abcd.bmp", SolidBmp("#808080"));
    Write(kModelName, plain);
    t3DVisual_Model* model = Create(kModelName);
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->mGetMaterials()[0].fTexture, 0u);
}

TEST_F(ModelTextureTest, AFolderNameWithAPercentSignKeepsItsTextures)
{
    // If the path were ever used as a printf format, %s, %n and %d would be taken as conversions;
    // the texture name must come back letter for letter.
    const std::string folder = "assets/models/100%s%n%d/";
    Write(folder + "m.mod", fBase);
    Write(folder + "hull.bmp", SolidBmp("#808080"));
    t3DVisual_Model* model = Create(folder + "m.mod");
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->mGetMaterials()[0].fTexture, 0u);
    EXPECT_EQ(GameTextureManager().mGetEntry(model->mGetMaterials()[0].fTexture)->fTexture->mGetName(),
              folder + "hull.bmp");
}

TEST_F(ModelTextureTest, APcxIsTriedWhenNoBmpLoads)
{
    Write(kModelName, CompileModel("model 1\nmaterial m flags 2 colour 1 2 3 4 texture rock\nlod\nbox m 1 1 1\n"));
    const std::string recipe = "format pcx\nsize 4 4\ndepth 8\npalette gray\nfill 0 0 4 4 7\n";
    Write("assets/models/abc/rock.pcx", nVqxImg::WriteImage(nVqxImg::DrawRecipe(recipe, "rock.recipe")));
    t3DVisual_Model* model = Create(kModelName);
    ASSERT_NE(model, nullptr);
    const uint32_t handle = model->mGetMaterials()[0].fTexture;
    ASSERT_NE(handle, 0u);
    EXPECT_STREQ(GameTextureManager().mGetEntry(handle)->fTexture->mGetName(), "assets/models/abc/rock.pcx");
}

// Damaged models: each one fails with its text, reading nothing beyond its chunk.
struct tDamage {
    const char* fName;
    void (*fDamage)(tBytes& bytes);
    const char* fText = kCorrupt;
};

void PrintTo(const tDamage& d, std::ostream* os)
{
    *os << d.fName;
}

size_t FirstPolygon(const tBytes& b)
{
    return Find(b, kTagPolygon).fStart;
}

// Many cases go just one past a limit: 7 polygons where the box has 6, material 3 of three, vertex
// 8 of eight, vertex 4 of four in the last level, and 12 * 7 bytes for eight vertices of 12 bytes
// each. In SecondTextureNameOutsideBlock, 28 * 2 steps over the first two material records, and
// the name offset equals the block's length, the first value outside it. Others use huge values
// that could wrap round in 32-bit sums.
const tDamage kDamages[] = {
    {"VertexCountBeyondLevel", [](tBytes& b) { Put32(b, Find(b, kTagLevel).fStart, 0x10000000); }},
    {"VertexCountHuge", [](tBytes& b) { Put32(b, Find(b, kTagLevel).fStart, 0xFFFFFFFF); }},
    {"PolygonCountBeyondLevel", [](tBytes& b) { Put32(b, Find(b, kTagLevel).fStart + 4, 1000000); }},
    {"PolygonCountOneTooMany", [](tBytes& b) { Put32(b, Find(b, kTagLevel).fStart + 4, 7); }},
    {"CornerCountBeyondPolygon", [](tBytes& b) { Put32(b, FirstPolygon(b), 1000); }},
    {"CornerCountHuge", [](tBytes& b) { Put32(b, FirstPolygon(b), 0xFFFFFFFF); }},
    {"TwoCorners", [](tBytes& b) { Put32(b, FirstPolygon(b), 2); }},
    {"NoCorners", [](tBytes& b) { Put32(b, FirstPolygon(b), 0); }},
    {"MaterialAtCount", [](tBytes& b) { Put32(b, FirstPolygon(b) + 4, 3); }},
    {"MaterialHuge", [](tBytes& b) { Put32(b, FirstPolygon(b) + 4, 0xFFFFFFFF); }},
    {"VertexIndexAtCount", [](tBytes& b) { Put16(b, FirstPolygon(b) + kPolygonHeaderSize, 8); }},
    {"VertexIndexInLastLevel",
     [](tBytes& b) { Put16(b, Find(b, kTagPolygon, 7).fStart + kPolygonHeaderSize + kCornerSize, 4); }},
    {"TextureNameOutsideBlock", [](tBytes& b) { Put32(b, Find(b, kTagMaterials).fStart + 24, 1000); }},
    {"SecondTextureNameOutsideBlock",
     [](tBytes& b) { Put32(b, Find(b, kTagMaterials).fStart + 28 * 2 + 32, Find(b, kTagStrings).fLength); }},
    {"PointNameOutsideBlock", [](tBytes& b) { Put32(b, Find(b, kTagPoints).fStart + 12, 0x80000000); }},
    {"ModelLongerThanFile", [](tBytes& b) { Put32(b, 4, static_cast<uint32_t>(b.size())); }},
    {"ModelShorterThanHeader", [](tBytes& b) { Put32(b, 4, 20); }},
    {"StringsPastModel", [](tBytes& b) { Put32(b, Find(b, kTagStrings).fHeader + 4, 0xFFFFFFF0); }},
    {"LevelPastModel", [](tBytes& b) { Put32(b, Find(b, kTagLevel).fHeader + 4, Find(b, kTagLevel).fLength + 4096); }},
    {"VerticesPastLevel",
     [](tBytes& b) { Put32(b, Find(b, kTagVertices).fHeader + 4, Find(b, kTagVertices).fLength + 64); }},
    {"VerticesTooShort", [](tBytes& b) { Put32(b, Find(b, kTagVertices).fHeader + 4, 12 * 7); }},
    {"PolygonPastLevel", [](tBytes& b) { Put32(b, Find(b, kTagPolygon, 5).fHeader + 4, 4096); }},
    {"MaterialRecordCut",
     [](tBytes& b) { Put32(b, Find(b, kTagMaterials).fHeader + 4, Find(b, kTagMaterials).fLength - 4); }},
    {"PointsPastModel", [](tBytes& b) { Put32(b, Find(b, kTagPoints).fHeader + 4, 0x7FFFFFFF); }},
    {"HalfAHeaderLeft",
     [](tBytes& b) {
         // The chunk is found before the file is resized. Four zero bytes are added after its
         // contents and its length is raised to include them, so a reader finds half of an
         // eight-byte header at the end.
         const nModelBytes::tChunkAt m = Find(b, kTagModel);
         b.resize(m.fStart + m.fLength + 4);
         Put32(b, 4, m.fLength + 4);
     }},
    {"NoModelHeader", [](tBytes& b) { b.resize(12); }},
};

class ModelDamageTest : public ModelFileTest, public ::testing::WithParamInterface<tDamage> {};

TEST_P(ModelDamageTest, FailsWithItsText)
{
    ASSERT_EQ(Load(fBase), "");
    tBytes bytes = fBase;
    GetParam().fDamage(bytes);
    ASSERT_NE(bytes, fBase);
    EXPECT_EQ(Load(bytes), GetParam().fText);
}

INSTANTIATE_TEST_SUITE_P(Damaged, ModelDamageTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<tDamage>& info) { return std::string(info.param.fName); });

TEST_F(ModelFileTest, EveryTruncationFails)
{
    // Cuts at every length from 0 to one byte short, so headers, padding and contents are all cut
    // somewhere; the size is printed to find the length at fault.
    for (size_t size = 0; size < fBase.size(); ++size) {
        const tBytes cut(fBase.begin(), fBase.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(Load(cut), kCorrupt) << size;
    }
}

TEST_F(ModelFileTest, AMissingFileCannotBeOpened)
{
    t3DVisual_Model model;
    EXPECT_FALSE(model.mLoadFile("assets/models/none/none.mod"));
    EXPECT_STREQ(model.mGetLoadError(), kCannotOpen);
}

TEST_F(ModelFileTest, WithoutStringsEveryNameIsEmpty)
{
    tBytes bytes =
        CompileModel("model 1\nmaterial m flags 2 colour 1 2 3 4 texture abc\npoint p1 1 2 3\nlod\nbox m 1 1 1\n");
    const nModelBytes::tChunkAt strings = Find(bytes, kTagStrings);
    // The block emptied: its payload and padding removed, the lengths mended.
    const size_t removed = (strings.fLength + 3) & ~size_t{3};
    // Here 1 + 4 + 3 = 8 bytes, already a multiple of four, so nothing is added for padding. The
    // header lies before the cut, so its position still holds afterwards.
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(strings.fStart),
                bytes.begin() + static_cast<std::ptrdiff_t>(strings.fStart + removed));
    Put32(bytes, strings.fHeader + 4, 0);
    Put32(bytes, 4, nModelBytes::Get32(bytes, 4) - static_cast<uint32_t>(removed));
    ASSERT_EQ(Load(bytes), "");
    EXPECT_EQ(fModel->mGetMaterialName(0, false), "");
    EXPECT_EQ(fModel->mGetPointCount(), 1);
    tVector3 p(1, 1, 1);
    // The point is kept, but its empty name neither matches a lookup for an empty name nor forms a
    // group.
    EXPECT_FALSE(fModel->mGetPoint(&p, ""));
    EXPECT_TRUE(fModel->mGetGroups().empty());
}

}  // namespace
