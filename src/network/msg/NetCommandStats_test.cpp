/*
 * Drives the counting and the file rewrites with a hand-set clock, so that gaps of ten seconds
 * take no real time, and inside a temporary current folder, because the file is named relative to
 * it. The expected texts fix the file's layout: the counts since the last rewrite come first, the
 * totals with the game time second. The name lookup and the table writer are then checked without
 * a file.
 */
#include "network/msg/NetCommandStats.h"

#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr const char* kStars = "****************************************\n";

// A temporary folder made current for the test's life.
class tCurrentTestFolder {
public:
    tCurrentTestFolder() : fOld(std::filesystem::current_path()) { std::filesystem::current_path(fFolder.Path()); }
    // The old folder is current again before fFolder's destructor runs, since members are
    // destroyed after this body.
    ~tCurrentTestFolder() { std::filesystem::current_path(fOld); }
    tCurrentTestFolder(const tCurrentTestFolder&) = delete;
    tCurrentTestFolder& operator=(const tCurrentTestFolder&) = delete;

    bool Exists(const char* name) const { return std::filesystem::exists(fFolder / name); }
    std::string Read(const char* name) const { return nPlatform::ReadFileText(fFolder / name); }

private:
    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOld;
};

struct CommandStats : testing::Test {
    void Bind(int32_t store)
    {
        // The clock hooks hold this, so a test moves time by changing fNow or fGame; store is held
        // by value because the parameter ends with the call.
        fStats.mSetHooks({[store] { return store; }, [this] { return fNow; }, [this] { return fGame; }});
    }
    tCurrentTestFolder fFolder;
    tNetCommandStats fStats;
    int64_t fNow = 5'000'000;
    int32_t fGame = 0;
};

TEST_F(CommandStats, SwitchOffWritesNothingAndCountsNothing)
{
    Bind(0);
    for (int i = 0; i < 5; ++i) {
        fStats.mStore(39);
        fNow += 20'000'000;
    }
    EXPECT_TRUE(fStats.mTotals().empty());
    EXPECT_TRUE(fStats.mSinceRewrite().empty());
    EXPECT_FALSE(fFolder.Exists(tNetCommandStats::kFileName));
}

TEST_F(CommandStats, FirstMessageAfterTenSecondsRewritesTheFile)
{
    Bind(1);
    for (int i = 0; i < 3; ++i)
        fStats.mStore(39);
    fStats.mStore(52);
    // The limit is exclusive: the next message is counted but writes nothing, and one microsecond
    // more lets the one after it write.
    fNow += 10'000'000;  // exactly ten seconds: not yet
    fStats.mStore(43);
    EXPECT_FALSE(fFolder.Exists(tNetCommandStats::kFileName));
    fNow += 1;
    fGame = 17;
    // The message that sets off the rewrite is counted before the file is written, hence 2 for id
    // 43. Both tables are alike here because nothing has been cleared yet.
    fStats.mStore(43);
    // Ascending ids: 39, 43, 52.
    const std::string sorted = "kSelectMap:  3\nkSetPlayerTag: 2\nUndefined NetMsg-- id: 52 1\n\n\n";
    EXPECT_EQ(fFolder.Read(tNetCommandStats::kFileName),
              std::string(kStars) + "packets statistics since last update\n" + kStars + sorted + kStars +
                  "packets statistics at game time: 17\n" + kStars + sorted);
    EXPECT_TRUE(fStats.mSinceRewrite().empty());
}

TEST_F(CommandStats, EarlyIdStaysInTheTotalsOfEveryRewriteOnly)
{
    Bind(1);
    fStats.mStore(30);
    fStats.mStore(30);
    fNow += 10'000'001;
    fStats.mStore(33);
    const std::string first = fFolder.Read(tNetCommandStats::kFileName);
    EXPECT_NE(first.find("packets statistics since last update\n" + std::string(kStars) +
                         "kSetGameSpeed:  2\nkStop:  1\n\n\n"),
              std::string::npos);
    fNow += 10'000'001;
    fStats.mStore(33);
    const std::string second = fFolder.Read(tNetCommandStats::kFileName);
    // Id 30 came before the first rewrite, so it is gone from the upper table; id 33 shows 1 there
    // and 2 in the totals.
    EXPECT_EQ(second, std::string(kStars) + "packets statistics since last update\n" + kStars + "kStop:  1\n\n\n" +
                          kStars + "packets statistics at game time: 0\n" + kStars +
                          "kSetGameSpeed:  2\nkStop:  2\n\n\n");
    // No message, no rewrite.
    fNow += 60'000'000;
    EXPECT_EQ(fFolder.Read(tNetCommandStats::kFileName), second);
}

TEST(CommandStatsNames, NamesKeepTheirTrailingBlanksAndGapsAreUndefined)
{
    EXPECT_STREQ(NetCommandName(39), "kSelectMap: ");
    EXPECT_STREQ(NetCommandName(43), "kSetPlayerTag:");
    EXPECT_STREQ(NetCommandName(54), "KChangeHost: ");
    EXPECT_STREQ(NetCommandName(81), "kSetShipPlayerControlled:");
    for (const int32_t id : {7, 27, 52, 55, 57, 63, 67, 68, 73, 78, 82, 101, 104, -1, 200})
        EXPECT_EQ(NetCommandName(id), nullptr) << id;
    // The blank that ends a name adds to the one of the line format, so "kAddPlayer: " gives two
    // blanks before its count.
    EXPECT_EQ(WriteNetCommandCounts({{101, 4}, {0, 1}}), "kAddPlayer:  1\nUndefined NetMsg-- id: 101 4\n\n\n");
    EXPECT_EQ(WriteNetCommandCounts({}), "\n\n");
}

}  // namespace
