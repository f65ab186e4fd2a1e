// The map records' own bytes: the client's packed hexes and their checks, whole-map
// indexes, the plain answers and the terrain request's order.
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexTerrainRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapSizeRequest.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

using namespace nStoredProcedureArguments;
using nRecordTest::Hex;
using nStreamTest::Written;
using tDataAnswer = tMetaMapDataRequest::tResponse;
using tClientHex = tDataAnswer::tClientHex;

// The fixed values reappear in the expected bytes below: control 2 as 02, terrain 64 as 40000000,
// planet type 3 as 01 and starbase type 0 as 00. Victory 5, economic 9 and a speed of 1.25 follow
// as 05 09 7D.
tMetaMapHex MapHex(int32_t column, int32_t row, double speed, int32_t victory = 5, int32_t economic = 9)
{
    tMetaMapHex hex;
    hex.SetPosition(tHexPoint(column, row));
    hex.SetPoliticalControl(2);
    hex.SetTerrainType(64);
    hex.SetPlanetType(3);
    hex.SetStarbaseType(0);
    // A victory of -1 becomes 0xFFFFFFFF here, which is how the cases below reach a value whose
    // low byte is 255.
    hex.SetCurrentVictoryPoints(static_cast<uint32_t>(victory));
    hex.SetCurrentEconomicPoints(static_cast<uint32_t>(economic));
    hex.SetCurrentSpeedPoints(speed);
    return hex;
}

// Looks for a check's report by the source line it names in MetaMapDataRequest. The numbers passed
// in, 35, 42, 43 and 206, must be updated whenever those checks move to other lines. The closing
// bracket in the text keeps 35 from matching 350.
bool Reported(const tTestLogFile& log, int line)
{
    return log.Messages().find("failed the validate in MetaMapDataRequest(" + std::to_string(line) + ")") !=
           std::string::npos;
}

TEST(MapDataTest, AOneHexAnswerIsItsHexThenTheFlagAndThePosition)
{
    tDataAnswer answer(true);
    answer.AddHex(MapHex(3, 7, 1.25), 100, 100);
    const nStreamTest::tBytes bytes = Written(answer, 0);
    // The leading word is 1 for this one hex and 2 for the two hexes in the next test. The hex
    // takes ten bytes, then comes 00 for not being a whole map, then column 3 and row 7.
    EXPECT_EQ(bytes, Hex("01000000 | 02 40000000 01 00 05 09 7D | 00 03 07"));
    tDataAnswer back;
    EXPECT_EQ(nStreamTest::ReadInto(back, bytes, 8), bytes.size());
    EXPECT_EQ(back.GetResult(), 1u);
    uint8_t column = 0;
    uint8_t row = 0;
    EXPECT_EQ(back.GetOneHex(&column, &row).GetSpeed(), 125u);
    EXPECT_EQ(column, 3u);
    EXPECT_EQ(row, 7u);
}

TEST(MapDataTest, AWholeMapAnswerEndsWithItsFlag)
{
    tDataAnswer answer(2, 1, true);
    answer.AddHex(MapHex(1, 0, 1.25), 100, 100);
    const nStreamTest::tBytes bytes = Written(answer, 0);
    // Only column 1 was added, so the hex at column 0 goes out as ten zero bytes: hexes lie in
    // index order, whatever was filled.
    EXPECT_EQ(bytes, Hex("02000000 | 00 00000000 00 00 00 00 00 | 02 40000000 01 00 05 09 7D | 01"));
    // Built with the flag false, so IsWholeMap can be true afterwards only if ReadBody took it
    // from the last byte.
    tDataAnswer back(2, 1, false);
    EXPECT_EQ(nStreamTest::ReadInto(back, bytes, 8), bytes.size());
    EXPECT_TRUE(back.IsWholeMap());
    EXPECT_EQ(back.GetHex(1, 0).GetTerrain(), 64u);
}

TEST(MapDataTest, TheSpeedIsItsHundredthsModulo256AndReadsBackAsAFraction)
{
    const tClientHex packed(MapHex(0, 0, 2.60), 100, 100);
    // 2.60 is 260 hundredths, and 260 - 256 leaves 4. The packed object still gives 2.60 as its
    // fraction, but the stream carries the byte alone, so the copy read back gives 4 / 100 = 0.04.
    EXPECT_EQ(packed.GetSpeed(), 4u);
    EXPECT_FLOAT_EQ(packed.GetSpeedFraction(), 2.60f);
    EXPECT_FLOAT_EQ(packed.GetVictoryFraction(), 0.05f);
    tClientHex back;
    nStreamTest::ReadInto(back, Written(packed, 0), 8);
    EXPECT_FLOAT_EQ(back.GetSpeedFraction(), 0.04f);
    EXPECT_FLOAT_EQ(back.GetEconomicFraction(), 0.09f);
    // Converting a NaN or a value out of range straight to an integer is undefined in C++, so
    // these two lines pin the chosen results: 0 for NaN and 0xFF for a huge speed.
    EXPECT_EQ(tClientHex(MapHex(0, 0, std::numeric_limits<double>::quiet_NaN()), 100, 100).GetSpeed(), 0u);
    EXPECT_EQ(tClientHex(MapHex(0, 0, 1e300), 100, 100).GetSpeed(), 0xFFu);
}

// One pair of point values with the bytes they must pack to and whether each should be reported.
struct tPointsCase {
    const char* fName;
    int32_t fVictory, fEconomic;
    uint8_t fVictoryByte, fEconomicByte;
    bool fVictoryReported, fEconomicReported;
};

class MapPointsTest : public testing::TestWithParam<tPointsCase> {};

TEST_P(MapPointsTest, PointsOutsideAByteAreReportedAndPackedAsTheirLowByte)
{
    const tPointsCase& c = GetParam();
    // The log has to exist before the hex is packed, because the checks report during that
    // construction.
    tTestLogFile log;
    const tClientHex packed(MapHex(0, 0, 1.0, c.fVictory, c.fEconomic), 100, 100);
    EXPECT_EQ(packed.GetVictoryPoints(), c.fVictoryByte);
    EXPECT_EQ(packed.GetEconomicPoints(), c.fEconomicByte);
    EXPECT_EQ(Reported(log, 42), c.fVictoryReported) << log.Messages();
    EXPECT_EQ(Reported(log, 43), c.fEconomicReported) << log.Messages();
    // Both maxima are the expected 100, so the check on them must stay silent even when the points
    // are out of range.
    EXPECT_FALSE(Reported(log, 35)) << log.Messages();
}

// 255 is the last value that fits. 256 is 0x100 and packs as 0, -1 packs as 255, and the last case
// shows that 0 and 255 pass without a report.
const tPointsCase kPointsCases[] = {
    {"Victory256", 256, 0, 0, 0, true, false},
    {"VictoryMinusOne", -1, 255, 255, 255, true, false},
    {"Economic256", 255, 256, 255, 0, false, true},
    {"BothAtTheEnds", 0, 255, 0, 255, false, false},
};

INSTANTIATE_TEST_SUITE_P(Points, MapPointsTest, testing::ValuesIn(kPointsCases),
                         [](const testing::TestParamInfo<tPointsCase>& info) { return std::string(info.param.fName); });

TEST(MapDataTest, MaximaOtherThanAHundredAreReported)
{
    tTestLogFile log;
    tClientHex(MapHex(0, 0, 1.0), 100, 100);
    // The quiet case must come first: the log keeps its messages, so after the maximum of 90 has
    // been reported this could no longer be checked.
    EXPECT_FALSE(Reported(log, 35));
    tClientHex(MapHex(0, 0, 1.0), 100, 90);
    EXPECT_TRUE(Reported(log, 35)) << log.Messages();
}

TEST(MapDataTest, WholeMapIndexesAreRowTimesWidthPlusColumnWithinTheMap)
{
    tDataAnswer answer(10, 8, true);
    answer.AddHex(MapHex(9, 7, 1.25), 100, 100);
    // Row 7 times width 10 plus column 9 is 79, the last of 80 hexes. Comparing addresses shows
    // that GetHex returns the stored hex and not a copy.
    EXPECT_EQ(&answer.GetHex(9, 7), &answer.GetHexes()[79]);
    EXPECT_EQ(answer.GetHexes()[79].GetSpeed(), 125u);
    try {
        // Column 10 in row 0 would give index 10, which exists but belongs to column 0 of row 1.
        // The column must therefore be checked against the width, not just the index against the
        // size.
        answer.GetHex(10, 0);
        ADD_FAILURE() << "no throw";
    } catch (const nException::tBaseException& failure) {
        EXPECT_STREQ(failure.what(), "X/Y position not in bounds");
    }
    EXPECT_THROW(answer.AddHex(MapHex(-1, 0, 1.0), 100, 100), nException::tBaseException);
    // Position 0, 0 lies inside 10 by 8, so it is the false flag that makes this throw.
    EXPECT_THROW(tDataAnswer(10, 8, false).GetHex(0, 0), nException::tBaseException);
}

TEST(MapDataTest, AOneHexWithoutItsOutParametersIsReported)
{
    tTestLogFile log;
    tDataAnswer answer(true);
    uint8_t column = 0;
    // A missing out parameter is reported in the log and does not throw, unlike the call on an
    // answer built with false below.
    answer.GetOneHex(&column, nullptr);
    EXPECT_TRUE(Reported(log, 206)) << log.Messages();
    EXPECT_THROW(tDataAnswer(false).GetOneHex(&column, &column), nException::tBaseException);
}

TEST(MapDataTest, MinusOneInBothAsksForTheWholeMap)
{
    tMetaMapDataRequest request;
    // After the header byte 00, each FF is read as a signed byte, -1. The second read has FF in
    // one place only and must count as a single position, with the column left at -1.
    nStreamTest::ReadInto(request, Hex("00 FF FF"), 8);
    EXPECT_TRUE(request.IsWholeMap());
    nStreamTest::ReadInto(request, Hex("00 FF 03"), 8);
    EXPECT_FALSE(request.IsWholeMap());
    EXPECT_EQ(request.GetColumn(), -1);
}

TEST(MapRecordsTest, ASizeAnswerIsItsTwoWordsAlone)
{
    // 20 is 0x14 and 15 is 0x0F, low byte first, with no result word ahead of them.
    EXPECT_EQ(Written(tMetaMapSizeRequest::tResponse(20, 15), 0), Hex("14000000 0F000000"));
}

TEST(MapRecordsTest, TheTerrainRequestWritesTheRowFirst)
{
    // Column 4 is passed before row 9, but the bytes hold 09 and then 04. Ahead of them stand 01
    // for a return address being present, its 5 and 12, and message 7; the id 3 comes last.
    const tMetaMapHexTerrainRequest request(tRefPtr<nSwitch::tAddress>(new nSwitch::tAddress(5, 12)), 7, 4, 9,
                                            nDatabase::tID(3));
    EXPECT_EQ(Written(request, 0), Hex("01 05000000 0C000000 07000000 | 09000000 04000000 | 03000000"));
}

}  // namespace
