// The sample skirmish "Intercept" of the sample tree, loaded by the script manager from a
// tree of its own: its description, the three computer ships it asks for, the start
// signal once the teams are ready, the timer of the battle and the end when one side is
// gone or the time is up. The script's commands are kept, not carried out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QvTestPaths.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ScriptContext.h"
#include "missions/records/MissionDescription.h"
#include "missions/records/MissionSetup.h"
#include "missions/testing/ScriptHostTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

namespace nInterceptScriptTest {

namespace {

class tKeptCalls : public tScriptCalls {
public:
    void Command(tMissionScriptMgr&, tScriptInfo& command) override
    {
        std::string line = std::to_string(static_cast<uint32_t>(command.fKind)) + " " +
                           std::to_string(command.fEntityID) + " " + std::to_string(command.fPlayerID);
        for (const int32_t value : command.fInt)
            line += " " + std::to_string(value);
        line += " " + std::to_string(static_cast<int32_t>(command.fFloat[0]));
        if (command.fText != nullptr)
            line += std::string(" ") + command.fText;
        fCommands.push_back(line);
    }
    void CreateShip(tMissionScriptMgr&, tScriptShipRequest& request) override { fShips.push_back(request.fEntry); }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(fCommands);
        return taken;
    }
    std::vector<std::string> fCommands;
    std::vector<tScriptShipEntry> fShips;
};

constexpr const char* kStart = "2147483648 0 0 8 0 0 0 0 0";
constexpr const char* kTimer = "512 0 0 3 1 0 0 0 300";
constexpr const char* kEnd = "1073741824 0 0 0 0 0 0 0 0";

std::string Watch(int32_t id) { return "65536 " + std::to_string(id) + " 0 1 0 0 0 0 0"; }
std::string Line(const char* text) { return std::string("536870912 0 0 1 0 0 0 0 0 ") + text; }
std::string Status(int32_t status, int32_t victory)
{
    return "536870912 0 0 2 " + std::to_string(status) + " " + std::to_string(victory) + " 10 5 0";
}

class InterceptScript : public testing::Test {
protected:
    void SetUp() override
    {
        fFolder.Write("tree/assets/scripts/Intercept.scr",
                      nPlatform::ReadFileText(std::string(QV_SAMPLE_DATA_DIR) + "/assets/scripts/Intercept.scr"));
        fContext.fDataRoot = fFolder / "tree";
        fParts.fContext = &fContext;
        fParts.fFilm = &fFilm;
        fParts.fClassBPV = [](const std::string&) { return 100; };
        fManager = std::make_unique<tMissionScriptMgr>(fParts);
        fManager->SetCalls(&fCalls);
        ASSERT_TRUE(fManager->LoadScript("Intercept.scr"));
    }
    // The mission set up and begun, its battle started, with one ship of the player
    // (id 100) and the three computer ships (ids 200 to 202) announced.
    void Play()
    {
        tMissionSetup setup;
        ASSERT_TRUE(fManager->StartWithSetup(setup));
        ASSERT_TRUE(fManager->BeginMission());
        fManager->StartBattle();
        EXPECT_TRUE(fManager->NotifyAIShipCreated(0, 9, 100, -2));
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_TRUE(fManager->NotifyAIShipCreated(1, i + 1, 200 + i, -2));
        EXPECT_EQ(fCalls.Take(), (std::vector<std::string>{kStart, kTimer, Watch(100), Watch(200), Watch(201),
                                                           Watch(202)}));
    }
    void Destroyed(int32_t team, int32_t id)
    {
        tShipSystemsInfo event;
        event.fKind = 1;
        event.fEntityID = id;
        event.fPlayerID = team;
        fManager->DeliverEvent(event);
    }

    nPlatform::tTestFolder fFolder;
    tScriptContext fContext;
    nScriptHostTest::tFilmState fFilm;  // idle
    tScriptMgrParts fParts;
    tKeptCalls fCalls;
    std::unique_ptr<tMissionScriptMgr> fManager;
};

TEST_F(InterceptScript, DescribesASkirmishOfTwoTeamsOnItsMap)
{
    tMissionDescription description;
    ASSERT_TRUE(fManager->GetScriptDescription(description));
    EXPECT_EQ(description.fTitle, "Intercept");
    EXPECT_EQ(description.fMissionType, 4);
    EXPECT_EQ(description.GetTeamCount(), 2);
    ASSERT_EQ(description.fMaps.size(), 1u);
    const tMissionMapDescription& map = description.fMaps[0];
    EXPECT_EQ(map.fName, "InterceptMap");
    EXPECT_EQ(map.fWidth, 256);
    EXPECT_EQ(map.fHeight, 256);
    std::vector<int32_t> kinds;
    for (const tMapObject& object : map.fObjects)
        kinds.push_back(object.fCell.fKind);
    EXPECT_EQ(kinds, (std::vector<int32_t>{17, 17, 7, 9, 10, 8, 20}));
}

TEST_F(InterceptScript, AsksForThreeComputerShipsAtTheirStart)
{
    tMissionSetup setup;
    ASSERT_TRUE(fManager->StartWithSetup(setup));
    ASSERT_EQ(fCalls.fShips.size(), 3u);
    for (const tScriptShipEntry& ship : fCalls.fShips) {
        EXPECT_STREQ(ship.fClassName, "CL-D");
        EXPECT_EQ(ship.fOwner, 1);
        EXPECT_EQ(ship.GetStartIndex(), 1);
        EXPECT_NE(ship.fAIControl, 0);
    }
    EXPECT_EQ(setup.fMissionType, 4);
}

TEST_F(InterceptScript, AsksForEachDescribedShipOfThePlayersTeamAsAFleetShipAtTheTeamsStart)
{
    tMissionSetup setup;
    ASSERT_TRUE(fManager->StartWithSetup(setup));
    fCalls.fShips.clear();
    const char* classes[3] = {"CA-V", "CL-D", "CA-V"};
    const char* names[3] = {"Vigilant", "Raider", "Warden"};
    const int32_t teams[3] = {0, 1, 0};
    for (int32_t i = 0; i < 3; ++i) {
        tShipDescription ship;
        ship.fTeam = teams[i];
        ship.fClassName = classes[i];
        ship.fShipName = names[i];
        fManager->DeliverShipDescription(ship);
    }
    // The computer's own ship is not asked for again; the player's two are, each with
    // an assignment of its own.
    ASSERT_EQ(fCalls.fShips.size(), 2u);
    const char* asked[2] = {"Vigilant", "Warden"};
    for (std::size_t i = 0; i < 2; ++i) {
        const tScriptShipEntry& ship = fCalls.fShips[i];
        EXPECT_STREQ(ship.fClassName, "CA-V");
        EXPECT_STREQ(ship.fShipName, asked[i]);
        EXPECT_EQ(ship.fOwner, 0);
        EXPECT_TRUE(ship.fPlayerShip);
        EXPECT_EQ(ship.GetStartIndex(), 0);
        EXPECT_EQ(ship.fAIControl, 4 + static_cast<int32_t>(i));
    }
}

TEST_F(InterceptScript, TheLastComputerShipLostIsTheSuccessOfThePlayersTeam)
{
    Play();
    Destroyed(1, 200);
    Destroyed(0, 999);
    Destroyed(1, 201);
    EXPECT_TRUE(fCalls.Take().empty());
    Destroyed(1, 202);
    EXPECT_EQ(fCalls.Take(), (std::vector<std::string>{Line("[PLAYER_NAME] intercepted the raiders."),
                                                       Line("[PLAYER_SHIP_NAME] holds the line."),
                                                       Status(0x1, 1), kEnd}));
    // The mission ends once.
    Destroyed(0, 100);
    EXPECT_TRUE(fCalls.Take().empty());
}

TEST_F(InterceptScript, ThePlayersLastShipLostOrTheTimeRunningOutIsAFailure)
{
    for (const bool timeUp : {false, true}) {
        ASSERT_TRUE(fManager->LoadScript("Intercept.scr"));
        Play();
        if (timeUp) {
            tShipSystemsInfo timer;
            timer.fKind = 32;
            timer.fInt[0] = 1;
            fManager->DeliverEvent(timer);
        } else {
            Destroyed(0, 100);
        }
        EXPECT_EQ(fCalls.Take(), (std::vector<std::string>{Line("The raiders got past [PLAYER_NAME]."),
                                                           Line("[PLAYER_SHIP_NAME] falls back."), Status(0x10001, 0),
                                                           kEnd}))
            << timeUp;
    }
}

}  // namespace

}  // namespace nInterceptScriptTest
