// The fighter set with the program's weapon factory: each fighter's five mounts, the
// mounts lost with the fighters, the racks' creation order, and the shots that give the
// wild weasel away and end the helm's recovery.
#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/ShipSystemsFighter.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"
#include "weapons/BaseWeapon.h"
#include "weapons/testing/RecordingWeaponMaker.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nShipSysTest::CaseName;
using tScrolling = nShipSysTest::tFakeShipServices::tScrolling;

// The status a scripted mount gives when no shot leaves. In these tests 0 counts as a shot, while
// 8 spends no wild weasel and leaves the helm's recovery running.
constexpr int32_t kNotReady = 8;

class FighterWeapons : public testing::Test {
protected:
    // The members are constructed before this body runs, so the folder's path exists when it
    // becomes the file root. The system ID counter is reached by a free function and not held in
    // the fixture, so each test sets it to the same start.
    FighterWeapons()
    {
        SetCRTFileRootForTesting(fFolder.Path());
        SetSystemIDCounter(2);
    }

    // Fighters of 10 hit points, a disruptor on each of their mounts.
    void Build(int32_t fighters) { BuildShipSystems(fSet, nShipRows::Squadron(fighters, 10, kKindDis1)); }
    // Every mount's shot answers status (the real weapons are never asked).
    void ScriptShots(int32_t status)
    {
        // The answers are keyed by mount index, not by weapon, so the whole weapon range can be
        // scripted however many fighters were built. A test that wants one mount to fire must set
        // that answer afterwards, since this loop overwrites them all.
        for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index)
            fMaker.fFireAnswers[index] = status;
    }
    std::vector<std::string> Shots() const
    {
        std::vector<std::string> shots;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. Calls such as "reload 2" or "racks 2" are left out and the order of the
        // shots is kept.
        for (const std::string& call : fMaker.fCalls)
            if (call.rfind("fire ", 0) == 0)
                shots.push_back(call);
        return shots;
    }
    // Both ends are included: 49 and 51 give "fire 49", "fire 50" and "fire 51".
    static std::vector<std::string> ShotsAt(int32_t first, int32_t last)
    {
        std::vector<std::string> shots;
        for (int32_t index = first; index <= last; ++index)
            shots.push_back("fire " + std::to_string(index));
        return shots;
    }

    // Members are destroyed in reverse order of declaration. The set comes last so that it goes
    // first, while the services it refers to, the maker and the folder still exist.
    nPlatform::tTestFolder fFolder;
    nWeaponTest::tRecordingWeaponMaker fMaker;
    nShipSysTest::tFakeShipServices fServices;
    tShipSystemsFighter fSet{nullptr, fServices};
};

// Five fighters with five mounts each fill 25 indexes, 49 to 73. The indexes on either side, 48
// and 74, must hold no weapon.
TEST_F(FighterWeapons, FiveFightersFillTheMountsFrom49To73)
{
    Build(5);
    for (int32_t index = 49; index <= 73; ++index) {
        tBaseWeapon* weapon = fSet.GetWeapon(index);
        ASSERT_NE(weapon, nullptr) << index;
        EXPECT_EQ(static_cast<tIndividualShipSystem*>(weapon), fSet.GetSystem(index));
        EXPECT_EQ(weapon->GetSystemTableIndex(), index);
        EXPECT_EQ(weapon->GetOwner(), &fSet);
    }
    EXPECT_EQ(fSet.GetWeapon(48), nullptr);
    EXPECT_EQ(fSet.GetWeapon(74), nullptr);
}

// What costs a squadron fighters, and the first mount lost with them.
struct tLossCase {
    const char* fName;
    int32_t fFighters;
    std::function<void(tShipSystemsFighter&)> fLose;
    // One past the last mount when nothing is lost: two fighters end at mount 58, so 59 marks no
    // mount as lost.
    int32_t fFirstLost;
};

class FighterMountLoss : public FighterWeapons, public testing::WithParamInterface<tLossCase> {};

// A lost mount keeps its weapon object, with no health and off line, so the lookup must still
// answer after the loss. With five fighters and three lost, mounts 49 to 58 stay whole and 59 to
// 73 are down.
TEST_P(FighterMountLoss, TheLostFightersAreTheLastOnesAndTakeTheirMounts)
{
    const tLossCase& c = GetParam();
    Build(c.fFighters);
    c.fLose(fSet);
    const int32_t lastMount = 48 + 5 * c.fFighters;
    for (int32_t index = 49; index <= lastMount; ++index) {
        tBaseWeapon* weapon = fSet.GetWeapon(index);
        ASSERT_NE(weapon, nullptr) << index;
        const bool lost = index >= c.fFirstLost;
        EXPECT_EQ(weapon->GetHealth() == 0, lost) << index;
        EXPECT_EQ(weapon->IsOnLine(), !lost) << index;
    }
}

// Counting fighters from 0, fighter n starts at mount 49 + 5n, so fighter 2 starts at 59 and
// fighter 3 at 64. The same 25 points against fighters of 10 take two of them as kind 8 but one as
// kind 0. A loss above the number left takes all, and a negative one takes none.
INSTANTIATE_TEST_SUITE_P(
    Losses, FighterMountLoss,
    testing::Values(
        tLossCase{"LosingThreeOfFiveLeavesTwo", 5, [](tShipSystemsFighter& s) { s.LoseFighters(3); }, 59},
        tLossCase{"KindEightHitForTwentyFiveLosesFightersThreeAndTwo", 4,
                  [](tShipSystemsFighter& s) { s.TakeVolley(0, 25, 1, 8, 0); }, 59},
        tLossCase{"KindZeroHitForTwentyFiveLosesFighterThree", 4,
                  [](tShipSystemsFighter& s) { s.TakeVolley(0, 25, 1, 0, 0); }, 64},
        tLossCase{"ALostFighterOfFiveTakesMount73", 5, [](tShipSystemsFighter& s) { s.LoseFighters(1); }, 69},
        tLossCase{"LosingMoreThanAreLeftLosesAll", 2, [](tShipSystemsFighter& s) { s.LoseFighters(1000); }, 49},
        tLossCase{"LosingNoneLosesNothing", 2, [](tShipSystemsFighter& s) { s.LoseFighters(-3); }, 59}),
    CaseName<tLossCase>);

struct tRackCase {
    const char* fName;
    int32_t fArc;
    // The complete list of calls expected, in order, so an extra call fails the test as much as a
    // missing one.
    std::vector<std::string> fCalls;
};

class FighterRackMount : public FighterWeapons, public testing::WithParamInterface<tRackCase> {};

// The element count of 2 is what arrives as "racks 2". The reload multiple depends on the arc and
// has to be recorded before the racks.
TEST_P(FighterRackMount, GetsTheReloadOfItsArcBeforeItsRacks)
{
    ASSERT_NE(fSet.CreateWeapons(nullptr, kKindDroA, 2, GetParam().fArc, 50, 255), nullptr);
    EXPECT_EQ(fMaker.fCalls, GetParam().fCalls);
}

INSTANTIATE_TEST_SUITE_P(Creation, FighterRackMount,
                         testing::Values(tRackCase{"ArcOneReloadsTwice", 1, {"reload 2", "racks 2"}},
                                         tRackCase{"ArcTwoReloadsThrice", 2, {"reload 3", "racks 2"}},
                                         tRackCase{"OtherArcsGetTheirRacksOnly", 8, {"racks 2"}}),
                         CaseName<tRackCase>);

// The first call has a mount that exists but no kind; the other two have a good kind just outside
// the mounts, at 48 and 74. The empty system list shows that a refused creation leaves nothing
// behind.
TEST_F(FighterWeapons, CreateWeaponsRefusesWhatNoMountTakes)
{
    EXPECT_EQ(fSet.CreateWeapons(nullptr, kKindNone, 1, 1, 50, 255), nullptr);
    EXPECT_EQ(fSet.CreateWeapons(nullptr, kKindDis1, 1, 1, 48, 255), nullptr);
    EXPECT_EQ(fSet.CreateWeapons(nullptr, kKindDis1, 1, 1, 74, 255), nullptr);
    EXPECT_EQ(fSet.GetSystemList()->First(), nullptr);
}

// Index 73 is the edge at which a loop that stops one short would leave the bank out. The check
// for more than 0 comes first because two zero capacities would also compare equal.
TEST_F(FighterWeapons, ALumenarBankAtTheLastMountCountsInTheCapacitor)
{
    tBaseWeapon* bank = fSet.CreateWeapons(nullptr, kKindQv1, 1, 1, 73, 255);
    ASSERT_NE(bank, nullptr);
    EXPECT_GT(fSet.GetMaxLumenarCapacity(), 0.0f);
    EXPECT_FLOAT_EQ(fSet.GetMaxLumenarCapacity(), static_cast<float>(bank->GetMaxBoxes()) * bank->GetMaxCharge());
    EXPECT_FLOAT_EQ(fSet.GetLumenarEnergyOnLine(), fSet.GetMaxLumenarCapacity());
}

TEST_F(FighterWeapons, TheTargetReachesEveryMountTheLastIncluded)
{
    Build(5);
    fSet.SetWeaponsTarget(33);
    for (int32_t index = 49; index <= 73; ++index)
        EXPECT_EQ(fSet.GetWeapon(index)->GetTargetID(), 33) << index;
    // Nothing is charged yet.
    EXPECT_FALSE(fSet.AnyWeaponReady(true));
}

struct tShotCase {
    const char* fName;
    bool fPlayerShip;
    std::vector<tScrolling> fTexts;
};

class FighterShots : public FighterWeapons, public testing::WithParamInterface<tShotCase> {};

// Two of the 25 mounts answer 0, and two weasels are spent, so the cost is counted for each shot
// and not for each volley. The spending is the same for both ships; only the messages depend on
// whose ship it is.
TEST_P(FighterShots, EveryShotSpendsTheWildWeaselAndWarnsTheLocalPlayer)
{
    fServices.fPlayerShip = GetParam().fPlayerShip;
    Build(5);
    // This must come before the two answers below, because it writes every mount's answer.
    ScriptShots(kNotReady);
    fMaker.fFireAnswers[49] = 0;
    fMaker.fFireAnswers[73] = 0;
    fSet.FireWeapons(true, true);
    // Every mount asked once, in order.
    EXPECT_EQ(Shots(), ShotsAt(49, 73));
    EXPECT_EQ(fServices.fWeaselsSpent, 2);
    EXPECT_EQ(fServices.fScrollingMessages, GetParam().fTexts);
}

INSTANTIATE_TEST_SUITE_P(
    Ships, FighterShots,
    testing::Values(tShotCase{"LocalPlayersShip", true, {{"WeaselWarning", 2, 0.25f}, {"WeaselWarning", 2, 0.25f}}},
                    tShotCase{"AnotherShip", false, {}}),
    CaseName<tShotCase>);

// Each weapon is deselected first, so the result does not rest on how a new weapon starts. Mounts
// 50 and 56 belong to different fighters, 49 to 53 and 54 to 58. Both answer 8, so no weasel is
// spent.
TEST_F(FighterWeapons, WithoutAllOnlyTheSelectedWeaponsAreAsked)
{
    Build(2);
    ScriptShots(kNotReady);
    for (int32_t index = 49; index <= 58; ++index)
        fSet.GetWeapon(index)->SetSelected(false);
    fSet.GetWeapon(50)->SetSelected(true);
    fSet.GetWeapon(56)->SetSelected(true);
    fSet.FireWeapons(true, false);
    EXPECT_EQ(Shots(), (std::vector<std::string>{"fire 50", "fire 56"}));
    EXPECT_EQ(fServices.fWeaselsSpent, 0);
}

struct tRecoveryCase {
    const char* fName;
    int32_t fShot;
    bool fStillTurning;
};

class FighterRecovery : public FighterWeapons, public testing::WithParamInterface<tRecoveryCase> {
protected:
    // The random generator outlives a test. Resetting it on the way in gives each case the same
    // draws, and on the way out keeps this test's draws from reaching the next one.
    FighterRecovery() { ResetRandomUnitFloat(); }
    ~FighterRecovery() override { ResetRandomUnitFloat(); }
};

// The two cases differ only in what mount 49 answers. The one without a shot is the control: it
// shows that the two steps after firing do not end the turn by themselves.
TEST_P(FighterRecovery, AShotEndsTheHelmsRecovery)
{
    constexpr float kStep = 0.03125f;
    tShipSpecs spec = nShipRows::Squadron(1, 10, kKindDis1);
    // The turn values go into the specification before the set is built from it.
    spec.fHET = 1;
    spec.fHETBreakDown = 5;
    BuildShipSystems(fSet, spec);
    tHelmOfficerSystem* helm = fSet.GetHelmOfficer();
    ASSERT_NE(helm, nullptr);
    helm->StartHighEnergyTurn(true);
    // The limit of six steps lets a helm that does not start turning fail at the assertion below
    // instead of looping forever.
    for (int32_t i = 0; i < 6 && !helm->IsTurning(); ++i)
        helm->TurnStep(kStep);
    helm->TurnStep(kStep);
    helm->TurnStep(kStep);
    ASSERT_TRUE(helm->IsTurning());
    ScriptShots(kNotReady);
    fMaker.fFireAnswers[49] = GetParam().fShot;
    fSet.FireWeapons(false, true);
    helm->TurnStep(kStep);
    helm->TurnStep(kStep);
    EXPECT_EQ(helm->IsTurning(), GetParam().fStillTurning);
}

INSTANTIATE_TEST_SUITE_P(Shots, FighterRecovery,
                         testing::Values(tRecoveryCase{"AShot", 0, false}, tRecoveryCase{"NoShot", kNotReady, true}),
                         CaseName<tRecoveryCase>);

}  // namespace
