// The ship's flight model on a world of fakes: speed, turning and its stops, the erratic
// wobble, the corrections, drift, warp-out, turn modes, speed orders, the decoy, the
// tractored step and the senders of movement orders.
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/FlightTestSupport.h"
#include "network/msg/NetMsgEntity.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using nShipTest::tFlightMaker;
using nShipTest::tFlightWorld;
using nShipTest::tRecordingNet;

struct FlightFixture : ::testing::Test {
    tFlightMaker fMaker;
    tFlightWorld fWorld;

    tEntityShip* Ship(int32_t id = tFlightWorld::kLocalID) { return fWorld.AddShip(id); }
    // A flight step of the ship alone.
    static tVector3 Fly(tEntityShip* ship, float dt)
    {
        // Starts at zero so that what comes back is this step's movement alone; thrust and heading
        // change on the ship itself and carry into the next call.
        tVector3 d{0, 0, 0};
        ship->FlightStep(d, dt);
        return d;
    }
};

// ---- speed ----

using FlightSpeed = FlightFixture;

TEST_F(FlightSpeed, AFarDesiredThrustAcceleratesFasterOnTheFirstStep)
{
    tEntityShip* ship = Ship();
    fMaker.fLast->fHasHelm = false;
    ship->SetDesiredThrust(200.0f);
    Fly(ship, 0.1f);
    // fAcclRate 15 (turn mode 0) x 0.1 s x 10, times (250 / 10) / 13.
    EXPECT_FLOAT_EQ(ship->GetCurrentThrust(), 15.0f * 0.1f * 10.0f * ((250.0f / 10.0f) * (1.0f / 13.0f)));
    EXPECT_FLOAT_EQ(fMaker.fLast->fReportedSpeed, ship->GetCurrentThrust() / 10.0f);
}

TEST_F(FlightSpeed, TheHelmsAccelerationReplacesTheShipsRate)
{
    tEntityShip* ship = Ship();
    // 3 x 0.1 s x 10 gives a thrust of 3, where the ship's own rate of 15 would give 15.
    fMaker.fLast->fHelm->SetAcceleration(3);
    ship->SetDesiredThrust(40.0f);
    Fly(ship, 0.1f);
    EXPECT_FLOAT_EQ(ship->GetCurrentThrust(), 3.0f);
}

TEST_F(FlightSpeed, StoppingDeceleratesFourTimesFasterAndTheFactorReturnsToFourAtZero)
{
    tEntityShip* ship = Ship();
    fMaker.fLast->fHasHelm = false;
    // The ship has thrust but no order, so it slows down: 15 x 0.1 s x 10 x 4 = 60 is taken off
    // and 40 is left.
    ship->SetCurrentThrust(100.0f);
    Fly(ship, 0.1f);
    EXPECT_FLOAT_EQ(ship->GetCurrentThrust(), 100.0f - 15.0f * 4.0f);
    // A factor of 30 would take 450 off the remaining 40. The thrust stops at zero instead of
    // going negative, and reaching zero puts the factor back to 4.
    ship->SetDecelFactor(30.0f);
    Fly(ship, 0.1f);
    EXPECT_FLOAT_EQ(ship->GetCurrentThrust(), 0.0f);
    EXPECT_FLOAT_EQ(ship->GetDecelFactor(), 4.0f);
}

TEST_F(FlightSpeed, ADisabledShipsTopSpeedFollowsItsSpeedAndComesBack)
{
    tEntityShip* ship = Ship();
    fMaker.fLast->fHelm->SetAcceleration(15);
    ship->SetCurrentThrust(100.0f);
    ship->SetDesiredThrust(100.0f);
    fMaker.fLast->fDisabled = true;
    Fly(ship, 0.1f);
    // The normal top speed is kept aside while the ship is disabled, because the top speed itself
    // follows the falling thrust. Afterwards -1 in the saved field means that nothing is kept.
    EXPECT_FLOAT_EQ(ship->GetSavedMaxSpeed(), 310.0f);
    EXPECT_FLOAT_EQ(ship->GetCurrentThrust(), 40.0f);
    EXPECT_FLOAT_EQ(ship->GetMaxSpeed(), 40.0f);
    fMaker.fLast->fDisabled = false;
    Fly(ship, 0.1f);
    EXPECT_FLOAT_EQ(ship->GetMaxSpeed(), 310.0f);
    EXPECT_FLOAT_EQ(ship->GetSavedMaxSpeed(), -1.0f);
    // Forbidden steering saves the top speed in the same way, though the ship is no longer
    // disabled.
    fMaker.fLast->fHelm->SetSteeringForbidden(1);
    Fly(ship, 0.1f);
    EXPECT_FLOAT_EQ(ship->GetSavedMaxSpeed(), 310.0f);
}

TEST_F(FlightSpeed, AWarpingShipFliesAt101TimesItsOrderedAndTopSpeedAndLeavesOnce)
{
    struct tLeavingShip : tEntityShip {
        using tEntityShip::tEntityShip;
        void LeaveBattle() override { ++fLeft; }
        int32_t fLeft = 0;
    };
    auto* ship = new tLeavingShip(fWorld.fManager);
    ship->fID = tFlightWorld::kLocalID;
    ship->SetTurnMode(0);
    ASSERT_TRUE(fWorld.fManager.AddEntity(ship));
    // Large enough for a single 0.01 s step to reach the ordered thrust, so the checks see the
    // target and not a stage on the way.
    fMaker.fLast->fHelm->SetAcceleration(10000);
    ship->SetDesiredThrust(100.0f);
    ship->SetCurrentThrust(100.0f);
    ship->SetWarpOutStarted(1);
    Fly(ship, 0.01f);
    EXPECT_FLOAT_EQ(ship->GetCurrentThrust(), 10100.0f);
    // 400 is above the top speed of 310, which is applied before the factor: the result is 310 x
    // 101 = 31310, not 400 x 101 = 40400.
    ship->SetDesiredThrust(400.0f);
    Fly(ship, 0.01f);
    EXPECT_FLOAT_EQ(ship->GetCurrentThrust(), 310.0f * 101.0f);
    // Six updates make 0.3 s, by which time the warp-out delay has run below zero. However many
    // updates follow the departure, the ship must leave just once.
    for (int i = 0; i < 6; ++i)
        ship->Update(0.05f);
    EXPECT_EQ(ship->fLeft, 1);
    EXPECT_LT(ship->GetWarpOutDelay(), 0.0f);
}

TEST_F(FlightSpeed, AtDecoySpeedTheShipVoidsItsDecoy)
{
    tEntityShip* ship = Ship();
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(ship->fID));
    ship->SetWildWeasel(77);
    ship->SetCurrentThrust(40.0f);
    // Order and current thrust are equal, so the speed holds during the update. The limit itself
    // doesn't void the decoy: 40.0 is still slow enough and 40.1 is not.
    ship->SetDesiredThrust(40.0f);
    ship->Update(0.02f);
    EXPECT_FALSE(ship->AreWildWeaselsVoided());
    ship->SetCurrentThrust(40.1f);
    ship->SetDesiredThrust(40.1f);
    ship->Update(0.02f);
    EXPECT_TRUE(ship->AreWildWeaselsVoided());
    ASSERT_EQ(fWorld.fHud.fMessages.size(), 1u);
    EXPECT_EQ(fWorld.fHud.fMessages[0].fKey, "WeaselWarning");
    EXPECT_EQ(fWorld.fHud.fMessages[0].fFlag, 1);
    EXPECT_EQ(fWorld.fHud.fMessages[0].fArgb, 0xFFFF0000u);
    EXPECT_EQ(fWorld.fHud.fMessages[0].fValue, 0.25f);
}

TEST_F(FlightSpeed, ATractoredShipMovesByItsClumpsDisplacement)
{
    class tClumps : public nEntityTest::tFakeTractorClumps {
    public:
        bool Displacement(int32_t clump, tVector3& out) override
        {
            if (clump != 3)
                return false;
            out = {5, 6, 0};
            return true;
        }
    } clumps;
    // The services now point at a local object, while the world belongs to the fixture and
    // outlives it. That is why the pointer is cleared at the end of the test.
    fWorld.fManager.Services().fTractorClumps = &clumps;
    tEntityShip* ship = Ship();
    // The ship has thrust of its own, yet it must end at exactly 5, 6: the clump's displacement
    // replaces its flight and isn't added to it.
    ship->SetCurrentThrust(100.0f);
    ship->SetDesiredThrust(100.0f);
    ship->SetTractorClump(3);
    ship->Update(0.1f);
    EXPECT_FLOAT_EQ(ship->GetPosition().fX, 5.0f);
    EXPECT_FLOAT_EQ(ship->GetPosition().fY, 6.0f);
    // The measured speed is cut, not rounded, to hundredths: sqrt(61) / 0.1 is about 78.1025,
    // times 100 is 7810.25, which is cut to 7810 and gives 78.10.
    EXPECT_FLOAT_EQ(ship->GetMeasuredSpeed(), std::trunc(std::sqrt(61.0f) / 0.1f * 100.0f) * 0.01f);
    fWorld.fManager.Services().fTractorClumps = nullptr;
}

TEST_F(FlightSpeed, AReferencePointMovesTheShipOnce)
{
    tEntityShip* ship = Ship();
    ship->SetReferencePoint(0, 0, 4);
    ship->Update(0.1f);
    EXPECT_FLOAT_EQ(ship->GetPosition().fZ, 4.0f);
    // The offset is used up by the first update; if it stayed, the ship would be at 8 now.
    ship->Update(0.1f);
    EXPECT_FLOAT_EQ(ship->GetPosition().fZ, 4.0f);
}

// ---- turning ----

using FlightTurn = FlightFixture;

TEST_F(FlightTurn, ATurnThatWouldPassTheHelmsHeadingStopsOnIt)
{
    tEntityShip* ship = Ship();
    ship->SetHeading(1000);
    ship->GetHelm()->OrderTurn(1050, 0);
    // 2000 x 0.1 s = 200 units would carry the ship to 1200. It must stop on 1050 and drop the
    // rest, or the remainder would push it on in a later step.
    ship->SetYawRate(2000.0f);
    Fly(ship, 0.1f);
    EXPECT_EQ(ship->GetRotY(), 1050);
    EXPECT_EQ(tEntityShipTestAccess::AngleRemainderY(*ship), 0.0f);
    EXPECT_EQ(ship->GetControllerHeading(true), 0);
}

TEST_F(FlightTurn, ATurnThroughZeroStopsOnTheHeadingPastIt)
{
    // A full circle is 8192 units, so from 8100 to 20 is 92 + 20 = 112 by way of zero. The step of
    // 200 would end at 108, past the ordered heading.
    tEntityShip* ship = Ship();
    ship->SetHeading(8100);
    ship->GetHelm()->OrderTurn(20, 0);
    ship->SetYawRate(2000.0f);
    EXPECT_EQ(ship->GetControllerHeading(true), 112);
    Fly(ship, 0.1f);
    EXPECT_EQ(ship->GetRotY(), 20);
}

TEST_F(FlightTurn, TheRollStopsOnTheHelmsBank)
{
    tEntityShip* ship = Ship();
    ship->SetCurrentThrust(155.0f);
    ship->SetMaxSpeedYaw(480.0f);
    ship->GetHelm()->Steer(7192, 0);
    // The bank is negative here, and the mask brings it into 0 to 8191: -227 becomes 7965. The
    // roll of -5000 x 0.1 s = -500 set below would go well past it.
    const int32_t bank = ship->GetHelm()->GetBankTarget() & 0x1FFF;
    ASSERT_EQ(bank, 8192 - 227);
    ship->SetYawRate(0.0f);
    ship->SetRollRate(-5000.0f);
    ship->SetDesiredThrust(155.0f);
    Fly(ship, 0.1f);
    EXPECT_EQ(ship->GetRotX(), bank);
    EXPECT_EQ(tEntityShipTestAccess::AngleRemainderX(*ship), 0.0f);
}

TEST_F(FlightTurn, AngleRemaindersCarryOver)
{
    tEntityShip* ship = Ship();
    ship->LoadModel("");
    // Loading a model makes a helm even for an empty name. It is deleted and the pointer cleared,
    // so that the ship holds no dangling control and turns by its yaw rate alone.
    delete ship->fControl;
    ship->fControl = nullptr;
    ship->SetYawRate(15.0f);
    // Each step turns 0.15 units and ten make 1.5. The heading takes whole units, so 1 goes into
    // it and 0.5 waits; without the remainder each step would be cut to 0 and the ship would not
    // turn.
    for (int i = 0; i < 10; ++i)
        Fly(ship, 0.01f);
    EXPECT_EQ(ship->GetRotY(), 1);
    EXPECT_NEAR(tEntityShipTestAccess::AngleRemainderY(*ship), 0.5f, 1e-4f);
}

TEST_F(FlightTurn, ErraticManeuversWobbleTheHeadingWithin182BuiltUpOverAFifteenthOfASecond)
{
    tEntityShip* ship = Ship();
    ship->SetHeading(1000);
    fMaker.fLast->fHelm->SetErraticManeuvers(true);
    Fly(ship, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(tEntityShipTestAccess::CurrentPercentageY(*ship), 0.5f);
    Fly(ship, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(tEntityShipTestAccess::CurrentPercentageY(*ship), 1.0f);
    int32_t widest = 0;
    for (int i = 0; i < 300; ++i) {
        Fly(ship, 1.0f / 60.0f);
        // Takes the difference as a signed 13-bit number, so that it wraps with the heading. The
        // left shift puts its sign bit at the top of the int16 and the right shift spreads it: a
        // heading of 8191 gives 7191, which comes out as -1001.
        const int32_t off = std::abs(static_cast<int16_t>(static_cast<int16_t>((ship->GetRotY() - 1000) << 3) >> 3));
        EXPECT_LE(off, 182);
        widest = std::max(widest, off);
    }
    // Staying within 182 would also hold with no wobble at all, so the swing must come near its
    // limit during these 5 s.
    EXPECT_GE(widest, 175);
    fMaker.fLast->fHelm->SetErraticManeuvers(false);
    // Ten steps are 1/6 s, enough for the influence to fade out. The heading must then be exactly
    // 1000 again, so the wobble leaves no lasting turn behind.
    for (int i = 0; i < 10; ++i)
        Fly(ship, 1.0f / 60.0f);
    EXPECT_EQ(tEntityShipTestAccess::CurrentPercentageY(*ship), 0.0f);
    EXPECT_EQ(ship->GetRotY(), 1000);
}

// ---- corrections and drift ----

using FlightCorrection = FlightFixture;

TEST_F(FlightCorrection, APositionCorrectionCompletesInAboutAHundredthOfASecond)
{
    tEntityShip* ship = Ship();
    ship->StartPositionCorrection({30, 0, 0});
    float moved = 0.0f;
    int32_t steps = 0;
    // The exact comparison can end the loop because the work is set to the goal once it comes
    // close, as the next test shows. The cap of 100 keeps a failure from looping forever.
    while (tEntityShipTestAccess::CorrectionThrustersWork(*ship).fX != 30.0f && steps < 100) {
        moved += Fly(ship, 0.001f).fX;
        ++steps;
    }
    EXPECT_GE(steps, 9);
    EXPECT_LE(steps, 11);
    EXPECT_NEAR(moved, 30.0f, 1e-3f);
}

TEST_F(FlightCorrection, AWorkWithinAHundredthOfTheGoalSnapsToIt)
{
    tEntityShip* ship = Ship();
    ship->StartPositionCorrection({30, 0, 0});
    // 30 x 0.9999 = 29.997, which is 0.003 short and inside the hundredth. The work is set to 30,
    // while the ship moves by the 29.997 of this step.
    const tVector3 d = Fly(ship, 0.009999f);
    EXPECT_EQ(tEntityShipTestAccess::CorrectionThrustersWork(*ship).fX, 30.0f);
    EXPECT_NEAR(d.fX, 29.997f, 1e-3f);
}

TEST_F(FlightCorrection, AnAngleCorrectionTurnsByItsOffset)
{
    tEntityShip* ship = Ship();
    ship->LoadModel("");
    delete ship->fControl;
    ship->fControl = nullptr;
    ship->SetHeading(100);
    ship->StartAngleCorrection(0.0f, 60.0f, 0.0f);
    for (int i = 0; i < 10; ++i)
        Fly(ship, 0.01f);
    EXPECT_EQ(tEntityShipTestAccess::CorrectionThrustersYWork(*ship), 60.0f);
    EXPECT_EQ(ship->GetRotY(), 160);
}

struct tDriftCase {
    const char* fName;
    tVector3 fStart;
    float fDt;
    tVector3 fAfter;
};

class FlightDrift : public FlightFixture, public ::testing::WithParamInterface<tDriftCase> {};

TEST_P(FlightDrift, FallsBy2500Point5ASecondAndStopsAtZero)
{
    tEntityShip* ship = Ship();
    ship->SetInertia(GetParam().fStart);
    const tVector3 d = Fly(ship, GetParam().fDt);
    EXPECT_FLOAT_EQ(d.fX, GetParam().fStart.fX * GetParam().fDt);
    EXPECT_NEAR(ship->GetInertia()->fX, GetParam().fAfter.fX, 1e-2f);
    EXPECT_NEAR(ship->GetInertia()->fY, GetParam().fAfter.fY, 1e-2f);
}

// The fall of 2500.5 x 0.1 s = 250.05 is taken off the drift's length, not off each axis: 3000 and
// 4000 make 5000, which drops to 4749.95 and is split 0.6 and 0.8. A drift of 100 is shorter than
// the fall and ends at zero without turning round.
INSTANTIATE_TEST_SUITE_P(Cases, FlightDrift,
                         ::testing::Values(tDriftCase{"Falls", {3000, 0, 0}, 0.1f, {2749.95f, 0, 0}},
                                           tDriftCase{"Negative", {-3000, 0, 0}, 0.1f, {-2749.95f, 0, 0}},
                                           tDriftCase{"StopsAtZero", {100, 0, 0}, 0.1f, {0, 0, 0}},
                                           tDriftCase{
                                               "AlongItsDirection", {3000, 4000, 0}, 0.1f, {2849.97f, 3799.96f, 0}}),
                         [](const auto& info) { return std::string(info.param.fName); });

// ---- turn modes and speed orders ----

struct tModeCase {
    const char* fName;
    int32_t fMode;
    int32_t fHull;
    int32_t fClassType;
    float fYaw;
    float fAccl;
    float fMaxSpeed;
};

class FlightTurnModes : public FlightFixture, public ::testing::WithParamInterface<tModeCase> {};

TEST_P(FlightTurnModes, SetTheFlightLimits)
{
    const tModeCase& c = GetParam();
    tEntityShip* ship = Ship();
    // Hull and class type come first, since SetTurnMode picks the limits of mode 0 from them.
    ship->SetHullType(c.fHull);
    tEntityShipTestAccess::ClassType(*ship) = c.fClassType;
    ship->SetCurrentThrust(50.0f);
    ship->SetTurnMode(c.fMode);
    EXPECT_EQ(ship->GetTurnMode(), c.fMode);
    EXPECT_EQ(ship->GetMaxSpeedYaw(), c.fYaw);
    EXPECT_EQ(ship->GetAcclRate(), c.fAccl);
    EXPECT_EQ(ship->GetMaxSpeed(), c.fMaxSpeed);
    // Modes 7 and 8 have no top speed, and setting them also stops a ship that is moving.
    EXPECT_EQ(ship->GetSpeed(), c.fMode >= 7 ? 0.0f : 50.0f);
}

// In mode 0 the limits depend on the ship: hull 19 turns at 680 with class type 0 and at 640 with
// 1, hull 5 at 480. Mode 7 has the highest yaw, 960, but no speed, and mode 8 has neither.
INSTANTIATE_TEST_SUITE_P(Modes, FlightTurnModes,
                         ::testing::Values(tModeCase{"AAFighter", 0, 19, 0, 680, 30, 310},
                                           tModeCase{"AAShuttle", 0, 20, 0, 680, 30, 310},
                                           tModeCase{"AAPF", 0, 19, 1, 640, 20, 310},
                                           tModeCase{"AAOther", 0, 5, 0, 480, 15, 310},
                                           tModeCase{"A", 1, 5, 0, 390, 10, 310}, tModeCase{"B", 2, 5, 0, 330, 10, 310},
                                           tModeCase{"C", 3, 5, 0, 300, 10, 310}, tModeCase{"D", 4, 5, 0, 270, 10, 310},
                                           tModeCase{"E", 5, 5, 0, 240, 10, 310}, tModeCase{"F", 6, 5, 0, 210, 10, 310},
                                           tModeCase{"G", 7, 5, 0, 960, 0, 0}, tModeCase{"H", 8, 5, 0, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.fName); });

struct tSpeedOrderCase {
    const char* fName;
    bool fUp;
    float fSetting;
    float fAfter;
};

class FlightSpeedOrders : public FlightFixture, public ::testing::WithParamInterface<tSpeedOrderCase> {};

TEST_P(FlightSpeedOrders, StepTheSetting)
{
    tEntityShip* ship = Ship();
    ship->SetSpeed(GetParam().fSetting);
    GetParam().fUp ? ship->SpeedUp() : ship->SlowDown();
    EXPECT_EQ(ship->GetSpeedValue()->Get(), GetParam().fAfter);
    fWorld.Step(0.02f);
    EXPECT_EQ(ship->GetDesiredThrust(), GetParam().fAfter * 10.0f);
}

// A fraction first goes to a whole number and then a full step is added or taken: 3.6 goes to 4
// and up to 5, 3.4 to 3 and down to 2.
INSTANTIATE_TEST_SUITE_P(Orders, FlightSpeedOrders,
                         ::testing::Values(tSpeedOrderCase{"UpFromWhole", true, 3.0f, 4.0f},
                                           tSpeedOrderCase{"UpFromFraction", true, 3.6f, 5.0f},
                                           tSpeedOrderCase{"DownFromWhole", false, 3.0f, 2.0f},
                                           tSpeedOrderCase{"DownFromFraction", false, 3.4f, 2.0f}),
                         [](const auto& info) { return std::string(info.param.fName); });

// ---- order senders ----

struct tDirectionCase {
    const char* fName;
    int16_t fFirst;
    int16_t fSecond;
    uint8_t fSecondFlag;
    double fGapMicros;
    size_t fSent;
};

class FlightSenders : public FlightFixture, public ::testing::WithParamInterface<tDirectionCase> {};

TEST_P(FlightSenders, MoveInDirectionOrdersCloseTogetherSendOnce)
{
    const tDirectionCase& c = GetParam();
    tEntityShip* ship = Ship();
    tNetMsg_kMoveInDirection order;
    order.fDirection = c.fFirst;
    order.fFlag = 1;
    ship->OrderMoveInDirection(order);
    fWorld.fRealMicros += c.fGapMicros;
    order.fDirection = c.fSecond;
    order.fFlag = c.fSecondFlag;
    ship->OrderMoveInDirection(order);
    const auto sent = fWorld.fSent.Of(23);
    ASSERT_EQ(sent.size(), c.fSent);
    EXPECT_EQ(sent[0].fTarget, ship->fID);
    EXPECT_EQ(tRecordingNet::Body<tNetMsg_kMoveInDirection>(sent.back()).fDirection,
              c.fSent == 2 ? c.fSecond : c.fFirst);
    // An order that is held back isn't remembered either: the last order stays the one that was
    // sent.
    EXPECT_EQ(ship->LastMoveInDirection().fDirection, c.fSent == 2 ? c.fSecond : c.fFirst);
}

// An order is held back when it is close in heading, has the same flag and follows soon: 100 units
// after 1 s is, but 569 units, another flag or 2 s each let it through. AcrossZero is 42 + 30 = 72
// units apart, measured through the wrap.
INSTANTIATE_TEST_SUITE_P(Orders, FlightSenders,
                         ::testing::Values(tDirectionCase{"Near", 1000, 1100, 1, 1000000.0, 1},
                                           tDirectionCase{"NearBelow", 1000, 900, 1, 1000000.0, 1},
                                           tDirectionCase{"Far", 1000, 1569, 1, 1000000.0, 2},
                                           tDirectionCase{"OtherFlag", 1000, 1100, 0, 1000000.0, 2},
                                           tDirectionCase{"Later", 1000, 1100, 1, 2000000.0, 2},
                                           tDirectionCase{"AcrossZero", 8150, 30, 1, 1000000.0, 1}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST_F(FlightFixture, MoveToOrbitAndHoldPositionAlwaysSend)
{
    tEntityShip* ship = Ship();
    tNetMsg_kMoveTo moveTo;
    moveTo.fPosition = {1, 2, 3};
    tNetMsg_kOrbit orbit;
    orbit.fEntityID = 9;
    tNetMsg_kHoldPosition hold;
    hold.fEntityID = 4;
    const double before = ship->GetLastDirectionOrderTime();
    // The same orders are given twice and both must go out; unlike directions, repeats aren't held
    // back.
    for (int i = 0; i < 2; ++i) {
        ship->OrderMoveTo(moveTo);
        ship->OrderOrbit(orbit);
        ship->OrderHoldPosition(hold);
    }
    for (uint8_t id : {24, 25, 21}) {
        const auto sent = fWorld.fSent.Of(id);
        ASSERT_EQ(sent.size(), 2u) << int(id);
        EXPECT_EQ(sent[0].fTarget, ship->fID);
        EXPECT_EQ(sent[0].fDelay, 0.0);
    }
    EXPECT_EQ(ship->LastMoveTo().fPosition.fZ, 3.0f);
    EXPECT_EQ(ship->LastOrbit().fEntityID, 9);
    EXPECT_EQ(ship->LastHoldPosition().fEntityID, 4);
    EXPECT_EQ(ship->GetLastDirectionOrderTime(), before);
}

}  // namespace

// ---- the world-state hash ----

namespace {

// fInMotion says whether the change must alter the motion hash; in no case may it alter the state
// hash.
struct tMotionCase {
    const char* fName;
    std::function<void(tEntityShip&)> fChange;
    bool fInMotion;
};

class FlightHash : public FlightFixture, public ::testing::WithParamInterface<tMotionCase> {};

TEST_P(FlightHash, MotionFieldsEnterOnlyTheMotionHash)
{
    tEntityShip* ship = Ship();
    const uint64_t state = WorldStateHash(fWorld.fManager, kWorldHashState);
    const uint64_t motion = WorldStateHash(fWorld.fManager, kWorldHashState | kWorldHashMotion);
    GetParam().fChange(*ship);
    EXPECT_EQ(WorldStateHash(fWorld.fManager, kWorldHashState), state);
    EXPECT_EQ(WorldStateHash(fWorld.fManager, kWorldHashState | kWorldHashMotion) != motion, GetParam().fInMotion);
}

// Each motion case must set something other than a fresh ship's value, or the hash would stay the
// same and the case would fail. The last two set fields that enter neither hash.
INSTANTIATE_TEST_SUITE_P(
    Fields, FlightHash,
    ::testing::Values(tMotionCase{"Order", [](tEntityShip& s) { s.GetHelm()->OrderTurn(100, 0); }, true},
                      tMotionCase{"Waypoint", [](tEntityShip& s) { s.GetHelm()->OrderMoveTo(1, 2, 3); }, true},
                      tMotionCase{"CurrentThrust", [](tEntityShip& s) { s.SetCurrentThrust(5.0f); }, true},
                      tMotionCase{"DesiredThrust", [](tEntityShip& s) { s.SetDesiredThrust(5.0f); }, true},
                      tMotionCase{"TopSpeed", [](tEntityShip& s) { s.SetMaxSpeed(5.0f); }, true},
                      tMotionCase{"YawRate", [](tEntityShip& s) { s.SetYawRate(5.0f); }, true},
                      tMotionCase{"RollRate", [](tEntityShip& s) { s.SetRollRate(5.0f); }, true},
                      tMotionCase{"Correction",
                                  [](tEntityShip& s) {
                                      s.StartPositionCorrection({1, 0, 0});
                                  },
                                  true},
                      tMotionCase{"AngleCorrection", [](tEntityShip& s) { s.StartAngleCorrection(0, 1, 0); }, true},
                      tMotionCase{"Erratic",
                                  [](tEntityShip& s) { tEntityShipTestAccess::CurrentPercentageY(s) = 0.5f; }, true},
                      tMotionCase{"Wobble", [](tEntityShip& s) { tEntityShipTestAccess::ERYInfluence(s) = 3; }, true},
                      tMotionCase{"IntelligenceLevel", [](tEntityShip& s) { s.SetIntelligenceLevel(9); }, false},
                      tMotionCase{"StackHeight", [](tEntityShip& s) { s.SetStackHeight(5.0f); }, false}),
    [](const auto& info) { return std::string(info.param.fName); });

}  // namespace
