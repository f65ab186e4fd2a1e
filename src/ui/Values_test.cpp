// The game's own observable values: the weapon status record, the shadows' field
// setters and the race-and-sector value's fields.
#include "common/DataStore/FieldStreamTest.h"
#include "ui/RaceSectorValue.h"
#include "ui/ShadowFields.h"
#include "ui/ValueWeaponStat.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace nFieldStreamTest;

// Counts kChanged and ignores other codes, so attaching an observer cannot add to the total.
struct tCounter : tNotifiee {
    void mOnNotify(int32_t code) override { fChanges += code == tNotifier::kChanged ? 1 : 0; }
    int fChanges = 0;
};

TEST(ValueWeaponStat, ANewValueHoldsTheDefaultRecord)
{
    tValueWeaponStat value;
    const tWeaponStat& stat = value.Get();
    EXPECT_EQ(stat.fWeaponType, -1);
    EXPECT_EQ(stat.fState, 13);
    EXPECT_EQ(stat.fSelected, 0);
    EXPECT_EQ(stat.fHighlight, 0);
    EXPECT_EQ(stat.fDisplayMode, 0);
    // The loops check every element of the arrays, so a single entry left without its default
    // would show.
    for (const float charge : stat.fBarrelCharge)
        EXPECT_EQ(charge, 0.0f);
    EXPECT_EQ(stat.fFullCharge, 1.0f);
    EXPECT_EQ(stat.fBarrelCount, 1);
    EXPECT_EQ(stat.fChargeFraction, 1.0f);
    EXPECT_EQ(stat.fA3ArcCode, 0);
    EXPECT_EQ(stat.fFiringArc, 0);
    for (const int32_t group : stat.fGroups)
        EXPECT_EQ(group, 0);
}

TEST(ValueWeaponStat, SetCopiesTheRecordAndNotifiesEvenWhenEqual)
{
    tValueWeaponStat value;
    tCounter counter;
    value.mAttach(&counter);
    // An equal record still notifies, unlike the field setters, which compare first.
    value.mSet(value.Get());
    EXPECT_EQ(counter.fChanges, 1);
    tWeaponStat stat;
    // Sets the last entry of both arrays, so a copy that stopped short would fail the final
    // comparison.
    stat.fWeaponType = 23;
    stat.fBarrelCharge[4] = 0.5f;
    stat.fGroups[9] = 7;
    value.mSet(stat);
    EXPECT_EQ(counter.fChanges, 2);
    EXPECT_EQ(value.Get(), stat);
}

// A bare notifier with one field for each type the setters are tried on. The starting values 5, 1
// and 1.0 are what the silent cases set again.
struct tShadowRecord : tNotifier {
    int32_t fCount = 5;
    uint8_t fFlag = 1;
    float fRatio = 1.0f;
};

// One call and the state it must leave. All three fields are listed, so a case also shows that the
// other two were not touched.
struct tShadowCase {
    const char* fName;
    void (*fSet)(tShadowRecord&);
    int fNotifications;
    int32_t fCount;
    uint8_t fFlag;
    float fRatio;
};

// GoogleTest prints a parameter with this operator; without it a failing case would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const tShadowCase& c)
{
    return out << c.fName;
}

class ShadowFieldSetters : public testing::TestWithParam<tShadowCase> {};

TEST_P(ShadowFieldSetters, StoreAndNotifyByTheirCompare)
{
    const tShadowCase& c = GetParam();
    tShadowRecord record;
    tCounter counter;
    record.mAttach(&counter);
    c.fSet(record);
    EXPECT_EQ(counter.fChanges, c.fNotifications);
    EXPECT_EQ(record.fCount, c.fCount);
    EXPECT_EQ(record.fFlag, c.fFlag);
    // The comparison is exact, so a small move that was dropped instead of stored would fail here.
    EXPECT_EQ(record.fRatio, c.fRatio);
}

const tShadowCase kShadowCases[] = {
    {"AnIntegerSetToItsValueIsSilent", [](tShadowRecord& r) { SetFieldAndNotify(r, r.fCount, 5); }, 0, 5, 1, 1.0f},
    {"AnIntegerChangedByOneNotifies", [](tShadowRecord& r) { SetFieldAndNotify(r, r.fCount, 6); }, 1, 6, 1, 1.0f},
    {"AFlagSetToItsValueIsSilent", [](tShadowRecord& r) { SetFieldAndNotify(r, r.fFlag, uint8_t{1}); }, 0, 5, 1, 1.0f},
    {"AFlagChangedNotifies", [](tShadowRecord& r) { SetFieldAndNotify(r, r.fFlag, uint8_t{0}); }, 1, 5, 0, 1.0f},
    {"AFloatSetToItsValueDoesNothing", [](tShadowRecord& r) { SetFieldAndNotify(r, r.fRatio, 1.0f); }, 0, 5, 1, 1.0f},
    {"AFloatMovedByLessThanTheStepIsStoredSilently",
     [](tShadowRecord& r) { SetFieldAndNotify(r, r.fRatio, 1.000001f); }, 0, 5, 1, 1.000001f},
    {"AFloatMovedDownByLessThanTheStepIsStoredSilently",
     [](tShadowRecord& r) { SetFieldAndNotify(r, r.fRatio, 0.999995f); }, 0, 5, 1, 0.999995f},
    {"AFloatMovedByTheStepNotifies", [](tShadowRecord& r) { SetFieldAndNotify(r, r.fRatio, 1.5f); }, 1, 5, 1, 1.5f},
};

// The case name becomes part of the test name, which is why the names have no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, ShadowFieldSetters, testing::ValuesIn(kShadowCases),
                         [](const testing::TestParamInfo<tShadowCase>& info) { return std::string(info.param.fName); });

// The first function fills the original and the second compares it with the copy read back; the
// helper supplies the stream forms.
TEST(RaceSectorValue, RoundTripsThroughTheFieldStreamInEveryForm)
{
    RoundTripInEveryForm<tRaceSectorValue>(
        [](tRaceSectorValue& v) {
            v.fRace = tRaceCode{7};
            // A negative number too large for 16 bits, so a lost sign or a field cut to two bytes
            // would not survive the round trip.
            v.fSector = tSectorCode{-300000};
        },
        [](const tRaceSectorValue& original, const tRaceSectorValue& copy) {
            EXPECT_EQ(copy.fRace, original.fRace);
            EXPECT_EQ(copy.fSector, original.fSector);
        });
}

TEST(RaceSectorValue, StreamsTwoNamedFourByteFields)
{
    tRaceSectorValue value;
    value.fRace = tRaceCode{3};
    value.fSector = tSectorCode{200};
    tFieldStream text(256);
    value.Serialize(text, kWriteText);
    // Fixes the names, the order and the line form of the text output.
    EXPECT_EQ(WrittenText(text), "fRace = 3\nfSector = 200\n");

    tFieldStream binary(256);
    value.Serialize(binary, kWriteBinary);
    tFieldStream expected(256);
    // Writes the same two numbers directly as 32-bit fields, so the binary check fixes the width
    // and order of the fields without spelling out bytes.
    int32_t race = 3, sector = 200;
    StreamFieldI32(race, expected, kWriteBinary, "fRace");
    StreamFieldI32(sector, expected, kWriteBinary, "fSector");
    EXPECT_EQ(Written(binary), Written(expected));
}

}  // namespace
