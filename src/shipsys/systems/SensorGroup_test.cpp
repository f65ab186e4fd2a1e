// The sensor group: ratings from the members' boxes, the fitting of ECM and ECCM into the
// sensor rating, their rise and fall with the energy, the target's and the terrain's ECM,
// erratic maneuvers, fire effect, range and lock-on.
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/SensorSystems.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nSensorGroupTest {

namespace {

// Tests a sensor group against fake ship services, without a real ship around it. A small ship
// fixture builds the group from whole-system descriptors and registers it with an owner that
// returns whatever pointers a test has set. Tests then damage members, offer energy or script
// draws, and read back ratings, ECM, lock-on and guided seekers. Terrain ECM, integer roots,
// squares and the fire effect are checked directly as plain functions. Draws come from a counted
// sequence, so a test can fix a roll and also prove that none was made.
constexpr int32_t kBox = 128;

// A set that answers the systems a test gives it.
class tSensorOwner : public nShipSysTest::tServicesOwner {
public:
    using tServicesOwner::tServicesOwner;
    tSensorGroupSystem* GetSensorGroup() override { return fGroup; }
    tCloakSystem* GetCloak() override { return fCloak; }
    tHelmOfficerSystem* GetHelmOfficer() override { return fHelm; }
    tWeaponsOfficerSystem* GetWeaponsOfficer() override { return fWeapons; }
    // These pointers own nothing. Each stays null until a test sets it, so a ship without a helm,
    // weapons officer or cloak is the default.
    tSensorGroupSystem* fGroup = nullptr;
    tCloakSystem* fCloak = nullptr;
    tHelmOfficerSystem* fHelm = nullptr;
    tWeaponsOfficerSystem* fWeapons = nullptr;
};

// A ship with a sensor group and what it needs around it.
struct tSensorShip {
    // Takes box counts and turns them into health at 128 a box, so the default 11 sensor boxes
    // become 1408.
    explicit tSensorShip(int32_t sensorBoxes = 11, int32_t scannerBoxes = 3)
    {
        const std::vector<tSystemDescriptor> descriptors = {
            WholeSystem(kKindSensors, sensorBoxes * kBox), WholeSystem(kKindScanners, scannerBoxes * kBox),
            WholeSystem(kKindSpecialSensors, kBox), WholeSystem(kKindBridge, kBox)};
        fGroup = std::make_unique<tSensorGroupSystem>(&fOwner, nullptr, descriptors.data(),
                                                      static_cast<int32_t>(descriptors.size()));
        // Set only after the group is built, so the owner answers null for the group while the
        // constructor runs.
        fOwner.fGroup = fGroup.get();
    }
    // One paced update: the engine clock moves past any next-check time.
    void Update(float step = 0.05f)
    {
        fServices.fEngineTime += 200000.0;
        fGroup->Update(step);
    }

    // The order of these members matters: the owner takes a reference to the services, and the
    // group takes a pointer to the owner. Being last, the group is destroyed first, while both
    // still exist.
    nShipSysTest::tFakeShipServices fServices;
    tSensorOwner fOwner{fServices};
    std::unique_ptr<tSensorGroupSystem> fGroup;
};

// Counts from full health rather than from the current health, so a second call replaces the first
// instead of adding to it. Five boxes off an 11-box member leave 1408 - 640 = 768.
void Destroy(tIndividualShipSystem& member, int32_t boxes)
{
    member.SetHealth(member.GetMaxHealth() - boxes * kBox);
}

}  // namespace

TEST(SensorGroup, BuildsItsMembersAndGrowsByTheirHealth)
{
    tSensorShip ship;
    tSensorGroupSystem& group = *ship.fGroup;
    EXPECT_EQ(group.GetKind(), kKindSensorGroup);
    EXPECT_EQ(group.GetPowerPriority(), 20);
    EXPECT_EQ(group.GetPowerCategory(), 2);
    ASSERT_NE(group.GetSensors(), nullptr);
    ASSERT_NE(group.GetScanners(), nullptr);
    ASSERT_NE(group.GetSpecialSensors(), nullptr);
    EXPECT_EQ(group.GetSensors()->GetKind(), kKindSensors);
    EXPECT_EQ(group.GetScanners()->GetKind(), kKindScanners);
    EXPECT_EQ(group.GetSpecialSensors()->GetKind(), kKindSpecialSensors);
    EXPECT_EQ(group.GetSensors()->GetPowerCategory(), 2);
    // Eleven boxes are more than 10 and give row 0; the three scanner boxes are fewer than 4 and
    // give row 3.
    EXPECT_EQ(group.GetSensors()->GetRatingRow(), 0);
    EXPECT_EQ(group.GetScanners()->GetRatingRow(), 3);
    // Six boxes of its own and 11 + 3 + 1 of the members; the bridge is skipped.
    EXPECT_EQ(group.GetMaxHealth(), (6 + 15) * kBox);
    EXPECT_EQ(group.GetHealth(), group.GetMaxHealth());
    // The maximum is 21 * 128 = 2688, so the multiplier is 1 / 1344, one over half the group's
    // full health.
    EXPECT_FLOAT_EQ(group.GetTotalSensorHealthMultiplier(), 1.0f / static_cast<float>(group.GetMaxHealth() / 2));
    EXPECT_EQ(group.ECMStatus().mGetMax(), 6.0f);
    EXPECT_EQ(group.TargetLock().mGetMin(), -15.0f);
}

// The request is clamped to 0 through 12, the number of places for guided seekers: 20 is kept as
// 12 and -3 as 0.
TEST(SensorGroup, DroneControlStaysWithinTheSeekerPlaces)
{
    tSensorShip ship;
    for (const auto& [asked, kept] : std::vector<std::pair<int32_t, int32_t>>{{4, 4}, {20, 12}, {-3, 0}}) {
        ship.fGroup->SetDroneControl(asked);
        EXPECT_EQ(ship.fGroup->GetDroneControl(), kept) << asked;
    }
}

struct tRatingCase {
    std::string fName;
    int32_t fBoxes;
    int32_t fDestroyed;
    int32_t fSensorRating;
    int32_t fScannerRating;
};

class SensorRatings : public testing::TestWithParam<tRatingCase> {};

// Both members get the same boxes and the same damage, so one case reads the same row and column
// in both tables. Damage lowers the sensor rating and raises the scanner rating.
TEST_P(SensorRatings, FollowTheRowOfTheBoxesAndTheDestroyedBoxes)
{
    const tRatingCase& c = GetParam();
    tSensorShip ship(c.fBoxes, c.fBoxes);
    Destroy(*ship.fGroup->GetSensors(), c.fDestroyed);
    Destroy(*ship.fGroup->GetScanners(), c.fDestroyed);
    EXPECT_EQ(ship.fGroup->GetSensorRating(), c.fSensorRating);
    EXPECT_EQ(ship.fGroup->GetScannerRating(), c.fScannerRating);
}

// Five boxes use row 2, where two destroyed boxes read 5 and 1. Eight boxes use row 1, where three
// destroyed read 5 and 1 as well. Fourteen destroyed boxes lie past the twelve columns and read
// column 11.
INSTANTIATE_TEST_SUITE_P(Boxes, SensorRatings,
                         testing::Values(tRatingCase{"ElevenAllDestroyed", 11, 11, 0, 9},
                                         tRatingCase{"ThreeOneDestroyed", 3, 1, 3, 3},
                                         tRatingCase{"ThreeIntact", 3, 0, 6, 0},
                                         tRatingCase{"FiveTwoDestroyed", 5, 2, 5, 1},
                                         tRatingCase{"EightThreeDestroyed", 8, 3, 5, 1},
                                         tRatingCase{"FourteenAllDestroyedReadsTheLastColumn", 14, 14, 0, 9}),
                         nShipSysTest::CaseName<tRatingCase>);

// The latest request wins and the other kind gives way. With a rating of 4, asking for 6 ECM keeps
// 4 and pushes ECCM from 2 to 0; asking for 3 ECCM then leaves 1 for ECM.
TEST(SensorGroup, FitsTheDesiredPointsIntoTheSensorRating)
{
    tSensorShip ship;
    Destroy(*ship.fGroup->GetSensors(), 5);  // row 0, five destroyed: rating 4
    ship.Update();
    // Checked first because the numbers below hold only when there are exactly four points to
    // share out.
    ASSERT_EQ(ship.fGroup->GetStoredSensorRating(), 4);
    tSensorGroupSystem& group = *ship.fGroup;
    group.SetDesiredECCM(2);
    group.SetDesiredECM(6);
    EXPECT_EQ(group.GetDesiredECM(), 4);
    EXPECT_EQ(group.GetDesiredECCM(), 0);
    EXPECT_EQ(group.DesiredECMStatus().mGetValue(), 4);
    EXPECT_EQ(group.DesiredECCMStatus().mGetValue(), 0);
    group.SetDesiredECCM(3);
    EXPECT_EQ(group.GetDesiredECCM(), 3);
    EXPECT_EQ(group.GetDesiredECM(), 1);
    EXPECT_EQ(group.DesiredECMStatus().mGetValue(), 1);
    EXPECT_EQ(group.DesiredECCMStatus().mGetValue(), 3);
    // The demand is the sum of the fitted points, 1 ECM and 3 ECCM, not of the points asked for.
    EXPECT_EQ(group.GetPowerConsumption(), 4.0f);
}

TEST(SensorGroup, EcmRisesFourAndFallsEightPerTurnTowardTheFractionOfTheDesiredPoints)
{
    tSensorShip ship;
    ship.Update();
    tSensorGroupSystem& group = *ship.fGroup;
    group.SetDesiredECM(4);
    ASSERT_EQ(group.GetPowerConsumption(), 4.0f);
    // A quarter of the demand: the goal is 1.0, reached in two steps of 1/8 turn.
    EXPECT_EQ(group.TakeEnergy(1.0f, 0.125f), 0.0f);
    // A rise of 4 per turn over an eighth of a turn gives 0.5.
    EXPECT_FLOAT_EQ(group.GetECM(), 0.5f);
    // One more step would reach the goal; four are taken to show that the rise stops there.
    // Without the stop the value would be 0.5 + 4 * 0.5 = 2.5.
    for (int32_t i = 0; i < 4; ++i)
        group.TakeEnergy(1.0f, 0.125f);
    EXPECT_FLOAT_EQ(group.GetECM(), 1.0f);
    EXPECT_FLOAT_EQ(group.ECMStatus().GetFloatValue(), 1.0f);
    // Full energy, then none: up by 4, down by 8 per turn.
    group.TakeEnergy(10.0f, 0.25f);
    // The goal is now 4, but a quarter turn allows a rise of only 1, from 1.0 to 2.0.
    EXPECT_FLOAT_EQ(group.GetECM(), 2.0f);
    group.TakeEnergy(0.0f, 0.125f);
    // Falling at 8 per turn, an eighth of a turn takes off 1.0, twice what it could add.
    EXPECT_FLOAT_EQ(group.GetECM(), 1.0f);
    // The answer is the energy left over: 6 offered less the demand of 4. The offer of 1.0 above
    // was below the demand, so it came back as 0.
    EXPECT_EQ(group.TakeEnergy(6.0f, 0.125f), 2.0f);
}

TEST(SensorGroup, TheNebulaAndTheStealthAddExternalEcm)
{
    tSensorShip ship;
    ship.fServices.fNebulaActive = true;
    ship.fServices.fStealth = 2.0f;
    // No energy is offered, which shows that external ECM is worked out whether or not the group
    // is powered.
    ship.fGroup->TakeEnergy(0.0f, 0.1f);
    // Both sources are active together, so 11 fixes only their sum and not the share of either.
    EXPECT_EQ(ship.fGroup->GetExternalECM(), 11.0f);
}

struct tRootCase {
    std::string fName;
    float fValue;
    int32_t fRoot;
};

class IntegerSquareRoot : public testing::TestWithParam<tRootCase> {};

TEST_P(IntegerSquareRoot, RoundsToTheNearestWholeNumberFirst)
{
    EXPECT_EQ(nSensorMath::IntegerSquareRoot(GetParam().fValue), GetParam().fRoot);
}

// The value 3.5 shows the rounding: it becomes 4 with root 2, where truncation would give 3 with
// root 1. The root itself is cut down, so 15 gives 3. Negative and non-finite values give 0.
INSTANTIATE_TEST_SUITE_P(Values, IntegerSquareRoot,
                         testing::Values(tRootCase{"PointFour", 0.4f, 0}, tRootCase{"PointNine", 0.9f, 1},
                                         tRootCase{"TwoHalf", 2.5f, 1}, tRootCase{"ThreeHalf", 3.5f, 2},
                                         tRootCase{"Nine", 9.0f, 3}, tRootCase{"Fifteen", 15.0f, 3},
                                         tRootCase{"Negative", -4.0f, 0},
                                         tRootCase{"NaN", std::numeric_limits<float>::quiet_NaN(), 0},
                                         tRootCase{"Infinity", std::numeric_limits<float>::infinity(), 0}),
                         nShipSysTest::CaseName<tRootCase>);

// The result needs 64 bits: 46341 is the first whole number whose square exceeds INT32_MAX.
// Negative input gives 0 rather than its positive square, so -3 gives 0 and not 9.
TEST(SquareOf, SquaresFromOneOnAndZeroBelow)
{
    const std::pair<int32_t, int64_t> cases[] = {
        {-3, 0}, {0, 0}, {1, 1}, {2, 4}, {5, 25}, {46341, 2147488281}, {INT32_MAX, 4611686014132420609}};
    for (const auto& [n, square] : cases)
        EXPECT_EQ(nSensorMath::SquareOf(n), square) << n;
}

// The terrain between two ships on a map of one unit per cell.
class EnvironmentalEcm : public testing::Test {
protected:
    EnvironmentalEcm() { fServices.fHasMap = true; }
    // The first number of a cell is its terrain and the second its density. In the tests below,
    // densities 0, 1 and 2 of terrain 9 are worth 5, 8 and 10 ECM.
    void Dust(int32_t x, int32_t y, int32_t density) { fServices.fMapCells[{x, y}] = {9, density}; }
    float Between(tVector3 a, tVector3 b) { return nSensorMath::EnvironmentalECM(fServices, a, b); }

    nShipSysTest::tFakeShipServices fServices;
};

TEST_F(EnvironmentalEcm, TwoShipsInOneDustCellCountItOnce)
{
    Dust(4, 4, 1);
    // Both positions are cut down to cell (4, 4). Rounding to the nearest would have put the
    // second ship in (5, 5), where there is no dust.
    EXPECT_EQ(Between({4.2f, 4.1f, 0}, {4.7f, 4.9f, 0}), 8.0f);
    EXPECT_EQ(fServices.fCellReads.size(), 1u);
    EXPECT_EQ(fServices.fCellReads.begin()->second, 1);
}

TEST_F(EnvironmentalEcm, ADiagonalSumsEachCellOnceInEitherDirection)
{
    Dust(0, 0, 0);
    Dust(1, 1, 1);
    Dust(2, 2, 2);
    // The cells at both ends count too: 5 + 8 + 10 = 23.
    EXPECT_EQ(Between({0, 0, 0}, {2, 2, 0}), 23.0f);
    EXPECT_EQ(Between({2, 2, 0}, {0, 0, 0}), 23.0f);
    // Two walks were made, one in each direction, so two reads per cell mean one read per walk.
    for (const auto& [cell, reads] : fServices.fCellReads)
        EXPECT_EQ(reads, 2) << cell.first << "," << cell.second;
}

TEST_F(EnvironmentalEcm, StraightAndSteepLinesWalkEveryCellBetween)
{
    Dust(0, 3, 0);
    Dust(7, 0, 2);
    Dust(1, 5, 1);
    EXPECT_EQ(Between({0, 0, 0}, {0, 6, 0}), 5.0f);
    EXPECT_EQ(Between({0, 0, 0}, {9, 0, 0}), 10.0f);
    // Steep: one cell per row, the column stepping on the half-step error term.
    fServices.fCellReads.clear();
    EXPECT_EQ(Between({0, 0, 0}, {2, 9, 0}), 8.0f);
    // Rows 0 through 9 give ten cells, both ends included. In row 5 the ideal column is 2 * 5 / 9,
    // about 1.1, so the walk passes the dust at (1, 5).
    EXPECT_EQ(fServices.fCellReads.size(), 10u);
    EXPECT_EQ(fServices.fCellReads.count({1, 5}), 1u);
    // Other terrain and other densities add nothing; without a map nothing is read.
    EXPECT_EQ(nSensorMath::TerrainECM(10, 1), 0);
    EXPECT_EQ(nSensorMath::TerrainECM(9, 3), 0);
    fServices.fHasMap = false;
    // The end cell (7, 0) still holds dust worth 10, so the 0 comes from the missing map and not
    // from empty terrain.
    EXPECT_EQ(Between({0, 0, 0}, {7, 0, 0}), 0.0f);
}

struct tTargetCase {
    std::string fName;
    bool fSmallCraft;
    int32_t fHullType;
    bool fWithSensors;
    bool fWildWeasel;
    float fECM;
    float fECCM;
};

class TargetEw : public testing::TestWithParam<tTargetCase> {};

// Every target group is given 3 ECM and 1 ECCM, but these are seen only where the case links the
// target's owner. A null owner stands for a target without sensors, which leaves its kind to
// decide.
TEST_P(TargetEw, ComesFromTheTargetsSensorsOrItsKind)
{
    const tTargetCase& c = GetParam();
    tSensorShip ship;
    tSensorShip target;
    target.fGroup->SetExternalECM(3.0f);
    target.fGroup->SetExternalECCM(1.0f);
    ship.fServices.fTargetID = 9;
    ship.fServices.fShips[9] = {c.fWithSensors ? &target.fOwner : nullptr, c.fSmallCraft, c.fHullType, c.fWildWeasel};
    ship.fGroup->RefreshTargetEW();
    EXPECT_EQ(ship.fGroup->GetTargetECM(), c.fECM);
    EXPECT_EQ(ship.fGroup->GetTargetECCM(), c.fECCM);
    // The ship has no ECCM of its own, so the shifts are the whole root of the target's ECM: 3
    // gives 1 and 9 gives 3.
    EXPECT_EQ(ship.fGroup->GetShiftsAgainst(&ship.fOwner, 9), nSensorMath::IntegerSquareRoot(c.fECM));
}

// Small craft of hull type 19 count as 2 and 2 without any sensors, while type 5 counts as
// nothing. The wild weasel raises ECM from 3 to 9 and leaves ECCM at 1.
INSTANTIATE_TEST_SUITE_P(Kinds, TargetEw,
                         testing::Values(tTargetCase{"Fighter", true, 19, false, false, 2.0f, 2.0f},
                                         tTargetCase{"Shuttle", true, 5, false, false, 0.0f, 0.0f},
                                         tTargetCase{"ShipWithoutSensors", false, 5, false, false, 0.0f, 0.0f},
                                         tTargetCase{"ShipWithSensors", false, 5, true, false, 3.0f, 1.0f},
                                         tTargetCase{"WildWeasel", false, 5, true, true, 9.0f, 1.0f}),
                         nShipSysTest::CaseName<tTargetCase>);

struct tErraticCase {
    std::string fName;
    int32_t fRank;
    float fPenalty;
    float fBonus;
};

class ErraticManeuvers : public testing::TestWithParam<tErraticCase> {};

// The margin is read before and after the maneuvers start, so the change is due to them alone.
// External ECM needs a TakeEnergy call to be worked out again, before and after the cloak is set.
TEST_P(ErraticManeuvers, CostLockMarginAndAddEcmByTheWeaponsOfficersRank)
{
    tSensorShip ship;
    tHelmOfficerSystem helm(&ship.fOwner, nullptr, nullptr, 0);
    tWeaponsOfficerSystem weapons(&ship.fOwner, nullptr, nullptr, 0);
    weapons.SetOfficerRank(GetParam().fRank);
    ship.fOwner.fHelm = &helm;
    ship.fOwner.fWeapons = &weapons;
    EXPECT_EQ(ship.fGroup->GetLockMargin(1), 0.0f);
    helm.SetErraticManeuvers(true);
    EXPECT_EQ(ship.fGroup->GetLockMargin(1), -GetParam().fPenalty);
    ship.fGroup->TakeEnergy(0.0f, 0.1f);
    EXPECT_EQ(ship.fGroup->GetExternalECM(), GetParam().fBonus);
    // A cloaked ship gains no ECM from them.
    ship.fServices.fCloaked = true;
    ship.fGroup->TakeEnergy(0.0f, 0.1f);
    EXPECT_EQ(ship.fGroup->GetExternalECM(), 0.0f);
}

// From rank 1 on, a better officer loses less margin, 6 down to 1, and gains more ECM, 2 up to 5.
// Rank 0 has neither penalty nor bonus.
INSTANTIATE_TEST_SUITE_P(Ranks, ErraticManeuvers,
                         testing::Values(tErraticCase{"Rank0", 0, 0.0f, 0.0f}, tErraticCase{"Rank1", 1, 6.0f, 2.0f},
                                         tErraticCase{"Rank2", 2, 5.0f, 3.0f}, tErraticCase{"Rank3", 3, 4.0f, 4.0f},
                                         tErraticCase{"Rank4", 4, 3.0f, 5.0f}, tErraticCase{"Rank5", 5, 1.0f, 5.0f}),
                         nShipSysTest::CaseName<tErraticCase>);

struct tFireCase {
    std::string fName;
    int32_t fDeficit;
    int32_t fDie;
    float fEffect;
};

class FireEffect : public testing::TestWithParam<tFireCase> {};

// Shifts and die are added: the listed cases give full effect up to 6, half at 7 or 8, and a
// quarter at 9.
TEST_P(FireEffect, CountsShiftsOverTheThresholdsAndRollsThem)
{
    EXPECT_EQ(nSensorMath::FireEffectOf(GetParam().fDeficit, GetParam().fDie), GetParam().fEffect);
}

// The pairs sit on either side of a threshold. Deficit 13 is two shifts and 14 is three, so with a
// die of 6 the sums are 8 and 9 and the effect drops from a half to a quarter.
INSTANTIATE_TEST_SUITE_P(
    Rolls, FireEffect,
    testing::Values(tFireCase{"NoDeficit", 0, 6, 1.0f}, tFireCase{"SevenDieFive", 7, 5, 1.0f},
                    tFireCase{"SevenDieSix", 7, 6, 0.5f}, tFireCase{"EightDieFour", 8, 4, 1.0f},
                    tFireCase{"EightDieFive", 8, 5, 0.5f}, tFireCase{"ThirteenDieSix", 13, 6, 0.5f},
                    tFireCase{"FourteenDieSix", 14, 6, 0.25f}, tFireCase{"TwentyThreeDieFive", 23, 5, 0.5f},
                    tFireCase{"TwentyFourDieFive", 24, 5, 0.25f}, tFireCase{"ThirtySevenDieFour", 37, 4, 0.5f},
                    tFireCase{"ThirtyEightDieFour", 38, 4, 0.25f}, tFireCase{"FiftyFiveDieThree", 55, 3, 0.5f},
                    tFireCase{"FiftySixDieThree", 56, 3, 0.25f}),
    nShipSysTest::CaseName<tFireCase>);

TEST(SensorGroup, AMarginMetDrawsNoDieForTheFireEffect)
{
    tSensorShip ship;
    // Taken beforehand to prove that no draw is made when there is no deficit. A needless draw
    // would shift the results of later rolls from the same sequence.
    const uint32_t draws = ship.fServices.fSequence.fScaledDraws;
    EXPECT_EQ(ship.fGroup->GetFireEffect(0.0f), 1.0f);
    EXPECT_EQ(ship.fServices.fSequence.fScaledDraws, draws);
    // A deficit of 20 is three shifts; a die of 6 makes 9.
    ship.fGroup->SetTargetECM(20.0f);
    // The scripted draw runs from 0 to 5 and the die from 1 to 6, so a draw of 5 is a die of 6.
    ship.fServices.fSequence.ScriptBelow(5, 6);
    EXPECT_EQ(ship.fGroup->GetFireEffect(0.0f), 0.25f);
    EXPECT_EQ(ship.fServices.fSequence.fScaledDraws, draws + 1);
}

TEST(SensorGroup, RangeWithoutLockOnAtScannerRatingThreeIsTwiceThePlusThirty)
{
    tSensorShip ship(11, 3);
    // One box of three destroyed reads row 3, column 1 of the scanner table, which is 3.
    Destroy(*ship.fGroup->GetScanners(), 1);
    ASSERT_EQ(ship.fGroup->GetScannerRating(), 3);
    ASSERT_FALSE(ship.fGroup->IsLockOn());
    // 2 * 40 + 30 = 110. The check above that there is no lock-on matters, since the case is about
    // the range without one.
    EXPECT_EQ(ship.fGroup->GetEffectiveRange(40.0f, 0.0f), 110.0f);
}

TEST(SensorGroup, AFullyCloakedTargetCannotBeLockedAndAnIntactSensorAlwaysLocks)
{
    tSensorShip ship;
    tSensorShip target;
    tCloakSystem cloak(&target.fOwner, nullptr, nullptr, 0);
    target.fOwner.fCloak = &cloak;
    ship.fServices.fShips[9] = {&target.fOwner, false, 5, false};
    ship.fServices.fTargetID = 9;
    // Rating 6: every die of 0 to 5 holds.
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_TRUE(ship.fGroup->CanHoldLockOn(9));
    // CanHoldLockOn only answers for one roll; RefreshLockOn stores the outcome that IsLockOn
    // reports, here for the current target 9.
    ship.fGroup->RefreshLockOn();
    EXPECT_TRUE(ship.fGroup->IsLockOn());
    ASSERT_TRUE(cloak.SetCloakState(kCloakHidden));
    const uint32_t draws = ship.fServices.fSequence.fScaledDraws;
    EXPECT_FALSE(ship.fGroup->CanHoldLockOn(9));
    // A hidden target is refused before the die, so the count of draws has not moved.
    EXPECT_EQ(ship.fServices.fSequence.fScaledDraws, draws);
    // Flickering after a hit, it can be locked again.
    cloak.SetTemporarilyDown();
    EXPECT_TRUE(ship.fGroup->CanHoldLockOn(9));
}

TEST(SensorGroup, DestroyedSensorsCannotLock)
{
    tSensorShip ship;
    Destroy(*ship.fGroup->GetSensors(), 11);
    // Rating 0: only a die of 0 holds.
    ship.fServices.fSequence.ScriptBelow(1, 6);
    EXPECT_FALSE(ship.fGroup->CanHoldLockOn(9));
    ship.fServices.fSequence.ScriptBelow(0, 6);
    EXPECT_TRUE(ship.fGroup->CanHoldLockOn(9));
}

TEST(SensorGroup, TheLockOnRollDrawsFromTheSequenceGivenAndTheSharedOneIsLeftAlone)
{
    tSensorShip ship;
    Destroy(*ship.fGroup->GetSensors(), 11);
    // A separate sequence lets a caller roll for lock-on without disturbing the draws that other
    // code takes from the shared one.
    nShipSysTest::tCountedSequence local;
    const uint32_t shared = ship.fServices.fSequence.fScaledDraws;
    local.ScriptBelow(1, 6);
    EXPECT_FALSE(ship.fGroup->CanHoldLockOn(9, local));
    local.ScriptBelow(0, 6);
    EXPECT_TRUE(ship.fGroup->CanHoldLockOn(9, local));
    EXPECT_EQ(local.fScaledDraws, 2u);
    EXPECT_EQ(ship.fServices.fSequence.fScaledDraws, shared);
}

TEST(SensorGroup, TheCompleteStreamCarriesTheElectronicWarfareToAnotherGroup)
{
    tSensorShip ship;
    ship.Update();
    ship.fGroup->SetDesiredECM(3);
    // Half a turn lets ECM rise by 2, short of the desired 3. The copy must therefore carry the
    // current and the desired value separately.
    ship.fGroup->TakeEnergy(10.0f, 0.5f);
    ship.fGroup->SetTargetECM(2.0f);
    tSensorShip copy;
    tFieldStream out(4096u);
    ship.fGroup->Stream(out, tIndividualShipSystem::kStreamComplete, tFieldStream::kWrite);
    std::string bytes(reinterpret_cast<const char*>(out.GetBase()), out.GetWriteLength());
    tFieldStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // The bytes were supplied from outside and not written through this stream, so its length is
    // set by hand before reading.
    in.SetWriteLength(static_cast<uint32_t>(bytes.size()));
    copy.fGroup->ReadStream(in, tIndividualShipSystem::kStreamComplete);
    EXPECT_EQ(copy.fGroup->GetECM(), ship.fGroup->GetECM());
    EXPECT_EQ(copy.fGroup->GetDesiredECM(), 3);
    EXPECT_EQ(copy.fGroup->GetTargetECM(), 2.0f);
    EXPECT_EQ(copy.fGroup->DesiredECMStatus().mGetValue(), 3);
}

namespace {

// A ship whose seekers exist as entities aiming at its target.
class SeekerGuidance : public testing::Test {
protected:
    SeekerGuidance() { fShip.fServices.fTargetID = 9; }
    // The entity exists and aims at the ship's target before the group is told of it, as later
    // updates look the seeker up by its id.
    void Launch(int32_t id)
    {
        fShip.fServices.fOthers[id] = {};
        fShip.fServices.fEntityTargets[id] = 9;
        fShip.fGroup->AddGuidedSeeker(id);
    }
    // Reads the first places in order; a free place shows as -1.
    std::vector<int32_t> Places(int32_t count) const
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < count; ++i)
            ids.push_back(fShip.fGroup->GetGuidedSeeker(i));
        return ids;
    }
    // A seeker counts as destroyed when the services recorded damage to it, and each such entry
    // must be exactly 100 points.
    std::vector<int32_t> Destroyed() const
    {
        std::vector<int32_t> ids;
        for (const auto& [id, points] : fShip.fServices.fEntityDamage) {
            EXPECT_EQ(points, 100);
            ids.push_back(id);
        }
        return ids;
    }

    tSensorShip fShip;
};

}  // namespace

// Even with a control of 0, one seeker is held. The next launch takes its place and destroys it.
TEST_F(SeekerGuidance, WithoutDroneControlEachLaunchDestroysTheSeekerInTheFirstPlace)
{
    fShip.fGroup->SetDroneControl(0);
    Launch(100);
    EXPECT_EQ(fShip.fGroup->GetGuidedSeeker(0), 100);
    Launch(101);
    EXPECT_EQ(fShip.fGroup->GetGuidedSeeker(0), 101);
    EXPECT_EQ(Destroyed(), (std::vector<int32_t>{100}));
}

// Thirteen launches meet twelve places. The oldest seeker is destroyed, the others move down one
// place and the new one takes the last. The player's ship is told once.
TEST_F(SeekerGuidance, AThirteenthSeekerDropsTheFirstAndTwentyCountsAsTwelve)
{
    fShip.fServices.fPlayerShip = true;
    fShip.fGroup->SetDroneControl(20);
    for (int32_t id = 100; id < 113; ++id)
        Launch(id);
    EXPECT_EQ(Destroyed(), (std::vector<int32_t>{100}));
    EXPECT_EQ(Places(12), (std::vector<int32_t>{101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112}));
    EXPECT_EQ(fShip.fServices.fScrollTexts, (std::vector<std::string>{"MissileLost"}));
}

TEST_F(SeekerGuidance, VanishedSeekersAreFreedAndACloakedShipReleasesAll)
{
    fShip.fGroup->SetDroneControl(3);
    Launch(100);
    Launch(101);
    Launch(102);
    fShip.fServices.fOthers.erase(100);
    fShip.fServices.fOthers.erase(102);
    // Lock-on is secured first, so that an emptied place can only mean that the entity has
    // vanished.
    fShip.fGroup->RefreshLockOn();
    ASSERT_TRUE(fShip.fGroup->IsLockOn());
    fShip.fGroup->UpdateGuidedSeekers(0.01f);
    // The survivor moves from the second place to the first, leaving the free places at the end.
    EXPECT_EQ(Places(3), (std::vector<int32_t>{101, -1, -1}));
    fShip.fServices.fCloaked = true;
    fShip.Update();
    // Only 101 was still held. The two vanished seekers were freed without being damaged.
    EXPECT_EQ(Destroyed(), (std::vector<int32_t>{101}));
}

TEST_F(SeekerGuidance, AnUnguidedSeekerGoesAfterTheGraceOnALowDraw)
{
    fShip.fGroup->SetDroneControl(2);
    Destroy(*fShip.fGroup->GetSensors(), 11);  // rating 0: lock-on only on a die of 0
    Launch(100);
    Launch(101);
    // Within the grace the seeker stays; a draw above 0.02 keeps it, one at most drops it.
    fShip.fServices.fSequence.ScriptBelow(3, 6);
    fShip.fGroup->UpdateGuidedSeekers(0.04f);
    EXPECT_TRUE(Destroyed().empty());
    // The unguided time adds up over the steps: 0.04 + 0.02 is past the grace, so a fraction is
    // drawn now, and 0.5 is too high to drop a seeker.
    fShip.fServices.fSequence.ScriptBelow(3, 6);
    fShip.fServices.fSequence.ScriptFraction(0.5);
    fShip.fGroup->UpdateGuidedSeekers(0.02f);
    EXPECT_TRUE(Destroyed().empty());
    fShip.fServices.fSequence.ScriptBelow(3, 6);
    fShip.fServices.fSequence.ScriptFraction(0.01);
    // A step of 0 adds no time, so the drop rests on the time gathered before. Two seekers are
    // unguided but only the first goes, and the other moves up.
    fShip.fGroup->UpdateGuidedSeekers(0.0f);
    EXPECT_EQ(Destroyed(), (std::vector<int32_t>{100}));
    EXPECT_EQ(Places(2), (std::vector<int32_t>{101, -1}));
}

TEST_F(SeekerGuidance, OnlyTheDriverKeepsAListAndAFleetGroupTakesThemOver)
{
    fShip.fGroup->SetDroneControl(2);
    fShip.fServices.fDrivenHere = false;
    Launch(100);
    EXPECT_EQ(Places(2), (std::vector<int32_t>{-1, -1}));
    // Driving is restored so that the fleet group alone explains why the second launch leaves the
    // places empty.
    fShip.fServices.fDrivenHere = true;
    fShip.fServices.fFleetGroup = true;
    Launch(101);
    EXPECT_EQ(Places(2), (std::vector<int32_t>{-1, -1}));
    EXPECT_EQ(fShip.fServices.fHandedSeekers, (std::vector<int32_t>{101}));
}

}  // namespace nSensorGroupTest
