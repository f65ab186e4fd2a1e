// The Lumenar banks' automatic defence: which threats a look engages, the two passes,
// the team's threat list and the throttle on the engine clock.
#include "weapons/LumenarBank.h"
#include "weapons/testing/LumenarTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nLumenarTest::DirectShotOf;
using nLumenarTest::kL1;
using nLumenarTest::kL3;
using tThreatPair = tShipServices::tThreatPair;

// Weapon types as AddSeeker hands them to the fake world. The type decides which reach applies to
// a threat: 10 for the plasma type and 20 for the drone type, when the bank is a light one.
constexpr int32_t kDroneA = 25;
constexpr int32_t kPlasmaR = 0;
// Engine time well past the first look's wait.
constexpr double kLookTime = 1000000.0;

// The engine time is set in the constructor, before a test adds a bank, so the first Update of a
// bank already counts as a look. At an engine time of 50000 the same Update would still be
// waiting, as the TooSoon case below shows.
class LumenarDefenceTest : public nLumenarTest::tLumenarFixture {
protected:
    LumenarDefenceTest() { fServices.fEngineTime = kLookTime; }

    // A fired weapon of the enemy team at that distance ahead, with health units, on
    // the ship's own threat list.
    int32_t AddSeeker(float distance, int32_t weaponType = kDroneA, int32_t health = 640)
    {
        // Ids run upwards from 30 without gaps, so a test may name the seeker added after another
        // one as that id plus one.
        const int32_t id = fNextThreat++;
        fServices.fOthers[id] = nShipSysTest::tFakeShipServices::tOther{tVector3{distance, 0, 0}, 1, weaponType};
        // The default 640 units make a strength of 10, at 64 units a point for a weapon; 192 units
        // make 3 in the strength cases below.
        fServices.fThreatEntities[id] = nShipSysTest::tFakeShipServices::tThreatEntity{true, true, 2, health};
        // The list keeps the order of the calls. Tests rely on this where the place of a threat in
        // the list, and not its distance, decides the outcome.
        fServices.fShipThreats.push_back(id);
        return id;
    }
    // The targets of the shots queued so far.
    std::vector<int32_t> ShotTargets() const
    {
        std::vector<int32_t> targets;
        for (const auto& queued : Queued())
            targets.push_back(DirectShotOf(queued).fTarget);
        return targets;
    }

    int32_t fNextThreat = 30;
};

// A drone at 15 falls in the second bracket of the Lumenar 3 table, where a die from 1 to 6 does 4
// or 3. With a strength of 10 it cannot be killed by one shot, so 6 or 7 must be left on the
// team's list. The die is not scripted, so the expected rest is worked out from the damage in the
// queued shot.
TEST_F(LumenarDefenceTest, ALightBankEngagesADroneAt15AsADirectFireWithoutDelay)
{
    tLumenarBank& bank = AddBank(kL3);
    const int32_t drone = AddSeeker(15.0f);
    bank.Update(0.0f);
    ASSERT_EQ(ShotTargets(), std::vector<int32_t>{drone});
    EXPECT_EQ(Queued()[0].fId, 6);
    EXPECT_EQ(Queued()[0].fDelay, 0.0);
    EXPECT_EQ(DirectShotOf(Queued()[0]).fMode, 12);
    // The hit did not destroy it: the team shares what is left.
    ASSERT_EQ(fServices.Teams().GetThreatCount(0), 1);
    EXPECT_EQ(fServices.Teams().GetThreat(0, 0).fID, drone);
    EXPECT_EQ(fServices.Teams().GetThreat(0, 0).fStrength, 10 - DirectShotOf(Queued()[0]).fDamage);
    EXPECT_TRUE(bank.IsBankUsedThisTimeSlice());
    // The automatic shot uses up the bank's time slice, so an ordered shot in the same slice is
    // refused.
    EXPECT_EQ(bank.Fire(false), tBaseWeapon::kNotReady);
}

// The threats a light bank never engages: plasma beyond 10, the excluded types anywhere.
struct tIgnoredCase {
    const char* fName;
    int32_t fWeaponType;
    float fDistance;
};

class LumenarIgnoredThreat : public LumenarDefenceTest, public testing::WithParamInterface<tIgnoredCase> {};

TEST_P(LumenarIgnoredThreat, DrawsNoShot)
{
    tLumenarBank& bank = AddBank(kL3);
    AddSeeker(GetParam().fDistance, GetParam().fWeaponType);
    bank.Update(0.0f);
    EXPECT_TRUE(Queued().empty());
    // The charge is still the full 10.0, so a threat that is turned down costs no energy either.
    EXPECT_EQ(fSet.GetLumenarCharge(), 10.0f);
}

// The drone stands at exactly 20 because the reach is exclusive: 20 is already outside. The
// excluded types stand at 5, well inside both reaches, so only their type can be what holds the
// fire.
INSTANTIATE_TEST_SUITE_P(Types, LumenarIgnoredThreat,
                         testing::Values(tIgnoredCase{"PlasmaTorpedoAt15", kPlasmaR, 15.0f},
                                         tIgnoredCase{"DroneAt20", kDroneA, 20.0f}, tIgnoredCase{"PlasmaD", 5, 5.0f},
                                         tIgnoredCase{"Quellon", 11, 5.0f}, tIgnoredCase{"QuellonFighter", 12, 5.0f},
                                         tIgnoredCase{"Vortane13", 13, 5.0f}, tIgnoredCase{"Vortane16", 16, 5.0f},
                                         tIgnoredCase{"VortaneFighter", 17, 5.0f},
                                         tIgnoredCase{"DroneRackD", 28, 5.0f}),
                         [](const testing::TestParamInfo<tIgnoredCase>& info) {
                             return std::string(info.param.fName);
                         });

TEST_F(LumenarDefenceTest, APlasmaTorpedoWithin10IsEngaged)
{
    tLumenarBank& bank = AddBank(kL3);
    const int32_t plasma = AddSeeker(9.0f, kPlasmaR);
    bank.Update(0.0f);
    EXPECT_EQ(ShotTargets(), std::vector<int32_t>{plasma});
}

// All three threats stand at 5 and four banks are ready, so neither distance nor a shortage of
// banks can explain why only the fighter is shot at.
TEST_F(LumenarDefenceTest, AFighterIsEngagedAndADeadOrUnflaggedThreatIsNot)
{
    tLumenarBank& bank = AddBank(kL3, 4);
    const int32_t dead = AddSeeker(5.0f);
    fServices.fThreatEntities[dead].fAlive = false;
    const int32_t unflagged = AddSeeker(5.0f);
    fServices.fThreatEntities[unflagged].fPropertyFlags = 0;
    // Three boxes of 128 units give this ship a strength of 3, whereas the same 384 units on a
    // weapon would count as 6.
    const int32_t fighter = AddSeeker(5.0f, -1, 3 * 128);
    fServices.fThreatEntities[fighter].fWeapon = false;
    fServices.fShips[fighter].fSmallCraft = true;
    bank.Update(0.0f);
    ASSERT_EQ(ShotTargets(), std::vector<int32_t>{fighter});
    // A ship's strength is its whole boxes.
    const int32_t damage = DirectShotOf(Queued()[0]).fDamage;
    // The die is open, so a kill and a hit are both accepted. The removal is asked first because a
    // kill leaves the team's list empty, and the short circuit then keeps GetThreat from reading
    // an entry that is not there.
    EXPECT_TRUE(fServices.Teams().WasThreatRemoved(fighter, 0) ||
                fServices.Teams().GetThreat(0, 0).fStrength == 3 - damage);
}

// Four threats stand in reach of four ready banks, so only the limit of one shot for each pass can
// keep the count at two.
TEST_F(LumenarDefenceTest, EachPassFiresAtMostOneShot)
{
    tLumenarBank& bank = AddBank(kL3, 4);
    const int32_t own = AddSeeker(5.0f);
    AddSeeker(6.0f);
    const int32_t shared = AddSeeker(7.0f);
    AddSeeker(8.0f);
    // This replaces what AddSeeker collected. The seeker at 6 is now on no list, and those at 7
    // and 8 are reached only through the team's list.
    fServices.fShipThreats = {own};
    // A strength of 50 lets the first shared threat outlive its hit. The entry at shared + 1 is
    // the seeker at 8, a second target that the shared pass must leave alone.
    fServices.fTeamThreats[0] = {tThreatPair{shared, 50}, tThreatPair{shared + 1, 50}};
    bank.Update(0.0f);
    // The shared list first, then the own list: two banks fired in one update.
    EXPECT_EQ(ShotTargets(), (std::vector<int32_t>{shared, own}));
    EXPECT_EQ(bank.GetRecoverTimer(0), 1.0f);
    EXPECT_EQ(bank.GetRecoverTimer(1), 1.0f);
    // The third bank is still ready, which shows that the passes ended by their own rule and did
    // not run out of banks.
    EXPECT_EQ(bank.GetRecoverTimer(2), 0.0f);
}

// The threat at 1000 is listed first and ends the scan, so the drone at 5 behind it is never
// reached, although it would be shot if it came first. Distance equal to the limit is enough to
// stop.
TEST_F(LumenarDefenceTest, TheOwnListStopsAtTheFirstThreatAtTheScanLimit)
{
    tLumenarBank& bank = AddBank(kL3);
    AddSeeker(1000.0f);
    AddSeeker(5.0f);
    bank.Update(0.0f);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(bank.GetDefenceScanLimit(), 1000.0f);
}

TEST_F(LumenarDefenceTest, AFriendOrAThreatTheTeamDealtWithIsSkipped)
{
    tLumenarBank& bank = AddBank(kL3);
    const int32_t friendly = AddSeeker(5.0f);
    fServices.fOthers[friendly].fTeam = 2;
    fServices.fRelation = 3;
    bank.Update(0.0f);
    EXPECT_TRUE(Queued().empty());

    // With the relation changed to 5, the removed entry for this id and team 0 is the only thing
    // left that keeps the bank from firing.
    fServices.fRelation = 5;
    fServices.fRemovedThreats.insert({friendly, 0});
    // The step of 200000 is longer than the longest wait of 120000, so the second Update really
    // looks again. Without it the empty queue would prove nothing.
    fServices.fEngineTime += 200000.0;
    bank.Update(0.0f);
    EXPECT_TRUE(Queued().empty());
}

// A threat of strength 3 (192 health units of a weapon) hit for 4 by a light bank at 5
// (die 1) or for 2 by a heavy bank shifted to die 10.
struct tStrengthCase {
    const char* fName;
    bool fShared;
    bool fLight;
    int32_t fDamage;
};

class LumenarThreatStrength : public LumenarDefenceTest, public testing::WithParamInterface<tStrengthCase> {};

// A strength of 3 lies between the two damages. The light bank's 4 kills, so the threat leaves the
// team's list and is recorded as removed; the heavy bank's 2 leaves 3 - 2 = 1 on that list. This
// holds whichever list the threat came from.
TEST_P(LumenarThreatStrength, AKillLeavesTheTeamListAndAHitLowersIt)
{
    const tStrengthCase& c = GetParam();
    tLumenarBank& bank = AddBank(c.fLight ? kL3 : kL1);
    // The bank is ordered into mode 12, the mode automatic shots carry, and still defends; mode 13
    // in the NoLook cases below stops it.
    bank.SetMode(12);
    const int32_t threat = AddSeeker(5.0f, kDroneA, 192);
    // AddSeeker put the threat on the ship's own list. Clearing that list makes sure that the
    // shared pass is the one that meets it.
    if (c.fShared) {
        fServices.fShipThreats.clear();
        fServices.fTeamThreats[0] = {tThreatPair{threat, 3}};
    }
    // Die 6 plus the shift of 4 makes 10. LookUpDamage brings it back to 6 in four steps, each one
    // bracket farther, from bracket 0 to bracket 4 of the Lumenar 1 table, where die 6 does 2.
    if (!c.fLight)
        fSet.SetSensorShifts(0, 4);
    // The look draws its wait before the shot draws its die, so the fraction has to be scripted
    // first.
    fServices.fSequence.ScriptFraction(0.0);  // the throttle
    ScriptDie(c.fLight ? 1 : 6);
    bank.Update(0.0f);
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(DirectShotOf(Queued()[0]).fDamage, c.fDamage);
    if (c.fDamage >= 3) {
        EXPECT_EQ(fServices.Teams().GetThreatCount(0), 0);
        EXPECT_TRUE(fServices.Teams().WasThreatRemoved(threat, 0));
    } else {
        ASSERT_EQ(fServices.Teams().GetThreatCount(0), 1);
        EXPECT_EQ(fServices.Teams().GetThreat(0, 0).fID, threat);
        EXPECT_EQ(fServices.Teams().GetThreat(0, 0).fStrength, 1);
        EXPECT_FALSE(fServices.Teams().WasThreatRemoved(threat, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hits, LumenarThreatStrength,
    testing::Values(tStrengthCase{"OwnListKill", false, true, 4}, tStrengthCase{"OwnListHit", false, false, 2},
                    tStrengthCase{"SharedListKill", true, true, 4}, tStrengthCase{"SharedListHit", true, false, 2}),
    [](const testing::TestParamInfo<tStrengthCase>& info) { return std::string(info.param.fName); });

// A fraction of 0.5 adds 10000 to the fixed wait of 100000. The stored time holds only the look
// plus that addition, and the fixed part is counted on top, so the next look is due at 110000
// after the first and not at 109999.
TEST_F(LumenarDefenceTest, ALookComesAtMostEvery100000To120000Microseconds)
{
    tLumenarBank& bank = AddBank(kL3);
    AddSeeker(500.0f);  // seen, too far to shoot or to ask for a retry
    fServices.fSequence.ScriptFraction(0.5);
    bank.Update(0.0f);
    EXPECT_NEAR(bank.GetNextDefenceTime(), kLookTime + 10000.0, 0.01);
    // Each look makes one scaled draw for its wait, so the number of draws tells how many looks
    // there were even when nothing is fired.
    EXPECT_EQ(fServices.fSequence.fScaledDraws, 1u);
    fServices.fEngineTime = kLookTime + 109999.0;
    bank.Update(0.0f);
    EXPECT_EQ(fServices.fSequence.fScaledDraws, 1u);
    fServices.fEngineTime = kLookTime + 110000.0;
    bank.Update(0.0f);
    EXPECT_EQ(fServices.fSequence.fScaledDraws, 2u);
}

// A drone at 50 is beyond the light bank's reach of 20 but nearer than 80, so the look sets the
// retry flag without a shot. The second draw at an unchanged engine time proves that the flag
// overrides the wait.
TEST_F(LumenarDefenceTest, AThreatWithin80AsksForTheNextLookAtOnce)
{
    tLumenarBank& bank = AddBank(kL3);
    AddSeeker(50.0f);
    bank.Update(0.0f);
    EXPECT_TRUE(bank.GetDefenceRetry());
    EXPECT_EQ(fServices.fSequence.fScaledDraws, 1u);
    bank.Update(0.0f);  // no engine time passed
    EXPECT_EQ(fServices.fSequence.fScaledDraws, 2u);
    EXPECT_TRUE(Queued().empty());
}

// What keeps a ready light bank from looking at a drone at 5.
struct tNoLookCase {
    const char* fName;
    // A plain function pointer is enough because the lambdas below capture nothing; their generic
    // parameters take their types from this signature.
    void (*fArrange)(nShipSysTest::tFakeShipServices&, tTestShipSystems&, tLumenarBank&);
};

class LumenarNoLook : public LumenarDefenceTest, public testing::WithParamInterface<tNoLookCase> {};

TEST_P(LumenarNoLook, FiresNothing)
{
    tLumenarBank& bank = AddBank(kL3);
    AddSeeker(5.0f);
    // The arrangement comes after the bank and the threat are in place and before the only Update,
    // so it can change either of them as well as the ship.
    GetParam().fArrange(fServices, fSet, bank);
    bank.Update(0.0f);
    EXPECT_TRUE(Queued().empty());
}

// Each case upsets one condition and leaves the others as in the tests that do fire, so a failing
// case points at the check concerned.
INSTANTIATE_TEST_SUITE_P(
    Conditions, LumenarNoLook,
    testing::Values(tNoLookCase{"AutoFireOff", [](auto&, auto& set, auto&) { set.SetLumenarAutoFire(false); }},
                    tNoLookCase{"BrokenDown", [](auto&, auto& set, auto&) { set.fBrokenDown = true; }},
                    tNoLookCase{"Cloaked", [](auto& services, auto&, auto&) { services.fCloaked = true; }},
                    tNoLookCase{"WeaselOut", [](auto& services, auto&, auto&) { services.fWildWeasel = 44; }},
                    tNoLookCase{"NoThreatList", [](auto& services, auto&, auto&) { services.fHasThreatList = false; }},
                    tNoLookCase{"OrderedMode", [](auto&, auto&, auto& bank) { bank.SetMode(13); }},
                    tNoLookCase{"CapacitorShort", [](auto&, auto& set, auto&) { set.SetLumenarCharge(0.25f); }},
                    tNoLookCase{"NoShip", [](auto& services, auto&, auto&) { services.fHasShip = false; }},
                    tNoLookCase{"TooSoon", [](auto& services, auto&, auto&) { services.fEngineTime = 50000.0; }}),
    [](const testing::TestParamInfo<tNoLookCase>& info) { return std::string(info.param.fName); });

TEST_F(LumenarDefenceTest, TheDefenceRangeFollowsTheSystemKind)
{
    struct tRange {
        nLumenarTest::tKind fKind;
        float fPlasma;
        float fOther;
    };
    // The two numbers are the reach against plasma and against other threats. Only kL3 and kLG
    // tell them apart, with 10 and 20; kL1 and kL2 use 10 for both, and kL4 uses 40 for both.
    for (const tRange& r : {tRange{kL1, 10, 10}, tRange{nLumenarTest::kL2, 10, 10}, tRange{kL3, 10, 20},
                            tRange{nLumenarTest::kLG, 10, 20}, tRange{nLumenarTest::kL4, 40, 40}}) {
        tLumenarBank& bank = AddBank(r.fKind);
        EXPECT_EQ(bank.GetDefenceRange(0, true), r.fPlasma) << r.fKind.fName;
        EXPECT_EQ(bank.GetDefenceRange(0, false), r.fOther) << r.fKind.fName;
    }
}

}  // namespace
