/*
 * Checks how a ship's set of systems spreads a hit over shields, armor and the inside. The fixture
 * builds a set from a ship row on fake services, which supply the game time, scripted dice and row
 * positions and record sounds, texts and effects. A test then calls TakeVolley with direction,
 * amount, key and kind, and compares health, counted as 64 units a point. Switches and scripted
 * dice must be in place before the build or hit that reads them. The hit position is shared
 * outside the sets, so it is reset before and after a test.
 */
#include "Vantor/Base/File/BasicFileCRT.h"
#include "common/ProcessSwitches.h"
#include "platform/CrtRand.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/damage/DamageChart.h"
#include "shipsys/damage/DamageControlSystem.h"
#include "shipsys/damage/ExcessDamageSystem.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/systems/ArmorSystem.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/CargoSystem.h"
#include "shipsys/systems/HullSystem.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/ShieldSystem.h"
#include "shipsys/testing/PowerSpies.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nShipSysTest::CaseName;
using nShipSysTest::tFakeShipServices;
using nShipSysTest::tSpySet;

// A shield group that stops a fixed number of points of every hit and records the
// place codes and units it met.
class tStoppingShields : public tShieldGroup {
public:
    tStoppingShields(tShipSystems* owner, const tSystemDescriptor* descriptors, int32_t count)
        : tShieldGroup(owner, nullptr, descriptors, count)
    {
    }
    int32_t TakeShieldDamage(int32_t code, int32_t damage) override
    {
        // Logged before the subtraction, so fMet shows what reached the shields, not what they let
        // through.
        fMet.push_back({code, damage});
        // The stop is in points and the damage in health units, hence the factor. The maximum
        // keeps a stop larger than the hit from giving a negative rest: 10 points against a stop
        // of 12 leave 0.
        return std::max(0, damage - fStop * tIndividualShipSystem::kHealthPerHalfBox);
    }

    struct tMet {
        int32_t fCode;
        int32_t fUnits;
    };
    int32_t fStop = 0;
    std::vector<tMet> fMet;
};

class DamageAllocation : public testing::Test {
protected:
    void SetUp() override
    {
        SetCRTFileRootForTesting(fFolder.Path());
        ResetHitLocation();
        fServices.fGameTime = 1.0;
        // Runs during the build. A null result leaves the system to the set's own making; shield
        // generators are replaced only while fStoppingShields is set, so that flag must come
        // before Build.
        fSet.fMake = [this](tShipSystems* owner, tSystemKind kind, const tSystemDescriptor* descriptors,
                            int32_t count) -> tIndividualShipSystem* {
            if (kind != kKindShieldGenerator || !fStoppingShields)
                return nullptr;
            fShields = new tStoppingShields(owner, descriptors, count);
            return fShields;
        };
    }
    void TearDown() override { ResetHitLocation(); }

    tShipSystemsExt& Build(const tShipSpecs& spec)
    {
        // Restarting the ID counter gives each build the same starting number, whatever was built
        // before it in the process.
        SetSystemIDCounter(2);
        BuildShipSystems(fSet, spec);
        return fSet;
    }
    // A row with only the excess damage system of that many boxes.
    // The cruiser with shields that stop that many points of each hit.
    tStoppingShields& BuildWithStoppingShields(int32_t stop)
    {
        fStoppingShields = true;
        Build(nShipRows::Cruiser());
        EXPECT_NE(fShields, nullptr);
        // Read at the time of a hit, so it can be set after the build.
        fShields->fStop = stop;
        return *fShields;
    }
    static tShipSpecs CruiserWithoutArmor()
    {
        // Armor would take the points before the chart is used; without it the scripted roll
        // decides what is hit.
        tShipSpecs spec = nShipRows::Cruiser();
        spec.fArmor = 0;
        return spec;
    }
    static tShipSpecs ExcessOnly(int32_t boxes)
    {
        // With the other counts at zero, the entries of a row find no taker until the 13th, code
        // 12.
        tShipSpecs spec = nShipRows::AllZero();
        spec.fExtraDamage = boxes;
        return spec;
    }
    // The two dice of the next chart roll give this total (2 to 12).
    void ScriptRoll(int32_t total)
    {
        // Splits the total into two faces, the first as high as it can be, and scripts them
        // zero-based as draws below 6. Total 9 gives faces 6 and 3, scripted as 5 and 2; total 2
        // gives 1 and 1, scripted as 0 and 0. A total outside 2 to 12 would script a draw outside
        // 0 to 5.
        const int32_t first = std::min(6, total - 1);
        fServices.fSequence.ScriptBelow(first - 1, 6);
        fServices.fSequence.ScriptBelow(total - first - 1, 6);
    }
    // The -1 tells a missing system from a destroyed one, whose health is 0.
    int32_t Health(tIndividualShipSystem* system) const { return system != nullptr ? system->GetHealth() : -1; }

    nPlatform::tTestFolder fFolder;
    tFakeShipServices fServices;
    // The set is built on fServices, so the services are declared first: they exist before the set
    // and outlive it.
    tSpySet fSet{fServices};
    bool fStoppingShields = false;
    // Filled in by fMake during the build and null until then; the fixture does not delete it.
    tStoppingShields* fShields = nullptr;
};

// The health units that one point of damage costs.
constexpr int32_t kUnits = 64;

// A row's index is its total less 2: kChart[0] is total 2, kChart[5] total 7 and kChart[10] total
// 12. The expected rows are written as bare numbers, so a changed entry or mark bit shows up here.
TEST(DamageChart, RowsAreTheTablesRows)
{
    using nDamageChart::kChart;
    const std::vector<uint32_t> rowTwo = {87 | 128, 88 | 128, 90 | 128, 93 | 128, 81 | 128, 82, 13,
                                          96,       16,       25,       79,       83,       12};
    EXPECT_EQ(std::vector<uint32_t>(kChart[0].begin(), kChart[0].end()), rowTwo);
    const std::vector<uint32_t> rowTwelve = {95 | 128, 89 | 128, 91 | 128, 48 | 128, 79 | 128, 83, 13,
                                             16,       96,       25,       81,       82,       12};
    EXPECT_EQ(std::vector<uint32_t>(kChart[10].begin(), kChart[10].end()), rowTwelve);
    const std::vector<uint32_t> rowSeven = {27, 79, 24, 84, 16, 85, 25, 78, 77, 48, 81, 74, 12};
    EXPECT_EQ(std::vector<uint32_t>(kChart[5].begin(), kChart[5].end()), rowSeven);
    // The 13th entry of every row is the excess damage, taken again and again.
    for (const nDamageChart::tRow& row : kChart)
        EXPECT_EQ(row[12], 12u);
    static_assert(nDamageChart::kChart[1][0] == (75 | 128));
}

TEST_F(DamageAllocation, TwoHitsWithinOneImpulseShareTheOncePerVolleyMarks)
{
    Build(CruiserWithoutArmor());
    tIndividualShipSystem* control = fSet.GetDamageControl();
    tIndividualShipSystem* aft = fSet.GetAftHull();
    const int32_t controlBefore = Health(control);
    const int32_t aftBefore = Health(aft);

    // Row 2: the bridges and sensors have no taker, the damage control takes it once.
    ScriptRoll(2);
    // Row 2 begins 87, 88, 90, 93. Three entries pass without a taker, the fourth takes the point,
    // and the position moves on to 4, past the entry just used.
    fSet.TakeVolley(0, 1, 5, 1, 0);
    EXPECT_EQ(Health(control), controlBefore - kUnits);
    EXPECT_EQ(fServices.fRowPositions[0], 4);

    // 1.03 is still before the reset time 1.0 + 0.03125, so the row goes on at index 4, code 81,
    // and the aft hull pays.
    fServices.fGameTime += 0.03;
    ScriptRoll(2);
    fSet.TakeVolley(0, 1, 5, 1, 0);
    EXPECT_EQ(Health(control), controlBefore - kUnits);
    EXPECT_EQ(Health(aft), aftBefore - kUnits);

    // Later than one impulse: a new volley clears the row positions.
    fServices.fGameTime += 0.03125;
    // The time is now 1.06125, past 1.03125, so the row starts again at index 0 and comes to 93
    // once more.
    ScriptRoll(2);
    fSet.TakeVolley(0, 1, 5, 1, 0);
    EXPECT_EQ(Health(control), controlBefore - 2 * kUnits);

    // Kind 13 always starts one.
    ScriptRoll(2);
    // The clock has not moved since the last hit, so by time alone this one would still belong to
    // that volley.
    fSet.TakeVolley(0, 1, 5, 13, 0);
    EXPECT_EQ(Health(control), controlBefore - 3 * kUnits);
}

TEST_F(DamageAllocation, ANewVolleyOnAnyShipClearsTheRowPositions)
{
    Build(CruiserWithoutArmor());
    ScriptRoll(2);
    fSet.TakeVolley(0, 1, 5, 1, 0);
    ASSERT_EQ(fServices.fRowPositions[0], 4);

    tFakeShipServices otherServices;
    // Both ships now use one array of row positions, so what one clears the other sees.
    otherServices.fBoundRowPositions = &fServices.fRowPositions;
    tShipSystemsExt other(nullptr, otherServices);
    SetSystemIDCounter(2);
    BuildShipSystems(other, CruiserWithoutArmor());
    otherServices.fGameTime = 1.0;
    // No points are dealt: starting a volley is enough to clear the array.
    other.TakeVolley(0, 0, 5, 0, 0);
    EXPECT_EQ(fServices.fRowPositions[0], 0);
}

TEST_F(DamageAllocation, AnExhaustedRowLosesItsPoints)
{
    Build(ExcessOnly(20));
    // A planet's excess damage takes no hit: no entry of the row has a taker.
    fServices.fHullType = 21;
    const int32_t before = Health(fSet.GetExcessDamage());
    ScriptRoll(2);
    ScriptRoll(2);
    fSet.TakeVolley(0, 2, 5, 1, 0);
    // The position stops at 13, one past the last index. The second point finds the row used up
    // and is lost too. Two rolls of two dice make four draws, as row 2 has no any-weapon entry
    // that would throw more.
    EXPECT_EQ(fServices.fRowPositions[0], nDamageChart::kEntries);
    EXPECT_EQ(Health(fSet.GetExcessDamage()), before);
    EXPECT_EQ(fServices.fSequence.fScaledDraws, 4u);
}

TEST_F(DamageAllocation, TakingTheExcessDamageBelowOneStopsTheVolley)
{
    Build(ExcessOnly(1));
    ScriptRoll(2);
    fSet.TakeVolley(0, 5, 5, 1, 0);
    EXPECT_LT(Health(fSet.GetExcessDamage()), 1);
    // The first point destroyed the ship: no further dice.
    EXPECT_EQ(fServices.fSequence.fScaledDraws, 2u);
    EXPECT_TRUE(fSet.IsShipDestroyed());
    EXPECT_FALSE(fSet.TakeVolley(0, 5, 5, 1, 0));
}

TEST_F(DamageAllocation, NoPointsChangeOnlyTheLastDamagesAndStartAVolleyWhenDue)
{
    Build(nShipRows::Cruiser());
    const int32_t total = fSet.GetTotalInternalHealth();
    fSet.TakeVolley(0, 0, 5, 0, 0);
    EXPECT_EQ(fSet.GetLastShieldDamage(), 0);
    EXPECT_EQ(fSet.GetLastInternalDamage(), 0);
    EXPECT_EQ(fSet.GetTotalInternalHealth(), total);
    // Game time 1.0 plus 0.03125, which is 1/32 and therefore exact in binary.
    EXPECT_DOUBLE_EQ(fSet.GetResetOnceOnlyTableTime(), 1.03125);
    EXPECT_TRUE(fServices.fTraits.empty());
}

// Every 20 points of internal damage cost one of the ship's own parties, two staying;
// only where the ship is driven (a copy takes the loss from the driver's broadcast).
TEST_F(DamageAllocation, EveryTwentyInternalPointsCostABoardingPartyAndTwoStay)
{
    struct tStep {
        uint32_t fDamage;
        int32_t fParties;
    };
    for (const bool driven : {true, false}) {
        fServices.fDrivenHere = driven;
        // A fresh set for each case keeps the points counted for the driven ship out of the copy's
        // count.
        tSpySet set{fServices};
        SetSystemIDCounter(2);
        BuildShipSystems(set, nShipRows::Cruiser());
        tBridgeGroupSystem* bridges = set.GetBridgeGroup();
        ASSERT_NE(bridges, nullptr);
        bridges->SetBoardingParties(6, true);
        // The remainder carries over: 19 costs nothing, 19 + 1 = 20 costs one party, 45 costs two
        // and leaves 5. Then 5 + 100 = 105 would cost five, but the count stops at two.
        const tStep steps[] = {{19, 6}, {1, 5}, {45, 3}, {0, 3}, {100, 2}, {40, 2}};
        for (const tStep& step : steps) {
            set.AddBoardingPartyDamage(step.fDamage);
            EXPECT_EQ(bridges->GetBoardingParties(true), driven ? step.fParties : 6)
                << step.fDamage << (driven ? " driven" : " copy");
        }
    }
    // A ship holding two or fewer keeps them all.
    fServices.fDrivenHere = true;
    Build(nShipRows::Cruiser());
    fSet.GetBridgeGroup()->SetBoardingParties(1, true);
    fSet.AddBoardingPartyDamage(60);
    EXPECT_EQ(fSet.GetBridgeGroup()->GetBoardingParties(true), 1);
}

TEST_F(DamageAllocation, ArmorLosesOneHalfBoxAPoint)
{
    Build(nShipRows::FreighterWithoutShieldsOrEngines());
    tIndividualShipSystem* armor = fSet.GetArmor();
    const int32_t before = Health(armor);
    const int32_t total = fSet.GetTotalInternalHealth();
    // Three points cost 3 * 64 = 192 units, and the internal total falls by the same amount, so
    // armor is part of that total.
    fSet.TakeVolley(0, 3, 5, 0, 0);
    EXPECT_EQ(Health(armor), before - 3 * kUnits);
    EXPECT_EQ(fSet.GetTotalInternalHealth(), total - 3 * kUnits);
    EXPECT_EQ(fSet.GetLastInternalDamage(), 3);
}

TEST_F(DamageAllocation, TheRulesModeAllocatesEveryPointTwice)
{
    for (const bool rules : {false, true}) {
        tFakeShipServices services;
        services.fRulesMode = rules;
        tShipSystemsExt set(nullptr, services);
        SetSystemIDCounter(2);
        BuildShipSystems(set, ExcessOnly(40));
        const int32_t before = Health(set.GetExcessDamage());
        // No dice are scripted: whichever rows come up, the excess damage is the one taker, so the
        // loss is still certain.
        set.TakeVolley(0, 3, 5, 1, 0);
        EXPECT_EQ(Health(set.GetExcessDamage()), before - (rules ? 6 : 3) * kUnits) << rules;
    }
}

struct tThirdCase {
    const char* fName;
    int32_t fStop;
    int32_t fInside;
};

class ThirdOnShields : public DamageAllocation, public testing::WithParamInterface<tThirdCase> {};

TEST_P(ThirdOnShields, KindNineMeetsTheShieldsWithAThird)
{
    BuildWithStoppingShields(GetParam().fStop);
    // Of 30 points, 30 / 3 = 10 are put to the shields.
    fSet.TakeVolley(0, 30, 5, 9, 0);
    ASSERT_EQ(fShields->fMet.size(), 1u);
    EXPECT_EQ(fShields->fMet[0].fUnits, 10 * kUnits);
    EXPECT_EQ(fShields->fMet[0].fCode, 1);
    EXPECT_EQ(fSet.GetLastInternalDamage(), GetParam().fInside);
    EXPECT_EQ(fSet.GetLastShieldDamage(), std::min(10, GetParam().fStop));
}

// Four: 10 - 4 = 6 points pass and count threefold, 18 inside. None: nothing is stopped and the 10
// stay 10. All: the stop of 12 exceeds the hit, so nothing passes and the shield damage is 10, not
// 12.
INSTANTIATE_TEST_SUITE_P(Stops, ThirdOnShields,
                         testing::Values(tThirdCase{"Four", 4, 18}, tThirdCase{"None", 0, 10},
                                         tThirdCase{"All", 12, 0}),
                         CaseName<tThirdCase>);

struct tFacingCase {
    const char* fName;
    int32_t fKind;
    int16_t fDirection;
    int32_t fCode;
};

class VolleyFacing : public DamageAllocation, public testing::WithParamInterface<tFacingCase> {};

TEST_P(VolleyFacing, TheKindAndDirectionChooseTheFacing)
{
    BuildWithStoppingShields(0);
    fSet.TakeVolley(GetParam().fDirection, 2, 5, GetParam().fKind, 0);
    ASSERT_EQ(fShields->fMet.size(), 1u);
    EXPECT_EQ(fShields->fMet[0].fCode, GetParam().fCode);
}

// Each facing has its own bit. From 683 on, the kind 0 directions lie about 1365 apart, a sixth of
// 8192, and at 7510 the fore facing returns. Kinds 1 to 3 share direction 2048 with RightAft yet
// give codes of their own: 0, 64, and 63 = 1 + 2 + 4 + 8 + 16 + 32.
INSTANTIATE_TEST_SUITE_P(Kinds, VolleyFacing,
                         testing::Values(tFacingCase{"Fore", 0, 0, 1}, tFacingCase{"RightFore", 0, 683, 2},
                                         tFacingCase{"RightAft", 0, 2048, 4}, tFacingCase{"Aft", 0, 3414, 8},
                                         tFacingCase{"LeftAft", 0, 4779, 16}, tFacingCase{"LeftFore", 0, 6144, 32},
                                         tFacingCase{"ForeAgain", 0, 7510, 1}, tFacingCase{"NoFacing", 1, 2048, 0},
                                         tFacingCase{"Weakest", 2, 2048, 64}, tFacingCase{"All", 3, 2048, 63}),
                         CaseName<tFacingCase>);

TEST_F(DamageAllocation, KindTwelveLeavesBothLastDamagesZero)
{
    BuildWithStoppingShields(2);
    // The shields stop 2 of the 6 points, so the zeros come from the kind and not from a hit
    // without effect.
    fSet.TakeVolley(0, 6, 5, 12, 0);
    EXPECT_EQ(fSet.GetLastShieldDamage(), 0);
    EXPECT_EQ(fSet.GetLastInternalDamage(), 0);
}

TEST_F(DamageAllocation, AShieldWithoutBoxesIsAnnouncedOnceOnThePlayersShip)
{
    fServices.fPlayerShip = true;
    BuildWithStoppingShields(0);
    tShieldSystem* right = fSet.GetRightForeShield();
    ASSERT_NE(right, nullptr);
    // Emptied by hand, because the test's shield group records hits without lowering a shield's
    // health.
    right->SetHealth(0);
    fSet.TakeVolley(683, 1, 5, 0, 0);
    fSet.TakeVolley(683, 1, 5, 0, 0);
    // The fore shield keeps its boxes: no request.
    fSet.TakeVolley(0, 1, 5, 0, 0);
    EXPECT_EQ(fServices.fVoiceRequests, std::vector<int32_t>{41});
}

TEST_F(DamageAllocation, TheCargoTakesTheExcessDamagesHitsFirst)
{
    tShipSpecs spec = ExcessOnly(20);
    spec.fCargo = 1;
    Build(spec);
    const int32_t excess = Health(fSet.GetExcessDamage());
    ScriptRoll(2);
    ScriptRoll(2);
    ScriptRoll(2);
    // Row 2 has no cargo entry (27), so the three points run through to code 12. There the cargo's
    // single box takes two of them, half a box each, and the excess damage takes the third.
    fSet.TakeVolley(0, 3, 5, 1, 0);
    EXPECT_EQ(Health(fSet.GetCargo()), 0);
    EXPECT_EQ(Health(fSet.GetExcessDamage()), excess - kUnits);
}

TEST_F(DamageAllocation, KindElevenOnThePlayersShipShowsShipCaught)
{
    Build(nShipRows::Cruiser());
    fSet.TakeVolley(0, 1, 5, 11, 0);
    EXPECT_TRUE(fServices.fScrollTexts.empty());
    fServices.fPlayerShip = true;
    fSet.TakeVolley(0, 1, 5, 11, 0);
    EXPECT_EQ(fServices.fScrollTexts, std::vector<std::string>{"ShipCaught"});
}

TEST_F(DamageAllocation, TheSpecialKindsNeverUseTheChart)
{
    for (const int32_t kind : {5, 6, 7}) {
        tFakeShipServices services;
        tShipSystemsExt set(nullptr, services);
        SetSystemIDCounter(2);
        BuildShipSystems(set, nShipRows::FreighterWithoutShieldsOrEngines());
        // Armor left standing would take points first; at 0 they go on inside.
        set.GetArmor()->SetHealth(0);
        set.TakeVolley(0, 40, 5, kind, 0);
        for (const int32_t position : services.fRowPositions)
            EXPECT_EQ(position, 0) << kind;
    }
}

TEST_F(DamageAllocation, KindSevenAddsNoEffect)
{
    fServices.fHasModel = true;
    for (int32_t point = 0; point < 20; ++point)
        fServices.fModelPoints["HardPoint" + std::to_string(point)] = tVector3{float(point), 0, 0};
    Build(nShipRows::FreighterWithoutShieldsOrEngines());
    fSet.GetArmor()->SetHealth(0);
    fSet.TakeVolley(0, 2, 5, 7, 0);
    EXPECT_TRUE(fServices.fTraits.empty());
    // The same amount as kind 0 does add an effect, which shows that the model and its points were
    // ready for kind 7 as well.
    fSet.TakeVolley(0, 2, 5, 0, 0);
    ASSERT_FALSE(fServices.fTraits.empty());
    const auto& spark = fServices.fTraits.back();
    EXPECT_EQ(spark.fName, "tETrait_ElectricSpark");
    EXPECT_EQ(spark.fPlaces.size(), 2u);
    EXPECT_EQ(spark.fStrength, 1.0f);
}

struct tVoiceCase {
    const char* fName;
    int32_t fStop;
    int32_t fAmount;
    int32_t fSound;
};

class DamageVoices : public DamageAllocation, public testing::WithParamInterface<tVoiceCase> {};

TEST_P(DamageVoices, TheDamageNamesTheVoice)
{
    BuildWithStoppingShields(GetParam().fStop);
    fSet.TakeVolley(0, GetParam().fAmount, 5, 0, 0);
    // Ends the test when no sound came, since front() on an empty vector is undefined.
    ASSERT_FALSE(fServices.fSounds.empty());
    EXPECT_EQ(fServices.fSounds.front(), GetParam().fSound);
    EXPECT_EQ(fServices.fSounds.size(), 1u);
}

// A stop of 20 exceeds both amounts, so the shields take the whole hit; a stop of 0 sends it all
// inside. On the shields 8 points already give the heavy voice, while 7 still give the light one.
INSTANTIATE_TEST_SUITE_P(Amounts, DamageVoices,
                         testing::Values(tVoiceCase{"HeavyShield", 20, 8, 204}, tVoiceCase{"LightShield", 20, 7, 203},
                                         tVoiceCase{"HeavyInternal", 0, 8, 207},
                                         tVoiceCase{"LightInternal", 0, 1, 206}),
                         CaseName<tVoiceCase>);

TEST_F(DamageAllocation, KeysWithTheSameLowHalfGiveOneVolley)
{
    tFakeShipServices otherServices;
    otherServices.fGameTime = 1.0;
    tShipSystemsExt other(nullptr, otherServices);
    Build(nShipRows::Cruiser());
    SetSystemIDCounter(2);
    BuildShipSystems(other, nShipRows::Cruiser());
    // Other draws before the hit do not change what it places.
    for (int32_t draw = 0; draw < 7; ++draw)
        otherServices.Draws().GetSharedSequence().mNextValue();
    (void)nPlatform::CrtRandStep(otherServices.fSequence.mGetCrtState()->fValue);
    const int32_t before = fSet.GetTotalInternalHealth();

    // The casts drop the high halves 0x0001 and 0x7FFF, so both ships get the key 0xABCD.
    fSet.TakeVolley(1000, 40, static_cast<uint16_t>(0x0001ABCD), 0, 0);
    other.TakeVolley(1000, 40, static_cast<uint16_t>(0x7FFFABCD), 0, 0);
    std::vector<int32_t> mine;
    std::vector<int32_t> theirs;
    for (int32_t index = 0; index < tShipSystems::kSystemTableSize; ++index) {
        // A slot without a system gives -1, so the two tables are compared slot by slot, gaps
        // included.
        mine.push_back(Health(fSet.GetSystem(index)));
        theirs.push_back(Health(other.GetSystem(index)));
    }
    EXPECT_EQ(mine, theirs);
    EXPECT_EQ(fServices.fRowPositions, otherServices.fRowPositions);
    // Without this, two ships that took no damage would pass as equal.
    EXPECT_LT(fSet.GetTotalInternalHealth(), before);
}

// The shared sequence as the test computes it: 31 bits, multiplier 201, increment 2^30 + 1.
struct tReferenceDice {
    uint32_t fState;
    int32_t Below(int32_t m)
    {
        // Unsigned arithmetic wraps at 2^32 and the mask keeps the low 31 bits, so the result is
        // right modulo 2^31. From 0xABCD = 43981 the first state is 43981 * 201 + 2^30 + 1 =
        // 1082582006.
        fState = (fState * 201u + (1u << 30) + 1u) & 0x7FFFFFFFu;
        // Scales the state to 0 to m - 1 and cuts the fraction: 6 * 1082582006 / 2^31 = 3.02 gives
        // 3. A double holds the product exactly for the m used here.
        return static_cast<int32_t>(static_cast<double>(m) * fState / 2147483648.0);
    }
};

TEST_F(DamageAllocation, AShortVolleyFollowsTheReferenceDiceAndChart)
{
    Build(ExcessOnly(200));
    constexpr uint16_t kSeed = 0xABCD;
    constexpr int32_t kPoints = 9;
    // Only the excess damage takes hits: each row's first visit walks to its 13th entry;
    // rows for totals 5 to 9 throw two more dice at their any-weapon entry on the way.
    tReferenceDice dice{kSeed};
    std::array<int32_t, 11> positions{};
    for (int32_t point = 0; point < kPoints; ++point) {
        // Two zero-based dice add up to the row index, 0 to 10. The first point draws 3 and 4:
        // index 7, total 9, a row that throws the two extra dice.
        const int32_t row = dice.Below(6) + dice.Below(6);
        // Position 0 marks a first visit. Later visits begin at 12, behind the any-weapon entry,
        // and throw nothing more.
        if (positions[static_cast<size_t>(row)] == 0 && row >= 3 && row <= 7) {
            dice.Below(6);
            dice.Below(6);
        }
        // It stays at 12 instead of moving to 13, because code 12 carries no once-a-volley mark
        // and takes the next point too.
        positions[static_cast<size_t>(row)] = 12;
    }
    const int32_t before = Health(fSet.GetExcessDamage());
    fSet.TakeVolley(0, kPoints, kSeed, 1, 0);
    EXPECT_EQ(fServices.fRowPositions, positions);
    EXPECT_EQ(Health(fSet.GetExcessDamage()), before - kPoints * kUnits);
    // The next draw of the set's sequence is the reference's next one.
    EXPECT_EQ(fServices.fSequence.mRandomBelow(1000), dice.Below(1000));
}

struct tLocationCase {
    const char* fName;
    int16_t fDirection;
    char fLetter;
};

class HitLocationName : public DamageAllocation, public testing::WithParamInterface<tLocationCase> {};

TEST_P(HitLocationName, TheFacingLetterAndADigitNameThePoint)
{
    fServices.fHasModel = true;
    for (const char letter : {'A', 'B', 'D', 'H', 'P', '`'})
        for (int32_t digit = 1; digit <= 3; ++digit)
            fServices.fModelPoints[std::string{letter, char('0' + digit)}] = tVector3{float(letter), float(digit), 1};
    Build(nShipRows::Cruiser());
    // The digit may differ between hits, so several are made. fX carries the letter's character
    // code and fY the digit, which shows the named point that was used.
    for (int32_t hit = 0; hit < 8; ++hit) {
        const tVector3* at = fSet.GetHitLocation(GetParam().fDirection);
        EXPECT_EQ(at->fX, float(GetParam().fLetter));
        EXPECT_GE(at->fY, 1.0f);
        EXPECT_LE(at->fY, 3.0f);
    }
}

// The letter is '@' (64) plus the facing code: 64 + 1 is 'A', 64 + 4 is 'D', and 64 + 32 = 96 is
// the backquote.
INSTANTIATE_TEST_SUITE_P(Facings, HitLocationName,
                         testing::Values(tLocationCase{"Fore", 0, 'A'}, tLocationCase{"RightFore", 683, 'B'},
                                         tLocationCase{"RightAft", 2048, 'D'}, tLocationCase{"Aft", 3414, 'H'},
                                         tLocationCase{"LeftAft", 4779, 'P'}, tLocationCase{"LeftFore", 6144, '`'}),
                         CaseName<tLocationCase>);

TEST_F(DamageAllocation, WithoutAModelThePreviousPositionStays)
{
    fServices.fHasModel = true;
    // The three digits share one position, so the result does not depend on the digit chosen.
    fServices.fModelPoints["A1"] = tVector3{1, 2, 3};
    fServices.fModelPoints["A2"] = tVector3{1, 2, 3};
    fServices.fModelPoints["A3"] = tVector3{1, 2, 3};
    Build(nShipRows::Cruiser());
    EXPECT_EQ(fSet.GetHitLocation(0)->fZ, 3.0f);
    fServices.fHasModel = false;
    EXPECT_EQ(fSet.GetHitLocation(0)->fZ, 3.0f);
    // A model without the point gives the origin.
    fServices.fHasModel = true;
    // Direction 2048 asks for a D point, and this model has none.
    EXPECT_EQ(fSet.GetHitLocation(2048)->fZ, 0.0f);
}

class DamageTrace : public DamageAllocation {
protected:
    void SetUp() override
    {
        DamageAllocation::SetUp();
        // The trace lands in the current folder, so the test moves into its own and keeps the old
        // one for TearDown.
        fSaved = nPlatform::CurrentFolder();
        // A failed change ends the test here, before a trace could be written to the starting
        // folder.
        ASSERT_TRUE(nPlatform::ChangeFolder(fFolder.Path()));
    }
    void TearDown() override
    {
        // The switch belongs to the process; left on, it would make later tests write traces. The
        // folder is left before the fixture destroys it.
        nCommon::ProcessSwitches().fDamageTrace = false;
        nPlatform::ChangeFolder(fSaved);
        DamageAllocation::TearDown();
    }
    std::string fSaved;
};

TEST_F(DamageTrace, OnItWritesTheVolleyTheDecisionsAndTheDestroyedShip)
{
    nCommon::ProcessSwitches().fDamageTrace = true;
    fServices.fShipID = 9;
    Build(ExcessOnly(1));
    ScriptRoll(2);
    // Direction, amount and key come back in the trace line. The single box is lost with the first
    // point, which brings the closing line.
    fSet.TakeVolley(3, 2, 77, 1, 0);
    const std::string trace = nPlatform::ReadFileText(fFolder / "msDamage.txt");
    EXPECT_NE(trace.find("Ship 9 Hit:Volly 2, SEED 77: Amount 2: Direction 3"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Ship destroyed\n"), std::string::npos) << trace;
}

TEST_F(DamageTrace, OnItNamesEachDecision)
{
    nCommon::ProcessSwitches().fDamageTrace = true;
    Build(ExcessOnly(40));
    ScriptRoll(2);
    fSet.TakeVolley(3, 1, 77, 1, 0);
    const std::string trace = nPlatform::ReadFileText(fFolder / "msDamage.txt");
    // Roll 2 walks to code 12, whose entry in the name table is the text expected here.
    EXPECT_NE(trace.find("System: kExcessDamageHardPoint, Die Roll:2"), std::string::npos) << trace;
}

TEST_F(DamageTrace, OffNoFileIsWritten)
{
    Build(ExcessOnly(1));
    fSet.TakeVolley(3, 2, 77, 1, 0);
    EXPECT_FALSE(nPlatform::NameExists(fFolder / "msDamage.txt"));
}

}  // namespace
