/*
 * Checks typed lookup in the server settings, the player counter with the statistics tracker off
 * and on, and who owns the game's thread state. The settings cases read a small profile tree in a
 * test folder that is the working folder meanwhile. The counter cases look at the share through a
 * second tStats. The thread state cases follow one object from Instance through Install to its
 * deletion by the slot or the reset.
 */
#include "Meta/Servers/Values/ServerStats.h"

#include "Meta/Servers/Values/ProcessState.h"
#include "Meta/Servers/Values/VQXThreadState.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/ProcessSwitches.h"
#include "common/Stats/StatTracker.h"
#include "common/Stats/Stats.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

// Each case asks the server settings (profile "Multiplayer") for one key with a getter
// of one type; a missing key or one of another type leaves the default.
struct tSettingsCase {
    const char* fName;
    const char* fPath;
    char fGetter;  // 'i' integer, 'f' real
    bool fFound;
};

void PrintTo(const tSettingsCase& c, std::ostream* os)
{
    *os << c.fName;
}

class ServerSettingsTest : public ::testing::TestWithParam<tSettingsCase> {
protected:
    void SetUp() override
    {
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        // A key's path starts with the Name inside the file, not the file name: Turns in Eco.gf is
        // "Time/Turns". Common.gf lies outside the profile's folder and still answers, as
        // "Economy/Rate".
        fFolder.Write("Profiles/Common.gf", "Name = Economy\r\nRate = 2\r\n");
        fFolder.Write("Profiles/Multiplayer/Eco.gf", "Name = Time\r\nTurns = 7\r\nShare = 0.5\r\nLabel = \"slow\"\r\n");
    }
    void TearDown() override { std::filesystem::current_path(fOldFolder); }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
};

TEST_P(ServerSettingsTest, MissingOrOtherTypeKeepsTheDefault)
{
    tServerSettings* settings = tServerSettings::Instance();
    settings->SelectProfile("Multiplayer");
    const tSettingsCase& c = GetParam();
    if (c.fGetter == 'i') {
        // Neither file holds -5, so a changed value means the getter found the key and accepted
        // its type.
        int32_t value = -5;
        settings->GetInt(c.fPath, &value);
        EXPECT_EQ(value != -5, c.fFound) << value;
    } else {
        float value = -5.0f;
        settings->GetFloat(c.fPath, &value);
        EXPECT_EQ(value != -5.0f, c.fFound) << value;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ServerSettingsTest,
    ::testing::Values(tSettingsCase{"IntegerFound", "Time/Turns", 'i', true},
                      tSettingsCase{"RealFound", "Time/Share", 'f', true},
                      tSettingsCase{"CommonFileFound", "Economy/Rate", 'i', true},
                      tSettingsCase{"MissingKey", "Time/Missing", 'i', false},
                      tSettingsCase{"MissingSection", "News/General/MaximumItemsAtOnce", 'i', false},
                      tSettingsCase{"TextAsInteger", "Time/Label", 'i', false},
                      tSettingsCase{"RealAsInteger", "Time/Share", 'i', false},
                      tSettingsCase{"IntegerAsReal", "Time/Turns", 'f', false},
                      tSettingsCase{"SectionAsInteger", "Time", 'i', false}),
    [](const ::testing::TestParamInfo<tSettingsCase>& info) { return std::string(info.param.fName); });

class ServerStatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process ID keeps the shares of test programs running at the same time apart.
        fShare = "serverstats." + std::to_string(nPlatform::ThisProcessId());
        tStats::SetNamePrefix("qvtest.");
    }
    void TearDown() override
    {
        // The statistics object holds a counter from the tracker, so it goes first, then the
        // tracker. The named objects go while the prefix they were made under still applies.
        tServerStats::ResetInstance();
        tStatTracker::ResetInstance();
        tStats::RemoveNamedObjects({fShare});
        tStats::SetNamePrefix("");
    }

    std::string fShare;
};

TEST_F(ServerStatsTest, WithTheTrackerOffPlayersAreCountedPrivately)
{
    tStatValue<uint32_t> players = tServerStats::Instance()->GetPlayerCount();
    players.Add(1);
    players.Add(1);
    EXPECT_EQ(players.Get(), 2u);
    EXPECT_FALSE(players.IsShared());
    // A second view of the share reads 0: the two players went to the private counter.
    tStats other(fShare);
    EXPECT_EQ(other.GetCounter32("PlayerCount").Get(), 0u);
}

TEST_F(ServerStatsTest, WithTheTrackerOnTheShareSeesTheCount)
{
    // Has to come before the first Instance call, as the counter is taken when the statistics
    // object is made.
    tStatTracker::Instance()->Activate(fShare);
    tStatValue<uint32_t> players = tServerStats::Instance()->GetPlayerCount();
    players.Add(3);
    // Adding 0xFFFFFFFF wraps round in 32 bits and so takes one player off: 3 - 1 = 2.
    players.Add(static_cast<uint32_t>(-1));
    tStats other(fShare);
    EXPECT_EQ(other.GetCounter32("PlayerCount").Get(), 2u);
    EXPECT_EQ(tServerStats::Instance()->GetPlayerCount().Get(), 2u);
}

TEST(VQXThreadStateTest, InstalledItHasOneOwner)
{
    tVQXThreadState* state = tVQXThreadState::Instance();
    EXPECT_EQ(state->GetValue(), 0u);
    EXPECT_EQ(tVQXThreadState::Instance(), state);
    // Ownership moves to the slot but the object stays the same, so the pointer still matches. The
    // second call finds nothing left to hand over and leaves the slot alone.
    tVQXThreadState::Install();
    EXPECT_EQ(tThreadState::Instance(), state);
    tVQXThreadState::Install();  // once only
    EXPECT_EQ(tThreadState::Instance(), state);

    // The slot deletes it (the CI build sees a double delete or a leak); the next
    // Instance makes a fresh one, owned here again.
    nCommon::ResetProcessSwitches();
    EXPECT_NE(tThreadState::Instance(), nullptr);
    // Value 1 shows that the slot no longer answers the game's thread state, whose value is 0.
    EXPECT_EQ(tThreadState::Instance()->GetValue(), 1u);
    tVQXThreadState* fresh = tVQXThreadState::Instance();
    EXPECT_EQ(fresh->GetValue(), 0u);
    nMetaValues::ResetProcessState();
}

TEST(VQXThreadStateTest, TheResetUninstallsIt)
{
    tVQXThreadState::Install();
    EXPECT_EQ(tThreadState::Instance()->GetValue(), 0u);
    nMetaValues::ResetProcessState();
    EXPECT_EQ(tThreadState::Instance()->GetValue(), 1u);
    // Made but not installed: this reset takes the other branch and deletes the object itself,
    // without touching the slot.
    tVQXThreadState::Instance();
    nMetaValues::ResetProcessState();
}

}  // namespace
