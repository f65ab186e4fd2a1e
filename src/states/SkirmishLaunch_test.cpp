// The skirmish screen's hand-over: team records from the line-up, the mission set-up
// object's teams and ships, the ready message and the player's ship ids.
#include "entity/persist/ShipSystemMask.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipFromSpec.h"
#include "entity/testing/EntityFakes.h"
#include "lockstep/RandomSequence.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/testing/ShipRows.h"
#include "states/testing/SkirmishTestSupport.h"
#include "weapons/FactoryWeaponMaker.h"

#include <gtest/gtest.h>
#include <memory>

namespace nSkirmishLaunchTest {

using namespace tState_Namespace_Skirmish;

class SkirmishLaunchTest : public nSkirmishTest::SkirmishScreenTest {
protected:
    void SetUp() override
    {
        SkirmishScreenTest::SetUp();
        // A Draketh battleship (class type 12) beside the heavy cruiser (9).
        std::string table = nSkirmishTest::SkirmishShipTable();
        table += nShipTableTest::Line({"Draketh", "DN", "DBB", "BATTLESHIP", "250", "0", "C", "1.5", "2"});
        ShipSpecManager().Reset();
        ShipSpecManager().ParseTableText(table, "shiplist.txt", false);
        ResetRandomSequences();
    }
    void TearDown() override
    {
        ResetRandomSequences();
        SkirmishScreenTest::TearDown();
    }
    const tPlayingTeamInfo* TeamOfSide(int32_t side) const
    {
        for (const tPlayingTeamInfo& team : Screen().mGetTeams())
            if (team.fCharacter.Get() == static_cast<uint32_t>(side))
                return &team;
        return nullptr;
    }
    static std::vector<std::string> Classes(const tPlayingTeamInfo& team)
    {
        std::vector<std::string> names;
        for (const tShip& ship : team.fShips)
            names.push_back(ship.GetShipClassName());
        return names;
    }
};

TEST_F(SkirmishLaunchTest, OneRecordPerSideInUseWithTheSlotsOrThePickedShips)
{
    Open();
    // Side 2 is cleared (race -2) but in use; sides 3 to 5 have slot-0 race -1.
    LineUp().ClearSlot(2, 0);
    for (int32_t side = 3; side < kSides; ++side)
        LineUp().SetRace(side, 0, kNoRace);
    // Hull settings 6..6 ask for class type 9, the heavy cruisers.
    Screen().mSetComputerSettingsForTesting(1, 2, 6, 6, 1);
    Screen().BuildTeams();
    ASSERT_EQ(Screen().mGetTeams().size(), 3u) << "sides 0, 1 and 2";
    const tPlayingTeamInfo* player = TeamOfSide(0);
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->fIsComputer);
    EXPECT_EQ(player->fSlotKind, 1);
    EXPECT_EQ(player->fName, "Pilot");
    EXPECT_EQ(Classes(*player), (std::vector<std::string>{"VCA"}));
    const tPlayingTeamInfo* first = TeamOfSide(1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->fIsComputer);
    EXPECT_EQ(first->fSlotIndex, 1);
    EXPECT_EQ(Classes(*first), (std::vector<std::string>{"DCA", "DCA", "DCA"})) << "team size 2: three ships";
    ASSERT_NE(TeamOfSide(2), nullptr);
    EXPECT_TRUE(TeamOfSide(2)->fShips.empty()) << "race -2 has no class to pick";
    EXPECT_EQ(TeamOfSide(3), nullptr);
}

TEST_F(SkirmishLaunchTest, AMinimumHullOfTenAsksForClassTypeTwelve)
{
    Open();
    Screen().mSetComputerSettingsForTesting(1, 2, 10, 10, 0);
    for (int run = 0; run < 5; ++run) {
        Screen().BuildTeams();
        ASSERT_NE(TeamOfSide(1), nullptr);
        EXPECT_EQ(Classes(*TeamOfSide(1)), (std::vector<std::string>{"DBB", "DBB", "DBB"}));
    }
}

TEST_F(SkirmishLaunchTest, TheAdvancedLineUpTakesTheReadySlotsOnly)
{
    Open();
    Screen().mSetAdvancedForTesting(true);
    LineUp().SetReady(1, 0, false);
    LineUp().SetSideRace(ShipSpecManager(), 2, 2, 0);
    LineUp().SetClassName(2, 2, "SCA");
    LineUp().SetReady(2, 2, true);
    Screen().BuildTeams();
    ASSERT_NE(TeamOfSide(1), nullptr);
    EXPECT_TRUE(TeamOfSide(1)->fShips.empty()) << "no ready slot: a record without ships";
    ASSERT_NE(TeamOfSide(2), nullptr);
    EXPECT_EQ(Classes(*TeamOfSide(2)), (std::vector<std::string>{"SCA", "SCA"}));
}

TEST_F(SkirmishLaunchTest, LaunchFillsTheSetUpSendsReadyAndNumbersThePlayersShips)
{
    Open();
    fServices.fFleet = {"VCA", "VCA"};
    Screen().mSetComputerSettingsForTesting(1, 0, 6, 6, 1);
    Screen().Launch();
    EXPECT_EQ(fServices.fSetup, (std::vector<std::string>{"player Pilot 0 0", "ship VCA 0",
                                                          "fleet 1 Computer 1 1 race 1", "computer 1 DCA 0"}));
    EXPECT_EQ(fServices.fReadySent, 1);
    EXPECT_EQ(fServices.fSavedStateBindings, 1);
    EXPECT_EQ(fGame.fGameTypes, (std::vector<int32_t>{1}));
    EXPECT_FALSE(fPlayer.fApplySaved);
    EXPECT_EQ(fPlayer.fShipIds, (std::vector<std::pair<int32_t, int32_t>>{{1024, 0}, {1025, 1}}));
}

TEST_F(SkirmishLaunchTest, StartGameRemovesTheShipsOfSlotsNotReadyAndHandsOverNextFrame)
{
    Open();
    fServices.fFleet = {"VCA", "VCA", "VCA"};
    fServices.fStates.resize(3);
    LineUp().SetClassName(0, 1, "VCA");
    LineUp().SetReady(0, 1, false);
    LineUp().SetClassName(0, 2, "VCA");
    LineUp().SetReady(0, 2, true);
    Run(kCmdStartGame);
    EXPECT_EQ(fServices.fSuspends, 1);
    EXPECT_EQ(fServices.fFleet.size(), 2u) << "slot 1's ship removed";
    EXPECT_NE(Screen().mGetStartPhase(), 0);
    EXPECT_TRUE(fGame.fStarted.empty());
    Frame();
    EXPECT_EQ(fGame.fStarted, (std::vector<std::string>{"Intercept 1 4"}));
    EXPECT_EQ(fServices.fLog.back(), "tagteam 1 0 0");
    EXPECT_EQ(Screen().mGetStartPhase(), 0);
}

// A start refused by the check hands nothing over: from the custom line-up the skirmish
// scene is shown again with the line in its briefing, no script suspended, no ship
// removed, no set-up sent, and the line-up as it was (no slot made ready).
TEST_F(SkirmishLaunchTest, ARefusedStartReturnsToTheSkirmishSceneWithTheLineAndHandsNothingOver)
{
    OpenCustom();
    fServices.fFleet = {"VCA"};
    LineUp().SetClassName(0, 0, "VCA");
    LineUp().SetReady(0, 0, false);
    fUI.fMissing.insert("A3_FLEET");
    Run(kCmdStartGame);
    EXPECT_STREQ(Screen().mGetCurrentSubScene(), tState_Skirmish::kScene);
    EXPECT_EQ(fControls.fNamedTexts[tState_Skirmish::kBriefingText],
              std::string("text of ") + kCannotLoadKey + " A3_FLEET");
    EXPECT_EQ(Screen().mGetStartPhase(), 0);
    Frame();
    EXPECT_EQ(fServices.fSuspends, 0);
    EXPECT_EQ(fServices.fFleet.size(), 1u);
    EXPECT_TRUE(fServices.fSetup.empty());
    EXPECT_EQ(fServices.fReadySent, 0);
    EXPECT_TRUE(fGame.fStarted.empty());
    EXPECT_FALSE(LineUp().IsReady(0, 0));
    EXPECT_STREQ(Current(), "skirmish");

    // Mended, the same line-up starts.
    fUI.fMissing.clear();
    Run(kCmdStartGame);
    EXPECT_NE(Screen().mGetStartPhase(), 0);
    Frame();
    EXPECT_EQ(fGame.fStarted.size(), 1u);
}

// A start that the mission set-up object refuses is not handed over: no player list
// refreshed, no tag or team set; the suspended scripts run again and the skirmish scene
// is shown again from the line-up with the line in its briefing. Once the set-up object
// starts it, the same line-up is handed over.
TEST_F(SkirmishLaunchTest, AStartTheSetUpObjectRefusesIsNotHandedOver)
{
    OpenCustom();
    fServices.fFleet = {"VCA"};
    LineUp().SetClassName(0, 0, "VCA");
    LineUp().SetReady(0, 0, true);
    fGame.fStartAnswer = -1;
    Run(kCmdStartGame);
    ASSERT_NE(Screen().mGetStartPhase(), 0);
    Frame();
    EXPECT_EQ(fGame.fStarted, (std::vector<std::string>{"Intercept 1 4"}));
    EXPECT_EQ(fServices.fPlayerRefreshes, 0);
    for (const std::string& line : fServices.fLog)
        EXPECT_EQ(line.rfind("tagteam", 0), std::string::npos) << line;
    EXPECT_EQ(fServices.fSuspends, 1);
    EXPECT_EQ(fServices.fResumes, 1);
    EXPECT_EQ(Screen().mGetStartPhase(), 0);
    EXPECT_STREQ(Screen().mGetCurrentSubScene(), tState_Skirmish::kScene);
    EXPECT_EQ(fControls.fNamedTexts[tState_Skirmish::kBriefingText], std::string("text of ") + kNotStartedKey);
    EXPECT_STREQ(Current(), "skirmish");
    Frame();
    EXPECT_EQ(fGame.fStarted.size(), 1u) << "no second start by itself";

    fGame.fStartAnswer = 0;
    Run(kCmdStartGame);
    Frame();
    EXPECT_EQ(fGame.fStarted.size(), 2u);
    EXPECT_EQ(fServices.fPlayerRefreshes, 1);
    EXPECT_EQ(fServices.fLog.back(), "tagteam 1 0 0");
    EXPECT_EQ(fServices.fResumes, 1);
}

// A ship made in the battle from a slot the supply dock saw takes that slot's damage,
// stores and officers, with a first damage entry of 0 written as 1: the same ship as one
// the slot's state is applied to with that 1 already in it. A second ship of the class
// keeps its own state, as does one of another team.
TEST_F(SkirmishLaunchTest, ARealShipOfASavedSlotTakesItsStateOnce)
{
    AnchorFactoryWeaponMaker();
    nEntityTest::tWorld world;
    int32_t nextId = 5;
    const auto build = [&] {
        std::unique_ptr<tEntityShip> ship(
            CreateShipFromSpec(world.fManager, nShipRows::StockedCruiser("VCA"), nextId++, false, "Given", 0));
        EXPECT_NE(ship, nullptr);
        EXPECT_NE(ship != nullptr ? ship->GetSystems() : nullptr, nullptr);
        return ship;
    };
    const auto capture = [](tEntityShip& ship) {
        tShipSystemMask mask;
        mask.CaptureShip(&ship);
        return mask;
    };
    std::unique_ptr<tEntityShip> fresh = build();
    ASSERT_NE(fresh, nullptr);
    // The docked state: the bridge and the forward hull beaten down, the left warp entry 0.
    tShipSystemMask docked = capture(*fresh);
    tDamageState& damage = docked.GetDamageState();
    ASSERT_GT(damage.fSystemMaximum[tDamageState::kBridge], 0);
    damage.fSystemBoxes[tDamageState::kBridge] = 0;
    damage.fSystemBoxes[tDamageState::kForwardHull] =
        static_cast<int8_t>(damage.fSystemMaximum[tDamageState::kForwardHull] / 2);
    damage.fSystemMaximum[tDamageState::kLeftWarp] = 0;
    damage.fSystemBoxes[tDamageState::kLeftWarp] = 0;
    ASSERT_TRUE(docked.IsValid());

    Open();
    LineUp().SetClassName(0, 0, "VCA");
    LineUp().SetReady(0, 0, true);
    LineUp().SetShipState(0, 0, docked);
    Screen().BuildTeams();
    const int32_t team = LineUp().GetTeam(0);

    std::unique_ptr<tEntityShip> made = build();
    std::unique_ptr<tEntityShip> second = build();
    std::unique_ptr<tEntityShip> other = build();
    ASSERT_TRUE(made && second && other);
    made->SetTeam(team, 0);
    second->SetTeam(team, 0);
    other->SetTeam(team + 1, 0);
    Screen().ApplySavedShipState(*other);
    Screen().ApplySavedShipState(*made);
    Screen().ApplySavedShipState(*second);

    // The same state applied by hand, with the 1 in place of the 0.
    std::unique_ptr<tEntityShip> expected = build();
    ASSERT_NE(expected, nullptr);
    tShipSystemMask byHand = docked;
    byHand.GetDamageState().fSystemMaximum[tDamageState::kLeftWarp] = 1;
    byHand.ApplyToShip(expected.get());

    const tDamageState applied = capture(*made).GetDamageState();
    EXPECT_EQ(applied, capture(*expected).GetDamageState());
    EXPECT_EQ(applied.fSystemBoxes[tDamageState::kBridge], 0);
    EXPECT_NE(applied, capture(*fresh).GetDamageState());
    EXPECT_EQ(capture(*second).GetDamageState(), capture(*fresh).GetDamageState()) << "the slot was taken once";
    EXPECT_EQ(capture(*other).GetDamageState(), capture(*fresh).GetDamageState()) << "another team's ship";
}

}  // namespace nSkirmishLaunchTest
