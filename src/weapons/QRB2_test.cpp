/*
 * Drives a QRB generator through its life: a test loads the set's capacitor, fires, steps Update,
 * and reads back the bank and the queued messages. Fire puts the points in the bank at once, but
 * they count as active strength only after Update has run through the forming time of 0.125.
 * Further tests cover the mode byte, the order of the banks and the refusal in a nebula.
 */
#include "weapons/QRB2.h"

#include "network/msg/NetMsgId.h"
#include "weapons/testing/FireTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using nWeaponTest::tFireFixture;

class QRB : public tFireFixture {
protected:
    QRB()
    {
        fSet.SetMaxQRBCapacity(10.0f);
        // This is the 5 that the create message adds to the generator's own radius in fSize.
        fServices.fRadius = 5.0f;
    }
    tQRB2& Generator(int32_t banks = 1)
    {
        auto& qrb = Add<tQRB2>(tQRB2::kWeaponType, banks);
        qrb.SetOnLine();
        return qrb;
    }
};

// One raise: the capacitor and radius setting before the shot, then the points raised and the
// charge left. An fDamage of 0 stands for a shot that raises no field.
struct tRaiseCase {
    const char* fName;
    float fCapacitor;
    int32_t fSetting;
    int32_t fDamage;
    float fLeft;
};

class QRBRaise : public QRB, public testing::WithParamInterface<tRaiseCase> {};

// The level is the charge rounded half to even, and each level costs one unit of charge. A charge
// of 2.5 gives level 2 and leaves 0.5; 3.5 gives level 4 and leaves 0, not -0.5. At setting 3 a
// level is worth 3 points, at setting 0 it is worth 4.
TEST_P(QRBRaise, TheCapacitorRoundedSetsTheLevel)
{
    const tRaiseCase& c = GetParam();
    auto& qrb = Generator();
    qrb.SetRadiusSetting(c.fSetting);
    fSet.SetQRBCharge(c.fCapacitor);
    EXPECT_EQ(qrb.Fire(false), tBaseWeapon::kFired);
    EXPECT_EQ(qrb.GetDamageRemaining(0), c.fDamage);
    EXPECT_NEAR(fSet.GetQRBCharge(), c.fLeft, 1e-5);
    // Level 0 still answers kFired, but the capacitor keeps its 0.4 and no message goes out.
    if (c.fDamage == 0) {
        EXPECT_TRUE(Queued().empty());
        return;
    }
    // Fatal, since the lines below index the first message.
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Queued()[0].fId, tNetMsgId::kCreateQRB);
    const auto body = Body<tNetMsg_kCreateQRB>(0);
    EXPECT_EQ(body.fMode, qrb.GetMode());
    EXPECT_EQ(body.fValue, c.fDamage);
    EXPECT_EQ(body.fSpecialDamageFlags, 8);
    EXPECT_EQ(body.fSize, qrb.GetRadius() + 5.0f);
    // The bank remembers the new entity's ID, which ties the sphere to the field it stands for.
    EXPECT_EQ(qrb.GetSphereID(0), body.fNewEntityID);
}

INSTANTIATE_TEST_SUITE_P(Cases, QRBRaise,
                         testing::Values(tRaiseCase{"Level3Setting0", 3.4f, 0, 12, 0.4f},
                                         tRaiseCase{"Level3Setting3", 3.4f, 3, 9, 0.4f},
                                         tRaiseCase{"HalfToEven2", 2.5f, 3, 6, 0.5f},
                                         tRaiseCase{"HalfToEven4", 3.5f, 3, 12, 0.0f},
                                         tRaiseCase{"Nothing", 0.4f, 3, 0, 0.4f}),
                         [](const auto& info) { return std::string(info.param.fName); });

// The low three bits hold one bit for each of the settings 0 to 2. A new generator starts at
// setting 3 and level 5.
TEST_F(QRB, TheModeByteCarriesRadiusAndLevel)
{
    auto& qrb = Generator();
    EXPECT_EQ(qrb.GetRadiusSetting(), 3);
    EXPECT_EQ(qrb.GetLevelSetting(), 5);
    const std::array<int32_t, 3> radiusBits = {1, 2, 4};
    for (int32_t s = 0; s < 3; ++s) {
        qrb.SetRadiusSetting(s);
        EXPECT_EQ(qrb.GetMode() & 7, radiusBits[static_cast<std::size_t>(s)]);
        EXPECT_EQ(qrb.GetRadiusSetting(), s);
    }
    for (int32_t l = 1; l <= 5; ++l) {
        qrb.SetLevelSetting(l);
        EXPECT_EQ(qrb.GetLevelSetting(), l);
    }
    // The loop ended on level 5, which leaves the high four bits clear.
    EXPECT_EQ(qrb.GetMode() & 0xF0, 0);
    // A level above the range reads back as 5, the highest.
    qrb.SetLevelSetting(9);
    EXPECT_EQ(qrb.GetLevelSetting(), 5);
}

// The field holds 12 points. Absorbing 10 leaves 2, a hit at setting 3 passes by untouched, and
// the next 20 lose only those 2, so 18 come through. The sphere's ID goes at the Update after the
// field is drained, not during the absorbing call.
TEST_F(QRB, AFieldFormsThenLivesOneTurnAndAbsorbs)
{
    auto& qrb = Generator();
    qrb.SetRadiusSetting(0);
    fSet.SetQRBCharge(3.4f);
    ASSERT_EQ(qrb.Fire(false), tBaseWeapon::kFired);
    EXPECT_EQ(qrb.GetActiveFieldStrength(), 0);
    EXPECT_EQ(qrb.GetActiveRadiusSetting(), 0);
    qrb.Update(0.125f);
    EXPECT_EQ(qrb.GetActiveFieldStrength(), 12);
    EXPECT_EQ(qrb.GetActiveStrength(), 12);
    int32_t absorbed = 0;
    EXPECT_EQ(qrb.AbsorbDamage(10, 0, &absorbed), 0);
    EXPECT_EQ(absorbed, 10);
    EXPECT_EQ(qrb.AbsorbDamage(20, 3, nullptr), 20);
    EXPECT_EQ(qrb.AbsorbDamage(20, 0, &absorbed), 18);
    EXPECT_EQ(qrb.GetDamageRemaining(0), 0);
    qrb.Update(0.01f);
    EXPECT_EQ(qrb.GetSphereID(0), -1);
    EXPECT_EQ(qrb.GetActiveRadiusSetting(), -1);
}

TEST_F(QRB, AFieldIsGoneByItsEndAndAWeaselCollapsesIt)
{
    auto& qrb = Generator();
    fSet.SetQRBCharge(5.0f);
    ASSERT_EQ(qrb.Fire(false), tBaseWeapon::kFired);
    // Nine steps of 0.125 make exactly 1.125, forming time plus life. These are exact binary
    // fractions, so the timer can be compared with plain equality.
    for (int32_t step = 0; step < 9; ++step)
        qrb.Update(0.125f);
    EXPECT_EQ(qrb.GetDurationTimer(0), 0.0f);
    EXPECT_EQ(qrb.GetSphereID(0), -1);

    auto& second = Generator();
    fSet.SetQRBCharge(5.0f);
    ASSERT_EQ(second.Fire(false), tBaseWeapon::kFired);
    second.Update(0.125f);
    fServices.fWildWeasel = 3;
    // The step is far shorter than the life left, so the collapse comes from the weasel and not
    // from the timer running out.
    second.Update(0.01f);
    EXPECT_EQ(second.GetDamageRemaining(0), 0);
    EXPECT_EQ(second.GetDurationTimer(0), 0.0f);
}

TEST_F(QRB, TheBankCloserToReadyMovesFirst)
{
    auto& qrb = Generator(2);
    qrb.SetBankTimers(0, 1.2f, 0.0f);
    qrb.SetBankTimers(1, 0.3f, 0.0f);
    // No energy and no time are given, so the timers do not run down; the two banks only trade
    // places.
    qrb.TakeEnergy(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(qrb.GetRecoverTimer(0), 0.3f);
    EXPECT_FLOAT_EQ(qrb.GetRecoverTimer(1), 1.2f);
}

TEST_F(QRB, InANebulaItWarnsAndRefuses)
{
    auto& qrb = Generator();
    fServices.fNebulaActive = true;
    fServices.fPlayerShip = true;
    // With the capacitor well charged, the refusal can be put down to the nebula alone.
    fSet.SetQRBCharge(5.0f);
    EXPECT_EQ(qrb.Fire(false), tBaseWeapon::kNotUsable);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(QRB, AnswersItsTimes)
{
    EXPECT_FLOAT_EQ(tQRB2::GetExpansionTime(), 0.125f);
    EXPECT_FLOAT_EQ(tQRB2::GetFieldDuration(), 1.0f);
}

}  // namespace
