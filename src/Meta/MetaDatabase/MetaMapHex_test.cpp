/*
 * Checks how a map hex reads its stored bytes, is created and copied, opens its fields under a
 * lock, writes SQL text, finds its neighbours and takes default values from settings. Most tests
 * build one hex and compare its getters with fixed numbers, while the neighbour test runs one body
 * over a table of positions and widths. The defaults test works through real settings files in a
 * folder of its own. The defaults outlive a single hex, so it also shows that changed settings
 * count only after a reset.
 */
#include "Meta/MetaDatabase/MetaMapHex.h"

#include "Meta/MetaDatabase/RecordAllocators.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "Meta/Servers/Values/VQXThreadState.h"
#include "common/DataStore/SettingsInstances.h"
#include "missions/records/testing/StreamTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nStreamTest::tBytes;

TEST(MetaMapHexTest, VersionZeroHoldsThePositionAsTwoWords)
{
    // Input flags 4: version 0, the nested ID's version byte, ID 0, lock 0, the words
    // 7 and 9, then the eight u32 and the two doubles (1.0 and 0.5).
    tBytes bytes = {0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0};
    // Each integer is four bytes, low byte first. The eight values differ so that the getters
    // below prove the order: political control is read first (1) and current victory points last
    // (8).
    for (uint8_t value = 1; value <= 8; ++value)
        bytes.insert(bytes.end(), {value, 0, 0, 0});
    bytes.insert(bytes.end(), {0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F});
    tMetaMapHex hex;
    // 18 leading bytes, 32 for the integers and 16 for the doubles make 66, and the count returned
    // must equal that.
    EXPECT_EQ(nStreamTest::ReadInto(hex, bytes, 4), bytes.size());
    EXPECT_EQ(hex.GetPosition(), tHexPoint(7, 9));
    EXPECT_EQ(hex.GetPoliticalControl(), 1u);
    EXPECT_EQ(hex.GetCurrentVictoryPoints(), 8u);
    EXPECT_EQ(hex.GetBaseSpeedPoints(), 1.0);
    EXPECT_EQ(hex.GetCurrentSpeedPoints(), 0.5);
    // The version byte read was 0, yet the hex reports the class's current version.
    EXPECT_EQ(hex.GetVersion(), tMetaMapHex::kVersion);
    nStreamTest::ExpectEveryCutThrows<tMetaMapHex>(bytes, 4);
}

TEST(MetaMapHexTest, TheAllocatorsHexAndCopies)
{
    const std::unique_ptr<tAllocatedClass> made(gMetaMapHexAllocator.Create());
    // Create's result is held as the base class, so the cast also checks which type the allocator
    // makes.
    const auto* hex = dynamic_cast<tMetaMapHex*>(made.get());
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(hex->GetPosition(), tHexPoint(0, 0));
    EXPECT_EQ(hex->GetPoliticalControl(), tMetaMapHex::kNoControl);
    EXPECT_EQ(hex->GetBaseEconomicPoints() + hex->GetCurrentEconomicPoints() + hex->GetBaseVictoryPoints() +
                  hex->GetCurrentVictoryPoints(),
              0u);
    EXPECT_EQ(hex->GetBaseSpeedPoints() + hex->GetCurrentSpeedPoints(), 0.0);
    EXPECT_EQ(hex->GetSpinCount(), tVQXThreadState::Instance()->GetValue());
    const auto filled = nRecordTest::FilledMapHex();
    const tMetaMapHex copy(dynamic_cast<const tMetaMapHex&>(*filled));
    EXPECT_TRUE(nRecordTest::SameMapHex(copy, *filled));
    // The spin count is not copied with the fields: a created hex has the thread state's value, a
    // copy has kCopySpinCount.
    EXPECT_EQ(copy.GetSpinCount(), tMetaMapHex::kCopySpinCount);
}

TEST(MetaMapHexTest, TheFieldsViewReadsAndWritesWhatTheAccessorsDo)
{
    tMetaMapHex hex;
    hex.SetPosition(tHexPoint(3, 4));
    {
        // The view lives only in this block, so the getters further down read the fields after it
        // has gone.
        const auto fields = hex.Lock();
        fields.PoliticalControl() = 6;
        fields.PlanetType() = 2;
        fields.StarbaseType() = 5;
        fields.BaseEconomicPoints() = 11;
        fields.CurrentEconomicPoints() = 9;
        fields.BaseVictoryPoints() = 100;
        fields.CurrentVictoryPoints() = 40;
    }
    EXPECT_EQ(hex.GetPoliticalControl(), 6u);
    EXPECT_EQ(hex.GetPlanetType(), 2u);
    EXPECT_EQ(hex.GetStarbaseType(), 5u);
    EXPECT_EQ(hex.GetBaseEconomicPoints(), 11u);
    EXPECT_EQ(hex.GetCurrentEconomicPoints(), 9u);
    EXPECT_EQ(hex.GetBaseVictoryPoints(), 100u);
    EXPECT_EQ(hex.GetCurrentVictoryPoints(), 40u);
    const tMetaMapHex& reading = hex;
    const auto fields = reading.Lock();
    EXPECT_EQ(fields.Position(), tHexPoint(3, 4));
    EXPECT_EQ(fields.CurrentVictoryPoints(), 40u);
    // The lock is recursive: an accessor inside a view takes it again.
    EXPECT_EQ(reading.GetPoliticalControl(), 6u);
}

TEST(MetaMapHexTest, SQLTexts)
{
    const auto hex = nRecordTest::FilledMapHex();
    hex->SetID(nDatabase::tID(3));
    std::ostringstream values;
    hex->WriteSQLValues(values, false);
    EXPECT_EQ(values.str(), "Values( 3, '1969-12-31 19:00:00', 0, 4, 5, 2, 64, 1, 1, 10, 9, 5, 4, 1.5, 2.25 )");
    std::ostringstream assignments;
    // These are the values above without the first three (ID, time and the 0), leaving twelve
    // named columns from X on.
    hex->WriteSQLAssignments(&assignments, false);
    EXPECT_EQ(assignments.str(),
              "X=4, Y=5, PoliticalControl=2, TerrainType=64, PlanetType=1, StarBaseType=1, BaseEconomicPoints=10, "
              "CurrentEconomicPoints=9, BaseVictoryPoints=5, CurrentVictoryPoints=4, BaseSpeedPoints=1.5, "
              "CurrentSpeedPoints=2.25");
    EXPECT_STREQ(hex->GetSQLTableName(), "MapHex");
}

struct tNeighbourCase {
    const char* fName;
    tHexPoint fCentre;
    uint32_t fWidth;
    std::vector<tHexPoint> fNeighbours;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const tNeighbourCase& c, std::ostream* out)
{
    *out << c.fName;
}

class MetaMapHexNeighbourTest : public testing::TestWithParam<tNeighbourCase> {};

TEST_P(MetaMapHexNeighbourTest, InOrderAndOnTheMap)
{
    tMetaMapHex hex;
    hex.SetPosition(GetParam().fCentre);
    // Comparing vectors checks the order too. The height is 10 in each case; only the width
    // varies.
    EXPECT_EQ(hex.GetNeighbours(GetParam().fWidth, 10), GetParam().fNeighbours);
}

// The order is upper left, up, upper right, lower right, down, lower left. In an even column the
// side neighbours lie at y-1 and y, in an odd one at y and y+1: (4,5) has (3,4) and (3,5), (3,5)
// has (2,5) and (2,6). The corner keeps two of six. Unbounded also lets negative rows through.
// Column -1 counts as odd although -1 % 2 is -1 in C++, and 2147483647 has no right-hand side
// because x+1 would overflow.
const tNeighbourCase kNeighbourCases[] = {
    {"EvenColumn", {4, 5}, 10, {{3, 4}, {4, 4}, {5, 4}, {5, 5}, {4, 6}, {3, 5}}},
    {"OddColumn", {3, 5}, 10, {{2, 5}, {3, 4}, {4, 5}, {4, 6}, {3, 6}, {2, 6}}},
    {"Corner", {0, 0}, 10, {{1, 0}, {0, 1}}},
    {"Unbounded", {0, 0}, tMetaMapHex::kUnbounded, {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {0, 1}, {-1, 0}}},
    {"MinusOneIsOdd", {-1, 0}, tMetaMapHex::kUnbounded, {{-2, 0}, {-1, -1}, {0, 0}, {0, 1}, {-1, 1}, {-2, 1}}},
    {"LargestColumn",
     {2147483647, 0},
     tMetaMapHex::kUnbounded,
     {{2147483646, 0}, {2147483647, -1}, {2147483647, 1}, {2147483646, 1}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, MetaMapHexNeighbourTest, testing::ValuesIn(kNeighbourCases),
                         [](const testing::TestParamInfo<tNeighbourCase>& info) { return info.param.fName; });

// Runs inside a folder whose server settings give "HexValues".
class MetaMapHexDefaultsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The old folder is saved before the change, since TearDown has nothing else to return to.
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        WriteHexValues("5", "2", "1.5");
    }
    void TearDown() override
    {
        // Members are destroyed after TearDown, so the process has left the folder by the time
        // fFolder goes.
        std::filesystem::current_path(fOldFolder);
        tServerSettings::ResetInstance();
    }
    void WriteHexValues(const char* economy, const char* victory, const char* speed)
    {
        // Only the "a" entries vary. The 7 under "b" is never an expected result, so a hex that
        // took it would fail the test.
        fFolder.Write("Profiles/Hex.gf", std::string("Name = HexValues\r\n[Economy]\r\na = ") + economy +
                                             "\r\nb = 7\r\n[Victory]\r\na = " + victory +
                                             "\r\n[Speed]\r\na = " + speed + "\r\n");
        tServerSettings::Instance()->SelectProfile("None");
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
};

TEST_F(MetaMapHexDefaultsTest, ReadOnceUntilTheReset)
{
    const tMetaMapHex plain;
    EXPECT_EQ(plain.GetBaseEconomicPoints(), 0u);
    const tMetaMapHex first(true);
    EXPECT_EQ(first.GetBaseEconomicPoints(), 5u);
    EXPECT_EQ(first.GetCurrentEconomicPoints(), 5u);
    EXPECT_EQ(first.GetBaseVictoryPoints(), 2u);
    EXPECT_EQ(first.GetCurrentVictoryPoints(), 2u);
    EXPECT_EQ(first.GetBaseSpeedPoints(), 1.5);
    EXPECT_EQ(first.GetCurrentSpeedPoints(), 1.5);
    // The new profile is selected here, yet the next hex still gets 5; only ResetHexDefaults lets
    // 8 and 2.5 through.
    WriteHexValues("8", "3", "2.5");
    EXPECT_EQ(tMetaMapHex(true).GetBaseEconomicPoints(), 5u);
    tMetaMapHex::ResetHexDefaults();
    const tMetaMapHex after(true);
    EXPECT_EQ(after.GetBaseEconomicPoints(), 8u);
    EXPECT_EQ(after.GetCurrentSpeedPoints(), 2.5);
}

}  // namespace
