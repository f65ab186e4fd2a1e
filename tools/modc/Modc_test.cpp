/*
 * Checks the model compiler by running the built program on the sample sources, comparing its
 * output with the built sample data and loading it with the engine's own model class. Geometry,
 * repeatability and error messages are tested by calling the parser and writer directly. One table
 * of samples drives both the compile test and the round trip, and both need the sample data to be
 * built first.
 */
#include "tools/modc/Modc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fx/Visual3DModel.h"
#include "platform/testing/FolderTestSupport.h"
#include "tools/common/ToolTestSupport.h"
#include "tools/modc/ModelSource.h"
#include "tools/modc/ModelWriter.h"

namespace {

using nToolTest::ErrorOf;
using tBytes = std::vector<uint8_t>;

// What a sample must contain once compiled. fPolygons needs one entry for each of the fLevels
// levels, because the test indexes it by level without checking its size.
struct tSample {
    const char* fName;  // below data/src/models and assets/models
    int32_t fLevels;
    size_t fMaterials;
    int32_t fPoints;
    std::vector<uint32_t> fPolygons;  // per level
    int32_t fParts;
};

void PrintTo(const tSample& s, std::ostream* os)
{
    *os << s.fName;
}

// Polygon counts are written as sums over the shapes of a level: the ship has 6 + 9 + 10 = 25 on
// its first level and 6 on its second, the asteroid 10 + 50 + 10 = 70.
const tSample kSamples[] = {
    {"cube/cube", 1, 6, 0, {6}, 1},
    {"ship/ship", 2, 2, 6, {6 + 9 + 10, 6}, 1},
    {"ship/ship_BRK", 1, 2, 0, {6 + 6 + 10}, 2},
    {"asteroid/asteroid", 1, 1, 0, {10 + 5 * 10 + 10}, 1},
};

class ModcSampleTest : public ::testing::TestWithParam<tSample> {
protected:
    std::string Source() const { return std::string(QV_DATA_SRC_DIR) + "/models/" + GetParam().fName + ".mdl"; }
    // The compiled counterpart of Source: the same name below the sample data, with .mod for .mdl.
    std::string Built() const
    {
        return std::string(QV_SAMPLE_DATA_DIR) + "/assets/models/" + GetParam().fName + ".mod";
    }

    nPlatform::tTestFolder fFolder;
};

// Compares the bytes with the build's own result first, then loads the file just written, so the
// writer and the engine's loader are also held to the same format.
TEST_P(ModcSampleTest, CompilesToAModelWithItsLevelsMaterialsPointsAndPolygons)
{
    const std::string out = fFolder / "model.mod";
    const nToolTest::tProgramRun run = nToolTest::RunProgram(QV_MODC, {Source(), out});
    ASSERT_EQ(run.fExitCode, 0) << run.fOutput;
    EXPECT_EQ(nPlatform::ReadFileAsBytes(out), nPlatform::ReadFileAsBytes(Built()));
    t3DVisual_Model model;
    ASSERT_TRUE(model.mLoadFile(out.c_str())) << model.mGetLoadError();
    EXPECT_EQ(model.mGetLODCount(), GetParam().fLevels);
    EXPECT_EQ(model.mGetMaterials().size(), GetParam().fMaterials);
    EXPECT_EQ(model.mGetPointCount(), GetParam().fPoints);
    for (int32_t level = 0; level < GetParam().fLevels; ++level) {
        // An ASSERT, because the next line dereferences the level.
        ASSERT_NE(model.mGetLevel(level), nullptr);
        EXPECT_EQ(model.mGetLevel(level)->mGetPolygonCount(), GetParam().fPolygons[static_cast<size_t>(level)]);
    }
    EXPECT_EQ(model.mGetPartCount(), GetParam().fParts);
}

// The dump has to carry everything the writer needs: any value lost or rounded on the way through
// text would change the bytes of the second compile.
TEST_P(ModcSampleTest, ADumpCompilesToTheSameBytes)
{
    const nToolTest::tProgramRun dump = nToolTest::RunProgram(QV_MODC, {"--dump", Built()});
    ASSERT_EQ(dump.fExitCode, 0) << dump.fOutput;
    // The captured output is used as source as it stands, so --dump may print nothing that the
    // parser would not accept.
    fFolder.Write("dumped.mdl", dump.fOutput);
    const nToolTest::tProgramRun again = nToolTest::RunProgram(QV_MODC, {fFolder / "dumped.mdl", fFolder / "again.mod"});
    ASSERT_EQ(again.fExitCode, 0) << again.fOutput;
    EXPECT_EQ(nPlatform::ReadFileAsBytes(fFolder / "again.mod"), nPlatform::ReadFileAsBytes(Built()));
}

INSTANTIATE_TEST_SUITE_P(Samples, ModcSampleTest, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<tSample>& info) {
                             // Test names may not contain a slash, so "ship/ship_BRK" becomes
                             // "ship_BRK". A name without a slash would stay whole, because npos +
                             // 1 wraps to 0.
                             std::string name = info.param.fName;
                             return name.substr(name.find('/') + 1);
                         });

TEST(ModcTest, TheSampleShipHasThreeHardPointsAnArcAndAPivot)
{
    t3DVisual_Model model;
    const std::string path = std::string(QV_SAMPLE_DATA_DIR) + "/assets/models/ship/ship.mod";
    ASSERT_TRUE(model.mLoadFile(path.c_str()));
    // The three groups hold 3 + 2 + 1 points, which are the 6 that the sample table gives for the
    // ship.
    EXPECT_EQ(model.mGetGroupPointCount("HardPoint"), 3);
    EXPECT_EQ(model.mGetGroupPointCount("Arc"), 2);
    EXPECT_EQ(model.mGetGroupPointCount("pivot"), 1);
    tVector3 p;
    ASSERT_TRUE(model.mGetPoint(&p, "Arc1b"));
    EXPECT_EQ(p, tVector3(1, 0, 2));
    EXPECT_EQ(model.mGetMaterialName(1, false), "xxx_glow");
}

// Each line is the key, a tab and the size. The cube and ship_BRK have no line, and the ship
// stands before the asteroid, so the file is not sorted by name.
TEST(ModcTest, TheSizeFileHasALineForEachModelWithASize)
{
    EXPECT_EQ(nPlatform::ReadFileText(std::string(QV_SAMPLE_DATA_DIR) + "/assets/models/model.siz"),
              "assets\\models\\ship\\ship.mod\t5\nassets\\models\\asteroid\\asteroid.mod\t3\n");
    // Covers both changes to the path: capitals are lowered and slashes become backslashes.
    EXPECT_EQ(nModc::SizeKey("/data/assets/Models/Big/BIG.mod", "/data"), "assets\\models\\big\\big.mod");
    // Seen from /data this path is ../elsewhere/a.mod, which is refused; the message repeats the
    // path as it was given.
    EXPECT_EQ(ErrorOf([] { nModc::SizeKey("/elsewhere/a.mod", "/data"); }), "/elsewhere/a.mod: not below /data");
}

// Models draw with front-face mode 6: a front face's corners run clockwise seen from
// outside, so their right-hand normal points against the outward face normal.
TEST(ModcTest, PrimitiveFacesRunClockwiseSeenFromOutside)
{
    // One of each primitive. The box is also moved off the origin, so the test does not depend on
    // shapes being centred there.
    const nModc::tModelSource model = nModc::ParseModel(
        "model 2\nmaterial m flags 2 colour 9 9 9 255\nlod\nbox m 2 1 3 0.5 0 0\ncylinder m 1 2 6\n"
        "cone m 1 2 5\nsphere m 1 4 6\n",
        "w.mdl");
    const nModc::tLevel& level = model.fLevels.at(0);
    // Box 6, cylinder 6 sides and 2 ends, cone 5 sides and 1 base, sphere 12 + 18: 50 polygons in
    // all.
    ASSERT_EQ(level.fPolygons.size(), 6u + 6u + 2u + 5u + 1u + 6u * 2u + 6u * 3u);
    for (const nModc::tPolygon& polygon : level.fPolygons) {
        // Three corners are enough to tell which way a flat, convex polygon turns.
        const nModc::tVec& a = level.fVertices[polygon.fCorners[0].fVertex];
        const nModc::tVec& b = level.fVertices[polygon.fCorners[1].fVertex];
        const nModc::tVec& c = level.fVertices[polygon.fCorners[2].fVertex];
        const float ux = b.fX - a.fX, uy = b.fY - a.fY, uz = b.fZ - a.fZ;
        const float vx = c.fX - a.fX, vy = c.fY - a.fY, vz = c.fZ - a.fZ;
        // The cross product of the first two edges, dotted with the stated normal. For corners
        // (0,0,0), (0,1,0), (1,0,0) and normal (0,0,1) only the last term counts: 0 * 0 - 1 * 1 =
        // -1, which is clockwise.
        const float turn = (uy * vz - uz * vy) * polygon.fNormal.fX + (uz * vx - ux * vz) * polygon.fNormal.fY +
                           (ux * vy - uy * vx) * polygon.fNormal.fZ;
        // Strictly below 0, so a face whose first three corners lie on one line fails as well.
        EXPECT_LT(turn, 0.0f);
    }
}

TEST(ModcTest, CompilingIsDeterministic)
{
    const std::string text = nPlatform::ReadFileText(std::string(QV_DATA_SRC_DIR) + "/models/ship/ship.mdl");
    // The two parses get different file names, which shows that the name serves messages only and
    // does not reach the output.
    EXPECT_EQ(nModc::WriteModel(nModc::ParseModel(text, "a")), nModc::WriteModel(nModc::ParseModel(text, "b")));
}

TEST(ModcTest, AMalformedLineFailsWithFileAndLineAndWritesNothing)
{
    nPlatform::tTestFolder folder;
    // The good model comes first, so it has already been compiled when the bad one fails; that
    // good.mod is missing afterwards shows that writing had not begun.
    folder.Write("good.mdl", "model 1\nmaterial m flags 2 colour 1 2 3 4\nlod\nbox m 1 1 1\n");
    folder.Write("bad.mdl", "model 1\nmaterial m flags 2 colour 1 2 3 4\nlod\nbox m 1 one 1\n");
    // Stands in the place of the bad model's output, to show that a failed run leaves an existing
    // file as it was.
    folder.Write("old.mod", "old");
    const nToolTest::tProgramRun run = nToolTest::RunProgram(
        QV_MODC, {folder / "good.mdl", folder / "good.mod", folder / "bad.mdl", folder / "old.mod", "--siz",
                  folder / "model.siz", "--root", folder.Path()});
    EXPECT_EQ(run.fExitCode, 1);
    // Looks for the message inside the output, which also carries what the program puts around it.
    EXPECT_NE(run.fOutput.find(folder / "bad.mdl" + ":4: 'one' is not a number"), std::string::npos) << run.fOutput;
    EXPECT_FALSE(std::filesystem::exists(folder / "good.mod"));
    EXPECT_FALSE(std::filesystem::exists(folder / "model.siz"));
    EXPECT_EQ(nPlatform::ReadFileText(folder / "old.mod"), "old");
    EXPECT_NE(nToolTest::RunProgram(QV_MODC, {}).fExitCode, 0);
    // Three bytes of text are no model, so the dump has to fail too.
    EXPECT_NE(nToolTest::RunProgram(QV_MODC, {"--dump", folder / "old.mod"}).fExitCode, 0);
}

// A whole source text and the complete message it must give. Line numbers count from the start of
// fText.
struct tBadSource {
    const char* fName;
    const char* fText;
    const char* fError;
};

void PrintTo(const tBadSource& s, std::ostream* os)
{
    *os << s.fName;
}

class ModcSourceTest : public ::testing::TestWithParam<tBadSource> {};

TEST_P(ModcSourceTest, IsRefusedAtItsLine)
{
    // GetParam is static, so the lambda can call it without capturing the test.
    EXPECT_EQ(ErrorOf([] { nModc::ParseModel(GetParam().fText, "m.mdl"); }), GetParam().fError);
}

const std::string kHead = "model 1\nmaterial m flags 2 colour 1 2 3 4\n";

INSTANTIATE_TEST_SUITE_P(
    Malformed, ModcSourceTest,
    ::testing::Values(
        tBadSource{"NoModel", "lod\n", "m.mdl:1: the first statement must be 'model'"},
        tBadSource{"Empty", "", "m.mdl:1: no 'model' statement"},
        tBadSource{"NoLevel", "model 1\n", "m.mdl:1: a model needs at least one 'lod'"},
        tBadSource{"TwoModels", "model 1\nmodel 2\n", "m.mdl:2: 'model' given twice"},
        tBadSource{"Unknown", "model 1\nwobble\n", "m.mdl:2: unknown statement 'wobble'"},
        tBadSource{"GeometryFirst", "model 1\nvertex 0 0 0\n", "m.mdl:2: geometry before the first 'lod'"},
        tBadSource{"FiveLevels", "model 1\nlod\nlod\nlod\nlod\nlod\n", "m.mdl:6: at most 4 levels of detail"},
        tBadSource{"NoSuchMaterial", "model 1\nlod\nbox hull 1 1 1\n", "m.mdl:3: no material named 'hull'"},
        tBadSource{"PathTexture", "model 1\nmaterial m flags 0 colour 1 1 1 1 texture ../x\n",
                   "m.mdl:2: texture name '../x' is not a plain name"},
        tBadSource{"ColourByte", "model 1\nmaterial m flags 0 colour 1 1 256 1\n",
                   "m.mdl:2: a colour byte '256' is not a whole number from 0 to 255"},
        tBadSource{"TwoCorners",
                   "model 1\nmaterial m flags 0 colour 1 1 1 1\nlod\nvertex 0 0 0\npolygon m 0 0 1\n"
                   "corner 0 0 0 0 1 0 0\ncorner 0 0 0 0 1 0 0\nlod\n",
                   "m.mdl:5: a polygon needs at least three corners"},
        tBadSource{"CornerVertex",
                   "model 1\nmaterial m flags 0 colour 1 1 1 1\nlod\nvertex 0 0 0\npolygon m 0 0 1\n"
                   "corner 1 0 0 0 1 0 0\n",
                   "m.mdl:6: vertex 1 is not defined yet"},
        tBadSource{"LooseCorner", "model 1\nmaterial m flags 0 colour 1 1 1 1\nlod\ncorner 0 0 0 0 1 0 0\n",
                   "m.mdl:4: 'corner' outside a polygon"},
        tBadSource{"FewSegments", "model 1\nmaterial m flags 0 colour 1 1 1 1\nlod\ncylinder m 1 1 2\n",
                   "m.mdl:4: a radius and height above 0 and at least 3 segments are needed"},
        tBadSource{"Unquoted", "model 1\npoint \"open 1 2 3\n", "m.mdl:2: unclosed quote"}),
    [](const ::testing::TestParamInfo<tBadSource>& info) { return std::string(info.param.fName); });

}  // namespace
