// specgen's files beside the ship table: the Red Alert presets, the weapon groups, the
// hull and weapon scenes (and the sample cast that holds them), and the check that every
// class has its files.
#include "tools/specgen/ClassAssets.h"

#include "QvTestPaths.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Ini/INIFile.h"
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "entity/specs/SpecCodes.h"
#include "platform/testing/FolderTestSupport.h"
#include "tools/common/ToolSupport.h"
#include "tools/common/ToolTestSupport.h"
#include "tools/specgen/SpecGen.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace nClassAssetsTest {
namespace {

// Root of the sample data tree: the cast fixture copies its sprite cast from here, and the presets
// test points the CRT file root back at it when it is done.
const std::string kTree = QV_SAMPLE_DATA_DIR;

// Runs the real generator over the sample blocks, so the records have passed each of its checks.
// Both files go into one Generate call, and the ships come back in the order of their blocks.
std::vector<tShipSpecs> SampleShips()
{
    const std::string specs = std::string(QV_DATA_SRC_DIR) + "/specs/";
    std::vector<nSpecgen::tInput> inputs;
    for (const char* file : {"ships.txt", "fighters.txt"})
        inputs.push_back({specs + file, nTools::ReadWholeFile(specs + file)});
    return nSpecgen::Generate(inputs).fShips;
}

// Builds a class in memory without the block reader. The position in the list is the mount number,
// counted from 1, and a null code uses up its number but leaves that mount unset. Race 0 and hull
// type 4 are what later give the scene name "VDN".
tShipSpecs Ship(const char* name, const std::vector<std::pair<const char*, const char*>>& mounts)
{
    tShipSpecs ship;
    ship.SetClassName(name);
    ship.SetUIName(name);
    ship.fRaceType = 0;
    ship.fHullType = 4;
    int32_t mount = 0;
    for (const auto& [code, arc] : mounts) {
        ++mount;
        if (code == nullptr)
            continue;
        // One weapon of the given type and arc. The codes are looked up without a check, so a test
        // has to spell them as the code tables do.
        ship.SetWeaponMount(mount, {1, LookupWeaponCode(code), LookupArcCode(arc), 255});
    }
    return ship;
}

// Joins the file names for the failure message of a count that does not match.
std::string Names(const std::vector<nSpecgen::tNamedText>& files)
{
    std::string names;
    for (const auto& file : files)
        names += file.first + " ";
    return names;
}

// Heavy mounts are 1 to 10; a disruptor fires direct, a drone rack launches, a fighter
// bay is only in the group of every weapon.
TEST(ClassAssets, WeaponGroupsHoldEachMountInTheGroupsOfItsKind)
{
    // Eleven empty mounts, so that index 0, 2 and 10 fill mounts 1, 3 and 11. The two entries
    // pushed afterwards become mounts 12 and 13.
    std::vector<std::pair<const char*, const char*>> mounts(11, {nullptr, nullptr});
    mounts[0] = {"Dis1", "FA"};
    mounts[2] = {"DroA", "RX"};
    mounts[10] = {"Fighters", "FA"};
    mounts.push_back({"QRB", "Arc360"});
    mounts.push_back({"ADD6", "Arc360"});
    const auto files = nSpecgen::WriteWeaponGroups({Ship("T-1", mounts)});
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].first, "T-1");
    // The file counts mounts from 0, so mount 1 is "0" and mount 13 is "12". Mount 3 lies within
    // the heavy range but launches drones, so its "2" stands in groups 3 and 4 and not in group 1.
    // The fighter bay, "10", shows up in group 3 alone, and the empty groups still get their two
    // lines.
    EXPECT_EQ(files[0].second, "<0\n>\n<1\n0\n2\n>\n<2\n0\n11\n>\n<3\n0\n2\n10\n11\n12\n>\n<4\n2\n12\n>\n"
                               "<5\n>\n<6\n>\n<7\n>\n<8\n>\n<9\n>\n");
}

// A mount and its arc code, with the place expected for its button.
struct tPlaceCase {
    int32_t fMount;
    const char* fArc;
    int32_t fX;
    int32_t fY;
};

// Two columns either side of the 192-pixel picture (left at 0 and 18, right at 238 and
// 256), rows 18 apart.
TEST(ClassAssets, AWeaponButtonSitsOnTheSideItsArcFacesInItsMountsRowAndColumn)
{
    // Mount 4 facing left: row (4 - 1) / 2 = 1 gives y 18, column (4 - 1) % 2 = 1 gives x 18.
    // Mount 24 on the centre line is even and goes right: row 11 gives y 198, column 1 gives x
    // 256. Mount 25 is the lone button of row 12, at y 216.
    const tPlaceCase cases[] = {
        {1, "FA", 0, 0},      {2, "FA", 256, 0},   {3, "LS", 0, 18},       {4, "LS", 18, 18},
        {5, "RS", 238, 36},   {6, "FAR", 256, 36}, {7, "FAL", 0, 54},      {8, "RAL", 18, 54},
        {9, "Arc360", 0, 72}, {10, "RA", 256, 72}, {24, "VQBR", 256, 198}, {25, "RH", 0, 216},
    };
    for (const tPlaceCase& c : cases) {
        const nSpecgen::tButtonPlace place = nSpecgen::WeaponButtonPlace(c.fMount, LookupArcCode(c.fArc));
        EXPECT_EQ(place.fX, c.fX) << c.fMount << " " << c.fArc;
        EXPECT_EQ(place.fY, c.fY) << c.fMount << " " << c.fArc;
    }
}

TEST(ClassAssets, SceneNamesComeFromTheUINameOrTheRaceAndHullAndRefuseOtherCharacters)
{
    tShipSpecs ship = Ship("X", {});
    EXPECT_EQ(nSpecgen::ClassSceneName(ship), "X");
    // With the UI name gone the name is put together from race and hull type. The class name stays
    // "X", which is how the errors below can still name the class.
    ship.SetUIName("");
    EXPECT_EQ(nSpecgen::ClassSceneName(ship), "VDN");
    // A blank, a quote, a line end, a slash and a dot, one to a name, so that each is refused on
    // its own account. The name has to serve as a word of the scene text and as a file name.
    for (const char* bad : {"A B", "A\"B", "A\nB", "A/B", "A.B"}) {
        ship.SetUIName(bad);
        EXPECT_NE(nToolTest::ErrorOf([&] { nSpecgen::ClassSceneName(ship); }).find("X: the scene name"),
                  std::string::npos)
            << bad;
    }
    // Two classes of one scene name would give the same file and the same scenes, so the second is
    // refused and not merged.
    EXPECT_NE(nToolTest::ErrorOf([&] {
                  nSpecgen::WriteClassScenes({Ship("A", {}), Ship("A", {})});
              }).find("a second class"),
              std::string::npos);
}

// Each class's file has the pictures, the frames and the five scenes; the index includes
// every class's file.
TEST(ClassAssets, TheSampleTableGivesFiveScenesPerClassAndAnIndexOfThem)
{
    const std::vector<tShipSpecs> ships = SampleShips();
    const auto files = nSpecgen::WriteClassScenes(ships);
    // One file per class in the order of the ships, then the index. The loop below relies on that
    // order when it pairs files[i] with ships[i].
    ASSERT_EQ(files.size(), ships.size() + 1) << Names(files);
    EXPECT_EQ(files.back().first, nSpecgen::kClassScenesIndex);
    for (std::size_t i = 0; i < ships.size(); ++i) {
        const std::string name = nSpecgen::ClassSceneName(ships[i]);
        EXPECT_EQ(files[i].first, name + ".scene");
        EXPECT_NE(files.back().second.find("include " + name + ".scene\n"), std::string::npos) << name;
        // The line ends on both sides make the search match a whole line. Without them "HULL_X"
        // would also be found inside "HULL_X_VL", and a missing scene could pass.
        for (const std::string& scene : {"HULL_" + name, "HULL_" + name + "_VL", "WEAPONS_" + name,
                                         "WEAPONS_" + name + "_VL", "HORIZONTALS_" + name})
            EXPECT_NE(files[i].second.find("\nscene " + scene + "\n"), std::string::npos) << scene;
    }
}

// The shared scenes' places: a mount goes to the next free place of the side its arc
// faces and to the other side once that one holds fourteen; no two buttons share a place,
// and each lies inside the 200 x 80 area below its title line and outside the picture
// column.
TEST(ClassAssets, TheSharedWeaponsSceneFillsEachSideThenTheOther)
{
    // All 25 mounts face left, which overfills that side: fourteen stay and the other eleven move
    // right.
    std::vector<std::pair<const char*, const char*>> left(25, {"Dis1", "LS"});
    std::vector<std::pair<const char*, const char*>> mixed;
    // Each third mount faces right and the others lie on the centre line, where odd and even
    // numbers part. This mixes both ways of choosing a side.
    for (int32_t mount = 1; mount <= 25; ++mount)
        mixed.emplace_back("Dis1", mount % 3 == 0 ? "RS" : "FA");
    struct tCase {
        const char* fName;
        std::vector<std::pair<const char*, const char*>> fMounts;
        int32_t fMount;
        nSpecgen::tButtonPlace fPlace;
    };
    // Mount 14 is the side's place 13: row 13 / 4 = 3 gives y 16 + 3 * 16 = 64, column 13 % 4 = 1
    // gives x 2 + 17 = 19. In the mixed list mount 2 takes the first right-hand place at x 131, so
    // mount 3 gets the next one, at 131 + 17 = 148.
    const tCase cases[] = {
        {"all left: the first", left, 1, {2, 16}},
        {"all left: the fifth starts the second row", left, 5, {2, 32}},
        {"all left: the fourteenth", left, 14, {19, 64}},
        {"all left: the fifteenth goes right", left, 15, {131, 16}},
        {"centre line: mount 2 goes right", mixed, 2, {131, 16}},
        {"right-facing mount 3 goes right", mixed, 3, {148, 16}},
        {"centre line: mount 1 goes left", mixed, 1, {2, 16}},
    };
    for (const tCase& c : cases) {
        const std::vector<nSpecgen::tButtonPlace> places = nSpecgen::CompactWeaponPlaces(Ship("T", c.fMounts));
        ASSERT_EQ(places.size(), 25u);
        EXPECT_EQ(places[static_cast<size_t>(c.fMount - 1)].fX, c.fPlace.fX) << c.fName;
        EXPECT_EQ(places[static_cast<size_t>(c.fMount - 1)].fY, c.fPlace.fY) << c.fName;
    }
    // The systems take columns 2 and 3 of the bottom row: 2 + 2 * 17 = 36 and 53 on the left, 131
    // + 2 * 17 = 165 on the right.
    EXPECT_EQ(nSpecgen::CompactSystemPlace(0).fX, 36);
    EXPECT_EQ(nSpecgen::CompactSystemPlace(1).fX, 53);
    EXPECT_EQ(nSpecgen::CompactSystemPlace(2).fX, 165);
    EXPECT_EQ(nSpecgen::CompactSystemPlace(3).fY, 64);
    for (const auto& mounts : {left, mixed}) {
        std::vector<nSpecgen::tButtonPlace> places = nSpecgen::CompactWeaponPlaces(Ship("T", mounts));
        // The systems join the weapons before the check, because the two come from separate
        // functions and must not claim the same place.
        for (int32_t i = 0; i < 4; ++i)
            places.push_back(nSpecgen::CompactSystemPlace(i));
        std::set<std::pair<int32_t, int32_t>> taken;
        for (const nSpecgen::tButtonPlace& place : places) {
            EXPECT_TRUE(taken.insert({place.fX, place.fY}).second) << place.fX << " " << place.fY;
            EXPECT_GE(place.fY, 16);
            EXPECT_LE(place.fY + 16, 80);
            // The left side's last column ends at 53 + 16 = 69 and the right side's at 182 + 16 =
            // 198, which leaves the picture column between them free.
            EXPECT_TRUE(place.fX + 16 <= 70 || (place.fX >= 131 && place.fX + 16 <= 200)) << place.fX;
        }
    }
}

// The first class of each race and hull gives the duty panels' schematic of that name:
// its picture, the hull scene, the button group and both places in the duty area's
// template; a second class of the same race and hull and a hull above 21 add none.
TEST(ClassAssets, TheFirstClassOfARaceAndHullGivesItsSchematic)
{
    // Class name, model file and schematic name differ in use here: the picture is named after the
    // model's stem "TCA", the schematic after race and hull, "VDN".
    tShipSpecs first = Ship("TCA", {{"Dis1", "LS"}});
    first.SetGeometryFileName("assets/models/TCA/TCA.mod");
    tShipSpecs second = Ship("TCB", {});
    tShipSpecs big = Ship("TBB", {});
    // The first hull type past the last one that has a schematic.
    big.fHullType = 22;
    EXPECT_EQ(nSpecgen::SchematicSceneName(first), "VDN");
    EXPECT_EQ(nSpecgen::SchematicSceneName(big), "");
    const auto files = nSpecgen::WriteClassScenes({first, second, big});
    // Three classes and the index. A class that adds no schematic still gets a file of its own.
    ASSERT_EQ(files.size(), 4u);
    const std::string& text = files[0].second;
    // Mount 1 is the one mount set, yet buttons for the others are expected too: a mount without a
    // weapon is placed as if on the centre line, so Weapon2 goes right to x 180. Weapon25 is in
    // row 12, at y 18 + 12 * 16 = 210.
    for (const char* line :
         {"\nsprite VERTICALS_VDN_Picture\n    image TCA_A3.bmp\n", "\nscene VERTICALS_VDN\n",
          "\nscene SYSTEMS_VDN\n    class VBtnGrp\n", "\nbound t%VERTICALS_VDN\n    rect 0 60 200 260 in A3_TEMPLATE\n",
          "\nbound t%SYSTEMS_VDN\n    rect 0 60 200 260 in A3_TEMPLATE\n",
          "\nvaluebutton Weapon1\n    class VarButton\n    target Weapon1\n    at 2 18\n",
          "\nvaluebutton Weapon2\n    class VarButton\n    target Weapon2\n    at 180 18\n",
          "\nvaluebutton Weapon25\n    class VarButton\n    target Weapon25\n    at 2 210\n",
          "\nvaluebutton Shuttle\n    class VarButton\n    target Shuttle\n    at 122 134\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(files[1].second.find("VERTICALS_"), std::string::npos);
    EXPECT_EQ(files[2].second.find("VERTICALS_"), std::string::npos);
    // Mount 2 facing left goes to the left side's second column.
    EXPECT_EQ(nSpecgen::SchematicButtonPlace(2, LookupArcCode("LS")).fX, 20);
}

// The presets file read with the game's INI reader: a section per class, the override
// off, the construction values.
TEST(ClassAssets, ThePresetsHoldASectionPerClassThatTheINIReaderFinds)
{
    const std::vector<tShipSpecs> ships = SampleShips();
    // The folder lives until the test ends, as the INI reader opens the file from it.
    const nPlatform::tTestFolder folder;
    nTools::WriteOutput(folder.Path() + "/wqsb.ini", nSpecgen::WriteRedAlertPresets(ships));
    // The reader takes a path relative to the CRT file root, so the root has to point at the
    // test's folder before the file is opened.
    SetCRTFileRootForTesting(folder.Path());
    tINIFile* file = OpenINIFile("wqsb.ini");
    ASSERT_NE(file, nullptr);
    for (const tShipSpecs& ship : ships) {
        tINISection* section = file->mFindSection(ship.fClassName);
        ASSERT_NE(section, nullptr) << ship.fClassName;
        // The fallback 7 is none of the expected values, so a key missing from its section fails
        // the test and can't pass as a default.
        EXPECT_EQ(section->mGetLong("RedAlertOverride", 7), 0u) << ship.fClassName;
        EXPECT_EQ(section->mGetLong("RedAlertEnginePriority", 7), 5u) << ship.fClassName;
        EXPECT_EQ(section->mGetLong("RedAlertQRBRadius", 7), 3u) << ship.fClassName;
    }
    file->mRelease();
    // The root is shared by the whole process, so it is set back for the tests that run after this
    // one.
    SetCRTFileRootForTesting(kTree);

    // A ']' in the name would close the section's header early, so the writer has to refuse the
    // class by name.
    tShipSpecs spaced = Ship("Bad]Name", {});
    EXPECT_NE(nToolTest::ErrorOf([&] { nSpecgen::WriteRedAlertPresets({spaced}); }).find("Bad]Name"),
              std::string::npos);
    // Names that differ in letter case alone count as one section, and the second class is the one
    // reported.
    EXPECT_NE(nToolTest::ErrorOf([&] {
                  nSpecgen::WriteRedAlertPresets({Ship("ab", {}), Ship("AB", {})});
              }).find("AB: a second class"),
              std::string::npos);
}

// A class's files laid out as the sample tree has them; removing any one of them makes
// the check name the class and that file.
TEST(ClassAssets, TheCheckNamesTheClassAndTheFirstFileMissing)
{
    const nPlatform::tTestFolder folder;
    const std::string root = folder.Path() + "/tree";
    const std::string scenes = folder.Path() + "/scenes";
    tShipSpecs ship = Ship("TCA", {{"Dis1", "FA"}});
    ship.SetGeometryFileName("assets/models/TCA/TCA.mod");
    // The broken model, the weapon groups and the pictures are named after the model or the class,
    // and the last four lie in the scene folder, not under the root.
    const std::vector<std::string> files = {root + "/assets/models/TCA/TCA.mod",
                                            root + "/assets/models/TCA/TCA_BRK.mod",
                                            root + "/assets/WeaponGroups/TCA",
                                            scenes + "/TCA.scene",
                                            scenes + "/TCA.bmp",
                                            scenes + "/TCA_A5.bmp",
                                            scenes + "/TCA_A3.bmp"};
    // Writes every file again, the presets included, so that each pass of the loop below starts
    // complete and lacks just the file it removed.
    auto layOut = [&] {
        for (const std::string& file : files)
            nTools::WriteOutput(file, std::string("x"));
        nTools::WriteOutput(root + "/assets/WeaponGroups/wqsb.ini", nSpecgen::WriteRedAlertPresets({ship}));
    };
    layOut();
    // ErrorOf gives this text when nothing was thrown.
    EXPECT_EQ(nToolTest::ErrorOf([&] { nSpecgen::CheckClassAssets({ship}, root, scenes); }), "no error");
    for (const std::string& file : files) {
        std::filesystem::remove(file);
        // The whole message is compared, so an error about another file can't pass for the
        // expected one.
        EXPECT_EQ(nToolTest::ErrorOf([&] { nSpecgen::CheckClassAssets({ship}, root, scenes); }), "TCA: no " + file);
        layOut();
    }
    // The presets file is there but holds another class's section: the check has to look inside
    // it.
    nTools::WriteOutput(root + "/assets/WeaponGroups/wqsb.ini", nSpecgen::WriteRedAlertPresets({Ship("TDD", {})}));
    EXPECT_NE(nToolTest::ErrorOf([&] { nSpecgen::CheckClassAssets({ship}, root, scenes); }).find("TCA: no preset"),
              std::string::npos);
    // The presets still lack this class at this point, so the expected message also shows that the
    // geometry name is checked before the preset.
    ship.SetGeometryFileName("");
    EXPECT_EQ(nToolTest::ErrorOf([&] { nSpecgen::CheckClassAssets({ship}, root, scenes); }),
              "TCA: no geometry file named");
}

// The tool refuses a class without its model, naming it, and writes nothing.
TEST(ClassAssets, SpecgenStopsOnAClassWithoutItsModel)
{
    const nPlatform::tTestFolder folder;
    const std::string table = folder.Path() + "/ships.txt";
    // A block with just what Generate needs, Race and Class Type, and a model path that is well
    // formed but leads to no file.
    nTools::WriteOutput(table, std::string("ship TFF\n    Race = Vehlani\n    Class Type = FRIGATE\n"
                                           "    Geometry = assets/models/TFF/TFF.mod\nend\n"));
    const nToolTest::tProgramRun run = nToolTest::RunProgram(
        QV_SPECGEN, {table, "--check", folder.Path(), folder.Path(), "--scenes", folder.Path() + "/out"});
    // Exit code 1 stands for a failed run; a wrong command line would give 2.
    EXPECT_EQ(run.fExitCode, 1);
    EXPECT_NE(run.fOutput.find("TFF: no "), std::string::npos) << run.fOutput;
    // Check and output are asked for in one run, so this shows that the check comes before any
    // writing.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/out"));
}

// The sample cast holds every class's five scenes; each shared weapons scene places
// "Weapon1" to "Weapon25" and the four systems at their compact places.
class ClassScenesInTheCast : public nCastTest::CastTest {
protected:
    // Copies the sample cast into the fixture's own folder, so that the test opens the copy and
    // leaves the sample tree alone. The base class sets up first, since At() names places in its
    // folder.
    void SetUp() override
    {
        CastTest::SetUp();
        std::filesystem::create_directories(At("prog/assets/sprites"));
        std::filesystem::copy_file(kTree + "/assets/sprites/sprites.x5", At("prog/assets/sprites/sprites.x5"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

// Compares the built cast with what the place functions give now. A change to the places or to the
// sample ships therefore fails here until the sample cast is built again.
TEST_F(ClassScenesInTheCast, EveryClassHasItsScenesWithTheirButtonsAtTheirPlaces)
{
    ASSERT_TRUE(fCasts.mOpen("./Assets/Sprites/sprites.x5"));
    for (const char* scene : {"HULL_TEMPLATE", "SHIELDS_TEMPLATE"})
        EXPECT_NE(fCasts.mFindByName(scene), 0u) << scene;
    for (const tShipSpecs& ship : SampleShips()) {
        const std::string name = nSpecgen::ClassSceneName(ship);
        for (const std::string& scene : {"HULL_" + name, "HULL_" + name + "_VL", "WEAPONS_" + name,
                                         "WEAPONS_" + name + "_VL", "HORIZONTALS_" + name}) {
            const uint32_t id = fCasts.mFindByName(scene.c_str());
            ASSERT_NE(id, 0u) << scene;
            ASSERT_TRUE(fCasts.mGetCast(id)->mIsGroupKind()) << scene;
        }
        const uint32_t weapons = fCasts.mFindByName(("WEAPONS_" + name).c_str());
        const auto* group = dynamic_cast<const tVisGroupAsset*>(fCasts.mGetCast(weapons));
        ASSERT_NE(group, nullptr);
        // Places by member name. A cell's member id is relative to its group, so it is resolved
        // against the group's id before the cast can be looked up.
        std::map<std::string, std::pair<int32_t, int32_t>> places;
        for (const tGroupCell& cell : group->fCells) {
            const uint32_t member = fCasts.mResolveId(weapons, cell.fMember);
            places[nCastTest::Narrow(fCasts.mGetCast(member)->fName)] = {cell.fX, cell.fY};
        }
        // 25 weapons and 4 systems. As the map keeps one entry per name, the count also proves
        // that no name is used twice.
        ASSERT_EQ(places.size(), 29u) << name;
        const std::vector<nSpecgen::tButtonPlace> compact = nSpecgen::CompactWeaponPlaces(ship);
        for (int32_t mount = 1; mount <= kWeaponMounts; ++mount) {
            const nSpecgen::tButtonPlace place = compact[static_cast<size_t>(mount - 1)];
            const auto found = places.find("Weapon" + std::to_string(mount));
            ASSERT_NE(found, places.end()) << name << " " << mount;
            EXPECT_EQ(found->second, std::make_pair(place.fX, place.fY)) << name << " " << mount;
        }
        // The order matches the index that CompactSystemPlace takes. A name missing from the map
        // would read as place 0, 0, which is no system's place, and so fail.
        const char* const systems[] = {"Sensors", "Transporter", "Tractor", "Shuttle"};
        for (int32_t i = 0; i < 4; ++i) {
            const nSpecgen::tButtonPlace place = nSpecgen::CompactSystemPlace(i);
            EXPECT_EQ(places[systems[i]], std::make_pair(place.fX, place.fY)) << name << " " << systems[i];
        }
        // The hull scene: the picture's frame and the three controls of each facing.
        const uint32_t hull = fCasts.mFindByName(("HULL_" + name).c_str());
        const auto* facings = dynamic_cast<const tVisGroupAsset*>(fCasts.mGetCast(hull));
        ASSERT_NE(facings, nullptr);
        // The picture's frame and, for six facings, a shield, a bar and a target mark: 1 + 6 * 3 =
        // 19.
        EXPECT_EQ(facings->fCells.size(), 19u) << name;
    }
}

}  // namespace
}  // namespace nClassAssetsTest
