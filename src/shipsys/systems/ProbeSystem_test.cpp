// The probe launcher: its stock, what charging costs in each mode, and the launches it
// queues or refuses, with the weapon mode's range and warhead roll.
#include "shipsys/systems/ProbeSystem.h"

#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The ship id that queued messages are expected to be addressed to; kTarget is the default target
// and the key for scripted distances.
constexpr int32_t kShip = 7;
constexpr int32_t kTarget = 40;

class ProbeSystemTest : public testing::Test {
protected:
    ProbeSystemTest() { fServices.fTargetID = kTarget; }

    // A full charge in the mode.
    void Charged(int32_t mode)
    {
        // The mode has to be set first, because SetProbeMode empties the charge.
        fProbes.SetProbeMode(mode);
        fProbes.ChargeValue().mSetValue(1.0f);
    }
    // Decodes a queued message back into its fields. The bytes read must equal the whole body, so
    // a layout that leaves bytes over fails here and not in a later field check. An index past the
    // queue throws from at().
    tNetMsg_kCreateSeeker Queued(std::size_t index) const
    {
        tNetMsg_kCreateSeeker body;
        const auto& queued = fServices.fNet.fQueued.at(index);
        EXPECT_EQ(tNetMsg::mStreamIn(body, queued.fBody.data(), queued.fBody.size()),
                  static_cast<int32_t>(queued.fBody.size()));
        return body;
    }

    nShipSysTest::tFakeShipServices fServices;
    nShipSysTest::tServicesOwner fOwner{fServices};
    // 256 health is two boxes of 128, which at five probes a box stocks ten. The launcher is built
    // from this descriptor, so it must be declared before fProbes.
    const tSystemDescriptor fTwoBoxes{256, 256, kKindProbes, 1};
    tProbeSystem fProbes{&fOwner, nullptr, &fTwoBoxes, 1};
};

TEST_F(ProbeSystemTest, TwoBoxesStockTenProbes)
{
    EXPECT_EQ(fProbes.ProbesLeftValue().Get(), 10);
}

// One state of the launcher and the holding cost it should ask for.
struct tHoldingCase {
    const char* fName;
    int32_t fMode;
    float fCharge;
    int32_t fProbes;
    float fCost;
};

class ProbeHolding : public ProbeSystemTest, public testing::WithParamInterface<tHoldingCase> {};

TEST_P(ProbeHolding, CostsWhileAProbeCharges)
{
    const tHoldingCase& c = GetParam();
    // Mode before charge again, or the scripted charge would be lost.
    fProbes.SetProbeMode(c.fMode);
    fProbes.ChargeValue().mSetValue(c.fCharge);
    // Overrides the ten probes from the constructor, so that the empty stock can be tested with
    // the charge still short.
    fProbes.ProbesLeftValue().SetAndNotify(c.fProbes);
    EXPECT_EQ(fProbes.GetHoldingCost(), c.fCost);
}

// The cost is the full 1.0 or 2.0 however little charge is missing, as the 0.9 row shows, and
// drops to zero at 1.0 or with no probes. Mode 5 stands for all values other than 0.
INSTANTIATE_TEST_SUITE_P(Modes, ProbeHolding,
                         testing::Values(tHoldingCase{"OrdinaryCharging", 0, 0.5f, 3, 1.0f},
                                         tHoldingCase{"WeaponCharging", 1, 0.0f, 3, 2.0f},
                                         tHoldingCase{"AnyOtherModeIsTheWeaponMode", 5, 0.9f, 3, 2.0f},
                                         tHoldingCase{"OrdinaryCharged", 0, 1.0f, 3, 0.0f},
                                         tHoldingCase{"WeaponCharged", 1, 1.0f, 3, 0.0f},
                                         tHoldingCase{"NoProbeLeft", 1, 0.0f, 0, 0.0f}),
                         [](const testing::TestParamInfo<tHoldingCase>& info) {
                             return std::string(info.param.fName);
                         });

// One payment: the offer and step go in, and fLeft and fChargeAfter are the power handed back and
// the charge reached.
struct tPayCase {
    const char* fName;
    int32_t fMode;
    float fCharge;
    float fOffered;
    float fStep;
    float fLeft;
    float fChargeAfter;
};

class ProbePay : public ProbeSystemTest, public testing::WithParamInterface<tPayCase> {};

TEST_P(ProbePay, ChargesOnlyWhenMoreThanTheCostIsOffered)
{
    const tPayCase& c = GetParam();
    fProbes.SetProbeMode(c.fMode);
    fProbes.ChargeValue().mSetValue(c.fCharge);
    EXPECT_EQ(fProbes.PayHolding(c.fOffered, c.fStep), c.fLeft);
    // Exact comparison works because the charges and steps in the table are binary fractions such
    // as 0.25 and 0.875.
    EXPECT_EQ(fProbes.ChargeValue().GetFloatValue(), c.fChargeAfter);
}

// The two rows ending in IsNotEnough offer exactly the cost and get it all back. In
// TheChargeStopsAtFull, 0.875 + 0.5 would be 1.375 but is held at 1.0, and the full cost of 1.0 is
// still taken from the 4.0 offered.
INSTANTIATE_TEST_SUITE_P(Modes, ProbePay,
                         testing::Values(tPayCase{"OrdinaryOneIsNotEnough", 0, 0.0f, 1.0f, 0.25f, 1.0f, 0.0f},
                                         tPayCase{"OrdinaryChargesByTheStep", 0, 0.0f, 1.5f, 0.25f, 0.5f, 0.25f},
                                         tPayCase{"WeaponTwoIsNotEnough", 1, 0.0f, 2.0f, 0.25f, 2.0f, 0.0f},
                                         tPayCase{"WeaponChargesByHalfTheStep", 1, 0.0f, 3.0f, 0.5f, 1.0f, 0.25f},
                                         tPayCase{"TheChargeStopsAtFull", 0, 0.875f, 4.0f, 0.5f, 3.0f, 1.0f},
                                         tPayCase{"AFullChargeTakesNothing", 0, 1.0f, 4.0f, 0.5f, 4.0f, 1.0f}),
                         [](const testing::TestParamInfo<tPayCase>& info) { return std::string(info.param.fName); });

// The charge is empty here, so only the missing stock can be what turns the power away.
TEST_F(ProbeSystemTest, NoProbeLeftTakesNothing)
{
    fProbes.ProbesLeftValue().SetAndNotify(0);
    EXPECT_EQ(fProbes.PayHolding(5.0f, 0.5f), 5.0f);
    EXPECT_EQ(fProbes.ChargeValue().GetFloatValue(), 0.0f);
}

TEST_F(ProbeSystemTest, SwitchingTheModeEmptiesTheCharge)
{
    Charged(0);
    fProbes.SetProbeMode(1);
    EXPECT_EQ(fProbes.GetProbeMode(), 1);
    EXPECT_EQ(fProbes.ChargeValue().GetFloatValue(), 0.0f);
    // The launch is refused on the emptied charge, before the weapon mode looks at target or
    // distance.
    EXPECT_FALSE(fProbes.LaunchProbe());
    EXPECT_TRUE(fServices.fNet.fQueued.empty());
}

TEST_F(ProbeSystemTest, AnOrdinaryLaunchSendsAProbeAtTheTargetWhateverItIs)
{
    // With no target the ordinary launch still goes, and -1 is sent on unchanged in the message.
    fServices.fTargetID = -1;
    fServices.fNextFreeID = 1500;
    Charged(0);
    ASSERT_TRUE(fProbes.LaunchProbe());
    ASSERT_EQ(fServices.fNet.fQueued.size(), 1u);
    EXPECT_EQ(fServices.fNet.fQueued[0].fId, 10);
    // The message is addressed to the launching ship itself; the probe's target is a field of the
    // body.
    EXPECT_EQ(fServices.fNet.fQueued[0].fTarget, kShip);
    EXPECT_EQ(fServices.fNet.fQueued[0].fDelay, 0.0);
    const tNetMsg_kCreateSeeker body = Queued(0);
    EXPECT_EQ(body.fTargetID, -1);
    EXPECT_EQ(body.fNewEntityID, 1500);
    EXPECT_EQ(body.fWeaponKind, 13);
    EXPECT_EQ(body.fWeaponIndex, 255);
    EXPECT_EQ(body.fMode, 0);
    EXPECT_EQ(body.fMaxDamage, 0);
    EXPECT_EQ(body.fSpecialDamageFlags, 0);
    EXPECT_EQ(fProbes.ProbesLeftValue().Get(), 9);
    EXPECT_EQ(fProbes.ChargeValue().GetFloatValue(), 0.0f);
    // Another ship's launch is heard by no one and draws nothing.
    EXPECT_TRUE(fServices.fVoiceRequests.empty());
    EXPECT_EQ(fServices.fSequence.fScaledDraws, 0u);
}

TEST_F(ProbeSystemTest, TheLocalPlayersLaunchSpendsTheWeaselAndIsAnnounced)
{
    fServices.fPlayerShip = true;
    // An id of zero or more counts as a weasel that is out, so this launch has one to spend.
    fServices.fWildWeasel = 300;
    Charged(0);
    ASSERT_TRUE(fProbes.LaunchProbe());
    EXPECT_EQ(fServices.fWeaselsSpent, 1);
    ASSERT_EQ(fServices.fScrollingMessages.size(), 1u);
    EXPECT_EQ(fServices.fScrollingMessages[0],
              (nShipSysTest::tFakeShipServices::tScrolling{"WeaselWarning", 4, 0.25f}));
    EXPECT_EQ(fServices.fVoiceRequests, std::vector<int32_t>{12});
}

TEST_F(ProbeSystemTest, RefusalsChangeNothing)
{
    // Expects the full stock of ten, so it serves only while the stock has not been changed; the
    // empty-stock case below is therefore written out by hand.
    const auto refused = [this](const char* why) {
        SCOPED_TRACE(why);
        EXPECT_FALSE(fProbes.LaunchProbe());
        EXPECT_TRUE(fServices.fNet.fQueued.empty());
        EXPECT_EQ(fProbes.ProbesLeftValue().Get(), 10);
    };
    // The weasel is out through every refusal, so the final count of 0 shows that none of them
    // spent it.
    fServices.fWildWeasel = 300;
    fProbes.ChargeValue().mSetValue(0.99f);
    refused("charge short");
    // Restores a full charge, leaving the broken-down flag as the one reason to refuse.
    Charged(0);
    fOwner.fBrokenDown = true;
    refused("broken down");
    EXPECT_EQ(fProbes.ChargeValue().GetFloatValue(), 1.0f);
    fOwner.fBrokenDown = false;
    // The charge is still full and the owner works again, so the empty stock alone refuses this
    // launch.
    fProbes.ProbesLeftValue().SetAndNotify(0);
    EXPECT_FALSE(fProbes.LaunchProbe());
    EXPECT_TRUE(fServices.fNet.fQueued.empty());
    EXPECT_EQ(fServices.fWeaselsSpent, 0);
}

// One weapon launch: the target and its distance, the scripted draw, whether the probe goes and
// the warhead it carries. The warhead is not read for a refused launch.
struct tWeaponCase {
    const char* fName;
    int32_t fTarget;
    float fDistance;
    double fDraw;
    bool fGoes;
    int16_t fWarhead;
};

class ProbeWeaponLaunch : public ProbeSystemTest, public testing::WithParamInterface<tWeaponCase> {};

TEST_P(ProbeWeaponLaunch, GoesWithinRangeAndRollsItsWarhead)
{
    const tWeaponCase& c = GetParam();
    fServices.fTargetID = c.fTarget;
    // The distance is stored under kTarget even when the case has no target, so the -1 case is
    // refused for its target id and not for its distance.
    fServices.fSurfaceDistances[kTarget] = c.fDistance;
    fServices.fSequence.ScriptFraction(c.fDraw);
    Charged(1);
    ASSERT_EQ(fProbes.LaunchProbe(), c.fGoes);
    if (!c.fGoes) {
        EXPECT_TRUE(fServices.fNet.fQueued.empty());
        EXPECT_EQ(fProbes.ProbesLeftValue().Get(), 10);
        // A refusal must leave the shared sequence untouched, although a draw was scripted for it.
        EXPECT_EQ(fServices.fSequence.fScaledDraws, 0u);
        return;
    }
    ASSERT_EQ(fServices.fNet.fQueued.size(), 1u);
    const tNetMsg_kCreateSeeker body = Queued(0);
    EXPECT_EQ(body.fTargetID, kTarget);
    EXPECT_EQ(body.fWeaponKind, 13);
    EXPECT_EQ(body.fMaxDamage, c.fWarhead);
    EXPECT_EQ(body.fSpecialDamageFlags, 9);
    // Exactly one draw goes with each weapon launch, whether it hits or misses.
    EXPECT_EQ(fServices.fSequence.fScaledDraws, 1u);
    EXPECT_EQ(fProbes.ProbesLeftValue().Get(), 9);
}

INSTANTIATE_TEST_SUITE_P(Targets, ProbeWeaponLaunch,
                         testing::Values(tWeaponCase{"AtFortyFiveADrawOfPointEightHits", kTarget, 45.0f, 0.8, true, 16},
                                         tWeaponCase{"AtFortyFiveADrawOfPointSevenMisses", kTarget, 45.0f, 0.7, true,
                                                     0},
                                         tWeaponCase{"AtSixtyItStillGoes", kTarget, 60.0f, 0.999, true, 0},
                                         tWeaponCase{"AtSixtyAndAHalfItIsRefused", kTarget, 60.5f, 0.9, false, 0},
                                         tWeaponCase{"WithoutTargetItIsRefused", -1, 10.0f, 0.9, false, 0}),
                         [](const testing::TestParamInfo<tWeaponCase>& info) { return std::string(info.param.fName); });

}  // namespace
