/*
 * Drives a plasma launcher against fake ship services instead of a real battle. A test puts
 * charges straight into the launcher, sets load and mode, then fires it or steps time with Update.
 * The results are read back from the queued seeker messages, the fake's damage and message
 * records, and the launcher's own getters. The fakes belong to the fixture, so a ship, die or
 * delay has to be set before the call that reads it.
 */
#include "weapons/PlasmaLauncher.h"

#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Part/Part.h"
#include "network/msg/NetMsgId.h"
#include "weapons/WeaponShots.h"
#include "weapons/testing/FireTestSupport.h"
#include "weapons/testing/StreamTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using nShipSysTest::tFakeShipServices;
using tLauncher = nWeaponTest::tHandCharged<tPlasmaLauncher>;

class Plasma : public nWeaponTest::tFireFixture {
protected:
    // At 50 the default target lies beyond the distance of 10 under which a shot hits the own
    // ship; the close-range test overrides this with 5.
    Plasma() { SetRange(50.0f); }

    // The launcher is put on line here, so a test that fires needs only charges. Two calls in one
    // test give two separate launchers on the same fake ship.
    tLauncher& Launcher(int32_t size, int32_t elements = 1)
    {
        auto& launcher = Add<tPlasmaLauncher>(size, elements);
        launcher.SetOnLine();
        return launcher;
    }
    void Full(tLauncher& launcher) { launcher.SetCharges(launcher.GetMaxCharge()); }
    // A ship of team 1 at that place, listed by the grid.
    void Ship(int32_t id, const tVector3& at, bool smallCraft = false)
    {
        fServices.fOthers[id] = tFakeShipServices::tOther{at, 1, -1};
        fServices.fShips[id] = tFakeShipServices::tOtherShip{nullptr, smallCraft, 0, false};
        fServices.fThreatEntities[id] = tFakeShipServices::tThreatEntity{true, false, 2, 128};
        fServices.fNeighbours.push_back(id);
    }
    tNetMsg_kCreateSeeker Seeker(std::size_t index) const { return Body<tNetMsg_kCreateSeeker>(index); }
};

TEST_F(Plasma, AnSLauncherRefusesAnRAndTakesAnF)
{
    // The sandbox comes before the debug part, so it is also destroyed after it, and the parts
    // selected and started here do not reach other tests.
    tPart::tRegistrySandbox sandbox;
    twDebugPart debug;
    tPart::mSelectAll();
    tPart::mStartAll();
    std::vector<std::pair<std::string, uint32_t>> printed;
    tDebugPart::mSetCapture([&printed](std::string_view text, uint32_t mask) { printed.emplace_back(text, mask); });
    auto& launcher = Launcher(tPlasmaLauncher::kS);
    launcher.SetCharges(8.0f);
    launcher.SetLoad(tPlasmaLauncher::kR);
    EXPECT_EQ(launcher.GetLoad(), tPlasmaLauncher::kS);
    launcher.SetLoad(tPlasmaLauncher::kF);
    // The capture writes into the local vector, so it is taken off before the first ASSERT, which
    // may leave the test early and destroy the vector.
    tDebugPart::mSetCapture({});
    // Only the refused R prints. The F is accepted silently and cuts the charge of 8 down to its
    // own maximum of 5.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].first, "Plasma Larger than an S attempted to be loaded into an S");
    EXPECT_EQ(printed[0].second, 2u);
    EXPECT_EQ(launcher.GetLoad(), tPlasmaLauncher::kF);
    EXPECT_FLOAT_EQ(launcher.Charges()[0], 5.0f);
    EXPECT_FLOAT_EQ(launcher.GetMaxCharge(), 5.0f);
}

// No debug part is started here, so the refusal has nowhere to print, and it still has to leave
// the load alone. The load 9, which is no known kind, is ignored in the same way.
TEST_F(Plasma, WithoutADebugPartARefusalIsDropped)
{
    auto& launcher = Launcher(tPlasmaLauncher::kG);
    launcher.SetLoad(tPlasmaLauncher::kS);
    EXPECT_EQ(launcher.GetLoad(), tPlasmaLauncher::kG);
    launcher.SetLoad(9);
    EXPECT_EQ(launcher.GetLoad(), tPlasmaLauncher::kG);
}

TEST_F(Plasma, LeavingTheEnvelopingModeShrinksTheChargeAndEnteringKeepsIt)
{
    auto& launcher = Launcher(tPlasmaLauncher::kR);
    // Mode 1 is read back as the enveloping mode, so a raw mode byte is normalised when it is set.
    launcher.SetMode(1);
    EXPECT_EQ(launcher.GetMode(), tPlasmaLauncher::kModeEnveloping);
    EXPECT_EQ(launcher.GetByteFlag(), 3);
    launcher.SetCharges(14.0f);
    launcher.SetMode(tPlasmaLauncher::kModeNormal);
    // Normal mode holds at most 9 for an R, so 14 is cut to 9. Going back raises the maximum to 14
    // again but returns none of the lost charge.
    EXPECT_FLOAT_EQ(launcher.Charges()[0], 9.0f);
    launcher.SetMode(tPlasmaLauncher::kModeEnveloping);
    EXPECT_FLOAT_EQ(launcher.Charges()[0], 9.0f);
    EXPECT_FLOAT_EQ(launcher.GetMaxCharge(), 14.0f);
    EXPECT_FLOAT_EQ(launcher.GetChargeRate(), 4.66f);
}

// One row of the table: launcher size and load are given apart because a small load in a larger
// launcher holds and charges at other rates. fHolding is the total over the ready elements,
// fCharge the rate of a single element.
struct tHoldCase {
    const char* fName;
    int32_t fSize;
    int32_t fLoad;
    uint8_t fMode;
    int32_t fReady;
    float fHolding;
    float fCharge;
};

class PlasmaHolding : public Plasma, public testing::WithParamInterface<tHoldCase> {};

TEST_P(PlasmaHolding, HoldingAndChargingFollowLoadAndMode)
{
    const tHoldCase& c = GetParam();
    auto& launcher = Launcher(c.fSize, 4);
    launcher.SetLoad(c.fLoad);
    launcher.SetMode(c.fMode);
    launcher.SetReadyCount(c.fReady);
    EXPECT_FLOAT_EQ(launcher.HoldingRate(), c.fHolding);
    EXPECT_FLOAT_EQ(launcher.GetChargeRate(), c.fCharge);
    // Elements that are not ready draw charging power. With four elements and two ready, the
    // normal R gives (4 - 2) * 3.0 = 6.0; the enveloping S with three ready gives 1 * 4.0.
    EXPECT_FLOAT_EQ(launcher.PowerRate(), static_cast<float>(4 - c.fReady) * c.fCharge);
}

// The F load shows why size matters: it holds for nothing in an F launcher but costs 1.0 for one
// ready element in an R. The names become test names, so they must be unique and use letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlasmaHolding,
    testing::Values(tHoldCase{"RNormal", 0, 0, 0, 2, 6.0f, 3.0f}, tHoldCase{"REnveloping", 0, 0, 8, 1, 5.0f, 4.66f},
                    tHoldCase{"SNormal", 1, 1, 0, 1, 2.0f, 2.66f}, tHoldCase{"SEnveloping", 1, 1, 8, 3, 12.0f, 4.0f},
                    tHoldCase{"GShotgun", 2, 2, 10, 2, 5.0f, 3.33f}, tHoldCase{"FInF", 3, 3, 8, 1, 0.0f, 1.67f},
                    tHoldCase{"FInR", 0, 3, 0, 1, 1.0f, 2.5f}, tHoldCase{"IInI", 4, 4, 8, 2, 0.0f, 1.67f},
                    tHoldCase{"IInR", 0, 4, 0, 2, 2.0f, 1.67f}),
    [](const auto& info) { return std::string(info.param.fName); });

TEST_F(Plasma, AShotgunSplitsTheWarheadOverTheHostileShipsAround)
{
    constexpr int32_t kSecond = 21;
    constexpr int32_t kThird = 22;
    constexpr int32_t kFriend = 23;
    auto& launcher = Launcher(tPlasmaLauncher::kR);
    launcher.SetMode(tPlasmaLauncher::kModeShotgun);
    Full(launcher);
    Ship(kEnemyID, {10, 0, 0});
    Ship(kSecond, {20, 4, 0});
    Ship(kFriend, {25, 0, 0});
    // Ship enters its ships on team 1. This one is moved to team 0 and must get no seeker, which
    // leaves three targets out of four ships.
    fServices.fOthers[kFriend].fTeam = 0;
    Ship(kThird, {30, -4, 0});
    EXPECT_EQ(launcher.Fire(false), tBaseWeapon::kFired);
    ASSERT_EQ(Queued().size(), 3u);
    // The seekers leave in the reverse of the order in which the ships were listed, which here is
    // also farthest first.
    const std::vector<int32_t> order = {kThird, kSecond, kEnemyID};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto body = Seeker(i);
        EXPECT_EQ(Queued()[i].fId, tNetMsgId::kCreateSeeker);
        EXPECT_EQ(body.fTargetID, order[i]);
        EXPECT_EQ(body.fWeaponKind, 3);
        // Each part travels as weapon kind 3 with a strength of 20, not with the 50 of a whole R
        // torpedo.
        EXPECT_EQ(body.fMaxDamage, 20);
        EXPECT_EQ(body.fMode, tPlasmaLauncher::kModeShotgun);
    }
    // Three targets fill slots 0 to 2, so slot 3 reads -1.
    EXPECT_EQ(launcher.GetShotgunTarget(3), -1);
    EXPECT_FLOAT_EQ(launcher.Charges()[0], 0.0f);
}

TEST_F(Plasma, ATorpedoCarriesItsStrengthAndWaitsByAngleAndDie)
{
    auto& launcher = Launcher(tPlasmaLauncher::kR);
    launcher.SetMode(tPlasmaLauncher::kModeEnveloping);
    Full(launcher);
    // Moving the target sideways gives an angle off centre, so that the angle's share of the delay
    // is not zero. The scripted die of 3 supplies the other share.
    fServices.fOthers[kEnemyID].fPosition = {10, 6, 0};
    Dice({3});
    EXPECT_EQ(launcher.Fire(false), tBaseWeapon::kFired);
    ASSERT_EQ(Queued().size(), 1u);
    const auto body = Seeker(0);
    EXPECT_EQ(body.fTargetID, kEnemyID);
    EXPECT_EQ(body.fWeaponKind, tPlasmaLauncher::kR);
    EXPECT_EQ(body.fMaxDamage, 100) << "enveloped: twice the strength";
    EXPECT_EQ(body.fWeaponIndex, kMount);
    EXPECT_GT(launcher.GetOffCentreAngle(), 1.0f);
    // The delay is angle * 4.444 plus die * 50: at an angle of 30 that would be 133.32 + 150 =
    // 283.32.
    EXPECT_NEAR(Queued()[0].fDelay, launcher.GetOffCentreAngle() * 4.444f + 3 * 50.0f, 1e-3);
    EXPECT_TRUE(fServices.fShipDamage.empty());
    EXPECT_EQ(launcher.Fire(false), tBaseWeapon::kNotReady);
}

TEST_F(Plasma, ATargetCloserThan10HitsTheOwnShipForAQuarter)
{
    auto& launcher = Launcher(tPlasmaLauncher::kR);
    Full(launcher);
    SetRange(5.0f);
    // The two scripted draws form the damage seed, the first in the high half: (1 << 16) + 2 =
    // 65538.
    fServices.fEntityRandomScript = {1, 2};
    EXPECT_EQ(launcher.Fire(false), tBaseWeapon::kFired);
    ASSERT_EQ(fServices.fShipDamage.size(), 1u);
    // A quarter of the R's 50 is 12.5, which arrives as 12. The damage goes to the firing ship
    // itself.
    EXPECT_EQ(fServices.fShipDamage[0],
              (tFakeShipServices::tShipDamage{kShipID, static_cast<uint16_t>(launcher.GetTargetBearing()), 12,
                                              (1u << 16) + 2u, 0}));
}

TEST_F(Plasma, TheSpecialTorpedoRechargesOverNineTurns)
{
    auto& launcher = Launcher(tPlasmaLauncher::kS);
    EXPECT_EQ(launcher.GetSpecialShots(), 1);
    EXPECT_EQ(launcher.FireSpecial(), tBaseWeapon::kFired);
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Seeker(0).fMaxDamage, 0);
    EXPECT_EQ(Seeker(0).fWeaponKind, tPlasmaLauncher::kS);
    EXPECT_EQ(launcher.FireSpecial(), tBaseWeapon::kNotReady);
    launcher.Update(4.5f);
    EXPECT_FLOAT_EQ(launcher.GetSpecialReadiness(), 0.5f);
    EXPECT_EQ(launcher.GetSpecialShots(), 0);
    launcher.Update(4.5f);
    EXPECT_EQ(launcher.GetSpecialShots(), 1);
    EXPECT_FLOAT_EQ(launcher.GetSpecialReadiness(), 1.0f);

    auto& plasmaI = Launcher(tPlasmaLauncher::kI);
    EXPECT_EQ(plasmaI.GetSpecialShots(), 0);
    plasmaI.Update(10.0f);
    EXPECT_EQ(plasmaI.GetSpecialShots(), 0);
}

TEST_F(Plasma, OnAPFTheSpecialTorpedoNeverComesBack)
{
    // Class type 1 marks the own ship as a PF. Ten turns are more than the nine a recharge takes
    // elsewhere, so the shot would be back if it could return.
    fServices.fClassType = 1;
    auto& launcher = Launcher(tPlasmaLauncher::kF);
    EXPECT_EQ(launcher.FireSpecial(), tBaseWeapon::kFired);
    launcher.Update(10.0f);
    EXPECT_EQ(launcher.GetSpecialShots(), 0);
}

TEST_F(Plasma, TheSpecialTorpedoSpendsTheWildWeasel)
{
    fServices.fPlayerShip = true;
    auto& launcher = Launcher(tPlasmaLauncher::kR);
    EXPECT_EQ(launcher.FireSpecial(), tBaseWeapon::kFired);
    // The weasel is spent with each special shot, but the warning is shown only when one is out:
    // none at first, then one once fWildWeasel is 40. The nine turns between the shots bring the
    // special torpedo back.
    EXPECT_TRUE(fServices.fScrollingMessages.empty());
    EXPECT_EQ(fServices.fWeaselsSpent, 1);
    fServices.fWildWeasel = 40;
    launcher.Update(9.0f);
    EXPECT_EQ(launcher.FireSpecial(), tBaseWeapon::kFired);
    ASSERT_EQ(fServices.fScrollingMessages.size(), 1u);
    EXPECT_EQ(fServices.fScrollingMessages[0], (tFakeShipServices::tScrolling{"WeaselWarning", 3, 0.25f}));
    EXPECT_EQ(fServices.fWeaselsSpent, 2);
}

TEST_F(Plasma, ADestroyedLauncherStillFiresForAQuarterTurn)
{
    auto& launcher = Launcher(tPlasmaLauncher::kG);
    Full(launcher);
    launcher.OnDestroyed();
    EXPECT_FLOAT_EQ(launcher.GetGraceTimer(), 0.25f);
    EXPECT_EQ(launcher.Fire(false), tBaseWeapon::kFired);

    auto& late = Launcher(tPlasmaLauncher::kG);
    Full(late);
    late.OnDestroyed();
    // The step uses up the grace time exactly. The timer then stands at 0, the charge is gone, and
    // the launcher refuses to fire.
    late.Update(0.25f);
    EXPECT_FLOAT_EQ(late.GetGraceTimer(), 0.0f);
    EXPECT_FLOAT_EQ(late.Charges()[0], 0.0f);
    EXPECT_EQ(late.Fire(false), tBaseWeapon::kNotReady);
}

// Update fires by itself at a threatening PF or fighter. Two targets are offered and two elements
// are charged, yet one check launches one torpedo, at the PF. That PF is also recorded in the
// session as engaged.
TEST_F(Plasma, APlasmaIDefendsOncePerCheckAgainstAPF)
{
    constexpr int32_t kPF = 80;
    constexpr int32_t kFighter = 81;
    auto& launcher = Launcher(tPlasmaLauncher::kI, 2);
    launcher.SetMode(tPlasmaLauncher::kModeEnveloping);
    launcher.SetCharges(5.0f, 5.0f);
    Ship(kPF, {60, 0, 0});
    fServices.fClassTypes[kPF] = 1;
    Ship(kFighter, {70, 0, 0}, true);
    fServices.fShipThreats = {kPF, kFighter};
    fServices.fEngineTime = 200000.0;
    launcher.Update(0.0f);
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Seeker(0).fTargetID, kPF);
    EXPECT_EQ(Seeker(0).fWeaponKind, tPlasmaLauncher::kI);
    EXPECT_EQ(Seeker(0).fMaxDamage, 20) << "an I load is never enveloped";
    EXPECT_FLOAT_EQ(fServices.fPlasmaIDefenceDelay, 0.03125f);
    EXPECT_TRUE(fServices.Session().GetMachineWeaponsState().GetPlasmaEngaged().Contains(kPF));
    EXPECT_FLOAT_EQ(launcher.GetReloadTimer(), 1.0f);

    // The ship's delay is cleared and the clock moved on, so neither of them explains why no
    // second torpedo leaves: one charged element remains, and this mode keeps it.
    fServices.fPlasmaIDefenceDelay = 0.0f;
    fServices.fEngineTime += 200000.0;
    launcher.Update(0.0f);
    EXPECT_EQ(Queued().size(), 1u) << "mode 8 keeps one full element back";
}

TEST_F(Plasma, APlasmaIShotSetsTheLaunchDelay)
{
    auto& launcher = Launcher(tPlasmaLauncher::kI);
    Full(launcher);
    fServices.fShips[kEnemyID] = tFakeShipServices::tOtherShip{};
    EXPECT_EQ(launcher.Fire(true), tBaseWeapon::kFired);
    EXPECT_EQ(Queued().size(), 1u);
    EXPECT_FLOAT_EQ(fServices.fPlasmaILaunchDelay, 1.0f);
    // The launcher is filled again and given a whole turn, so what refuses the second shot is the
    // delay kept by the ship's services, which still reads 1.0.
    Full(launcher);
    launcher.Update(1.0f);
    EXPECT_EQ(launcher.Fire(false), tBaseWeapon::kNotReady) << "the ship's launch delay";
}

TEST_F(Plasma, ExpectedDamageIsTheStrengthAtNoShift)
{
    auto& launcher = Launcher(tPlasmaLauncher::kR);
    EXPECT_FLOAT_EQ(launcher.GetExpectedDamage(0, 0, 0), 50.0f);
    // The third argument is the shift: zero or a negative one gives the full 50, a positive one
    // gives 0.
    EXPECT_FLOAT_EQ(launcher.GetExpectedDamage(0, 0, -2), 50.0f);
    EXPECT_FLOAT_EQ(launcher.GetExpectedDamage(0, 0, 1), 0.0f);
    EXPECT_FLOAT_EQ(launcher.GetMaxDamage(0), 50.0f);
    EXPECT_FLOAT_EQ(launcher.GetMinDamage(0), 0.0f);
    EXPECT_EQ(launcher.GetRangeBracket(299.0f), 0);
}

TEST_F(Plasma, TheStreamAddsNoFieldsOfItsOwn)
{
    using tSystem = tIndividualShipSystem;
    auto& launcher = Launcher(tPlasmaLauncher::kS);
    const std::string text =
        nWeaponTest::Written(launcher, tSystem::kStreamComplete | tSystem::kStreamText, tFieldStream::kText);
    // The ID field's name stands for a header, so counting it tells how many headers were written.
    // The search resumes one character after each match and ends when nothing more is found.
    std::size_t headers = 0;
    for (std::size_t at = text.find("fUniqueShipSystemID"); at != std::string::npos;
         at = text.find("fUniqueShipSystemID", at + 1))
        ++headers;
    EXPECT_EQ(headers, 1u);
    const std::string bytes = nWeaponTest::Written(launcher, tSystem::kStreamComplete, 0);
    auto& copy = Launcher(tPlasmaLauncher::kS);
    copy.SetUniqueID(launcher.GetUniqueID());
    nWeaponTest::ReadInto(copy, bytes, tSystem::kStreamComplete, 0);
    EXPECT_EQ(copy.GetLoad(), tPlasmaLauncher::kS);
}

TEST_F(Plasma, TheCreatorsBuildLaunchers)
{
    // The value equals the number of load kinds used in these tests: R, S, G, F and I.
    EXPECT_EQ(PlasmaCreatorAnchor(), 5);
}

}  // namespace
