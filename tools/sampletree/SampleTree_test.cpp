// The generated sample data tree opened with the game's own readers: the UI string file,
// the front-end cast with the screens' scenes and control names, the string table, the
// settings, the cursor list and cursors, the sounds and music and the help page; and the
// tree's tools giving the same bytes when run again.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/StrMgr/StrMgrCore.h"
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/Asset.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "Vantor/UI/Sprite/UISprite.h"
#include "platform/LittleEndian.h"
#include "platform/ProfileFile.h"
#include "platform/testing/FolderTestSupport.h"
#include "sound/MusicList.h"
#include "sound/SoundTable.h"
#include "sound/TabTable.h"
#include "tools/castc/CastBuilder.h"
#include "tools/common/ToolSupport.h"
#include "tools/common/ToolTestSupport.h"

namespace {

// The built tree that the tests read. kSource holds the sources from which the last test makes
// three of the tree's files again.
const std::string kTree = QV_SAMPLE_DATA_DIR;
const std::string kSource = QV_DATA_SRC_DIR;

// The last two keys are wanted here in ux5.txt and by a later test in strings.txt too, so both
// files must carry them.
const char* const kErrorKeys[] = {
    "tX5Error_X5CAST_OpeningFile",  "tX5Error_X5CAST_CorruptHeader",  "tX5Error_X5CAST_BadTag",
    "tX5Error_X5CAST_WrongBitDepth", "tX5Error_X5CAST_ReadSprite",    "tX5Error_X5CAST_ReadCast",
    "tX5Error_X5CAST_ReadSound",    "tX5Error_X5CAST_BadSoundFreq",   "tX5Error_X5CAST_BadSoundFormat",
    "tX5Error_X5CAST_ReadPalette",  "tX5Error_X5CAST_ReadSequence",   "tX5Error_X5SURFACE_Alloc",
    "tX5Error_X5SURFACE_InvalidBits", "tX5Error_X5FONT_ReadAssets",   "tConfirmExitTitle",
    "tConfirmExit",
};

// The scenes of the first screens and the control names their tables bind.
struct tScene {
    const char* fName;
    // Each name must turn up somewhere below the scene. Further names there are allowed, and an
    // empty list asks only that the scene exists and is a group.
    std::vector<std::string> fControls;
};

const tScene kScenes[] = {
    {"Intro640", {"VersionString", "VersionStringShadow"}},
    {"SelectGame",
     {"Credits", "Campaign", "Skirmish", "Multiplayer", "QuickStart", "FilmRoom", "Options", "VesselLibrary",
      "ExitGame", "SETUP_START", "SETUP_SKIRMISH", "UITypeRadio"}},
    {"CS_setup",
     {"HallofFame", "Credits", "Tutorial", "Campaign", "Skirmish", "Continue", "Multiplayer", "QuickStart", "UIType",
      "FilmRoom", "Options", "GoBack", "ExitGame", "VesselLibrary", "SETUP_START", "SETUP_SKIRMISH", "UITypeRadio"}},
    {"CC_A3_ExitGame", {"ConfirmQuit", "CancelQuit"}},
    {"CREDITS1", {}},
    {"CREDITS2", {}},
    {"CREDITS3", {}},
    {"r800x600", {"t%Main"}},
    {"r1024x768", {"t%Main"}},
    {"Dummy", {}},
};

// Gives each test its own copy of the UI string file and the cast below "prog", and a walk that
// gathers the names in a scene.
class SampleTreeTest : public nCastTest::CastTest {
protected:
    void SetUp() override
    {
        CastTest::SetUp();
        for (const char* file : {"ux5.txt", "assets/sprites/sprites.x5"}) {
            // copy_file makes no folders, so the parent comes first; for ux5.txt that is "prog"
            // itself, and a folder that already exists is no error.
            std::filesystem::create_directories(std::filesystem::path(At("prog/" + std::string(file))).parent_path());
            // Without overwrite_existing, copy_file would throw if a file already stood at the
            // target.
            std::filesystem::copy_file(kTree + "/" + file, At("prog/" + std::string(file)),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }

    // Every name below a group, depth first.
    void NamesBelow(uint32_t id, std::set<std::string>& names, int depth = 0)
    {
        // An item that is no group ends the walk. Depths 0 to 4 are read, so names up to five
        // levels below the scene are gathered, and the limit also ends a walk through groups that
        // hold one another.
        const auto* group = dynamic_cast<const tVisGroupAsset*>(fCasts.mGetCast(id));
        if (group == nullptr || depth > 4)
            return;
        for (const tGroupCell& cell : group->fCells) {
            // A cell's member is resolved through the group that holds it; the lookup and the
            // recursion both need the resulting id, not the raw fMember.
            const uint32_t member = fCasts.mResolveId(id, cell.fMember);
            names.insert(nCastc::Narrow(fCasts.mGetCast(member)->fName));
            NamesBelow(member, names, depth + 1);
        }
    }
};

TEST_F(SampleTreeTest, EveryErrorKeyAndBothConfirmationKeysHaveATextInTheUIStringFile)
{
    tUIStringTable table;
    table.mLoad(tString("ux5.txt"), false);
    for (const char* key : kErrorKeys) {
        const uint32_t id = table.mGetStringId(tString(key));
        // An id of 0 means the key is not in the table, so the text is asked for only after this
        // holds.
        ASSERT_NE(id, 0u) << key;
        EXPECT_NE(nCastc::Narrow(table.mGetString(id)), "???") << key;
        EXPECT_GT(table.mGetString(id).mLength(), 0) << key;
    }
}

TEST_F(SampleTreeTest, TheFrontEndCastHoldsEveryScreensSceneWithItsControlsAndEveryItemReads)
{
    // The copy's folders are in lower case, so this open also relies on a lookup that does not
    // mind the case.
    ASSERT_TRUE(fCasts.mOpen("./Assets/Sprites/sprites.x5"));
    for (const tScene& scene : kScenes) {
        SCOPED_TRACE(scene.fName);
        const uint32_t id = fCasts.mFindByName(scene.fName);
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(fCasts.mGetCast(id)->mIsGroupKind());
        std::set<std::string> names;
        NamesBelow(id, names);
        // The names are a set, so the count is 0 or 1: this asks whether the control is there, not
        // how often it is used.
        for (const std::string& control : scene.fControls)
            EXPECT_EQ(names.count(control), 1u) << control;
    }
    // Ids run from 1 to the count inclusive, as 0 is the answer for a name not found.
    for (uint32_t id = 1; id <= fCasts.mGetAssetCount(); ++id) {
        ASSERT_NE(fCasts.mGetCast(id), nullptr) << id;
        if (dynamic_cast<tBmpAsset*>(fCasts.mGetCast(id)) != nullptr) {
            // Locking is tried on bitmap items only, and each is unlocked before the next id, so
            // this loop holds one sprite at a time.
            EXPECT_NO_THROW(fCasts.mLockSprite(id)) << id;
            fCasts.mUnlockSprite(id);
        }
    }
}

TEST_F(SampleTreeTest, EveryStaticTextOfTheCastNamesAKeyOfTheUIStringTable)
{
    // Points file reading at the built tree, because aastrings.txt is not among the files SetUp
    // copies.
    SetCRTFileRootForTesting(kTree);
    tStrMgrCore strings;
    ASSERT_TRUE(strings.mLoadFile("assets/strings/aastrings.txt", false));
    EXPECT_EQ(nCastc::Narrow(strings.mGetString("tNoSuchKey")), "???");
    ASSERT_TRUE(fCasts.mOpen("./Assets/Sprites/sprites.x5"));
    int keys = 0;
    for (uint32_t id = 1; id <= fCasts.mGetAssetCount(); ++id) {
        // Other kinds of item, and static texts whose record is empty, name no key and are passed
        // over.
        const auto* text = dynamic_cast<const tStaticTextAsset*>(fCasts.mGetCast(id));
        if (text == nullptr || text->fTextRecord.fText.mLength() == 0)
            continue;
        const std::string key = nCastc::Narrow(text->fTextRecord.fText);
        EXPECT_NE(nCastc::Narrow(strings.mGetString(key.c_str())), "???") << key;
        ++keys;
    }
    // Keeps the test from passing on nothing: if the loop skipped every item, no key would have
    // been checked.
    EXPECT_GE(keys, 8);
}

TEST(SampleTreeFiles, TheStringTableHasTheFrontEndsTexts)
{
    SetCRTFileRootForTesting(kTree);
    tStrMgrCore strings;
    ASSERT_TRUE(strings.mLoadFile("assets/strings/strings.txt", false));
    const std::pair<const char*, const char*> texts[] = {
        {"tConfirmExitTitle", "Quorvane Command"},
        {"tConfirmExit", "Do you really want to leave the game?"},
        {"Loading", "Loading"},
    };
    for (const auto& [tag, text] : texts) {
        EXPECT_GT(strings.mGetIndex(tag), 0) << tag;
        EXPECT_EQ(nCastc::Narrow(strings.mGetString(tag)), text) << tag;
    }
    // Shows that an unknown tag has index 0, which gives the "greater than 0" checks above their
    // meaning.
    EXPECT_EQ(strings.mGetIndex("tNoSuchTag"), 0);
}

TEST(SampleTreeFiles, TheSettingsHoldTheKeysTheShellAndTheFrontEndRead)
{
    const std::string ini = kTree + "/VQX.INI";
    const std::pair<const char*, const char*> keys[] = {
        {"Debug", "PinToFirstCPU"}, {"Debug", "NetTime"},        {"3D", "lowres"},          {"3D", "wireframe"},
        {"Mouse", "async"},         {"Mouse", "hwblit"},         {"UI", "UIType"},          {"UI", "AutoFilm"},
        {"Sound", "Disable"},       {"Sound", "MaxChannels"},    {"Sound", "GlobalVolume"}, {"Sound", "MusicVolume"},
        {"Sound", "VoiceVolume"},   {"Network", "PlayerName"},   {"Network", "SimProtocol"},
        {"DebugScripts", "AutoRunScript"}, {"DebugScripts", "MultiPlayer"},
    };
    for (const auto& [section, key] : keys)
        EXPECT_TRUE(nPlatform::ReadProfileValue(ini, section, key).has_value()) << section << " " << key;
    // The default of 1 differs from the 0 expected, so a key that cannot be read fails here
    // instead of passing by its default.
    EXPECT_EQ(nPlatform::GetProfileInt(ini, "DebugScripts", "AutoRunScript", 1), 0u) << "the tree starts without input";
}

TEST(SampleTreeFiles, EveryCursorSetNamesAWholeCursorOfAtMost32By32At8Bits)
{
    std::set<std::string> sets;
    for (const nTools::tLine& line : nTools::SplitLines(nTools::ReadWholeFile(kTree + "/assets/mouse/cursors.txt"))) {
        // A line has three fields split by '|'. In "x|Orvel|assets/mouse/orvel.cur" the bars are
        // at 1 and 7, so the set is the 5 characters from 2, "Orvel", and the file is what follows
        // the second bar.
        const size_t first = line.fText.find('|');
        const size_t second = line.fText.find('|', first + 1);
        // Catches a line with no bar too: npos + 1 wraps to 0, the second search covers the whole
        // line and finds nothing either.
        ASSERT_NE(second, std::string::npos) << line.fText;
        sets.insert(line.fText.substr(first + 1, second - first - 1));
        const std::string file = nTools::ReadWholeFile(kTree + "/" + line.fText.substr(second + 1));
        // 62 bytes hold a cursor file's 6-byte header, one 16-byte directory entry and a 40-byte
        // bitmap header, so the fixed reads below, up to byte 21, stay inside the file.
        ASSERT_GE(file.size(), 62u);
        const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
        EXPECT_EQ(nPlatform::GetLittleEndian<uint16_t>(bytes + 2), 2) << "type: cursor";
        EXPECT_EQ(nPlatform::GetLittleEndian<uint16_t>(bytes + 4), 1) << "one image";
        EXPECT_LE(bytes[6], 32);
        EXPECT_LE(bytes[7], 32);
        // The directory entry starts at byte 6 and keeps the image's offset 12 bytes in, hence 18.
        const uint32_t image = nPlatform::GetLittleEndian<uint32_t>(bytes + 18);
        // The whole 40-byte bitmap header must lie in the file before its fields at 14 and 16 are
        // read.
        ASSERT_LE(image + 40u, file.size());
        EXPECT_EQ(nPlatform::GetLittleEndian<uint16_t>(bytes + image + 14), 8) << "bits per pixel";
        EXPECT_EQ(nPlatform::GetLittleEndian<uint32_t>(bytes + image + 16), 0u) << "no compression";
    }
    const std::set<std::string> expected = {"Orvel",   "starrow", "vorkesh", "svr3",   "pardaxi",
                                            "vessori", "ruvash",  "qeh",     "tovashi"};
    // Several lines may name the same set, as only distinct names are kept; a set too many fails
    // as surely as one missing.
    EXPECT_EQ(sets, expected);
}

TEST(SampleTreeFiles, TheClickSoundAndTheMenuAndCreditsMusicAreListed)
{
    SetCRTFileRootForTesting(kTree);
    ParseVQXSoundTable sounds;
    ASSERT_TRUE(sounds.Load("assets/sound/sounds.txt"));
    ASSERT_NE(sounds.GetWaveName(370), nullptr);
    ParseTabData table;
    table.SetTrim(true);
    table.Parse(nTools::ReadWholeFile(kTree + "/assets/sound/VQXMusic.txt"));
    tMusicList music;
    ASSERT_TRUE(music.mRead(table));
    for (uint16_t category : {28, 6}) {
        // Asserted first because the next line reads through the pointer; a category that is
        // listed but has no tracks fails there.
        ASSERT_NE(music.mFind(category), nullptr) << category;
        EXPECT_FALSE(music.mFind(category)->fTracks.empty()) << category;
    }
}

TEST(SampleTreeFiles, TheHelpPageIsAPageTheBrowserShows)
{
    const std::string page = nTools::ReadWholeFile(kTree + "/assets/help/welcome.htm");
    // With start position 0, rfind can match only at the beginning, so this is a prefix test and
    // not a search of the page.
    EXPECT_EQ(page.rfind("<HTML><HEAD></HEAD><BODY>", 0), 0u) << "text shows only after /head and body";
}

// The tree's new files made again in a fresh folder give the same bytes.
TEST(SampleTreeFiles, TwoBuildsGiveTheSameBytes)
{
    const nPlatform::tTestFolder folder;
    const std::filesystem::path again = folder.Path();
    // The output file goes first, and the scene sources are appended after it.
    std::vector<std::string> scenes = {(again / "sprites.x5").string()};
    for (const char* scene : {"shared", "Intro640", "SelectGame", "CS_setup", "CC_A3_ExitGame", "CREDITS1", "CREDITS2",
                              "CREDITS3", "templates"})
        scenes.push_back(kSource + "/scenes/" + scene + ".scene");
    // Each tool's exit code is asserted, so a failed run ends the test before its missing or
    // partial output is compared.
    ASSERT_EQ(nToolTest::RunProgram(QV_CASTC, scenes).fExitCode, 0);
    ASSERT_EQ(nToolTest::RunProgram(QV_VQXSTR, {"--be", kSource + "/strings/ux5.txt", (again / "ux5.txt").string()}).fExitCode, 0);
    ASSERT_EQ(nToolTest::RunProgram(QV_VQXIMG, {kSource + "/mouse/orvel.recipe", (again / "orvel.cur").string()}).fExitCode, 0);
    // The comparison covers the cast, the UI string file and one cursor; the tree's other files
    // are not made again here.
    EXPECT_EQ(nTools::ReadWholeFile((again / "sprites.x5").string()), nTools::ReadWholeFile(kTree + "/assets/sprites/sprites.x5"));
    EXPECT_EQ(nTools::ReadWholeFile((again / "ux5.txt").string()), nTools::ReadWholeFile(kTree + "/ux5.txt"));
    EXPECT_EQ(nTools::ReadWholeFile((again / "orvel.cur").string()), nTools::ReadWholeFile(kTree + "/assets/mouse/orvel.cur"));
}

}  // namespace
