/*
 * Checks the damage record in two ways: its byte layout, written, read back and cut short, and the
 * answers of IsValid and DamageFraction over a table of small states. Golden and GoldenState
 * describe one record as bytes and as fields, so a change to either needs the same change in the
 * other. Each row of the table starts from an all-zero state, which its own function then alters.
 */
#include "shipsys/records/DamageState.h"

#include "common/DataStore/testing/StreamTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using nStreamTest::tBytes;

// Pairs of (maximum, boxes): the systems, then the weapon mounts.
tBytes Golden()
{
    // An entry takes two bytes, so system i starts at byte 2 × i and mount i at 50 + 2 × i:
    // impulse, entry 3, is at 6 and mount 24 at 98.
    tBytes bytes(100, 0x00);
    bytes[0] = 0x02;   // left warp: 2 boxes
    bytes[1] = 0x01;   //   1 begun
    bytes[6] = 0x04;   // impulse: 4 boxes
    bytes[7] = 0x03;   //   3 begun
    bytes[48] = 0xFF;  // barracks: -1
    bytes[49] = 0x05;
    bytes[50] = 0x03;  // mount 0: 3 boxes
    bytes[51] = 0xFE;  //   -2
    bytes[98] = 0x7F;  // mount 24: 127
    bytes[99] = 0x80;  //   -128
    return bytes;
}

// IsValid would refuse this state, as barracks has a maximum of -1, yet the body must carry it
// unchanged: signed values travel as raw bytes, -2 as 0xFE.
tDamageState GoldenState()
{
    tDamageState state;
    state.fSystemMaximum[tDamageState::kLeftWarp] = 2;
    state.fSystemBoxes[tDamageState::kLeftWarp] = 1;
    state.fSystemMaximum[tDamageState::kImpulse] = 4;
    state.fSystemBoxes[tDamageState::kImpulse] = 3;
    state.fSystemMaximum[tDamageState::kBarracks] = -1;
    state.fSystemBoxes[tDamageState::kBarracks] = 5;
    state.fWeaponMaximum[0] = 3;
    state.fWeaponBoxes[0] = -2;
    state.fWeaponMaximum[24] = 127;
    state.fWeaponBoxes[24] = -128;
    return state;
}

TEST(DamageStateTest, BodyIsTheHundredBytesOfPairs)
{
    EXPECT_EQ(tDamageState::kBodySize, 100u);
    EXPECT_EQ(nStreamTest::Written(GoldenState(), 0), Golden());
    tDamageState back;
    EXPECT_EQ(nStreamTest::ReadInto(back, Golden(), 8), 100u);
    EXPECT_TRUE(back == GoldenState());
    EXPECT_FALSE(back != GoldenState());
    nStreamTest::ExpectEveryCutThrows<tDamageState>(Golden(), 8);
}

TEST(DamageStateTest, FramedUnderTheLibraryFlags)
{
    const tBytes framed = nStreamTest::Written(GoldenState(), 3);
    // Five bytes stand before the 100 of the body, the first of them the version.
    ASSERT_EQ(framed.size(), 105u);
    EXPECT_EQ(framed[0], tDamageState::kVersion);
    EXPECT_EQ(tBytes(framed.begin() + 5, framed.end()), Golden());
    tDamageState back;
    EXPECT_EQ(nStreamTest::ReadInto(back, framed, 7), 105u);
    EXPECT_TRUE(back == GoldenState());
}

TEST(DamageStateTest, DefaultsAreZeroAndCopiesCarryEveryArray)
{
    const tDamageState state;
    for (int i = 0; i < tDamageState::kEntryCount; ++i) {
        EXPECT_EQ(state.fSystemMaximum[i], 0);
        EXPECT_EQ(state.fSystemBoxes[i], 0);
        EXPECT_EQ(state.fWeaponMaximum[i], 0);
        EXPECT_EQ(state.fWeaponBoxes[i], 0);
    }
    const tDamageState source = GoldenState();
    const tDamageState copy(source);
    EXPECT_TRUE(copy == source);
    tDamageState assigned;
    assigned = source;
    EXPECT_TRUE(assigned == source);
    // Entry 7 is 0 in all four source arrays, so a 9 written to one array at a time is a
    // difference only that array's comparison can find.
    for (auto member : {&tDamageState::fSystemMaximum, &tDamageState::fSystemBoxes, &tDamageState::fWeaponMaximum,
                        &tDamageState::fWeaponBoxes}) {
        tDamageState other = source;
        (other.*member)[7] = 9;
        EXPECT_TRUE(other != source);
    }
}

// One row: fSetUp alters a default state, and the fields after it are the answers expected for
// that state.
struct tStateCase {
    const char* fName;
    std::function<void(tDamageState&)> fSetUp;
    bool fValid;
    double fFraction;
    int32_t fTotal;
    int32_t fIntact;
};

// GoogleTest finds this function through the argument's namespace and prints the row's name
// instead of its raw bytes.
void PrintTo(const tStateCase& c, std::ostream* os)
{
    *os << c.fName;
}

class DamageStateCaseTest : public testing::TestWithParam<tStateCase> {};

TEST_P(DamageStateCaseTest, ValidityAndDamageFraction)
{
    tDamageState state;
    GetParam().fSetUp(state);
    EXPECT_EQ(state.IsValid(), GetParam().fValid);
    // No row expects -7, so a sum that DamageFraction failed to write would show.
    int32_t total = -7;
    int32_t intact = -7;
    EXPECT_DOUBLE_EQ(state.DamageFraction(&total, &intact), GetParam().fFraction);
    EXPECT_EQ(total, GetParam().fTotal);
    EXPECT_EQ(intact, GetParam().fIntact);
    // The second call leaves both pointers null, which must not change the fraction.
    EXPECT_DOUBLE_EQ(state.DamageFraction(), GetParam().fFraction);
}

// Takes values without a range check, so that rows can build invalid states.
void Set(tDamageState& state, int system, int8_t maximum, int8_t boxes)
{
    state.fSystemMaximum[system] = maximum;
    state.fSystemBoxes[system] = boxes;
}

// DamageFraction does not clamp, so invalid states can leave the range 0 to 1: 3 begun of 2 give 1
// - 3/2 = -0.5, and -1 of 2 gives 1.5. The names become part of the test names, so they must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamageStateCaseTest,
    testing::Values(tStateCase{"Default", [](tDamageState&) {}, false, 0.0, 0, 0},
                    tStateCase{"SystemZeroTwoOfOne", [](tDamageState& s) { Set(s, 0, 2, 1); }, true, 0.5, 2, 1},
                    tStateCase{"BoxesAboveMaximum", [](tDamageState& s) { Set(s, 0, 2, 3); }, false, -0.5, 2, 3},
                    tStateCase{"NegativeBoxes", [](tDamageState& s) { Set(s, 0, 2, -1); }, false, 1.5, 2, -1},
                    tStateCase{"OnlyDamageControlAtTwoOfNone",
                               [](tDamageState& s) { Set(s, tDamageState::kDamageControl, 2, 0); }, true, 0.0, 2, 2},
                    tStateCase{"OnlyInternalRepairAtFourOfNone",
                               [](tDamageState& s) { Set(s, tDamageState::kInternalRepair, 4, 0); }, true, 0.0, 4, 4},
                    tStateCase{"OnlyImpulseAtTwoOfOne", [](tDamageState& s) { Set(s, tDamageState::kImpulse, 2, 1); },
                               true, 0.5, 2, 1},
                    tStateCase{"NegativeMaximumTakesNoPart",
                               [](tDamageState& s) {
                                   // A negative maximum shuts out the boxes of its entry too, even
                                   // the 9 of mount 3, so the sums stay at impulse's 2 and 1.
                                   Set(s, tDamageState::kImpulse, 2, 1);
                                   s.fSystemMaximum[tDamageState::kCargo] = -1;
                                   s.fWeaponMaximum[3] = -4;
                                   s.fWeaponBoxes[3] = 9;
                               },
                               false, 0.5, 2, 1},
                    tStateCase{"WeaponBoxesAboveMaximum",
                               [](tDamageState& s) {
                                   // 1 + 3 boxes with 1 + 5 begun: 1 - 6/4 = -0.5.
                                   Set(s, tDamageState::kBridge, 1, 1);
                                   s.fWeaponMaximum[24] = 3;
                                   s.fWeaponBoxes[24] = 5;
                               },
                               false, -0.5, 4, 6},
                    tStateCase{"NegativeWeaponBoxes",
                               [](tDamageState& s) {
                                   // The mount's -1 cancels the bridge's 1, so 0 of 4 boxes count
                                   // as intact and the fraction is 1.0.
                                   Set(s, tDamageState::kBridge, 1, 1);
                                   s.fWeaponMaximum[0] = 3;
                                   s.fWeaponBoxes[0] = -1;
                               },
                               false, 1.0, 4, 0},
                    tStateCase{"WeaponsCountInTheFractionOnly",
                               [](tDamageState& s) {
                                   // The bridge alone makes the system sum positive and the state
                                   // valid; the fraction is 1 - 2/4.
                                   Set(s, tDamageState::kBridge, 1, 1);
                                   s.fWeaponMaximum[24] = 3;
                                   s.fWeaponBoxes[24] = 1;
                               },
                               true, 0.5, 4, 2},
                    tStateCase{"OnlyAWeapon",
                               [](tDamageState& s) {
                                   // The fraction is 1 - 1/4, but the state is invalid because the
                                   // system sum stays 0.
                                   s.fWeaponMaximum[0] = 4;
                                   s.fWeaponBoxes[0] = 1;
                               },
                               false, 0.75, 4, 1}),
    [](const testing::TestParamInfo<tStateCase>& info) { return std::string(info.param.fName); });

}  // namespace
