// The ship order of one empire: budget, costs, levels, the base and the big ship by
// turn, and the order of the entries, with scripted draws.
#include "Meta/Servers/Economy/ShipOrder.h"

#include "common/DataStore/SettingsInstances.h"
#include "platform/testing/FolderTestSupport.h"

#include <deque>
#include <filesystem>
#include <gtest/gtest.h>

namespace nEconomy {
namespace {

// The settings files are written to a folder of the test's own, and the process works from that
// folder while the test runs. A test calls HalfCosts, if it needs it, before Load, since Load is
// what reads the profile.
class tShipOrderTest : public testing::Test {
protected:
    void SetUp() override
    {
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
    }
    void TearDown() override
    {
        std::filesystem::current_path(fOldFolder);
        // The settings instance outlives a test, so without this reset the next test would start
        // with the profile selected here.
        tServerSettings::ResetInstance();
    }
    // Every class at the exact factor 0.5.
    void HalfCosts()
    {
        std::string lines = "Name = Economy/Cost/Ship/Build\r\n";
        // The keys are full paths, while the file's Name line already gives the common part, so
        // only the rest of each key is written.
        for (const char* key : tEconomySettings::BuildCostKeys())
            lines += std::string(key).substr(std::string("Economy/Cost/Ship/Build/").size()) + " = 0.5\r\n";
        fFolder.Write("Profiles/Cost.gf", lines);
    }
    void Load(const std::string& auction = "")
    {
        fFolder.Write("Profiles/Auction.gf", "Name = Economy/Auction/Ship\r\n" + auction);
        tServerSettings::Instance()->SelectProfile("Test");
        fSettings.Load();
    }
    // The scripted draws, then 0 for ever.
    std::function<int32_t()> Draws(std::deque<int32_t> values)
    {
        fDraws = std::move(values);
        // The draws are used up from the fixture's own queue, not from a copy in the function. A
        // later call of Draws therefore replaces what an earlier function has left.
        return [this] {
            if (fDraws.empty())
                return 0;
            const int32_t value = fDraws.front();
            fDraws.pop_front();
            return value;
        };
    }
    static std::vector<int32_t> Classes(const std::vector<tMetaSpecLoader::tCreateShipParams>& order)
    {
        std::vector<int32_t> classes;
        for (const auto& entry : order)
            classes.push_back(entry.fMinClassType);
        return classes;
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
    tEconomySettings fSettings;
    std::deque<int32_t> fDraws;
};

TEST_F(tShipOrderTest, TenPlayersRaiseFourHundredPointsToABudgetOfSixHundred)
{
    Load();
    // Average 600 / 2 = 300, every class costing 30 (0.1 a single-precision real).
    const tEmpireStatus status{0, 400, 0.0f, 600, 2};
    // Ten players bring the factor to 1.5: 400 x 1.5 = 600.
    EXPECT_DOUBLE_EQ(Budget(fSettings, 10, status), 600.0);
    EXPECT_NEAR(ShipCost(fSettings, status, 14), 30.0, 1e-5);
    const auto order = PlanShipOrder(fSettings, 1, 10, status, Draws({}));
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front().fMinClassType, 2);
    EXPECT_EQ(order.front().fMaxBPV, 10000);
    EXPECT_EQ(order.front().fSpecialRoleMask, kAuctionRoleMask);
}

TEST_F(tShipOrderTest, TurnEightConsidersBasesAndTurnTwelveBigShipsTooInThatOrder)
{
    HalfCosts();
    Load();
    // Level 5 (share 1) never shifts; a base draw of 0 gives 5 tries; each ship 30.
    const tEmpireStatus status{1, 90, 1.0f, 60, 1};
    // Turn 8: a starbase, then normal ships: draw 2 (frigate) for the rest.
    const auto eight = PlanShipOrder(fSettings, 8, 0, status, Draws({0, 2, 2}));
    EXPECT_EQ(Classes(eight), (std::vector<int32_t>{16, 3, 3}));
    // Turn 12 is divided by both frequencies, turn 8 by the base's alone. The second draw now
    // picks the big ship, which leaves 30 for one frigate.
    const auto twelve = PlanShipOrder(fSettings, 12, 0, status, Draws({0, 0, 2}));
    EXPECT_EQ(Classes(twelve), (std::vector<int32_t>{16, 12, 3}));
}

TEST_F(tShipOrderTest, ZeroFrequenciesOrderNoneAndAZeroStepCountsAsNoModifier)
{
    HalfCosts();
    Load("BuildBaseFrequency = 0\r\nBuildBigShipFrequency = 0\r\nPlayerModifierStep = 0\r\n");
    const tEmpireStatus status{0, 60, 1.0f, 60, 1};
    // At a factor of 1 the 60 points buy two ships at 60 x 0.5 = 30, although ten players are
    // logged on.
    EXPECT_EQ(Classes(PlanShipOrder(fSettings, 12, 10, status, Draws({}))), (std::vector<int32_t>{2, 2}));
    // With no empires there is no average to divide out, so the order is empty.
    EXPECT_TRUE(PlanShipOrder(fSettings, 12, 10, tEmpireStatus{0, 60, 1.0f, 60, 0}, Draws({})).empty());
}

TEST_F(tShipOrderTest, AFreeShipStopsTheOrderAtItsCap)
{
    Load();
    // A total of 0 makes the average and every cost 0. The budget then never falls, and the cap
    // has to end the order.
    const auto order = PlanShipOrder(fSettings, 1, 0, tEmpireStatus{0, 60, 0.0f, 0, 1}, Draws({}));
    EXPECT_EQ(order.size(), kMaxShips);
}

TEST_F(tShipOrderTest, ACostThatIsNotAboveZeroIsReplacedAtLoad)
{
    // A factor of 0 would make a ship free and a negative one would add to the budget, so neither
    // may survive the load.
    fFolder.Write("Profiles/Cost.gf", "Name = Economy/Cost/Ship/Build\r\nFrigate = 0.0\r\nCarrier = -2.5\r\n");
    Load();
    EXPECT_FLOAT_EQ(fSettings.GetBuildCost(3), tEconomySettings::kDefaultBuildCost);
    EXPECT_FLOAT_EQ(fSettings.GetBuildCost(10), tEconomySettings::kDefaultBuildCost);
    EXPECT_FLOAT_EQ(fSettings.GetBuildCost(13), tEconomySettings::kDefaultBuildCost);
}

}  // namespace
}  // namespace nEconomy
