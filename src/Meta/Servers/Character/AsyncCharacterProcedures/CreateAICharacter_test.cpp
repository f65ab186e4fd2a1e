// The computer characters' names and ship lists, and the empire deltas of the starting
// ship, with scripted draws.
#include "Meta/Servers/Character/AsyncCharacterProcedures/CreateAICharacter.h"

#include "Meta/Servers/Character/AsyncCharacterProcedures/EmpireNames.h"
#include "common/DataStore/SettingsInstances.h"
#include "platform/testing/FolderTestSupport.h"

#include <deque>
#include <filesystem>
#include <gtest/gtest.h>

namespace nAsyncCharacterProcedures {
namespace {

// Runs each test in a temporary folder with its own settings files, and replaces the random source
// with a scripted one whose use is counted in fDrawn.
class tAICharacterTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The current folder belongs to the whole process, so the old one is kept for TearDown to
        // restore.
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        // Race 1 gets two entries and race 9 one. The other races have no section, which the race
        // 0 case below relies on.
        fFolder.Write("Profiles/Create.gf", "Name = Character/Create\r\n[Draketh]\r\nA = \"Vask\"\r\nB = \"Ruun\"\r\n"
                                            "[Monster]\r\nA = \"Hydra\"\r\n");
        tServerSettings::Instance()->SelectProfile("Test");
        fSettings.Load();
    }
    void TearDown() override
    {
        // This runs before fFolder is destroyed, so the test folder is no longer the current one
        // when it goes.
        std::filesystem::current_path(fOldFolder);
        // The settings instance is shared, so the next test must not inherit this profile.
        tServerSettings::ResetInstance();
    }
    // The returned function holds this fixture's pointer and must not outlive it. A script that
    // runs out gives 0 but still counts, so a surplus draw shows in fDrawn.
    std::function<int32_t()> Draws(std::deque<int32_t> values)
    {
        fDraws = std::move(values);
        return [this] {
            ++fDrawn;
            if (fDraws.empty())
                return 0;
            const int32_t value = fDraws.front();
            fDraws.pop_front();
            return value;
        };
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
    tCharacterSettings fSettings;
    std::deque<int32_t> fDraws;
    int fDrawn = 0;
};

TEST_F(tAICharacterTest, ANameIsTwoDrawnLettersAndARaceEntry)
{
    struct tCase {
        int32_t fRace;
        std::deque<int32_t> fDraws;
        std::string fName;
        int fDrawn;
    };
    // The draws are taken as entry, c1, c2, but c2 is printed first. {0, 25, 0} for race 9 gives
    // entry 0 % 1, then 'Z', then 'A', hence "A.Z.Hydra". Race 0 has no entry to draw for, so 4
    // and 1 are already c1 'E' and c2 'B'.
    const tCase cases[] = {
        {1, {3, 2, 10}, "K.C.Ruun", 3},  // entry 3 % 2, then c1 'C' and c2 'K'
        {9, {0, 25, 0}, "A.Z.Hydra", 3},
        {12, {5, 5, 5}, "", 0},  // no list and no draw
        {0, {4, 1}, "B.E.", 2},  // an empty list picks an empty entry
    };
    for (const tCase& c : cases) {
        // Draws replaces the script but leaves the count, so it is zeroed for each case.
        fDrawn = 0;
        EXPECT_EQ(AICharacterName(c.fRace, fSettings, Draws(c.fDraws)), c.fName) << c.fRace;
        EXPECT_EQ(fDrawn, c.fDrawn) << c.fRace;
    }
}

TEST_F(tAICharacterTest, AStrengthWithoutEntriesAsksForTheDefaultShip)
{
    const tAICharacterParameters empty;
    const auto list = AIShipList(empty);
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(list[0].fMinClassType, 2);
    EXPECT_EQ(list[0].fMaxClassType, 12);
    EXPECT_EQ(list[0].fMinBPV, 1);
    EXPECT_EQ(list[0].fMaxBPV, 5000);
    EXPECT_EQ(list[0].fSpecialRoleMask, kAIRoleMask);
}

TEST_F(tAICharacterTest, FourShipsOfTwoEntriesAskForTwo)
{
    // Two entries against a ship count of 4: the entries are the limit.
    tStrength strength({tShipStrength(3, 4, 100, 200), tShipStrength(6, 7, 300, 400)});
    strength.fShipCount = 4;
    strength.fHasShips = 1;
    const tAICharacterParameters parameters(1, tHexPoint(2, 3), 4, 5, strength, 6, 7, false, false);
    const auto list = AIShipList(parameters);
    ASSERT_EQ(list.size(), 2U);
    EXPECT_EQ(list[1].fMinClassType, 6);
    EXPECT_EQ(list[1].fMaxBPV, 400);
    EXPECT_EQ(list[1].fSelection, 7);
}

TEST_F(tAICharacterTest, TheDeltaIsTheFirstOfTheEmpiresNames)
{
    // "Draketh" stands twice, and its first value, 5, wins over 8. "Nowhere" matches neither
    // empire asked for, yet keeps its place, so "Sevrani" still pairs with -3.
    const std::vector<std::string> names = {"Draketh", "Nowhere", "Sevrani", "Draketh"};
    const std::vector<int32_t> values = {5, 9, -3, 8};
    EXPECT_EQ(EmpireDelta(names, values, 1), 5);
    EXPECT_EQ(EmpireDelta(names, values, 2), -3);
    EXPECT_EQ(EmpireDelta(names, values, 0), 0);
    EXPECT_EQ(EmpireOfName("Neutral"), 15);
    EXPECT_EQ(EmpireOfName("Nowhere"), kUnknownEmpire);
}

}  // namespace
}  // namespace nAsyncCharacterProcedures
