// The sample skirmish "Intercept" of the sample tree, loaded by the script manager from a
// tree of its own: its description, the three computer ships it asks for, the start
// signal once the teams are ready, the timer of the battle and the end when one side is
// gone or the time is up. The script's commands are kept, not carried out.
#include "missions/testing/SampleScriptTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nInterceptScriptTest {

namespace {

using namespace nSampleScriptTest;

class InterceptScript : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fRun.Loaded()); }
    // The mission set up and begun, its battle started, with one ship of the player
    // (id 100) and the three computer ships (ids 200 to 202) announced.
    void Play()
    {
        tMissionScriptMgr& manager = fRun.Manager();
        fRun.Start();
        EXPECT_TRUE(manager.NotifyAIShipCreated(0, 9, 100, -2));
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_TRUE(manager.NotifyAIShipCreated(1, i + 1, 200 + i, -2));
        EXPECT_EQ(fRun.fCalls.Take(),
                  (std::vector<std::string>{kStartSignal, Timer(300), Watch(100), Watch(200), Watch(201), Watch(202)}));
    }

    tSampleScriptRun fRun{"Intercept.scr"};
};

TEST_F(InterceptScript, DescribesASkirmishOfTwoTeamsOnItsMap)
{
    const tMissionDescription description = fRun.Description();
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
    ASSERT_TRUE(fRun.Manager().StartWithSetup(setup));
    ASSERT_EQ(fRun.fCalls.fShips.size(), 3u);
    for (const tScriptShipEntry& ship : fRun.fCalls.fShips) {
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
    ASSERT_TRUE(fRun.Manager().StartWithSetup(setup));
    fRun.fCalls.fShips.clear();
    fRun.Describe(0, "CA-V", "Vigilant");
    fRun.Describe(1, "CL-D", "Raider");
    fRun.Describe(0, "CA-V", "Warden");
    // The computer's own ship is not asked for again; the player's two are, each with
    // an assignment of its own.
    ASSERT_EQ(fRun.fCalls.fShips.size(), 2u);
    const char* asked[2] = {"Vigilant", "Warden"};
    for (std::size_t i = 0; i < 2; ++i) {
        const tScriptShipEntry& ship = fRun.fCalls.fShips[i];
        EXPECT_STREQ(ship.fClassName, "CA-V");
        EXPECT_STREQ(ship.fShipName, asked[i]);
        EXPECT_EQ(ship.fOwner, 0);
        EXPECT_TRUE(ship.fPlayerShip);
        EXPECT_EQ(ship.GetStartIndex(), 0);
        EXPECT_EQ(ship.fAIControl, 4 + static_cast<int32_t>(i));
    }
}

// The ships the game describes for the computer's team once it is described as the
// computer's (the skirmish line-up's computer side) join the three at their start, in the
// places of the formation the three leave free, with assignments after the player's.
TEST_F(InterceptScript, AsksForEachDescribedShipOfTheComputersTeamBesideItsThree)
{
    tMissionSetup setup;
    ASSERT_TRUE(fRun.Manager().StartWithSetup(setup));
    fRun.fCalls.fShips.clear();
    fRun.DescribeTeam(1, false);
    fRun.Describe(1, "DDD", "");
    fRun.Describe(1, "DCA", "");
    ASSERT_EQ(fRun.fCalls.fShips.size(), 2u);
    const char* classes[2] = {"DDD", "DCA"};
    const int32_t places[2] = {0x10, 0x20};
    for (std::size_t i = 0; i < 2; ++i) {
        const tScriptShipEntry& ship = fRun.fCalls.fShips[i];
        EXPECT_STREQ(ship.fClassName, classes[i]);
        EXPECT_EQ(ship.fOwner, 1);
        EXPECT_FALSE(ship.fPlayerShip);
        EXPECT_EQ(ship.GetStartIndex(), 1);
        EXPECT_EQ(ship.fAIControl, 100 + static_cast<int32_t>(i));
        EXPECT_EQ(ship.fFlagWord, places[i]);
    }
}

TEST_F(InterceptScript, TheLastComputerShipLostIsTheSuccessOfThePlayersTeam)
{
    Play();
    fRun.Destroyed(1, 200);
    fRun.Destroyed(0, 999);
    fRun.Destroyed(1, 201);
    EXPECT_TRUE(fRun.fCalls.Take().empty());
    fRun.Destroyed(1, 202);
    EXPECT_EQ(fRun.fCalls.Take(),
              Ending("[PLAYER_NAME] intercepted the raiders.", "[PLAYER_SHIP_NAME] holds the line.", true, 10, 5));
    // The mission ends once.
    fRun.Destroyed(0, 100);
    EXPECT_TRUE(fRun.fCalls.Take().empty());
}

TEST_F(InterceptScript, ThePlayersLastShipLostOrTheTimeRunningOutIsAFailure)
{
    for (const bool timeUp : {false, true}) {
        ASSERT_TRUE(fRun.Manager().LoadScript("Intercept.scr"));
        Play();
        if (timeUp)
            fRun.TimerDue();
        else
            fRun.Destroyed(0, 100);
        EXPECT_EQ(fRun.fCalls.Take(),
                  Ending("The raiders got past [PLAYER_NAME].", "[PLAYER_SHIP_NAME] falls back.", false, 10, 5))
            << timeUp;
    }
}

}  // namespace

}  // namespace nInterceptScriptTest
