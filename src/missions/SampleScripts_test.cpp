// The sample tree's mission scripts under the script manager: the catalogue of a tree
// holding every sample module lists each with its title, type, races and search key; each
// module answers its description for the interface version alone; and each script's
// set-up (the ships it asks for, its teams and map) and its end rule, driven through the
// manager as the battle would. The scripts' commands are kept, not carried out.
#include "CORE/vxr3d/common/TexBmp.h"
#include "missions/MissionCatalogue.h"
#include "missions/MissionMap.h"
#include "missions/records/ScriptApi.h"
#include "missions/testing/SampleScriptTestSupport.h"
#include "platform/FileAccess.h"
#include "platform/SharedLibrary.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nSampleScriptsTest {

namespace {

using namespace nSampleScriptTest;

struct tListed {
    const char* fFile;
    const char* fTitle;
    int32_t fType;
    uint32_t fRaces;
    int32_t fKey;
};
constexpr tListed kListed[] = {
    {"Intercept.scr", "Intercept", 4, 0xF, 0},
    {"PatrolDrill.scr", "Patrol Drill", 4, 0xF, 0},
    {"HelmBasics.scr", "Helm Basics", 2, 0xF, 0},
    {"WeaponsBasics.scr", "Weapons Basics", 2, 0xF, 1},
    {"DamageControl.scr", "Damage Control", 2, 0xF, 2},
    {"FrigateExercise.scr", "Frigate Exercise", 3, 0xF, 0},
    {"FleetBattle.scr", "fleet battle", 6, 0xF, 0},
    {"FleetBattle100.scr", "fleet battle 100", 6, 0xF, 0},
    {"Gen_Playback.scr", "Playback", 7, 0xFFFFFFFF, 0},
    {"Vhl_1Errand.scr", "Errand", 0, 0x1, 0},
    {"BorderClash.scr", "Border Clash", 5, 0x3FFFF, 0},
    // The campaign missions: each empire's errand and picket, and the online campaign's clash.
    {"Drk_1Errand.scr", "Errand", 0, 0x2, 0},
    {"Svr_1Errand.scr", "Errand", 0, 0x4, 0},
    {"Pdx_1Errand.scr", "Errand", 0, 0x8, 0},
    {"Vhl_2Picket.scr", "Picket", 0, 0x1, 0},
    {"Drk_2Picket.scr", "Picket", 0, 0x2, 0},
    {"Svr_2Picket.scr", "Picket", 0, 0x4, 0},
    {"Pdx_2Picket.scr", "Picket", 0, 0x8, 0},
    {"Gen_BorderClash.scr", "Border Clash", 0, 0xF, 0},
};

// The kinds of a description's first map, in placement order.
std::vector<int32_t> MapKinds(const tMissionDescription& description)
{
    std::vector<int32_t> kinds;
    if (!description.fMaps.empty())
        for (const tMapObject& object : description.fMaps[0].fObjects)
            kinds.push_back(object.fCell.fKind);
    return kinds;
}

// The catalogue of a tree holding a copy of every module of the sample tree.
class SampleScriptCatalogue : public testing::Test {
protected:
    void SetUp() override
    {
        std::vector<nPlatform::tEntry> entries;
        ASSERT_TRUE(nPlatform::ListFolder(std::string(QV_SAMPLE_DATA_DIR) + "/assets/scripts", entries));
        for (const nPlatform::tEntry& entry : entries)
            if (entry.fName.ends_with(".scr"))
                fFolder.Write("tree/assets/scripts/" + entry.fName, nPlatform::ReadFileText(SampleModule(entry.fName)));
        fContext.fDataRoot = fFolder / "tree";
        fParts.fContext = &fContext;
        fParts.fFilm = &fFilm;
        fManager = std::make_unique<tMissionScriptMgr>(fParts);
        fManager->Catalogue().RefreshCatalogue();
    }
    const tMissionCatalogueEntry* Find(const std::string& file) const
    {
        for (const auto& entry : fManager->Catalogue().Entries())
            if (entry->fFileName == file)
                return entry.get();
        return nullptr;
    }

    nPlatform::tTestFolder fFolder;
    tScriptContext fContext;
    nScriptHostTest::tFilmState fFilm;
    tScriptMgrParts fParts;
    std::unique_ptr<tMissionScriptMgr> fManager;
};

TEST_F(SampleScriptCatalogue, ListsEveryModuleWithItsTitleTypeRacesAndKey)
{
    EXPECT_GE(fManager->Catalogue().Count(), static_cast<int32_t>(std::size(kListed)));
    for (const tListed& listed : kListed) {
        const tMissionCatalogueEntry* entry = Find(listed.fFile);
        ASSERT_NE(entry, nullptr) << listed.fFile;
        EXPECT_EQ(entry->fTitle, listed.fTitle) << listed.fFile;
        EXPECT_EQ(entry->fMissionType, listed.fType) << listed.fFile;
        EXPECT_EQ(entry->fRaceMask, listed.fRaces) << listed.fFile;
        EXPECT_EQ(entry->fEightWords[4], listed.fKey) << listed.fFile;
        // Each empire's campaign missions share their titles: the title finds one of them.
        const std::string* file = fManager->Catalogue().FindFileByTitle(listed.fTitle, listed.fType);
        ASSERT_NE(file, nullptr) << listed.fTitle;
        const tMissionCatalogueEntry* found = Find(*file);
        ASSERT_NE(found, nullptr) << *file;
        EXPECT_EQ(found->fTitle, listed.fTitle);
        EXPECT_EQ(found->fMissionType, listed.fType);
        if (listed.fType != 0)
            EXPECT_EQ(*file, listed.fFile);
    }
}

TEST_F(SampleScriptCatalogue, TheAcademyAndTheTutorialsAreFoundForEachEmpire)
{
    tMissionCatalogue& catalogue = fManager->Catalogue();
    ASSERT_NE(catalogue.SelectForRace(3, 0, 0), nullptr);
    EXPECT_EQ(catalogue.Instance()->fFileName, "FrigateExercise.scr");
    EXPECT_EQ(catalogue.Instance()->fTitle, "Frigate Exercise");
    struct tCase {
        int32_t fType, fKey;
        const char* fFile;
    };
    for (int32_t race = 0; race < 4; ++race)
        for (const tCase& c : {tCase{2, 0, "HelmBasics.scr"}, tCase{2, 1, "WeaponsBasics.scr"},
                               tCase{2, 2, "DamageControl.scr"}, tCase{3, 0, "FrigateExercise.scr"}}) {
            const tMissionCatalogueEntry* found = catalogue.SelectForRace(c.fType, race, c.fKey);
            ASSERT_NE(found, nullptr) << c.fFile << " " << race;
            EXPECT_EQ(found->fFileName, c.fFile) << race;
        }
    // No academy exercise for a race outside the four empires, no second frigate exercise.
    EXPECT_EQ(catalogue.SelectForRace(3, 4, 0), nullptr);
    EXPECT_EQ(catalogue.SelectForRace(3, 0, 1), nullptr);
}

TEST(SampleScriptModules, EachAnswersItsDescriptionForTheInterfaceVersionAlone)
{
    for (const tListed& listed : kListed) {
        const nPlatform::tSharedLibrary library = nPlatform::OpenSharedLibrary(SampleModule(listed.fFile));
        ASSERT_NE(library, nullptr) << listed.fFile << ": " << nPlatform::SharedLibraryErrorText();
        const auto entry =
            reinterpret_cast<tMissionSpecEntry>(nPlatform::FindSharedSymbol(library, kMissionSpecEntryName));
        ASSERT_NE(entry, nullptr) << listed.fFile;
        EXPECT_NE(nPlatform::FindSharedSymbol(library, kScriptEntryName), nullptr) << listed.fFile;
        const tMissionDescription* description = entry(22.0f);
        ASSERT_NE(description, nullptr) << listed.fFile;
        EXPECT_EQ(nScriptApi::InterfaceVersion(*description), kScriptInterfaceVersion) << listed.fFile;
        EXPECT_EQ(description->fTitle, listed.fTitle);
        EXPECT_EQ(entry(21.0f), nullptr) << listed.fFile;
        EXPECT_TRUE(nPlatform::CloseSharedLibrary(library));
    }
}

// Every map the sample scripts describe has its image in the sample tree: 256 pixels a
// side, 8 bits, whose pixels of index 1 outline exactly the cells the map uses (another
// helper's tree makes "InterceptMap" and "PatrolMap").
TEST(SampleScriptModules, EachMapOfTheScriptsHasItsImageOutliningTheMapsCells)
{
    int32_t images = 0;
    for (const tListed& listed : kListed) {
        tSampleScriptRun run(listed.fFile);
        for (const tMissionMapDescription& map : run.Description().fMaps) {
            if (map.fName == "InterceptMap" || map.fName == "PatrolMap")
                continue;
            ++images;
            const std::string path = std::string(QV_SAMPLE_DATA_DIR) + "/assets/maps/" + map.fName + ".bmp";
            tTexBmp image;
            ASSERT_TRUE(image.mInit(path.c_str()) && image.mLock()) << path;
            ASSERT_EQ(image.mGetWidth(), 256) << path;
            ASSERT_EQ(image.mGetHeight(), 256) << path;
            ASSERT_EQ(image.mGetBitsPerPixel(), 8) << path;
            int32_t minX = 256, minY = 256, maxX = -1, maxY = -1;
            for (int32_t y = 0; y < 256; ++y) {
                const uint8_t* line =
                    image.mGetPixels() + static_cast<size_t>(image.mIsBottomUp() ? 255 - y : y) * image.mGetPitch();
                for (int32_t x = 0; x < 256; ++x)
                    if (line[x] == 1) {
                        minX = std::min(minX, x), maxX = std::max(maxX, x);
                        minY = std::min(minY, y), maxY = std::max(maxY, y);
                    }
            }
            EXPECT_EQ(minX, 0) << path;
            EXPECT_EQ(minY, 0) << path;
            EXPECT_EQ(maxX, map.fWidth - 1) << path;
            EXPECT_EQ(maxY, map.fHeight - 1) << path;
            image.mClose();
        }
    }
    // The fleet battles' map is one, and Border Clash plays on it too; each empire's errand
    // and picket, and the campaign's clash on the network clash's map.
    EXPECT_EQ(images, 9 + 3 + 4 + 1);
}

// The objects of the sample maps show on the front end's mission map: visible, with an
// icon type of the map's table (bodies and clouds their kind's, the player's team start
// the player's ship, another team's an enemy ship, a location a destination); only
// keep-out areas and placed ships have none.
TEST(SampleScriptModules, EveryObjectOfTheirMapsButKeepOutsAndShipsIsShownWithAnIcon)
{
    constexpr int32_t kIconCount = 21;
    int32_t shown = 0;
    for (const tListed& listed : kListed) {
        tSampleScriptRun run(listed.fFile);
        for (const tMissionMapDescription& map : run.Description().fMaps)
            for (const tMapObject& object : map.fObjects) {
                const int32_t kind = object.fCell.fKind;
                const bool iconless = kind == kMapKeepOut || kind == kMapShip;
                shown += iconless ? 0 : 1;
                EXPECT_EQ(object.fFlag, !iconless) << listed.fFile << " kind " << kind;
                EXPECT_EQ(object.fCell.fThirdWord > 0 && object.fCell.fThirdWord < kIconCount, !iconless)
                    << listed.fFile << " kind " << kind;
            }
    }
    EXPECT_GT(shown, 20);
    for (const auto& [file, expected] : std::vector<std::pair<const char*, std::vector<int32_t>>>{
             // Team starts 0 and 1, the sun, the hypermass, the asteroids and the nebula.
             {"PatrolDrill.scr", {15, 14, 7, 2, 9, 1}},
             // Team starts, sun, asteroids, dust, the keep-out area and the ship.
             {"Intercept.scr", {15, 14, 7, 9, 10, 0, 0}}}) {
        tSampleScriptRun run(file);
        const tMissionDescription description = run.Description();
        ASSERT_FALSE(description.fMaps.empty()) << file;
        std::vector<int32_t> icons;
        for (const tMapObject& object : description.fMaps[0].fObjects)
            icons.push_back(object.fCell.fThirdWord);
        EXPECT_EQ(icons, expected) << file;
    }
}

// The ships of the player's team that the game describes are asked for at the team's
// start as the player's fleet, by every script with a player.
TEST(SampleScriptModules, ThePlayersDescribedShipsAreAskedForAtThePlayersStart)
{
    for (const tListed& listed : kListed) {
        // Both Border Clashes ask for every human team's ships (below).
        if (std::string(listed.fFile) == "Intercept.scr" || std::string(listed.fFile) == "BorderClash.scr" ||
            std::string(listed.fFile) == "Gen_BorderClash.scr")
            continue;
        tSampleScriptRun run(listed.fFile);
        tMissionSetup setup;
        ASSERT_TRUE(run.Manager().StartWithSetup(setup));
        run.fCalls.fShips.clear();
        run.Describe(0, "VCA", "Vigilant");
        run.Describe(1, "DFF", "Raider");
        run.Describe(0, "VFF", "Warden");
        const std::string file = listed.fFile;
        if (file == "FleetBattle.scr" || file == "FleetBattle100.scr" || file == "Gen_Playback.scr") {
            EXPECT_TRUE(run.fCalls.fShips.empty()) << file;
            continue;
        }
        ASSERT_EQ(run.fCalls.fShips.size(), 2u) << file;
        const char* classes[2] = {"VCA", "VFF"};
        const char* names[2] = {"Vigilant", "Warden"};
        for (int32_t i = 0; i < 2; ++i) {
            const tScriptShipEntry& ship = run.fCalls.fShips[static_cast<size_t>(i)];
            EXPECT_STREQ(ship.fClassName, classes[i]) << file;
            EXPECT_STREQ(ship.fShipName, names[i]) << file;
            EXPECT_EQ(ship.fOwner, 0) << file;
            EXPECT_TRUE(ship.fPlayerShip) << file;
            EXPECT_EQ(ship.GetStartIndex(), 0) << file;
            EXPECT_EQ(ship.fAIControl, 200 + i) << file;
            EXPECT_EQ(ship.fFlagWord, 0x10 * i) << file;
        }
    }
}

// The ships the game describes for a computer team the script plays (the skirmish
// line-up's computer side) are asked for at that team's start, each with an assignment of
// its own after the script's ships and a place of the formation beside theirs; nothing
// is asked for a team described as a person's, nor for a team the script does not play.
TEST(SampleScriptModules, TheComputerTeamsDescribedShipsAreAskedForAtTheTeamsStart)
{
    struct tCase {
        const char* fFile;
        int32_t fTeam;
        bool fAsked;
    };
    for (const tCase& row :
         {tCase{"PatrolDrill.scr", 1, true}, tCase{"FrigateExercise.scr", 1, true}, tCase{"WeaponsBasics.scr", 1, true},
          tCase{"HelmBasics.scr", 1, false}, tCase{"PatrolDrill.scr", 2, false}, tCase{"Gen_Playback.scr", 1, false}}) {
        tSampleScriptRun run(row.fFile);
        tMissionSetup setup;
        ASSERT_TRUE(run.Manager().StartWithSetup(setup)) << row.fFile;
        run.fCalls.fShips.clear();
        run.DescribeTeam(row.fTeam, true);
        run.Describe(row.fTeam, "DDD", "Person's");
        EXPECT_TRUE(run.fCalls.fShips.empty()) << row.fFile << ": a person's team";
        run.DescribeTeam(row.fTeam, false);
        run.Describe(row.fTeam, "DDD", "");
        run.Describe(row.fTeam, "DCA", "");
        if (!row.fAsked) {
            EXPECT_TRUE(run.fCalls.fShips.empty()) << row.fFile << " team " << row.fTeam;
            continue;
        }
        ASSERT_EQ(run.fCalls.fShips.size(), 2u) << row.fFile;
        const char* classes[2] = {"DDD", "DCA"};
        for (int32_t i = 0; i < 2; ++i) {
            const tScriptShipEntry& ship = run.fCalls.fShips[static_cast<size_t>(i)];
            EXPECT_STREQ(ship.fClassName, classes[i]) << row.fFile;
            EXPECT_EQ(ship.fOwner, row.fTeam) << row.fFile;
            EXPECT_FALSE(ship.fPlayerShip) << row.fFile;
            EXPECT_EQ(ship.GetStartIndex(), row.fTeam) << row.fFile;
            EXPECT_EQ(ship.fAIControl, 100 + i) << row.fFile;
            EXPECT_EQ(ship.fFlagWord, 0x10 * (i + 1)) << row.fFile;
        }
    }
}

// ---- The patrol drill ----

TEST(PatrolDrillScript, SetsUpOneComputerFrigateOnItsSmallMap)
{
    tSampleScriptRun run("PatrolDrill.scr");
    ASSERT_TRUE(run.Loaded());
    const tMissionDescription description = run.Description();
    EXPECT_EQ(description.GetTeamCount(), 2);
    ASSERT_EQ(description.fMaps.size(), 1u);
    EXPECT_EQ(description.fMaps[0].fName, "PatrolMap");
    EXPECT_EQ(description.fMaps[0].fWidth, 64);
    EXPECT_EQ(description.fMaps[0].fHeight, 64);
    EXPECT_EQ(MapKinds(description), (std::vector<int32_t>{17, 17, 7, 2, 9, 1}));
    tMissionSetup setup;
    ASSERT_TRUE(run.Manager().StartWithSetup(setup));
    ASSERT_EQ(run.fCalls.fShips.size(), 1u);
    EXPECT_STREQ(run.fCalls.fShips[0].fClassName, "DFF");
    EXPECT_EQ(run.fCalls.fShips[0].fOwner, 1);
    EXPECT_EQ(run.fCalls.fShips[0].GetStartIndex(), 1);
}

TEST(PatrolDrillScript, EndsAfterTwentySecondsAsASuccessOrAtOnceWhenThePlayerIsLost)
{
    for (const bool lost : {false, true}) {
        tSampleScriptRun run("PatrolDrill.scr");
        run.Start();
        EXPECT_TRUE(run.Manager().NotifyAIShipCreated(0, 9, 100, -2));
        EXPECT_TRUE(run.Manager().NotifyAIShipCreated(1, 1, 200, -2));
        EXPECT_FALSE(run.Manager().NotifyAIShipCreated(2, 1, 300, -2));
        EXPECT_EQ(run.fCalls.Take(), (std::vector<std::string>{kStartSignal, Timer(20), Watch(100), Watch(200)}));
        // The computer's ship lost ends nothing.
        run.Destroyed(1, 200);
        EXPECT_TRUE(run.fCalls.Take().empty());
        if (lost) {
            run.Destroyed(0, 100);
            EXPECT_EQ(run.fCalls.Take(),
                      Ending("[PLAYER_NAME] lost the patrol.", "[PLAYER_SHIP_NAME] did not return.", false, 5, 1));
        }
        run.TimerDue();
        EXPECT_EQ(run.fCalls.Take(), lost ? std::vector<std::string>{}
                                          : Ending("[PLAYER_NAME] flew the patrol to its end.",
                                                   "[PLAYER_SHIP_NAME] returns to its station.", true, 5, 1));
    }
}

// ---- The tutorials ----

std::string Track(int32_t id, int32_t column, int32_t row)
{
    return "1024 " + std::to_string(id) + " 0 9 0 0 0 0 40 @" + std::to_string(column) + "," + std::to_string(row);
}

TEST(TutorialScripts, DescribeTitleAndTextAndTheirMaps)
{
    struct tCase {
        const char* fFile;
        const char* fText;
        const char* fMap;
        std::vector<int32_t> fKinds;
        size_t fTeams;
    };
    for (const tCase& c : {tCase{"HelmBasics.scr", "Helm Basics<", "HelmMap", {17, 18, 18, 18, 7}, 1},
                           tCase{"WeaponsBasics.scr", "Weapons Basics<", "GunneryMap", {17, 17, 10}, 2},
                           tCase{"DamageControl.scr", "Damage Control<", "RepairMap", {17, 7}, 1}}) {
        tSampleScriptRun run(c.fFile);
        ASSERT_TRUE(run.Loaded()) << c.fFile;
        const tMissionDescription description = run.Description();
        EXPECT_TRUE(description.fThirdText.starts_with(c.fText)) << description.fThirdText;
        EXPECT_GT(description.fThirdText.size(), std::strlen(c.fText)) << c.fFile;
        EXPECT_EQ(static_cast<size_t>(description.GetTeamCount()), c.fTeams) << c.fFile;
        ASSERT_EQ(description.fMaps.size(), 1u);
        EXPECT_EQ(description.fMaps[0].fName, c.fMap);
        EXPECT_EQ(MapKinds(description), c.fKinds) << c.fFile;
    }
}

TEST(TutorialScripts, HelmBasicsLeadsThePlayersShipThroughThreeMarkersInTurn)
{
    tSampleScriptRun run("HelmBasics.scr");
    run.Start();
    EXPECT_TRUE(run.fCalls.fShips.empty());
    EXPECT_TRUE(run.Manager().NotifyAIShipCreated(0, 9, 100, -2));
    EXPECT_TRUE(run.Manager().NotifyAIShipCreated(0, 9, 101, -2));
    EXPECT_FALSE(run.Manager().NotifyAIShipCreated(1, 1, 200, -2));
    EXPECT_EQ(run.fCalls.Take(),
              (std::vector<std::string>{kStartSignal, Timer(180), Track(100, 24, 20), Watch(100, 9), Watch(101)}));
    // Another ship near a marker, or the course's ship reporting another event, moves nothing on.
    run.Event(8, 0, 101, 1);
    run.Event(16, 0, 100, 1);
    EXPECT_TRUE(run.fCalls.Take().empty());
    run.Event(8, 0, 100, 1);
    EXPECT_EQ(run.fCalls.Take(), (std::vector<std::string>{Track(100, 44, 28)}));
    run.Event(8, 0, 100, 1);
    EXPECT_EQ(run.fCalls.Take(), (std::vector<std::string>{Track(100, 30, 46)}));
    run.Event(8, 0, 100, 1);
    EXPECT_EQ(run.fCalls.Take(),
              Ending("[PLAYER_NAME] flew the whole course.", "Every way marker was reached in its order.", true, 3, 0));
    run.TimerDue();
    EXPECT_TRUE(run.fCalls.Take().empty());
}

TEST(TutorialScripts, WeaponsBasicsWantsItsDroneTargetDestroyed)
{
    tSampleScriptRun run("WeaponsBasics.scr");
    run.Start();
    ASSERT_EQ(run.fCalls.fShips.size(), 1u);
    EXPECT_STREQ(run.fCalls.fShips[0].fClassName, "DFF");
    EXPECT_EQ(run.fCalls.fShips[0].fOwner, 1);
    EXPECT_TRUE(run.Manager().NotifyAIShipCreated(0, 9, 100, -2));
    EXPECT_TRUE(run.Manager().NotifyAIShipCreated(1, 1, 200, -2));
    // The drone target is let go by the computer.
    EXPECT_EQ(run.fCalls.Take(),
              (std::vector<std::string>{kStartSignal, Timer(180), Watch(100), "16384 200 0 0 0 0 0 0 0", Watch(200)}));
    run.Destroyed(1, 200);
    EXPECT_EQ(run.fCalls.Take(),
              Ending("[PLAYER_NAME] destroyed the drone target.", "Your weapons officer is pleased.", true, 3, 0));
}

// The script's order to the ship's system manager, as the kept calls write it: the order
// (0 damage, 6 trigger), the hard point and the amount (a trigger's direction, 0 at or
// above, and fraction 1).
std::string SystemOrder(int32_t id, int32_t order, int32_t code, int32_t amount)
{
    return "67108864 " + std::to_string(id) + " 0 0 " + std::to_string(order) + " " + std::to_string(code) + " " +
           std::to_string(amount) + " 0 " + (order == 6 ? "1" : "0");
}

// The system manager's report of a trigger on the hard point of the ship.
void TriggerReport(tSampleScriptRun& run, int32_t id, int32_t code)
{
    tShipSystemsInfo event;
    event.fKind = 0x1000000;
    event.fEntityID = id;
    event.fPlayerID = 0;
    event.fInt[0] = 1;
    event.fInt[1] = code;
    event.fFloat[0] = 1.0f;
    run.Manager().DeliverEvent(event);
}

TEST(TutorialScripts, DamageControlDamagesThePlayersShipAndWantsBothSystemsWhole)
{
    tSampleScriptRun run("DamageControl.scr");
    run.Start();
    EXPECT_TRUE(run.fCalls.fShips.empty());
    EXPECT_TRUE(run.Manager().NotifyAIShipCreated(0, 9, 100, -2));
    EXPECT_TRUE(run.Manager().NotifyAIShipCreated(0, 9, 101, -2));
    EXPECT_FALSE(run.Manager().NotifyAIShipCreated(1, 1, 200, -2));
    // The first ship alone: its sensor group and its transporters, each with a trigger.
    EXPECT_EQ(run.fCalls.Take(), (std::vector<std::string>{kStartSignal, Timer(300), SystemOrder(100, 0, 5, 6),
                                                           SystemOrder(100, 6, 5, 0), SystemOrder(100, 0, 13, 4),
                                                           SystemOrder(100, 6, 13, 0), Watch(100), Watch(101)}));
    // Another ship's report, another answer of the manager, or one system twice end nothing.
    TriggerReport(run, 101, 5);
    TriggerReport(run, 100, 5);
    TriggerReport(run, 100, 5);
    tShipSystemsInfo health;
    health.fKind = 0x1000000;
    health.fEntityID = 100;
    health.fInt[1] = 13;
    run.Manager().DeliverEvent(health);
    EXPECT_TRUE(run.fCalls.Take().empty());
    TriggerReport(run, 100, 13);
    EXPECT_EQ(run.fCalls.Take(),
              Ending("[PLAYER_NAME] repaired the damaged systems.", "Your engineers are pleased.", true, 3, 0));
    run.TimerDue();
    EXPECT_TRUE(run.fCalls.Take().empty());
}

// The player's team described as a person's without a ship of the fleet (a tutorial
// started from the menus) gets the tutorial's own ship of the player's empire, a ship of
// the player's at the team's start; a race outside the four
// empires gets the first empire's class. A ship of the fleet described is the one asked
// for, alone; a team not described asks for none.
TEST(TutorialScripts, WithoutAShipOfTheFleetThePlayerGetsTheTutorialsOwnShipOfTheEmpire)
{
    struct tCase {
        const char* fFile;
        uint32_t fRace;
        const char* fClass;
    };
    for (const tCase& c : {tCase{"HelmBasics.scr", 0, "VFF"}, tCase{"HelmBasics.scr", 3, "PFF"},
                           tCase{"WeaponsBasics.scr", 1, "DCL"}, tCase{"DamageControl.scr", 2, "SCA"},
                           tCase{"DamageControl.scr", 0, "VCA"}, tCase{"DamageControl.scr", 7, "VCA"}}) {
        SCOPED_TRACE(std::string(c.fFile) + " race " + std::to_string(c.fRace));
        tSampleScriptRun run(c.fFile);
        run.DescribeTeam(0, true, c.fRace);
        run.Start();
        std::vector<const tScriptShipEntry*> players;
        for (const tScriptShipEntry& ship : run.fCalls.fShips)
            if (ship.fOwner == 0)
                players.push_back(&ship);
        ASSERT_EQ(players.size(), 1u);
        EXPECT_STREQ(players[0]->fClassName, c.fClass);
        EXPECT_STREQ(players[0]->fShipName, "Trainee");
        EXPECT_TRUE(players[0]->fPlayerShip);
        EXPECT_EQ(players[0]->GetStartIndex(), 0);
        EXPECT_EQ(players[0]->fAIControl, 200);
    }
    tSampleScriptRun described("DamageControl.scr");
    described.DescribeTeam(0, true, 1);
    described.Describe(0, "CA-V", "Vigilant");
    described.Start();
    ASSERT_EQ(described.fCalls.fShips.size(), 1u);
    EXPECT_STREQ(described.fCalls.fShips[0].fClassName, "CA-V");
    EXPECT_STREQ(described.fCalls.fShips[0].fShipName, "Vigilant");
    // A skirmish's script gives no ship of its own.
    tSampleScriptRun skirmish("PatrolDrill.scr");
    skirmish.DescribeTeam(0, true, 0);
    skirmish.Start();
    for (const tScriptShipEntry& ship : skirmish.fCalls.fShips)
        EXPECT_FALSE(ship.fPlayerShip) << ship.fClassName;
}

TEST(TutorialScripts, EachReachesItsTimeLimitEndAsAFailure)
{
    struct tCase {
        const char* fFile;
        const char* fFirst;
        const char* fSecond;
    };
    for (const tCase& c :
         {tCase{"HelmBasics.scr", "[PLAYER_NAME] did not finish the course.", "Fly to each marker in its order."},
          tCase{"WeaponsBasics.scr", "The drone target survived.", "Arm your weapons and fire within their range."},
          tCase{"DamageControl.scr", "The damaged systems were not repaired.",
                "Queue each repair from the engineering panel."}}) {
        tSampleScriptRun run(c.fFile);
        run.Start();
        EXPECT_TRUE(run.Manager().NotifyAIShipCreated(0, 9, 100, -2));
        run.fCalls.Take();
        run.TimerDue();
        EXPECT_EQ(run.fCalls.Take(), Ending(c.fFirst, c.fSecond, false, 0, 0)) << c.fFile;
        run.Destroyed(0, 100);
        EXPECT_TRUE(run.fCalls.Take().empty()) << c.fFile;
    }
}

// ---- The academy's frigate exercise ----

TEST(FrigateExerciseScript, TwoFrigatesBeatenIsTheSuccessThePlayersLossTheFailure)
{
    for (const bool beaten : {true, false}) {
        tSampleScriptRun run("FrigateExercise.scr");
        EXPECT_EQ(run.Description().fMaps.at(0).fName, "AcademyMap");
        run.Start();
        ASSERT_EQ(run.fCalls.fShips.size(), 2u);
        for (const tScriptShipEntry& ship : run.fCalls.fShips) {
            EXPECT_EQ(std::string(ship.fClassName).substr(1), "FF");
            EXPECT_EQ(ship.fOwner, 1);
            EXPECT_EQ(ship.GetStartIndex(), 1);
        }
        EXPECT_TRUE(run.Manager().NotifyAIShipCreated(0, 9, 100, -2));
        EXPECT_TRUE(run.Manager().NotifyAIShipCreated(1, 1, 200, -2));
        EXPECT_TRUE(run.Manager().NotifyAIShipCreated(1, 2, 201, -2));
        EXPECT_EQ(run.fCalls.Take(),
                  (std::vector<std::string>{kStartSignal, Timer(300), Watch(100), Watch(200), Watch(201)}));
        run.Destroyed(1, 200);
        EXPECT_TRUE(run.fCalls.Take().empty());
        run.Destroyed(beaten ? 1 : 0, beaten ? 201 : 100);
        EXPECT_EQ(run.fCalls.Take(), beaten ? Ending("[PLAYER_NAME] passed the frigate exercise.",
                                                     "Both frigates were beaten.", true, 4, 1)
                                            : Ending("[PLAYER_NAME] failed the frigate exercise.",
                                                     "The examiners expect both frigates beaten.", false, 0, 0));
    }
}

// ---- The fleet battles ----

struct tFleetCase {
    const char* fFile;
    int32_t fPerRace;
    // How many ships the set-up record takes before the battle begins.
    int32_t fAtSetUp;
    std::map<std::string, int32_t> fHulls;
};
const std::vector<tFleetCase>& FleetCases()
{
    static const std::vector<tFleetCase> cases = {
        {"FleetBattle.scr", 6, 24, {{"CV", 1}, {"CA", 1}, {"DD", 2}, {"FF", 2}}},
        {"FleetBattle100.scr", 25, 59, {{"CV", 1}, {"CA2", 1}, {"CA", 1}, {"CL", 4}, {"DD", 8}, {"FF", 10}}},
    };
    return cases;
}

TEST(FleetBattleScripts, EachRaceBringsItsFleetAndTheAlliancesAreTwoAgainstTwo)
{
    for (const tFleetCase& c : FleetCases()) {
        tSampleScriptRun run(c.fFile);
        ASSERT_TRUE(run.Loaded()) << c.fFile;
        const tMissionDescription description = run.Description();
        EXPECT_EQ(description.GetTeamCount(), 4);
        EXPECT_EQ(description.fMaps.at(0).fName, "FleetMap");
        EXPECT_EQ(MapKinds(description), (std::vector<int32_t>{17, 17, 17, 17, 7, 9, 10}));
        // The alliances are the Vehlani and the Sevrani (teams 0, 1) against the Draketh
        // and the Pardaxi (teams 2, 3): each team's race is its empire's.
        for (const auto& [team, race] : std::map<int32_t, uint32_t>{{0, 0x1}, {1, 0x4}, {2, 0x2}, {3, 0x8}})
            EXPECT_EQ(nScriptApi::RaceMask(*description.GetTeam(team)), race) << c.fFile << " " << team;
        tMissionSetup setup;
        ASSERT_TRUE(run.Manager().StartWithSetup(setup));
        EXPECT_EQ(run.fCalls.fShips.size(), static_cast<size_t>(c.fAtSetUp)) << c.fFile;
        ASSERT_TRUE(run.Manager().BeginMission());
        // The set-up makes each alliance's two teams friends, each towards the other.
        EXPECT_EQ(run.fCalls.Take(), (std::vector<std::string>{Relation(0, 1, 2), Relation(1, 0, 2), Relation(2, 3, 2),
                                                               Relation(3, 2, 2), kStartSignal}));
        ASSERT_EQ(run.fCalls.fShips.size(), static_cast<size_t>(4 * c.fPerRace)) << c.fFile;
        std::map<int32_t, std::map<std::string, int32_t>> hulls;
        for (const tScriptShipEntry& ship : run.fCalls.fShips) {
            ASSERT_GE(ship.fOwner, 0);
            ASSERT_LT(ship.fOwner, 4);
            const std::string name = ship.fClassName;
            EXPECT_EQ(name[0], "VSDP"[ship.fOwner]) << name;
            ++hulls[ship.fOwner][name.substr(1)];
            EXPECT_GT(ship.fAIControl, 0);
            EXPECT_EQ(ship.GetStartIndex(), tScriptShipEntry::kNoStartIndex);
            EXPECT_GT(ship.fMapX, 0);
            EXPECT_LT(ship.fMapX, 256);
        }
        for (int32_t team = 0; team < 4; ++team)
            EXPECT_EQ(hulls[team], c.fHulls) << c.fFile << " " << team;
        // A second beginning asks for no more ships.
        ASSERT_TRUE(run.Manager().BeginMission());
        EXPECT_EQ(run.fCalls.fShips.size(), static_cast<size_t>(4 * c.fPerRace)) << c.fFile;
        struct tRelation {
            int32_t fA, fB, fRelation;
        };
        for (const tRelation& r : {tRelation{0, 1, 1}, {2, 3, 1}, {1, 0, 1}, {0, 2, 6}, {1, 3, 6}, {3, 0, 6}})
            EXPECT_EQ(run.Manager().GetTeamRelation(r.fA, r.fB), r.fRelation) << r.fA << " " << r.fB;
    }
}

TEST(FleetBattleScripts, EndWhenOneAllianceIsGoneOrAtTheTimeLimit)
{
    for (const tFleetCase& c : FleetCases())
        for (const bool timeUp : {false, true}) {
            tSampleScriptRun run(c.fFile);
            run.Start();
            for (int32_t team = 0; team < 4; ++team)
                for (int32_t k = 0; k < c.fPerRace; ++k)
                    EXPECT_TRUE(run.Manager().NotifyAIShipCreated(team, k + 1, 1000 * team + k, -2));
            EXPECT_EQ(run.fCalls.Take().size(), 7u + 4u * static_cast<size_t>(c.fPerRace));
            const std::string each = std::to_string(2 * c.fPerRace);
            if (timeUp) {
                run.Destroyed(0, 0);
                run.TimerDue();
                EXPECT_EQ(run.fCalls.Take(),
                          Ending("The time limit ends the battle: the Draketh and Pardaxi alliance leads.",
                                 "Ships left: " + std::to_string(2 * c.fPerRace - 1) + " against " + each + ".", false,
                                 0, 0))
                    << c.fFile;
                continue;
            }
            // The second alliance's ships, all but its last.
            for (int32_t team = 2; team < 4; ++team)
                for (int32_t k = 0; k < c.fPerRace; ++k)
                    if (team != 3 || k != c.fPerRace - 1)
                        run.Destroyed(team, 1000 * team + k);
            EXPECT_TRUE(run.fCalls.Take().empty()) << c.fFile;
            run.Destroyed(3, 3000 + c.fPerRace - 1);
            EXPECT_EQ(run.fCalls.Take(), Ending("The Vehlani and Sevrani alliance holds the field.",
                                                "Ships left: " + each + " against 0.", true, 10, 0))
                << c.fFile;
        }
}

// A battle of two machines: the first alliance's first team and the second's are each
// described as played by a person. The time limit's end gives both the same two lines, each
// with its own alliance's status (the leading second alliance's team the success and its
// prestige), then the one end.
TEST(FleetBattleScripts, EveryTeamPlayedByAPersonReadsTheSameResultWithItsOwnStatus)
{
    for (const tFleetCase& c : FleetCases()) {
        tSampleScriptRun run(c.fFile);
        run.Start();
        for (int32_t team = 0; team < 4; ++team)
            run.DescribeTeam(team, team % 2 == 0);
        for (int32_t team = 0; team < 4; ++team)
            for (int32_t k = 0; k < c.fPerRace; ++k)
                EXPECT_TRUE(run.Manager().NotifyAIShipCreated(team, k + 1, 1000 * team + k, -2));
        run.fCalls.Take();
        run.Destroyed(0, 0);
        run.TimerDue();
        const std::string first = "The time limit ends the battle: the Draketh and Pardaxi alliance leads.";
        const std::string second =
            "Ships left: " + std::to_string(2 * c.fPerRace - 1) + " against " + std::to_string(2 * c.fPerRace) + ".";
        EXPECT_EQ(run.fCalls.Take(),
                  (std::vector<std::string>{Line(first), Line(second), Status(false, 0, 0), Line(first, 2),
                                            Line(second, 2), Status(true, 10, 0, 2), kEnd}))
            << c.fFile;
    }
}

// The carriers' squadrons fly sorties: the battle's start arms the recall, which switches
// every carrier's fighter officer off (order 8, officer 9) and arms the relaunch, which
// switches them on again and arms the next recall. A carrier destroyed is left out.
TEST(FleetBattleScripts, TheCarriersRecallTheirSquadronsAtEachSortiesEndAndLaunchThemAgain)
{
    const auto timer = [](int32_t key) { return "512 0 0 3 " + std::to_string(key) + " 0 0 0 8"; };
    const auto fighters = [](int32_t id, bool on) {
        return "4096 " + std::to_string(id) + " 0 8 9 " + (on ? "1" : "0") + " 0 0 0";
    };
    for (const tFleetCase& c : FleetCases()) {
        tSampleScriptRun run(c.fFile);
        run.Start();
        const std::vector<std::string> started = run.fCalls.Take();
        EXPECT_NE(std::find(started.begin(), started.end(), timer(2)), started.end()) << c.fFile;
        // The fleets' assignments count from 1 race by race; each race's carrier first.
        for (int32_t team = 0; team < 4; ++team)
            for (int32_t k = 0; k < c.fPerRace; ++k)
                EXPECT_TRUE(run.Manager().NotifyAIShipCreated(team, team * c.fPerRace + k + 1, 1000 * team + k, -2));
        run.fCalls.Take();
        run.Event(32, 0, 0, 2);
        EXPECT_EQ(run.fCalls.Take(), (std::vector<std::string>{fighters(0, false), fighters(1000, false),
                                                               fighters(2000, false), fighters(3000, false), timer(3)}))
            << c.fFile;
        run.Destroyed(1, 1000);
        run.Event(32, 0, 0, 3);
        EXPECT_EQ(run.fCalls.Take(),
                  (std::vector<std::string>{fighters(0, true), fighters(2000, true), fighters(3000, true), timer(2)}))
            << c.fFile;
    }
}

// ---- The film room's playback ----

TEST(PlaybackScript, ActsOnNothing)
{
    tSampleScriptRun run("Gen_Playback.scr");
    const tMissionDescription description = run.Description();
    EXPECT_EQ(description.GetTeamCount(), 0);
    EXPECT_TRUE(description.fMaps.empty());
    run.Start();
    EXPECT_FALSE(run.Manager().NotifyAIShipCreated(0, 9, 100, -2));
    run.Destroyed(0, 100);
    run.TimerDue();
    EXPECT_TRUE(run.fCalls.fCommands.empty());
    EXPECT_TRUE(run.fCalls.fShips.empty());
}

// ---- The first Vehlani campaign mission ----

TEST(ErrandScript, DescribesACampaignMissionForTheVehlaniPlayersTeam)
{
    tSampleScriptRun run("Vhl_1Errand.scr");
    const tMissionDescription description = run.Description();
    ASSERT_EQ(description.GetTeamCount(), 2);
    const tTeamSpec& courier = *description.GetTeam(0);
    EXPECT_EQ(nScriptApi::Kind(courier), 2);
    EXPECT_EQ(nScriptApi::PresenceChance(courier), 1.0f);
    EXPECT_EQ(nScriptApi::RaceMask(courier), 0x1u);
    EXPECT_EQ(nScriptApi::SlotIndex(*description.GetTeam(1)), 1);
    EXPECT_EQ(nScriptApi::HexRelation(description), 1);
    EXPECT_TRUE(courier.fBriefings[0].starts_with(">Errand<"));
    EXPECT_EQ(description.fMaps.at(0).fName, "ErrandMap");
}

TEST(ErrandScript, ReachingTheRelayIsTheSuccessTheTimeLimitTheFailure)
{
    for (const bool reached : {true, false}) {
        tSampleScriptRun run("Vhl_1Errand.scr");
        run.Start();
        ASSERT_EQ(run.fCalls.fShips.size(), 1u);
        EXPECT_EQ(run.fCalls.fShips[0].fOwner, 1);
        EXPECT_TRUE(run.Manager().NotifyAIShipCreated(0, 9, 100, -2));
        EXPECT_TRUE(run.Manager().NotifyAIShipCreated(1, 1, 200, -2));
        EXPECT_EQ(run.fCalls.Take(),
                  (std::vector<std::string>{kStartSignal, Timer(300), Track(100, 52, 20), Watch(100, 9), Watch(200)}));
        run.Destroyed(1, 200);
        if (reached)
            run.Event(8, 0, 100, 1);
        else
            run.TimerDue();
        EXPECT_EQ(run.fCalls.Take(), reached ? Ending("[PLAYER_RANK] [PLAYER_NAME] delivered the dispatch.",
                                                      "The relay station thanks [PLAYER_SHIP_NAME].", true, 20, 5)
                                             : Ending("The dispatch never reached the relay.",
                                                      "Command expects better of [PLAYER_NAME].", false, 0, 0));
    }
}

// Each empire's errand is the Vehlani's: its own empire's courier against a raider of a
// neighbour.
TEST(ErrandScript, EachEmpiresErrandIsItsOwnCourierAgainstANeighboursRaider)
{
    struct tCase {
        const char* fFile;
        uint32_t fRace;
        const char* fRaider;
        uint32_t fRaiderRace;
    };
    for (const tCase& c : {tCase{"Vhl_1Errand.scr", 0x1, "DFF", 0x2}, tCase{"Drk_1Errand.scr", 0x2, "SFF", 0x4},
                           tCase{"Svr_1Errand.scr", 0x4, "PFF", 0x8}, tCase{"Pdx_1Errand.scr", 0x8, "VFF", 0x1}}) {
        tSampleScriptRun run(c.fFile);
        const tMissionDescription description = run.Description();
        EXPECT_EQ(description.fRaceMask, c.fRace) << c.fFile;
        ASSERT_EQ(description.GetTeamCount(), 2) << c.fFile;
        EXPECT_EQ(nScriptApi::Kind(*description.GetTeam(0)), 2) << c.fFile;
        EXPECT_EQ(nScriptApi::RaceMask(*description.GetTeam(0)), c.fRace) << c.fFile;
        EXPECT_EQ(nScriptApi::RaceMask(*description.GetTeam(1)), c.fRaiderRace) << c.fFile;
        tMissionSetup setup;
        ASSERT_TRUE(run.Manager().StartWithSetup(setup));
        ASSERT_EQ(run.fCalls.fShips.size(), 1u) << c.fFile;
        EXPECT_STREQ(run.fCalls.fShips[0].fClassName, c.fRaider);
        EXPECT_EQ(run.fCalls.fShips[0].fOwner, 1);
    }
}

// ---- The pickets ----

TEST(PicketScript, EachEmpiresPicketIsACampaignMissionOfItsOwnTeamAgainstANeighboursRaider)
{
    struct tCase {
        const char* fFile;
        uint32_t fRace;
        const char* fRaider;
        uint32_t fRaiderRace;
    };
    for (const tCase& c : {tCase{"Vhl_2Picket.scr", 0x1, "DFF", 0x2}, tCase{"Drk_2Picket.scr", 0x2, "SFF", 0x4},
                           tCase{"Svr_2Picket.scr", 0x4, "PFF", 0x8}, tCase{"Pdx_2Picket.scr", 0x8, "VFF", 0x1}}) {
        tSampleScriptRun run(c.fFile);
        ASSERT_TRUE(run.Loaded()) << c.fFile;
        const tMissionDescription description = run.Description();
        EXPECT_EQ(description.fTitle, "Picket");
        EXPECT_EQ(description.fMissionType, 0);
        EXPECT_EQ(description.fRaceMask, c.fRace) << c.fFile;
        ASSERT_EQ(description.GetTeamCount(), 2) << c.fFile;
        const tTeamSpec& picket = *description.GetTeam(0);
        EXPECT_EQ(nScriptApi::Kind(picket), 2) << c.fFile;
        EXPECT_EQ(nScriptApi::PresenceChance(picket), 1.0f);
        EXPECT_EQ(nScriptApi::RaceMask(picket), c.fRace) << c.fFile;
        EXPECT_EQ(picket.fTitle, "Picket");
        EXPECT_TRUE(picket.fBriefings[0].starts_with(">Picket<"));
        const tTeamSpec& raider = *description.GetTeam(1);
        EXPECT_EQ(nScriptApi::SlotIndex(raider), 1);
        EXPECT_EQ(nScriptApi::Kind(raider), 0);
        EXPECT_EQ(nScriptApi::AIChance(raider), 1.0f);
        EXPECT_EQ(nScriptApi::RaceMask(raider), c.fRaiderRace) << c.fFile;
        ASSERT_EQ(description.fMaps.size(), 1u);
        EXPECT_EQ(description.fMaps[0].fName, "PicketMap");
        EXPECT_EQ(MapKinds(description), (std::vector<int32_t>{17, 17, 2, 1, 9}));
        tMissionSetup setup;
        ASSERT_TRUE(run.Manager().StartWithSetup(setup));
        ASSERT_EQ(run.fCalls.fShips.size(), 1u) << c.fFile;
        EXPECT_STREQ(run.fCalls.fShips[0].fClassName, c.fRaider);
        EXPECT_EQ(run.fCalls.fShips[0].fOwner, 1);
        EXPECT_EQ(run.fCalls.fShips[0].GetStartIndex(), 1);
    }
}

// Thirty game seconds after the start the picket ends, a success while the player's ship
// lives; the player's last ship lost ends it at once.
TEST(PicketScript, EndsAfterThirtySecondsAsASuccessOrAtOnceWhenThePlayerIsLost)
{
    for (const bool lost : {false, true}) {
        tSampleScriptRun run("Vhl_2Picket.scr");
        run.Start();
        EXPECT_TRUE(run.Manager().NotifyAIShipCreated(0, 9, 100, -2));
        EXPECT_TRUE(run.Manager().NotifyAIShipCreated(1, 1, 200, -2));
        EXPECT_EQ(run.fCalls.Take(), (std::vector<std::string>{kStartSignal, Timer(30), Watch(100), Watch(200)}));
        run.Destroyed(1, 200);
        EXPECT_TRUE(run.fCalls.Take().empty());
        if (lost) {
            run.Destroyed(0, 100);
            EXPECT_EQ(run.fCalls.Take(),
                      Ending("[PLAYER_NAME] lost the picket.", "The raiders broke through the line.", false, 0, 0));
        }
        run.TimerDue();
        EXPECT_EQ(run.fCalls.Take(), lost
                                         ? std::vector<std::string>{}
                                         : Ending("[PLAYER_NAME] held the picket to the end of the watch.",
                                                  "[PLAYER_SHIP_NAME] hands the line to the next watch.", true, 20, 5));
    }
}

// ---- The online campaign's Border Clash ----

TEST(CampaignBorderClashScript, DescribesTwoHumanPrimaryTeamsOfAnyEmpireEachWithAComputerEscort)
{
    tSampleScriptRun run("Gen_BorderClash.scr");
    const tMissionDescription description = run.Description();
    EXPECT_EQ(description.fTitle, "Border Clash");
    EXPECT_EQ(description.fMissionType, 0);
    EXPECT_EQ(description.fRaceMask, 0xFu);
    ASSERT_EQ(description.GetTeamCount(), 4);
    std::vector<int32_t> humanPrimaries;
    for (int32_t k = 0; k < 4; ++k) {
        const tTeamSpec& team = *description.GetTeam(k);
        EXPECT_EQ(nScriptApi::SlotIndex(team), k);
        EXPECT_EQ(nScriptApi::RaceMask(team), 0xFu) << k;
        EXPECT_EQ(nScriptApi::PresenceChance(team), 1.0f) << k;
        const bool escort = k % 2 == 1;
        EXPECT_EQ(nScriptApi::AIChance(team), escort ? 1.0f : 0.0f) << k;
        EXPECT_EQ(nScriptApi::Kind(team), escort ? 1 : 2) << k;
        if (nScriptApi::Kind(team) == 2 && nScriptApi::AIChance(team) == 0.0f)
            humanPrimaries.push_back(k);
    }
    EXPECT_EQ(humanPrimaries, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(nScriptApi::Relation(*description.GetTeam(0)), 0x10000);
    EXPECT_EQ(nScriptApi::Relation(*description.GetTeam(2)), 0x20000);
    ASSERT_EQ(description.fMaps.size(), 1u);
    EXPECT_EQ(description.fMaps[0].fName, "ClashMap");
    // A team and its escort are one side, at war with the other.
    EXPECT_EQ(run.Manager().GetTeamRelation(0, 1), 2);
    EXPECT_EQ(run.Manager().GetTeamRelation(2, 3), 2);
    EXPECT_EQ(run.Manager().GetTeamRelation(1, 2), 6);
    EXPECT_EQ(run.Manager().GetTeamRelation(0, 3), 6);
}

// The human teams' described ships join their fleets; each escort's frigate is its side's
// human team's race.
TEST(CampaignBorderClashScript, EachEscortIsAFrigateOfItsSidesRace)
{
    tSampleScriptRun run("Gen_BorderClash.scr");
    tMissionSetup setup;
    ASSERT_TRUE(run.Manager().StartWithSetup(setup));
    run.DescribeTeam(0, true, 2);
    run.DescribeTeam(2, true, 3);
    run.Describe(0, "SCA", "One");
    run.Describe(2, "PCA", "Two");
    run.Describe(1, "VFF", "Nobody");
    ASSERT_TRUE(run.Manager().BeginMission());
    ASSERT_EQ(run.fCalls.fShips.size(), 4u);
    EXPECT_STREQ(run.fCalls.fShips[0].fClassName, "SCA");
    EXPECT_TRUE(run.fCalls.fShips[0].fPlayerShip);
    EXPECT_EQ(run.fCalls.fShips[1].fOwner, 2);
    EXPECT_STREQ(run.fCalls.fShips[2].fClassName, "SFF");
    EXPECT_EQ(run.fCalls.fShips[2].fOwner, 1);
    EXPECT_EQ(run.fCalls.fShips[2].GetStartIndex(), 1);
    EXPECT_STREQ(run.fCalls.fShips[3].fClassName, "PFF");
    EXPECT_EQ(run.fCalls.fShips[3].fOwner, 3);
    EXPECT_FALSE(run.fCalls.fShips[3].fPlayerShip);
}

// The clash ends when one side has no ship left, or after 180 game seconds; both human
// teams read the same lines with their own status.
TEST(CampaignBorderClashScript, EndsWhenOneSideIsGoneOrAfterThreeMinutes)
{
    auto ending = [](const std::string& first, const std::string& second, int32_t winner) {
        std::vector<std::string> calls;
        for (int32_t team : {0, 2}) {
            const bool won = team == winner;
            calls.push_back(Line(first, team));
            calls.push_back(Line(second, team));
            calls.push_back(Status(won, won ? 20 : 0, won ? 5 : 0, team));
        }
        calls.push_back(kEnd);
        return calls;
    };
    for (const bool timeUp : {false, true}) {
        tSampleScriptRun run("Gen_BorderClash.scr");
        run.Start();
        run.DescribeTeam(2, true);
        for (int32_t team = 0; team < 4; ++team)
            EXPECT_TRUE(run.Manager().NotifyAIShipCreated(team, 1, 100 * team, -2));
        std::vector<std::string> calls = run.fCalls.Take();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[1], Timer(180));
        // One team of a side gone leaves its escort holding.
        run.Destroyed(2, 200);
        EXPECT_TRUE(run.fCalls.Take().empty());
        if (timeUp) {
            run.TimerDue();
            EXPECT_EQ(run.fCalls.Take(), ending("The time limit ended the clash at the border.",
                                                "Both sides still hold their lines.", -1));
            continue;
        }
        run.Destroyed(3, 300);
        EXPECT_EQ(run.fCalls.Take(), ending("The Wardens hold the border.", "The other side is gone.", 0));
        run.TimerDue();
        EXPECT_TRUE(run.fCalls.Take().empty());
    }
}

// ---- Border Clash ----

TEST(BorderClashScript, DescribesANetworkGameOfFourTeamsOfThreeShipsOnTwoMaps)
{
    tSampleScriptRun run("BorderClash.scr");
    const tMissionDescription description = run.Description();
    EXPECT_EQ(MissionNameHash("BorderClash.scr"), 0xCAFC);
    EXPECT_EQ(nScriptApi::ShipsPerPlayer(description), 3);
    EXPECT_EQ(nScriptApi::MaxPlayers(description), 4);
    EXPECT_EQ(nScriptApi::MissionFlags(description) & 1, 1);
    ASSERT_EQ(description.GetTeamCount(), 4);
    for (int32_t team = 0; team < 4; ++team) {
        EXPECT_EQ(description.GetTeam(team)->fTeamWord, team);
        EXPECT_EQ(description.GetTeam(team)->fPlayerCount, 1);
    }
    EXPECT_EQ(description.fThirdText.find("Border Clash<"), 0u);
    ASSERT_EQ(description.fMaps.size(), 2u);
    EXPECT_EQ(description.fMaps[0].fName, "ClashMap");
    EXPECT_EQ(description.fMaps[0].fWidth, 128);
    EXPECT_EQ(description.fMaps[1].fName, "FleetMap");
    for (const tMissionMapDescription& map : description.fMaps) {
        std::vector<int32_t> starts;
        for (const tMapObject& object : map.fObjects)
            if (object.fCell.fKind == kMapTeamStart)
                starts.push_back(object.fCell.fValue);
        EXPECT_EQ(starts, (std::vector<int32_t>{0, 1, 2, 3})) << map.fName;
    }
}

// Each team's described ships, up to three, are asked for at its start as its player's.
TEST(BorderClashScript, EachTeamsDescribedShipsAreAskedForAtItsStart)
{
    tSampleScriptRun run("BorderClash.scr");
    tMissionSetup setup;
    ASSERT_TRUE(run.Manager().StartWithSetup(setup));
    EXPECT_TRUE(run.fCalls.fShips.empty());
    for (const char* name : {"One", "Two", "Three", "Four"})
        run.Describe(2, "SCA", name);
    run.Describe(0, "VFF", "Warden");
    run.Describe(7, "VFF", "Nobody");
    ASSERT_EQ(run.fCalls.fShips.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const tScriptShipEntry& ship = run.fCalls.fShips[i];
        const int32_t team = i < 3 ? 2 : 0;
        EXPECT_EQ(ship.fOwner, team);
        EXPECT_EQ(ship.GetStartIndex(), team);
        EXPECT_TRUE(ship.fPlayerShip);
        EXPECT_EQ(ship.fAIControl, team * 10 + (i < 3 ? static_cast<int32_t>(i) : 0) + 1);
    }
    EXPECT_STREQ(run.fCalls.fShips[2].fShipName, "Three");
}

// The battle ends when the ships left are one team's, or at the time limit; the player's
// team and every team played by a person read the same two lines with its own status.
TEST(BorderClashScript, EndsWhenOneTeamAloneHasShipsOrAtTheTimeLimit)
{
    auto ending = [](const std::string& first, const std::string& second, int32_t winner) {
        std::vector<std::string> calls;
        for (int32_t team : {0, 1, 2}) {
            calls.push_back(Line(first, team));
            calls.push_back(Line(second, team));
            calls.push_back(Status(team == winner, 10, 5, team));
        }
        calls.push_back(kEnd);
        return calls;
    };
    for (const bool timeUp : {false, true}) {
        tSampleScriptRun run("BorderClash.scr");
        run.Start();
        for (int32_t team : {1, 2})
            run.DescribeTeam(team, true);
        for (int32_t team = 0; team < 3; ++team)
            for (int32_t k = 0; k < 2; ++k)
                EXPECT_TRUE(run.Manager().NotifyAIShipCreated(team, k + 1, 100 * team + k, -2));
        EXPECT_FALSE(run.Manager().NotifyAIShipCreated(4, 1, 400, -2));
        EXPECT_EQ(run.fCalls.Take().size(), 8u);
        run.Destroyed(0, 0);
        run.Destroyed(0, 1);
        EXPECT_TRUE(run.fCalls.Take().empty());
        if (timeUp) {
            run.TimerDue();
            EXPECT_EQ(run.fCalls.Take(),
                      ending("The time limit ended the clash.", "No fleet held the border alone.", -1));
            continue;
        }
        run.Destroyed(2, 200);
        run.Destroyed(1, 999);
        EXPECT_TRUE(run.fCalls.Take().empty());
        run.Destroyed(2, 201);
        EXPECT_EQ(run.fCalls.Take(), ending("The Blue team holds the border.", "Every other fleet is gone.", 1));
        run.TimerDue();
        EXPECT_TRUE(run.fCalls.Take().empty());
    }
}

}  // namespace

}  // namespace nSampleScriptsTest
