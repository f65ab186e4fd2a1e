/*
 * Tests the cast compiler from scene text to loaded assets. The fixture lays out a source folder,
 * runs the tool in this process and keeps its error text; the tests then open the written cast
 * with the cast manager, dump it and compile it again, or damage it. The table of faulty scenes is
 * run against the separate program instead, to check its exit code, its message and that no output
 * file appears.
 */
#include "tools/castc/Castc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "tools/castc/CastBuilder.h"
#include "tools/common/ToolSupport.h"
#include "tools/common/ToolTestSupport.h"
#include "tools/sndgen/WaveFile.h"

namespace {

using nCastc::Narrow;

class CastcTest : public nCastTest::CastTest {
protected:
    void SetUp() override
    {
        CastTest::SetUp();
        MakeFolder("src");
        // Tests work on a copy, so the dumps and extra scenes they make can lie beside these files
        // without touching the source data.
        for (const auto& entry : std::filesystem::directory_iterator(QV_CASTC_TESTDATA))
            std::filesystem::copy_file(entry.path(), At("src/" + entry.path().filename().string()));
        // The sound checks below expect a rate of 22050 and a size of 4, which match the rate and
        // the four samples given here.
        const std::vector<uint8_t> wave = nSndGen::WriteWave({0, 1000, -1000, 0}, {22050, 1, 8, false});
        MakeFile("src/click.wav", std::string(wave.begin(), wave.end()));
    }

    // Runs castc in this process; the exit code, what it printed and its error text.
    int Castc(const std::vector<std::string>& args, std::string* output = nullptr)
    {
        // Two streams keep a dump free of error text, so that its output can be compiled again as
        // it stands.
        std::ostringstream out, err;
        const int code = nTools::RunTool("castc", args, out, err, &nCastc::Run);
        if (output != nullptr)
            *output = out.str();
        fErrors = err.str();
        return code;
    }

    // The error text of the latest run only; each call of Castc replaces it.
    std::string fErrors;
};

// One record the compiled cast must hold: looking up the name must give the id, and the asset
// under that id must have the kind.
struct tExpected {
    const char* fName;
    uint16_t fKind;
    uint32_t fId;
};

// Ids run from 1 in the order of the rows, and the number of rows is the expected asset count, so
// a record added to the scene needs its row here. The tests below also use these ids as plain
// numbers, so a row put in the middle shifts them too.
constexpr tExpected kEveryKind[] = {
    {"Menu", 3, 1},         {"up", 1, 2},          {"down", 1, 3},    {"click", 4, 4},    {"colours", 5, 5},
    {"Skirmish", 8, 6},     {"Name", 9, 7},        {"Choice", 10, 8}, {"Types", 17, 9},   {"Volume", 11, 10},
    {"Help", 12, 11},       {"Frame", 13, 12},     {"List", 15, 13},  {"Map", 16, 14},    {"Hit", 18, 15},
    {"#VersionString", 21, 16}, {"Spin", 22, 17},  {"ExitGame", 23, 18}, {"Grid", 24, 19}, {"Panel", 25, 20},
    {"Logo", 26, 21},
};

// Checks the compiler against the loader instead of against stored bytes: each record is found by
// name, then cast to its asset class and compared field by field. A wrong class gives a null
// pointer from dynamic_cast.
TEST_F(CastcTest, EveryKindLoadsThroughTheCastManagerWithItsNamesIdsBoundsAndScripts)
{
    ASSERT_EQ(Castc({At("prog/every.x5"), At("src/every_kind.scene")}), 0) << fErrors;
    ASSERT_TRUE(fCasts.mOpen("every.x5"));
    ASSERT_EQ(fCasts.mGetAssetCount(), std::size(kEveryKind));
    for (const tExpected& e : kEveryKind) {
        SCOPED_TRACE(e.fName);
        const uint32_t id = fCasts.mFindByName(e.fName);
        EXPECT_EQ(id, e.fId);
        // Stops the test on null, since the next line reads through the pointer.
        ASSERT_NE(fCasts.mGetCast(id), nullptr);
        EXPECT_EQ(fCasts.mGetCast(id)->fKind, e.fKind);
    }
    // Placement: each object's cell in its scene, the depth in the fourth word.
    const auto* menu = dynamic_cast<tVisGroupAsset*>(fCasts.mGetCast(1));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->fGroupWord, 5u);
    ASSERT_EQ(menu->fCells.size(), 10u);
    // Member 6 is Skirmish in the table above: a cell refers to its object by id.
    EXPECT_EQ(menu->fCells[0].fMember, 6u);
    EXPECT_EQ(menu->fCells[0].fX, 10u);
    EXPECT_EQ(menu->fCells[0].fY, 20u);
    EXPECT_EQ(menu->fCells[0].fUnused, 3u);
    ASSERT_TRUE(menu->fScript.mHasNamedEntries());
    EXPECT_EQ(menu->fScript.fEntryNames.at(tString("Show")), 28);
    ASSERT_EQ(menu->fScript.fVariables.size(), 1u);
    EXPECT_EQ(Narrow(menu->fScript.fVariables[0].fName), "clicks");
    // Controls: option word, label, target, sprite lists, sizes.
    const auto* skirmish = dynamic_cast<tPushBtnAsset*>(fCasts.mGetCast(6));
    ASSERT_NE(skirmish, nullptr);
    EXPECT_EQ(skirmish->fOptions, tControlAsset::kHitAnywhere);
    EXPECT_EQ(Narrow(skirmish->fLabel.fText), "Skirmish");
    EXPECT_EQ(Narrow(skirmish->fTargetName), "Menu");
    // Ids 2 and 3 are the sprites up and down.
    EXPECT_EQ(skirmish->fSprites.fNormal, std::vector<uint32_t>{2});
    EXPECT_EQ(skirmish->fSprites.fHighlighted, std::vector<uint32_t>{3});
    EXPECT_EQ(skirmish->fScript.mCodeBytes().size(), 15u);
    const auto* radio = dynamic_cast<tRadioGroupAsset*>(fCasts.mGetCast(9));
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(Narrow(radio->fNotifierName), "UITypeValue");
    ASSERT_EQ(radio->fCells.size(), 1u);
    // Member 8 is Choice, the value button whose largest value is checked next.
    EXPECT_EQ(radio->fCells[0].fMember, 8u);
    EXPECT_EQ(dynamic_cast<tValueBtnAsset*>(fCasts.mGetCast(8))->fLargestValue, 3);
    const auto* version = dynamic_cast<tStaticTextAsset*>(fCasts.mGetCast(16));
    EXPECT_EQ(version->fWidth, 140);
    EXPECT_EQ(version->fHeight, 20);
    EXPECT_EQ(version->fTextRecord.fColors[0], 0x80007FFFu);
    EXPECT_EQ(dynamic_cast<tBoundAsset*>(fCasts.mGetCast(12))->fWidth, 640);
    EXPECT_EQ(dynamic_cast<tPushRectAsset*>(fCasts.mGetCast(15))->fSize.fX, 40);
    EXPECT_EQ(dynamic_cast<tTextButtonAsset*>(fCasts.mGetCast(18))->fColours.fColours[11], 12u);
    const auto* grid = dynamic_cast<tTableAsset*>(fCasts.mGetCast(19));
    ASSERT_EQ(grid->fCells.size(), 2u);
    EXPECT_EQ(Narrow(grid->fCells[1].fMemberName), "Hit");
    EXPECT_EQ(Narrow(dynamic_cast<tGenericBmpAsset*>(fCasts.mGetCast(21))->fText), "logo");
    // Item data: sprites pass validation, the sequence locks its sprites, sound and palette read.
    EXPECT_NE(fCasts.mLockSprite(3), nullptr);
    EXPECT_EQ(static_cast<tBmpAsset*>(fCasts.mGetCast(3))->fByteA, 7);
    EXPECT_NE(fCasts.mLockSequence(17), nullptr);
    // Sprite 2 was never locked directly, so its count of 1 can only come from locking the
    // sequence. Sprite 3 would not show this, having been locked on its own above.
    EXPECT_EQ(fCasts.mGetCastItem(2)->fLockCount, 1);
    fCasts.mUnlockSequence(17);
    tSoundInfo sound;
    ASSERT_TRUE(fCasts.mGetSoundInfo(4, sound));
    EXPECT_EQ(sound.fRate, 22050u);
    EXPECT_EQ(sound.fFormat, 1u);
    EXPECT_EQ(sound.fSize, 4u);
    uint8_t palette[tCastMgr::kPaletteSize];
    ASSERT_TRUE(fCasts.mReadPalette(5, palette));
    EXPECT_EQ(palette[1020], 9);
    EXPECT_EQ(palette[1], 2);
}

// Compares whole files, so a field that the dump drops or changes is noticed even when the loading
// test doesn't look at it.
TEST_F(CastcTest, CompilingTheDumpOfACompiledCastGivesTheSameBytes)
{
    ASSERT_EQ(Castc({At("prog/every.x5"), At("src/every_kind.scene")}), 0) << fErrors;
    std::string dump;
    ASSERT_EQ(Castc({"--dump", At("prog/every.x5")}, &dump), 0) << fErrors;
    // The byte comparison would also pass for scripts dumped in some other form that compiles
    // back, so the form is checked by itself.
    EXPECT_NE(dump.find("script\n"), std::string::npos) << "scripts come back in the assembler's form";
    MakeFile("src/dump.scene", dump);
    ASSERT_EQ(Castc({At("prog/again.x5"), At("src/dump.scene")}), 0) << fErrors << dump;
    EXPECT_EQ(ReadFile("prog/again.x5"), ReadFile("prog/every.x5"));
}

// Each damaged file must end in exit code 1 with its own path at the head of the message, which
// shows that the fault was reported and not just survived.
TEST_F(CastcTest, ADumpOfACutOrDamagedCastIsRefusedNamingTheFile)
{
    ASSERT_EQ(Castc({At("prog/every.x5"), At("src/every_kind.scene")}), 0) << fErrors;
    const std::string whole = ReadFile("prog/every.x5");
    // Cut inside the header, the item data, the directory and the last record.
    for (size_t size : {size_t{6}, size_t{20}, whole.size() / 2, whole.size() - 3}) {
        SCOPED_TRACE(size);
        MakeFile("prog/cut.x5", whole.substr(0, size));
        EXPECT_EQ(Castc({"--dump", At("prog/cut.x5")}), 1);
        EXPECT_NE(fErrors.find(At("prog/cut.x5") + ": "), std::string::npos) << fErrors;
    }
    std::string tagged = whole;
    // Only the first byte differs from a good cast, so the refusal must come from the check of the
    // file's tag.
    tagged[0] = 'X';
    MakeFile("prog/tag.x5", tagged);
    EXPECT_EQ(Castc({"--dump", At("prog/tag.x5")}), 1);
    EXPECT_NE(fErrors.find("not a cast"), std::string::npos) << fErrors;
}

TEST_F(CastcTest, AnIndexListsEachSceneAsItsOwnCast)
{
    MakeFile("src/second.scene", "scene Second\nbound Box\n    rect 1 2 3 4\n");
    ASSERT_EQ(Castc({"--index", At("prog/casts.qdx"), At("src/every_kind.scene"), At("src/second.scene")}), 0)
        << fErrors;
    ASSERT_TRUE(fCasts.mOpen("casts.qdx"));
    ASSERT_EQ(fCasts.mGetCasts().size(), 2u);
    EXPECT_EQ(Narrow(fCasts.mGetCasts()[1].fName), "second");
    // Ids run on from cast to cast in an index: after the 21 of the first, Second is 22 and Box is
    // 23, the table's size plus 2.
    EXPECT_EQ(fCasts.mFindByName("Box"), std::size(kEveryKind) + 2);
    EXPECT_NE(fCasts.mLockSprite(2), nullptr) << "item data comes from every_kind.x5";
    std::string dump;
    ASSERT_EQ(Castc({"--dump", At("prog/casts.qdx")}, &dump), 0) << fErrors;
    // The dump numbers each cast from 1 again, so Box is 2 here. Its size 3 4 is the second half
    // of the scene's rect 1 2 3 4.
    EXPECT_NE(dump.find("bound Box id 2\n    size 3 4\n"), std::string::npos) << dump;
}

// A faulty scene and the start of the message it must give. The text is searched for right after
// the file name and colon, so it begins with the line number and may stop early where the rest is
// left open, as in "2: ".
struct tFault {
    const char* fName;
    const char* fScene;
    const char* fError;  // after "<file>:"
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const tFault& fault, std::ostream* out) { *out << fault.fName; }

// Each number counts lines within the scene text. In OutsideTheStage the rectangle ends at 600 +
// 50 = 650, past the stage width of 640. In LeadingZeroIsDecimal the values 010 and 08 must pass,
// 08 being no valid octal number, so that the first complaint is about 0x1G.
const tFault kFaults[] = {
    {"MalformedLine", "scene S\nbound B\n    size 3\n", "3: 'size' takes 2 value(s)"},
    {"UnknownAttribute", "scene S\nbound B\n    colour 3\n", "3: 'colour' is not an attribute of a bound"},
    {"MissingImage", "sprite A\n    image nowhere.recipe\n", "2: "},
    {"MissingSound", "sound A\n    wav nowhere.wav\n", "2: "},
    {"MissingInclude", "scene S\ninclude nowhere.scene\n", "2: cannot read the included file"},
    {"UndefinedLabel", "scene S\n    script\n        .event 1 go\n    endscript\n", "3: undefined label 'go'"},
    {"UnknownMember", "pushbutton P\n    normal ghost\n", "2: no record is named 'ghost'"},
    {"WrongStatedId", "scene S id 2\n", "1: 'S' is record 1, not 2"},
    {"OutsideTheStage", "scene S\n    stage 640 480\nbound B\n    rect 600 0 50 10\n", "4: the rectangle reaches"},
    {"FpsOfZero", "sequence Q\n    fps 0\n", "2: frames per second '0'"},
    {"LeadingZeroIsDecimal", "scene S\n    word 010\nbound B\n    size 08 0x1G\n", "4: height '0x1G'"},
};

class CastcFaultTest : public CastcTest, public testing::WithParamInterface<tFault> {};

TEST_P(CastcFaultTest, IsReportedWithFileAndLineAndWritesNothing)
{
    MakeFile("src/bad.scene", GetParam().fScene);
    const std::string out = At("prog/bad.x5");
    // Runs the program itself, so main and the real exit code are covered as well.
    const nToolTest::tProgramRun run = nToolTest::RunProgram(QV_CASTC, {out, At("src/bad.scene")});
    EXPECT_EQ(run.fExitCode, 1);
    EXPECT_NE(run.fOutput.find(At("src/bad.scene") + ":" + GetParam().fError), std::string::npos) << run.fOutput;
    EXPECT_FALSE(std::filesystem::exists(out));
}

// The names become part of the test names, so each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Faults, CastcFaultTest, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<tFault>& info) { return std::string(info.param.fName); });

}  // namespace
