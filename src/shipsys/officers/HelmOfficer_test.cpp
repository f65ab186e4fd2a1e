// The helm: the high-energy turn's chance, roll, breakdown and recovery, its power, the
// erratic manoeuvres' cooldown, the turn directions and the orders it sends.
#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "network/msg/NetMsgEntity.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/power/EngineGroupSystem.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nHelmOfficerTest {

namespace {

using nShipSysTest::CaseName;
using tQueued = nShipSysTest::tRecordingNetQueue::tQueued;

// 1/32 is exact in binary floating point, so steps add up without rounding: 32 of them make
// exactly 1.0.
constexpr float kStep = 0.03125f;

// Reads a little-endian number from a recorded body. Two-byte fields are sign-extended, as
// headings are sent as int16_t; a read past the end stops and leaves the missing bytes 0.
int32_t BodyInt(const tQueued& queued, std::size_t offset, std::size_t size)
{
    uint32_t value = 0;
    for (std::size_t i = 0; i < size && offset + i < queued.fBody.size(); ++i)
        value |= static_cast<uint32_t>(queued.fBody[offset + i]) << (8 * i);
    return size == 2 ? static_cast<int16_t>(value) : static_cast<int32_t>(value);
}

class HelmTest : public testing::Test {
protected:
    // fHET 1 and fHETBreakDown 5 give one bonus and a base chance of 4/6, together nearly 1, so a
    // turn is expected to win its roll unless the test arranges otherwise. Heading 100 is what the
    // orders and the breakdown message are checked against.
    HelmTest()
    {
        ResetRandomUnitFloat();
        SetSystemIDCounter(2);
        tShipSpecs spec = nShipRows::Cruiser();
        spec.fHET = 1;
        spec.fHETBreakDown = 5;
        BuildShipSystems(fSet, spec);
        fServices.fHeading = 100;
    }
    // The random sequence is shared by the process, so it is put back for the tests that follow.
    ~HelmTest() override { ResetRandomUnitFloat(); }

    tHelmOfficerSystem& Helm() { return *fSet.GetHelmOfficer(); }
    std::vector<tQueued> Sent(uint8_t id) const
    {
        std::vector<tQueued> sent;
        for (const tQueued& queued : fServices.fNet.fQueued)
            if (queued.fId == id)
                sent.push_back(queued);
        return sent;
    }
    // Draws of the process-wide sequence until its next one is above the chance.
    static void ArrangeFailure(float chance)
    {
        // A private state steps in lockstep with the shared generator and looks one draw ahead, so
        // the loop leaves the first draw above the chance as the shared generator's next. This
        // needs 1 to be the state that the reset sets, and a chance low enough for some draw to
        // exceed it.
        uint32_t state = 1;
        ResetRandomUnitFloat();
        while (RandomUnitFloatStep(state) <= chance)
            RandomUnitFloat();
    }
    void RunUntilExecuting()
    {
        Helm().StartHighEnergyTurn(true);
        for (int32_t i = 0; i < 4 && !fSet.GetHelmOfficer()->IsTurning(); ++i)
            Helm().TurnStep(kStep);
        // An immediate turn has no wait, yet TurnStep handles one phase at a time: the first step
        // rolls, the second starts the execution.
        Helm().TurnStep(kStep);
        Helm().TurnStep(kStep);
    }

    nShipSysTest::tFakeShipServices fServices;
    tShipSystemsExt fSet{nullptr, fServices};
};

}  // namespace

TEST_F(HelmTest, TheRowSetsTheChanceAndErraticManoeuvresLowerIt)
{
    EXPECT_FLOAT_EQ(Helm().GetSuccessChance(), 1.0f * 0.3333f + 4.0f / 6.0f);
    Helm().StartErraticManeuvers();
    EXPECT_TRUE(Helm().IsErraticManeuvers());
    EXPECT_FLOAT_EQ(Helm().GetSuccessChance(), 1.0f * 0.3333f + 4.0f / 6.0f - 0.166666f);
}

TEST_F(HelmTest, AFailedRollBreaksTheShipDownAndHardensTheNext)
{
    fServices.fPlayerShip = true;
    // No bonus leaves the chance at the base 4/6, which some draws exceed. The roll then takes the
    // count below 1, so it ends at 1 with an empty bonus, and the base falls to 3/6.
    Helm().SetHETCount(0);
    ArrangeFailure(Helm().GetSuccessChance());
    Helm().StartHighEnergyTurn(true);
    Helm().TurnStep(kStep);

    EXPECT_FALSE(Helm().IsTurning());
    EXPECT_EQ(Helm().GetHETCount(), 1);
    EXPECT_FLOAT_EQ(Helm().GetTurnBonus(), 0.0f);
    EXPECT_FLOAT_EQ(Helm().GetBaseSuccessChance(), 0.5f);
    const auto breakDowns = Sent(3);
    ASSERT_EQ(breakDowns.size(), 1u);
    EXPECT_EQ(breakDowns[0].fTarget, fServices.fShipID);
    EXPECT_EQ(BodyInt(breakDowns[0], 0, 2), 100);
    EXPECT_EQ(BodyInt(breakDowns[0], 2, 1), 1);
    const auto permissions = Sent(15);
    ASSERT_EQ(permissions.size(), 1u);
    EXPECT_EQ(BodyInt(permissions[0], 0, 4), 0);
    EXPECT_EQ(BodyInt(permissions[0], 4, 1), 0);
    EXPECT_EQ(fServices.fMoveOrders, (std::vector<int16_t>{100}));
    EXPECT_EQ(fServices.fPlainTexts, (std::vector<std::string>{"...", "...", "Hullwarning"}));
    EXPECT_EQ(fServices.fSounds.back(), 127);

    // The breakdown message runs; a turn of frames later the driver ends it.
    fSet.SetBrokenDown(true);
    // The fake queue records messages without running them, so the state was set by hand; a new
    // order is refused as long as it lasts.
    Helm().StartHighEnergyTurn(true);
    EXPECT_FALSE(Helm().IsTurning());
    int32_t frames = 0;
    while (Sent(3).size() == 1 && frames < 100) {
        Helm().TurnStep(kStep);
        ++frames;
        if (Sent(3).size() == 1) {
            EXPECT_FLOAT_EQ(Helm().GetBreakdownRecovery(), Helm().GetBreakdownTime());
        }
    }
    // 32 steps of 1/32 reach kBreakdownLength. In the last one the time goes back to 0 and the end
    // message is sent, which is why the check above skips it.
    EXPECT_EQ(frames, 32);
    ASSERT_EQ(Sent(3).size(), 2u);
    EXPECT_EQ(BodyInt(Sent(3)[1], 2, 1), 0);
}

TEST_F(HelmTest, TheBaseChanceNeverFallsBelowOneSixth)
{
    // A breakdown number of 2 starts the base at the floor of 1/6. No Update runs between the
    // failures, so the emptied bonus does not grow back and the chance stays at 1/6.
    Helm().SetHETBreakdown(2);
    Helm().SetHETCount(0);
    for (int32_t i = 0; i < 3; ++i) {
        ArrangeFailure(Helm().GetSuccessChance());
        Helm().StartHighEnergyTurn(true);
        Helm().TurnStep(kStep);
    }
    EXPECT_EQ(Sent(3).size(), 3u);
    EXPECT_FLOAT_EQ(Helm().GetBaseSuccessChance(), 1.0f / 6.0f);
}

TEST_F(HelmTest, AnOrderedTurnRollsAfterTheRankTime)
{
    Helm().StartHighEnergyTurn(false);
    Helm().TurnStep(kStep);
    EXPECT_TRUE(Sent(15).empty());
    // The wait is 0.15 at this rank and five steps make 0.15625, so the roll falls within them.
    for (int32_t i = 0; i < 4; ++i)
        Helm().TurnStep(kStep);
    ASSERT_EQ(Sent(15).size(), 1u);
    EXPECT_EQ(BodyInt(Sent(15)[0], 4, 1), 1);
}

TEST_F(HelmTest, AnImmediateTurnRollsAtOnce)
{
    Helm().StartHighEnergyTurn(true);
    Helm().TurnStep(kStep);
    ASSERT_EQ(Sent(15).size(), 1u);
    EXPECT_EQ(BodyInt(Sent(15)[0], 4, 1), 1);
}

TEST_F(HelmTest, ASecondOrderBeforeTheRollCancelsTheTurn)
{
    Helm().StartHighEnergyTurn(false);
    Helm().StartHighEnergyTurn(false);
    EXPECT_FALSE(Helm().IsTurning());
    // Cancelling orders the heading the ship already has.
    EXPECT_EQ(fServices.fMoveOrders, (std::vector<int16_t>{100}));
}

TEST_F(HelmTest, OnlyTheDriverRolls)
{
    fServices.fDrivenHere = false;
    Helm().StartHighEnergyTurn(true);
    Helm().TurnStep(kStep);
    EXPECT_TRUE(fServices.fNet.fQueued.empty());
}

TEST_F(HelmTest, ARollWonTurnExecutesRecoversAndEndsTheTurnState)
{
    RunUntilExecuting();
    EXPECT_TRUE(Helm().IsTurning());
    EXPECT_EQ(fServices.fSounds.back(), 124);
    for (int32_t i = 0; i < 20 && Helm().IsTurning(); ++i)
        Helm().TurnStep(kStep);
    EXPECT_FALSE(Helm().IsTurning());
    // Shows the direct call at the end of the turn; the two permission messages stay in the queue
    // and do not reach the ship here.
    EXPECT_EQ(fServices.fTurnStates, (std::vector<bool>{false}));
    EXPECT_FLOAT_EQ(Helm().TurnProgress().Get(), 0.0f);
    // Permission on at the roll, off before the recovery ends.
    const auto permissions = Sent(15);
    ASSERT_EQ(permissions.size(), 2u);
    EXPECT_EQ(BodyInt(permissions[1], 4, 1), 0);
}

// A weapon fired while the turn executes cuts its recovery short; with no turn under way
// it changes nothing.
TEST_F(HelmTest, AWeaponFiredEndsTheRecoveryOfAnExecutingTurn)
{
    Helm().OnWeaponFired();
    EXPECT_FALSE(Helm().IsTurning());
    RunUntilExecuting();
    ASSERT_TRUE(Helm().IsTurning());
    Helm().TurnStep(kStep);
    Helm().TurnStep(kStep);
    ASSERT_TRUE(Helm().IsTurning());
    // Four steps of execution make 0.125 of the 0.2 that a recovery lasts, so without the shot the
    // turn would still be executing at the end of this test.
    Helm().OnWeaponFired();
    // The recovery's last step, then the end.
    Helm().TurnStep(kStep);
    Helm().TurnStep(kStep);
    EXPECT_FALSE(Helm().IsTurning());
}

TEST_F(HelmTest, ATurnShortOfPowerIsDropped)
{
    Helm().StartHighEnergyTurn(false);
    EXPECT_FLOAT_EQ(Helm().GetHoldingCost(), 5.0f);
    // 1 does not cover the charge of 5, so the turn is dropped and the amount comes back whole;
    // the second call finds the helm idle and takes nothing either.
    EXPECT_FLOAT_EQ(Helm().PayHolding(1.0f, kStep), 1.0f);
    EXPECT_FALSE(Helm().IsTurning());
    EXPECT_FLOAT_EQ(Helm().PayHolding(1.0f, kStep), 1.0f);
}

TEST_F(HelmTest, ErraticManoeuvresWaitOneTurnAfterTheyStop)
{
    Helm().StartErraticManeuvers();
    Helm().StopErraticManeuvers();
    // The stop began a cooldown of 1.0, which the two ticks of 0.5 use up: a start is refused at
    // 1.0 and at 0.5 and accepted at 0.
    Helm().StartErraticManeuvers();
    EXPECT_FALSE(Helm().IsErraticManeuvers());
    Helm().Tick(0.5f);
    Helm().StartErraticManeuvers();
    EXPECT_FALSE(Helm().IsErraticManeuvers());
    Helm().Tick(0.5f);
    Helm().StartErraticManeuvers();
    EXPECT_TRUE(Helm().IsErraticManeuvers());
    fSet.SetBrokenDown(true);
    Helm().Tick(kStep);
    EXPECT_FALSE(Helm().IsErraticManeuvers());
}

TEST_F(HelmTest, ErraticManoeuvresSpendTheShipsWeasel)
{
    fServices.fWildWeasel = 3600;
    Helm().Update(kStep);
    EXPECT_EQ(fServices.fWeaselsSpent, 0);
    Helm().StartErraticManeuvers();
    Helm().Update(kStep);
    EXPECT_EQ(fServices.fWeaselsSpent, 1);
}

TEST_F(HelmTest, TheDecelerationIsReadyHalfATurnLater)
{
    fServices.fPlayerShip = true;
    Helm().SendEmergencyDeceleration(true);
    ASSERT_EQ(Sent(15).size(), 1u);
    EXPECT_EQ(BodyInt(Sent(15)[0], 0, 4), 10);
    Helm().OnEmergencyDeceleration();
    EXPECT_FALSE(Helm().IsDecelerationReady());
    EXPECT_EQ(fServices.fVoiceRequests.back(), 14);
    fServices.fGameTime = 0.25;
    Helm().TurnStep(kStep);
    EXPECT_FALSE(Helm().IsDecelerationReady());
    // The cooldown ends 0.5 after its start, and that instant already counts as ready.
    fServices.fGameTime = 0.5;
    Helm().TurnStep(kStep);
    EXPECT_TRUE(Helm().IsDecelerationReady());
    fSet.SetBrokenDown(true);
    Helm().SendEmergencyDeceleration(true);
    EXPECT_EQ(Sent(15).size(), 1u);
}

namespace {

struct tCostCase {
    std::string fName;
    int32_t fRank;
    float fMoveCost;
    float fTurn;
    float fErratic;
};

// WithParamInterface adds the parameter to the HelmTest fixture; TestWithParam would bring in a
// second testing::Test base.
class HelmCosts : public HelmTest, public testing::WithParamInterface<tCostCase> {};

struct tDirectionCase {
    std::string fName;
    void (tHelmOfficerSystem::*fSetter)();
    int32_t fDirection;
    int32_t fOffset;
};

class HelmDirections : public HelmTest, public testing::WithParamInterface<tDirectionCase> {};

}  // namespace

TEST_P(HelmCosts, PaysByRankAndMoveCost)
{
    const tCostCase& c = GetParam();
    fServices.fMoveCost = c.fMoveCost;
    Helm().SetOfficerRank(c.fRank);
    EXPECT_FLOAT_EQ(Helm().GetTurnPowerCost(), c.fTurn);
    EXPECT_FLOAT_EQ(Helm().GetErraticPowerCost(), c.fErratic);
}

// A movement cost of 0 is charged as 1. The double cost at rank 3 gives 5 * 2 = 10 and 6 * 2 = 12.
INSTANTIATE_TEST_SUITE_P(Ranks, HelmCosts,
                         testing::Values(tCostCase{"Rank5", 5, 1.0f, 4.0f, 3.0f},
                                         tCostCase{"Rank5NoMoveCost", 5, 0.0f, 4.0f, 3.0f},
                                         tCostCase{"Rank1", 1, 1.0f, 6.0f, 7.2f},
                                         tCostCase{"Rank3Double", 3, 2.0f, 10.0f, 12.0f}),
                         CaseName<tCostCase>);

TEST_F(HelmTest, ThePauseBetweenTurnsShrinksWithTheRank)
{
    struct tCase {
        int32_t fRank;
        float fDelay;
    };
    for (const tCase c :
         {tCase{0, 0.15f}, tCase{1, 0.1875f}, tCase{2, 0.165f}, tCase{3, 0.15f}, tCase{4, 0.075f}, tCase{5, 0.075f}}) {
        Helm().SetOfficerRank(c.fRank);
        EXPECT_FLOAT_EQ(Helm().GetTurnDelay(), c.fDelay) << c.fRank;
    }
}

TEST_F(HelmTest, RankFiveAddsATurnBonus)
{
    Helm().SetOfficerRank(5);
    EXPECT_EQ(Helm().GetHETCount(), 2);
}

TEST_P(HelmDirections, TurnTheExecutingShipInThirteenBits)
{
    const tDirectionCase& c = GetParam();
    // Update uses a direction while the turn executes, so the turn has to get that far first.
    RunUntilExecuting();
    ASSERT_TRUE(Helm().IsTurning());
    (Helm().*c.fSetter)();
    EXPECT_EQ(Helm().GetTurnDirection(), c.fDirection);
    Helm().Update(kStep);
    EXPECT_EQ(Helm().GetTurnDirection(), -1);
    ASSERT_FALSE(fServices.fMoveOrders.empty());
    // The order wraps at 8192: direction 0 gives 100 - 2048 = -1948, sent as 6244.
    EXPECT_EQ(fServices.fMoveOrders.back(), (100 + c.fOffset) & 8191);
}

// The setter's number differs from the stored direction for One, Two and Three, which store 3, 1
// and 2.
INSTANTIATE_TEST_SUITE_P(Setters, HelmDirections,
                         testing::Values(tDirectionCase{"Zero", &tHelmOfficerSystem::SetTurnDirection0, 0, -2048},
                                         tDirectionCase{"One", &tHelmOfficerSystem::SetTurnDirection1, 3, -3072},
                                         tDirectionCase{"Two", &tHelmOfficerSystem::SetTurnDirection2, 1, 2048},
                                         tDirectionCase{"Three", &tHelmOfficerSystem::SetTurnDirection3, 2, 3072},
                                         tDirectionCase{"Four", &tHelmOfficerSystem::SetTurnDirection4, 4, 4096}),
                         CaseName<tDirectionCase>);

namespace {

// fTurnPermission says whether the ship's permission is to be set at all; its value is then the
// flag. fVoiceRequests counts the requests made and does not hold their numbers.
struct tModeCase {
    std::string fName;
    int32_t fMode;
    uint8_t fFlag;
    bool fPlayerShip;
    bool fTurnPermission;
    bool fErratic;
    bool fOverload;
    float fDecelerationRate;
    int32_t fVoiceRequests;
};

class ModeChanges : public HelmTest, public testing::WithParamInterface<tModeCase> {};

}  // namespace

TEST_P(ModeChanges, ReachTheShipAndItsOfficers)
{
    const tModeCase& c = GetParam();
    fServices.fPlayerShip = c.fPlayerShip;
    tNetMsg_kEnableShipModeChange record;
    record.fValue = c.fMode;
    record.fMode = c.fFlag;
    fSet.HandleShipModeChange(record);
    EXPECT_EQ(fServices.fTurnStates, c.fTurnPermission ? std::vector<bool>{c.fFlag != 0} : std::vector<bool>{});
    EXPECT_EQ(Helm().IsErraticManeuvers(), c.fErratic);
    EXPECT_EQ(fSet.GetEngineGroup()->IsWarpOverloaded(), c.fOverload);
    EXPECT_FLOAT_EQ(fServices.fDecelerationRate, c.fDecelerationRate);
    // 4.0 is the rate of a ship that was not told to decelerate, so the readiness is expected to
    // be lost in the other cases.
    EXPECT_EQ(Helm().IsDecelerationReady(), c.fDecelerationRate == 4.0f);
    EXPECT_EQ(static_cast<int32_t>(fServices.fVoiceRequests.size()), c.fVoiceRequests);
}

// Flag 0 withdraws the turn permission, but with mode 10 it leaves the rate, the readiness and the
// voice requests alone. Mode 7 passes through without effect on what is checked.
INSTANTIATE_TEST_SUITE_P(Kinds, ModeChanges,
                         testing::Values(tModeCase{"TurnPermissionOn", 0, 1, false, true, false, false, 4.0f, 0},
                                         tModeCase{"TurnPermissionOff", 0, 0, false, true, false, false, 4.0f, 0},
                                         tModeCase{"Erratic", 6, 1, true, false, true, false, 4.0f, 1},
                                         tModeCase{"ErraticOff", 6, 0, false, false, false, false, 4.0f, 0},
                                         tModeCase{"WarpOverload", 8, 1, false, false, false, true, 4.0f, 0},
                                         tModeCase{"Deceleration", 10, 1, true, false, false, false, 30.0f, 1},
                                         tModeCase{"DecelerationWithoutFlag", 10, 0, true, false, false, false, 4.0f,
                                                   0},
                                         tModeCase{"OtherKind", 7, 1, true, false, false, false, 4.0f, 0}),
                         CaseName<tModeCase>);

TEST(ModeChangesWithoutOfficers, AreIgnored)
{
    nShipSysTest::tFakeShipServices services;
    // This set is not passed to BuildShipSystems, so the modes find no officers to act on, and
    // handling them has to cope with that.
    tShipSystemsExt set{nullptr, services};
    for (int32_t mode : {0, 6, 8, 10}) {
        tNetMsg_kEnableShipModeChange record;
        record.fValue = mode;
        record.fMode = 1;
        set.HandleShipModeChange(record);
    }
    EXPECT_FLOAT_EQ(services.fDecelerationRate, 4.0f);
    EXPECT_TRUE(services.fVoiceRequests.empty());
}

}  // namespace nHelmOfficerTest
