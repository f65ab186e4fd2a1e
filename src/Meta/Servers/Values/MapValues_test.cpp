/*
 * Checks the map values' bodies, spin counts and ordering, and the base type converter's table in
 * both directions. The body tests write a value with nValueTest::Written and either compare the
 * bytes or read them with ReadInto into a default-made value, which is then checked through its
 * getters. The converter has one parameterized case for each flag and a plain test for values
 * outside its table.
 */
#include "Meta/Servers/Values/MapValues.h"

#include "Meta/Servers/Values/BaseTypeConverter.h"
#include "Meta/Servers/Values/VQXThreadState.h"
#include "Meta/Servers/Values/testing/BodyBytes.h"
#include "common/Log/LogTestSupport.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

TEST(MapValuesTest, DefaultBodies)
{
    const tEmpireEconomicStatus status;
    const tDistanceToEmpireBase distance;
    // The first two words are -2 and -1. The third is the float's bit pattern: 0.0 for the share,
    // but 1.0 (0x3F800000, so 00 00 80 3F) for the closeness.
    EXPECT_EQ(nValueTest::Written(status, 0),
              (nValueTest::tBytes{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(nValueTest::Written(distance, 0),
              (nValueTest::tBytes{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F}));
    EXPECT_EQ(status.GetSpinCount(), tVQXThreadState::Instance()->GetValue());
    // The copy gets a count of 4000, not the one of its default-made source.
    EXPECT_EQ(tEmpireEconomicStatus(status).GetSpinCount(), 4000u);
    EXPECT_EQ(tDistanceToEmpireBase(3, 7).GetSpinCount(), 4000u);
}

TEST(MapValuesTest, ValuesComeBackFromTheirBodies)
{
    const tEmpireEconomicStatus status(4, 120, 0.25f);
    tEmpireEconomicStatus statusBack;
    nValueTest::ReadInto(statusBack, nValueTest::Written(status, 0), 0);
    EXPECT_EQ(statusBack.GetEmpire(), 4);
    EXPECT_EQ(statusBack.GetPoints(), 120);
    EXPECT_EQ(statusBack.GetShare(), 0.25f);

    tDistanceToEmpireBase distance(2, 9);
    // The constructor takes no closeness, so it is set here, to a value other than the default 1.0
    // that an unread field would still show.
    distance.SetCloseness(0.5f);
    tDistanceToEmpireBase distanceBack;
    nValueTest::ReadInto(distanceBack, nValueTest::Written(distance, 0), 0);
    EXPECT_EQ(distanceBack.GetEmpire(), 2);
    EXPECT_EQ(distanceBack.GetDistance(), 9);
    EXPECT_EQ(distanceBack.GetCloseness(), 0.5f);
}

TEST(MapValuesTest, SortingPutsTheSmallestShareFirstAlsoWithANaNFromAStream)
{
    // The NaN goes in as raw bits, lowest byte first, the way a share arrives in a body.
    const uint32_t nan = std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN());
    tEmpireEconomicStatus fromStream;
    nValueTest::ReadInto(fromStream,
                         {0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, uint8_t(nan), uint8_t(nan >> 8),
                          uint8_t(nan >> 16), uint8_t(nan >> 24)},
                         0);
    std::vector<tEmpireEconomicStatus> list;
    list.emplace_back(2, 10, 1.0f);
    list.push_back(fromStream);
    list.emplace_back(3, 5, 0.5f);
    list.emplace_back(4, 1, 0.1f);
    // With a plain float comparison the NaN would be equivalent to every number, which is no
    // strict weak order, and std::sort would be undefined. Here it goes last: shares 1.0, NaN,
    // 0.5, 0.1 end as empires 4, 3, 2, 1.
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list[0].GetEmpire(), 4);
    EXPECT_EQ(list[1].GetEmpire(), 3);
    EXPECT_EQ(list[2].GetEmpire(), 2);
    EXPECT_EQ(list[3].GetEmpire(), 1);
    EXPECT_FALSE(fromStream < fromStream);
}

struct tBaseCase {
    uint32_t fFlag;
    int32_t fClassType;
    const char* fName;
};

void PrintTo(const tBaseCase& c, std::ostream* out)
{
    *out << c.fFlag;
}

class BaseTypeConverterTest : public testing::TestWithParam<tBaseCase> {};

TEST_P(BaseTypeConverterTest, FlagClassTypeAndNameCorrespond)
{
    const tBaseCase& c = GetParam();
    const tBaseTypeConverter& converter = tBaseTypeConverter::Instance();
    EXPECT_EQ(converter.BaseTypeToClassType(c.fFlag), c.fClassType);
    EXPECT_EQ(converter.ClassTypeToBaseType(c.fClassType), c.fFlag);
    EXPECT_EQ(converter.GetBaseTypeName(c.fFlag), c.fName);
}

const tBaseCase kBaseCases[] = {{1, 16, "StarBase"},
                                {2, 15, "BattleStation"},
                                {4, 14, "BaseStation"},
                                {8, 19, "Weapons Platform"},
                                {16, 13, "ListeningPost"}};

INSTANTIATE_TEST_SUITE_P(Cases, BaseTypeConverterTest, testing::ValuesIn(kBaseCases),
                         [](const testing::TestParamInfo<tBaseCase>& info) {
                             return "Flag" + std::to_string(info.param.fFlag);
                         });

TEST(BaseTypeConverterOutsideTest, ValuesOutsideTheTableAreLogged)
{
    tTestLogFile log;
    const tBaseTypeConverter& converter = tBaseTypeConverter::Instance();
    EXPECT_EQ(converter.ClassTypeToBaseType(17), 0u);
    EXPECT_NE(log.Messages().find("Unknown class type"), std::string::npos) << log.Messages();
    // 3 is flags 1 and 2 together; the pair has no class type of its own and gives -1.
    EXPECT_EQ(converter.BaseTypeToClassType(3), -1);
    EXPECT_NE(log.Messages().find("Unknown base type"), std::string::npos) << log.Messages();
    EXPECT_EQ(converter.GetBaseTypeName(32), "Unknown Base Type");
}

}  // namespace
