/*
 * Checks the matrix's bands, sentences, lookup, stream bytes and SQL text against literal
 * expectations. The stream tests compare written bytes with a hand-built list, often reading them
 * back, and AfterBase puts the base part in front. Streams written with flags 0 and read with
 * flags 8 carry no version bytes and are taken as the current version; flags 4 read one that has
 * them. The sentence tests change the working folder and the common settings instance, which
 * outlive a test, so SetUp and TearDown must stay paired.
 */
#include "Meta/MetaDatabase/PoliticalTensionMatrix.h"

#include "common/DataStore/SettingsInstances.h"
#include "missions/records/testing/StreamTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>

namespace {

using nStreamTest::tBytes;
using tTension = tPoliticalTensionMatrix::tPoliticalTension;
using tRow = tPoliticalTensionMatrix::tPoliticalTensionVector;

// One call of TensionBand and the band it must return. fName also becomes part of the test's name,
// so it has to be unique and made of letters, digits or underscores.
struct tBandCase {
    const char* fName;
    float fAlly;
    float fNeutral;
    float fRatio;
    int fBand;
};

// GoogleTest finds this overload by argument type and prints the name in failure messages instead
// of the struct's raw bytes.
void PrintTo(const tBandCase& c, std::ostream* out)
{
    *out << c.fName;
}

class PoliticalTensionBandTest : public testing::TestWithParam<tBandCase> {};

TEST_P(PoliticalTensionBandTest, FirstThresholdAboveTheRatio)
{
    EXPECT_EQ(tPoliticalTensionMatrix::TensionBand(GetParam().fAlly, GetParam().fNeutral, GetParam().fRatio),
              GetParam().fBand);
}

// A ratio equal to a threshold belongs to the band above it: 0.3 with AllyRatio 0.3 gives 6, and
// 0.7 with NeutralRatio 0.7 gives 9. A ratio of 1 lies below no threshold and gets 14. With
// everything zero, the first eight thresholds are not above the ratio, so the ninth decides.
const tBandCase kBandCases[] = {
    {"WellBelowAlly", 0.3f, 0.7f, 0.05f, 1}, {"AtAllyRatio", 0.3f, 0.7f, 0.3f, 6},
    {"AtNeutralRatio", 0.3f, 0.7f, 0.7f, 9}, {"Full", 0.3f, 0.7f, 1.0f, 14},
    {"AllZero", 0.0f, 0.0f, 0.0f, 9},
};

INSTANTIATE_TEST_SUITE_P(Cases, PoliticalTensionBandTest, testing::ValuesIn(kBandCases),
                         [](const testing::TestParamInfo<tBandCase>& info) { return info.param.fName; });

// Runs in a folder whose common settings name the empires "A", "B" and "C".
class PoliticalTensionSentenceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The old folder must be noted before the change, as TearDown returns to it.
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("CommonSettings.gf", "ProfilesPath = Profiles\r\n");
        fFolder.Write("Profiles/Races.gf",
                      "Name = RaceNames\r\n[FullEmpireNames]\r\na = \"A\"\r\nb = \"B\"\r\nc = \"C\"\r\n");
        // Reset only after both files are written and the folder is current, so that the settings
        // are next loaded from here and not kept from an earlier test.
        tCommonSettings::ResetInstance();
        fMatrix.SetAllyRatio(0.3f);
        fMatrix.SetNeutralRatio(0.7f);
    }
    void TearDown() override
    {
        std::filesystem::current_path(fOldFolder);
        // Drops the instance that holds this test's empire names, so a later test doesn't see
        // them.
        tCommonSettings::ResetInstance();
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
    tPoliticalTensionMatrix fMatrix;
};

TEST_F(PoliticalTensionSentenceTest, PhraseThenTheFullName)
{
    std::string text = "replaced";
    // Band 4: 0.6 x 0.3 <= 0.2 < 0.8 x 0.3.
    EXPECT_EQ(&fMatrix.DescribeTension(text, tTension(2, 0, 0.2f), true), &text);
    EXPECT_EQ(text, "We have good trade relations with the C");
    fMatrix.DescribeTensionEnglish(text, tTension(-1, 0, 1.0f), false);
    EXPECT_EQ(text, "is the mortal enemy of the  ???");
    // Band 13: 0.93 lies between 0.66 and 0.86 of the way from neutral to 1.
    fMatrix.DescribeTensionGerman(text, tTension(0, 0, 0.93f), true);
    EXPECT_EQ(text, "Wir f\xFChren Krieg gegen die A");
    fMatrix.DescribeTensionGerman(text, tTension(1, 0, 0.2f), false);
    EXPECT_EQ(text, "hat gute Handelsbeziehungen zu den B");
    fMatrix.DescribeTension(text, tTension(3, 0, 0.05f), true);
    EXPECT_EQ(text, "We are a long term partner of the ???");
}

// The same matrix is asked twice with a changed race file between. Getting "Z" the second time
// shows that it keeps no copy of the names; the sentence's phrase stays because the ratio does.
TEST_F(PoliticalTensionSentenceTest, TheNamesAreReadAtEachCall)
{
    std::string text;
    fMatrix.DescribeTension(text, tTension(0, 0, 0.7f), false);
    EXPECT_EQ(text, "distrusts the A");
    fFolder.Write("Profiles/Races.gf", "Name = RaceNames\r\n[FullEmpireNames]\r\na = \"Z\"\r\n");
    tCommonSettings::Instance()->SelectProfile("None");
    fMatrix.DescribeTension(text, tTension(0, 0, 0.7f), false);
    EXPECT_EQ(text, "distrusts the Z");
}

// The first row of race 0 lacks race 5, so the match must come from the third row. The row between
// them has an entry for race 5 but belongs to race 1, and its value 20 would show a lookup that
// ignored the row's race.
TEST(PoliticalTensionTest, LookupSearchesEveryRowOfTheRace)
{
    tPoliticalTensionMatrix matrix;
    tRow first(0);
    first.GetEntries().emplace_back(1, 10, 0.1f);
    tRow other(1);
    other.GetEntries().emplace_back(5, 20, 0.2f);
    tRow second(0);
    second.GetEntries().emplace_back(5, 30, 0.3f);
    matrix.GetRows() = {first, other, second};
    tTension found;
    ASSERT_TRUE(matrix.GetTension(0, 5, &found));
    EXPECT_EQ(found, tTension(5, 30, 0.3f));
    tTension untouched(9, 99, 0.9f);
    // Two ways to miss: race 0 has rows but no entry for 7, and race 2 has no row at all. Neither
    // may write to the output entry.
    EXPECT_FALSE(matrix.GetTension(0, 7, &untouched));
    EXPECT_FALSE(matrix.GetTension(2, 1, &untouched));
    EXPECT_EQ(untouched, tTension(9, 99, 0.9f));
}

// Each entry tests one conversion: 0.456 loses its third decimal, 70000 exceeds 16 bits, and -5
// with -0.5 needs the sign kept in both fields.
tPoliticalTensionMatrix TwoByTwo()
{
    tPoliticalTensionMatrix matrix;
    tRow zero(0);
    zero.GetEntries() = {tTension(0, 0, 0.0f), tTension(1, 100, 0.456f)};
    tRow one(1);
    one.GetEntries() = {tTension(0, 70000, 1.0f), tTension(1, -5, -0.5f)};
    matrix.GetRows() = {zero, one};
    matrix.SetAllyRatio(0.3f);
    matrix.SetNeutralRatio(0.7f);
    return matrix;
}

// The base part without version bytes: ID 0 and lock 0, four bytes each.
const tBytes kBase = {0, 0, 0, 0, 0, 0, 0, 0};

tBytes AfterBase(const tBytes& rest)
{
    tBytes bytes = kBase;
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

TEST(PoliticalTensionStreamTest, CompactFormClampsAndTruncates)
{
    // After the count 2, the entries are 0 and 0, then 100 (64 00) and 45 (2D), then 32767 (FF 7F)
    // and 100 (64), then -5 (FB FF) and -50 (CE). The last two bytes are the ally ratio 30 (1E)
    // and the neutral ratio 70 (46).
    const tBytes golden = AfterBase(
        {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x2D, 0xFF, 0x7F, 0x64, 0xFB, 0xFF, 0xCE, 0x1E, 0x46});
    EXPECT_EQ(nStreamTest::Written(TwoByTwo(), 0), golden);
    tPoliticalTensionMatrix back;
    EXPECT_EQ(nStreamTest::ReadInto(back, golden, 8), golden.size());
    ASSERT_EQ(back.GetRows().size(), 2u);
    const tRow& zero = back.GetRows()[0];
    const tRow& one = back.GetRows()[1];
    EXPECT_EQ(zero.GetRace(), 0);
    EXPECT_EQ(one.GetRace(), 1);
    // Entry equality compares ratio bits, so the byte 45 must read back as exactly 0.45f, not
    // merely close to it.
    EXPECT_EQ(zero.GetEntries(), (std::vector<tTension>{tTension(0, 0, 0.0f), tTension(1, 100, 0.45f)}));
    EXPECT_EQ(one.GetEntries(), (std::vector<tTension>{tTension(0, 32767, 1.0f), tTension(1, -5, -0.5f)}));
    EXPECT_EQ(back.GetAllyRatio(), 0.3f);
    EXPECT_EQ(back.GetNeutralRatio(), 0.7f);
    // The stream has no optional tail: cut short at any length, it must throw.
    nStreamTest::ExpectEveryCutThrows<tPoliticalTensionMatrix>(golden, 8);
}

TEST(PoliticalTensionStreamTest, RatioBytesAreClamped)
{
    tPoliticalTensionMatrix matrix;
    tRow row(0);
    row.GetEntries() = {tTension(0, -70000, 5.0f)};
    matrix.GetRows() = {row};
    matrix.SetAllyRatio(-3.0f);
    matrix.SetNeutralRatio(std::numeric_limits<float>::quiet_NaN());
    // The value -70000 is held at -32768 (00 80) and the ratio 5.0 at 127 (7F). The ally ratio
    // -3.0 stops at -128 (80), and the NaN neutral ratio becomes 0.
    EXPECT_EQ(nStreamTest::Written(matrix, 0), AfterBase({0x01, 0x00, 0x00, 0x00, 0x00, 0x80, 0x7F, 0x80, 0x00}));
}

TEST(PoliticalTensionStreamTest, RowsOfAnotherLengthAreWrittenSquare)
{
    // Two rows: one entry short, one entry over.
    tPoliticalTensionMatrix matrix;
    tRow zero(0);
    zero.GetEntries() = {tTension(0, 1, 0.0f)};
    tRow one(1);
    one.GetEntries() = {tTension(0, 2, 0.0f), tTension(1, 3, 0.0f), tTension(2, 4, 0.0f)};
    matrix.GetRows() = {zero, one};
    // Two rows mean two entries each: row 0 gets an empty second entry, and row 1 loses its third,
    // so the value 4 appears nowhere in the bytes.
    const tBytes written = nStreamTest::Written(matrix, 0);
    EXPECT_EQ(written, AfterBase({0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x03,
                                  0x00, 0x00, 0x00, 0x00}));
    tPoliticalTensionMatrix back;
    EXPECT_EQ(nStreamTest::ReadInto(back, written, 8), written.size());
    EXPECT_EQ(back.GetRows()[1].GetEntries().size(), 2u);
}

// With no rows the two ratio bytes follow the count directly.
TEST(PoliticalTensionStreamTest, NoRows)
{
    tPoliticalTensionMatrix matrix;
    matrix.SetAllyRatio(0.3f);
    matrix.SetNeutralRatio(0.7f);
    EXPECT_EQ(nStreamTest::Written(matrix, 0), AfterBase({0x00, 0x00, 0x00, 0x00, 0x1E, 0x46}));
}

TEST(PoliticalTensionStreamTest, VersionZeroIsTheFullForm)
{
    // Input flags 4: the record's version 0 and the nested ID's version byte, ID 0,
    // lock 0; one row (version byte, race 0, one entry: version byte, race 5, value
    // 7, ratio 0.5f), then AllyRatio 0.25f and NeutralRatio 0.75f.
    const tBytes bytes = {0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0,    0,    0x00, 0, 0,    0,    0, 1, 0,    0,
                          0,    0x00, 5, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0x00, 0x3F, 0,    0, 0x80, 0x3E, 0, 0, 0x40, 0x3F};
    tPoliticalTensionMatrix matrix;
    EXPECT_EQ(nStreamTest::ReadInto(matrix, bytes, 4), bytes.size());
    ASSERT_EQ(matrix.GetRows().size(), 1u);
    EXPECT_EQ(matrix.GetRows()[0].GetRace(), 0);
    EXPECT_EQ(matrix.GetRows()[0].GetEntries(), (std::vector<tTension>{tTension(5, 7, 0.5f)}));
    EXPECT_EQ(matrix.GetAllyRatio(), 0.25f);
    EXPECT_EQ(matrix.GetNeutralRatio(), 0.75f);
    // Reading an old record also moves it to the current version, the one whose compact layout
    // WriteBody produces.
    EXPECT_EQ(matrix.GetVersion(), tPoliticalTensionMatrix::kVersion);
    nStreamTest::ExpectEveryCutThrows<tPoliticalTensionMatrix>(bytes, 4);
}

// A one-entry matrix whose entry, ally and neutral ratio bytes are all the case's byte:
// read, then written, it gives the same bytes, so a saved campaign keeps its ratios.
class PoliticalTensionRatioByteTest : public testing::TestWithParam<int> {};

TEST_P(PoliticalTensionRatioByteTest, ReadsBackAndWritesTheSameByte)
{
    // Going through int8_t gives the stored pattern of a negative case: -50 becomes CE.
    const uint8_t byte = static_cast<uint8_t>(static_cast<int8_t>(GetParam()));
    const tBytes stored = AfterBase({0x01, 0x00, 0x00, 0x00, 0x2A, 0x00, byte, byte, byte});
    tPoliticalTensionMatrix matrix;
    ASSERT_EQ(nStreamTest::ReadInto(matrix, stored, 8), stored.size());
    EXPECT_EQ(matrix.GetAllyRatio(), static_cast<float>(GetParam() / 100.0));
    EXPECT_EQ(nStreamTest::Written(matrix, 0), stored);
}

// Range leaves out its end, so this runs -128 to 127, all 256 byte values.
INSTANTIATE_TEST_SUITE_P(EveryByte, PoliticalTensionRatioByteTest, testing::Range(-128, 128),
                         [](const testing::TestParamInfo<int>& info) {
                             // A minus sign isn't allowed in a test name, so the sign is spelled
                             // out: -5 becomes "Minus5".
                             return (info.param < 0 ? "Minus" : "Plus") + std::to_string(std::abs(info.param));
                         });

class PoliticalTensionCountTest : public testing::TestWithParam<uint32_t> {};

TEST_P(PoliticalTensionCountTest, ACountBeyondTheBytesLeftThrowsBeforeReserving)
{
    const uint32_t count = GetParam();
    tBytes bytes = AfterBase({uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), uint8_t(count >> 24)});
    // Ten bytes are left after the count. A count of 2 passes the first check, 2 x 3 = 6, and
    // fails only the second, which needs 14; the two large counts already fail the first.
    bytes.resize(bytes.size() + 10, 0);
    tPoliticalTensionMatrix matrix;
    EXPECT_THROW(nStreamTest::ReadInto(matrix, bytes, 8), nException::tOutOfBounds);
    EXPECT_TRUE(matrix.GetRows().empty());
}

INSTANTIATE_TEST_SUITE_P(Counts, PoliticalTensionCountTest, testing::Values(0x10000u, 0xFFFFFFFFu, 2u),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                             return "Count" + std::to_string(info.param);
                         });

// The blob of no rows is its u32 count alone, hence size 4 and eight hex zeros. Ratios are given
// in hundredths, and 0.3f must print as 30 although its product with 100 is slightly more.
TEST(PoliticalTensionSQLTest, NoRows)
{
    tPoliticalTensionMatrix matrix;
    matrix.SetID(nDatabase::tID(2));
    matrix.SetAllyRatio(0.3f);
    matrix.SetNeutralRatio(0.7f);
    std::ostringstream values;
    matrix.WriteSQLValues(values, false);
    EXPECT_EQ(values.str(), "Values( 2, '1969-12-31 19:00:00', 0, 4, '00000000', 30, 70)");
    std::ostringstream assignments;
    matrix.WriteSQLAssignments(&assignments, false);
    EXPECT_EQ(assignments.str(), " MatrixSize=4, Matrix='00000000', AllyRatio = 30, NeutralRatio = 70 ");
    EXPECT_STREQ(matrix.GetSQLTableName(), "PoliticalTensionMatrix");
}

}  // namespace
