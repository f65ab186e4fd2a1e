// The Lumenar bank's look-ups, ordered fire, capacitor, modes and timers.
#include "weapons/LumenarBank.h"

#include "common/ProcessSwitches.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "weapons/LumenarTables.h"
#include "weapons/WeaponDamageLog.h"
#include "weapons/testing/LumenarTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using nLumenarTest::DirectShotOf;
using nLumenarTest::kL1;
using nLumenarTest::kL2;
using nLumenarTest::kL3;
using nLumenarTest::kL4;
using nLumenarTest::kLG;
using nLumenarTest::tKind;

// Gives the tests without parameters a suite of their own on the shared fixture, which supplies
// the set, the services, the enemy and the scripted dice.
class LumenarBankTest : public nLumenarTest::tLumenarFixture {};

// A shot rolled at the enemy at a distance with a die, a sensor shift and a variant.
struct tLookUpCase {
    // Becomes part of the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* fName;
    tKind fKind;
    int32_t fVariant;
    float fDistance;
    // The raw die, before the shift and the variant change it.
    int32_t fDie;
    // Added to the die. A sum above 6 moves the look-up to farther brackets, and a sum below 1
    // counts as 1.
    int32_t fShift;
    int32_t fDamage;
};

class LumenarLookUp : public nLumenarTest::tLumenarFixture, public testing::WithParamInterface<tLookUpCase> {};

// Checks the whole path of one roll: distance to bracket, die with shift and variant to row, and
// the table's entry as the answer.
TEST_P(LumenarLookUp, RollsTheDieIntoTheKindsTable)
{
    const tLookUpCase& c = GetParam();
    tLumenarBank& bank = AddBank(c.fKind, 1, c.fVariant);
    PlaceEnemy(c.fDistance);
    fSet.SetSensorShifts(0, c.fShift);
    // Scripted before the roll, because RollDamage draws the die itself.
    ScriptDie(c.fDie);
    EXPECT_EQ(bank.RollDamage(kEnemyID, false), c.fDamage);
    // The die is drawn exactly once even where the damage is 0, as at 600 for L2, so a miss moves
    // the random sequence on just as a hit does.
    EXPECT_EQ(fServices.fSequence.fScaledDraws, 1u);
}

// Distance 15 lies in bracket 1 of L1, whose rows are 8 7 5 4 4 4. Die 3 gives 5 there, and die 2
// with shift -5 is -3, counts as 1 and gives 8. Variant 1 turns die 4 into 3, so the answer is 5
// and not 4. The distance is cut to a whole number first: 29.99 still finds the bracket that ends
// at 29, while 30 finds none.
INSTANTIATE_TEST_SUITE_P(Kinds, LumenarLookUp,
                         testing::Values(tLookUpCase{"L1At15Die3", kL1, 0, 15.0f, 3, 0, 5},
                                         tLookUpCase{"L1At5Die6ShiftedOneBracketFarther", kL1, 0, 5.0f, 6, 1, 4},
                                         tLookUpCase{"L1At5ShiftedPastTheLastBracket", kL1, 0, 5.0f, 6, 11, 0},
                                         tLookUpCase{"L2At600BeyondEveryBracket", kL2, 0, 600.0f, 1, 0, 0},
                                         tLookUpCase{"L3At25Die4", kL3, 0, 25.0f, 4, 0, 3},
                                         tLookUpCase{"L3At29_99TruncatedInto29_97", kL3, 0, 29.99f, 4, 0, 3},
                                         tLookUpCase{"L3At30FindsNoBracket", kL3, 0, 30.0f, 1, 0, 0},
                                         tLookUpCase{"GUsesTheL3Table", kLG, 0, 25.0f, 4, 0, 3},
                                         tLookUpCase{"L4At1009_5", kL4, 0, 1009.5f, 1, 0, 1},
                                         tLookUpCase{"NegativeShiftCountsAsDie1", kL1, 0, 15.0f, 2, -5, 8},
                                         tLookUpCase{"Variant2LooksUpAt20ForRange25", kL1, 2, 25.0f, 1, 0, 7},
                                         tLookUpCase{"Variant2LowersTheDie", kL1, 2, 25.0f, 2, 0, 7},
                                         tLookUpCase{"Variant1LowersTheDieOnly", kL1, 1, 15.0f, 4, 0, 5}),
                         [](const testing::TestParamInfo<tLookUpCase>& info) { return std::string(info.param.fName); });

// The distance of 5 lies in bracket 0, so the points above 6 are the bracket itself: 7 reads row 6
// of bracket 1, and 16 reads row 6 of bracket 10.
TEST(LumenarTables, ADieAbove6MovesOneBracketPerPointAndNeverPastTheTable)
{
    const nLumenar::tDamageTable& l1 = nLumenar::Lumenar1Table();
    EXPECT_EQ(nLumenar::LookUpDamage(l1, 7, 5), l1.Entry(6, 1));
    EXPECT_EQ(nLumenar::LookUpDamage(l1, 16, 5), l1.Entry(6, 10));
    // Eleven points above 6 ask for bracket 11, which L1 does not have, so the answer is 0 and not
    // the last bracket's entry.
    EXPECT_EQ(nLumenar::LookUpDamage(l1, 17, 5), 0);
    // The two extreme dice hold the look-up to its limits: a huge die must end past the table and
    // a hugely negative one at row 1, with no wrapped index in between.
    EXPECT_EQ(nLumenar::LookUpDamage(l1, 2147483647, 5), 0);
    EXPECT_EQ(nLumenar::LookUpDamage(l1, -2147483647, 5), l1.Entry(1, 0));
    // The last bracket of L4 takes in 1009 and ends before 1010.
    EXPECT_EQ(nLumenar::LookUpDamage(nLumenar::Lumenar4Table(), 1, 1009), 1);
    EXPECT_EQ(nLumenar::LookUpDamage(nLumenar::Lumenar4Table(), 1, 1010), 0);
    // A weapon type without a table answers null, so callers have to test the pointer before they
    // read through it.
    EXPECT_EQ(nLumenar::TableOfWeaponType(11), nullptr);
}

// Keeps fColumnSums in step with the entries, so a changed entry needs a changed sum. For bracket
// 1 of L1 it is 8 + 7 + 5 + 4 + 4 + 4 = 32. Brackets count from 0 but dice from 1.
TEST(LumenarTables, EachColumnSumIsTheColumnsEntriesOverTheSixDice)
{
    for (const nLumenar::tDamageTable* table : {&nLumenar::Lumenar1Table(), &nLumenar::Lumenar2Table(),
                                                &nLumenar::Lumenar3Table(), &nLumenar::Lumenar4Table()})
        for (int32_t bracket = 0; bracket < table->fCount; ++bracket) {
            int32_t sum = 0;
            for (int32_t die = 1; die <= nLumenar::kDieFaces; ++die)
                sum += table->Entry(die, bracket);
            EXPECT_EQ(table->fColumnSums[static_cast<std::size_t>(bracket)], sum) << "bracket " << bracket;
        }
}

// With rank 5 a rolled 3 is read as 2, which at distance 15 gives 7 where an unaided 3 gives 5.
// The second roll checks the floor, since a die of 0 has no row.
TEST_F(LumenarBankTest, ARankFiveWeaponsOfficerLowersTheDie)
{
    tWeaponsOfficerSystem officer(&fSet, nullptr, nullptr, 0);
    officer.SetOfficerRank(5);
    fSet.SetWeaponsOfficer(&officer);
    tLumenarBank& bank = AddBank(kL1);
    PlaceEnemy(15.0f);
    ScriptDie(3);
    EXPECT_EQ(bank.RollDamage(kEnemyID, false), 7);  // die 2
    ScriptDie(1);
    EXPECT_EQ(bank.RollDamage(kEnemyID, false), 8);  // die 1 stays
}

// Runs in a folder of its own, the damage log's current folder.
class LumenarDamageLog : public nLumenarTest::tLumenarFixture {
protected:
    // The old folder is saved before the change, and logging is switched on only once the change
    // has worked, so no log is written into the folder the tests were started from.
    void SetUp() override
    {
        fSaved = nPlatform::CurrentFolder();
        ASSERT_TRUE(nPlatform::ChangeFolder(fFolder.Path()));
        nCommon::ProcessSwitches().fWeaponDamageLog = true;
    }
    void TearDown() override
    {
        // The switch belongs to the whole process: left on, it would make the tests that follow
        // write logs too.
        nCommon::ProcessSwitches().fWeaponDamageLog = false;
        // TearDown runs before the members are destroyed, so the process has left fFolder by the
        // time fFolder goes.
        nPlatform::ChangeFolder(fSaved);
    }

    nPlatform::tTestFolder fFolder;
    std::string fSaved;
};

// Fires one shot of each kind with die 1 at one distance, so the lines differ only in the name and
// the damage. L3 and G both do 4 points because they share a table.
TEST_F(LumenarDamageLog, EachShotIsLoggedUnderItsKindsName)
{
    PlaceEnemy(15.0f);
    for (const tKind& kind : {kL1, kL2, kL3, kL4, kLG}) {
        // Scripted anew for each bank, as every roll uses up one draw.
        ScriptDie(1);
        AddBank(kind).RollDamage(kEnemyID, false);
    }
    // The whole file is compared, so a missing, extra or reordered line fails as well as a wrong
    // one.
    EXPECT_EQ(nPlatform::ReadFileText(fFolder / nWeapons::kWeaponDamageLogName),
              "Lumenar1 fired from # 7 at # 20 at 15.000000 ticks away and did 8 points of damage \n"
              "Lumenar2 fired from # 7 at # 20 at 15.000000 ticks away and did 5 points of damage \n"
              "Lumenar3 fired from # 7 at # 20 at 15.000000 ticks away and did 4 points of damage \n"
              "Lumenar4 fired from # 7 at # 20 at 15.000000 ticks away and did 20 points of damage \n"
              "LumenarG fired from # 7 at # 20 at 15.000000 ticks away and did 4 points of damage \n");
}

// The range test refuses beyond the kind's maximum.
struct tRangeCase {
    const char* fName;
    tKind fKind;
    float fDistance;
    // What Fire should answer, one of the status values of tBaseWeapon.
    int32_t fStatus;
};

class LumenarRange : public nLumenarTest::tLumenarFixture, public testing::WithParamInterface<tRangeCase> {};

// The range is tested before anything is spent, so a refusal is free to repeat.
TEST_P(LumenarRange, FireAnswersTooFarBeforeAnyDraw)
{
    tLumenarBank& bank = AddBank(GetParam().fKind);
    PlaceEnemy(GetParam().fDistance);
    EXPECT_EQ(bank.Fire(false), GetParam().fStatus);
    if (GetParam().fStatus != tBaseWeapon::kFired) {
        // A refused shot leaves no trace: no draw, no message, and the capacitor still at the 10.0
        // it starts with.
        EXPECT_EQ(fServices.fSequence.fScaledDraws, 0u);
        EXPECT_TRUE(Queued().empty());
        EXPECT_EQ(fSet.GetLumenarCharge(), 10.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LumenarRange,
                         testing::Values(tRangeCase{"L1At759", kL1, 759.0f, tBaseWeapon::kFired},
                                         tRangeCase{"L1At760", kL1, 760.0f, tBaseWeapon::kOutOfRange},
                                         tRangeCase{"L2At509", kL2, 509.0f, tBaseWeapon::kFired},
                                         tRangeCase{"L2At510", kL2, 510.0f, tBaseWeapon::kOutOfRange},
                                         tRangeCase{"L3At29_9", kL3, 29.9f, tBaseWeapon::kFired},
                                         tRangeCase{"L3At29_95", kL3, 29.95f, tBaseWeapon::kOutOfRange},
                                         tRangeCase{"L4At1009", kL4, 1009.0f, tBaseWeapon::kFired},
                                         tRangeCase{"L4At1009_5", kL4, 1009.5f, tBaseWeapon::kOutOfRange}),
                         [](const testing::TestParamInfo<tRangeCase>& info) { return std::string(info.param.fName); });

// Follows a mount of two banks through one shot and its message, then through the recovery of both
// banks.
TEST_F(LumenarBankTest, AShotIsADirectFireMessageWithItsDamageAndDelay)
{
    tLumenarBank& bank = AddBank(kL1, 2);
    PlaceEnemy(15.0f);
    // The order of the two dice matters: the damage is drawn first and the delay second. Swapped,
    // the shot would carry the damage of a 4.
    ScriptDie(3);  // the damage
    ScriptDie(4);  // the delay
    ASSERT_EQ(bank.Fire(false), tBaseWeapon::kFired);
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Queued()[0].fId, 6);
    EXPECT_EQ(Queued()[0].fTarget, fServices.fShipID);
    // The enemy lies on the arc's centre: the delay is the die's alone.
    EXPECT_EQ(Queued()[0].fDelay, 200.0);
    const nLumenarTest::tDirectShot shot = DirectShotOf(Queued()[0]);
    EXPECT_EQ(shot.fTarget, kEnemyID);
    EXPECT_EQ(shot.fID, 1000);
    EXPECT_EQ(shot.fWeaponType, 6);
    EXPECT_EQ(shot.fMount, kMount);
    EXPECT_EQ(shot.fMode, 0);
    EXPECT_EQ(shot.fDamage, 5);
    EXPECT_EQ(shot.fFlag, 0);
    // One L1 shot costs 1.0 of the capacitor: 10.0 falls to 9.0.
    EXPECT_EQ(fSet.GetLumenarCharge(), 9.0f);
    // The bank that fired starts its recovery at 1.0, which Update counts down.
    EXPECT_EQ(bank.GetRecoverTimer(0), 1.0f);
    EXPECT_TRUE(bank.IsChanged());
    // An ordered shot leaves the step open to the next bank.
    EXPECT_FALSE(bank.IsBankUsedThisTimeSlice());
    // The second bank is still ready and fires at once; the third try finds both recovering.
    EXPECT_EQ(bank.Fire(false), tBaseWeapon::kFired);
    EXPECT_EQ(bank.Fire(false), tBaseWeapon::kNotReady);
    // After half a step both timers stand at 0.5, which is not ready yet. The second half brings
    // them to 0.
    bank.Update(0.5f);
    EXPECT_EQ(bank.Fire(false), tBaseWeapon::kNotReady);
    bank.Update(0.5f);
    EXPECT_EQ(bank.Fire(false), tBaseWeapon::kFired);
    // Three shots were fired and two tries refused, so three messages show that the refusals
    // queued nothing.
    EXPECT_EQ(Queued().size(), 3u);
}

// One call empties the mount: three banks at 1.0 each take the capacitor from 10.0 to 7.0.
TEST_F(LumenarBankTest, AllFiresEveryReadyBankOfAMountOnePerPass)
{
    tLumenarBank& bank = AddBank(kL2, 3);
    EXPECT_EQ(bank.Fire(true), tBaseWeapon::kFired);
    EXPECT_EQ(Queued().size(), 3u);
    EXPECT_EQ(fSet.GetLumenarCharge(), 7.0f);
}

// Each G bank holds four shots with a timer of its own for each, so two banks give eight. They
// cost 8 * 0.25 = 2.0, and a single shot costs 0.25.
TEST_F(LumenarBankTest, AGMountOfTwoFiresAllEightShotsWithAllAndOneWithout)
{
    tLumenarBank& all = AddBank(kLG, 2);
    EXPECT_EQ(all.Fire(true), tBaseWeapon::kFired);
    EXPECT_EQ(Queued().size(), 8u);
    EXPECT_EQ(fSet.GetLumenarCharge(), 8.0f);  // a quarter of 1.0 each
    for (int32_t k = 0; k < 8; ++k)
        EXPECT_EQ(all.GetShotTimer(k), 1.0f) << k;

    // The second mount draws on the same capacitor and adds to the same queue, so its shot makes
    // nine messages and 8.0 - 0.25 = 7.75.
    tLumenarBank& one = AddBank(kLG, 2);
    EXPECT_EQ(one.Fire(false), tBaseWeapon::kFired);
    EXPECT_EQ(Queued().size(), 9u);
    EXPECT_EQ(fSet.GetLumenarCharge(), 7.75f);
}

// Readiness depends on the ship's capacitor as well as the bank's own timer: both banks here have
// recovered, and 0.9 still keeps L4 from firing.
TEST_F(LumenarBankTest, AShortCapacitorLeavesTheBankNotReady)
{
    tLumenarBank& l4 = AddBank(kL4);
    tLumenarBank& l1 = AddBank(kL1);
    fSet.SetLumenarCharge(0.9f);
    EXPECT_FALSE(l4.IsReady());
    EXPECT_EQ(l4.Fire(false), tBaseWeapon::kNotReady);
    // Exactly the cost of a shot is enough, and it leaves exactly 0.
    fSet.SetLumenarCharge(1.0f);
    EXPECT_TRUE(l1.IsReady());
    EXPECT_EQ(l1.Fire(false), tBaseWeapon::kFired);
    EXPECT_EQ(fSet.GetLumenarCharge(), 0.0f);
}

// A target ID of -1 stands for no target and has a status of its own, apart from the kNotReady of
// a bank that is off line.
TEST_F(LumenarBankTest, FireRefusesWithoutATargetOutsideTheArcsAndOffLine)
{
    tLumenarBank& bank = AddBank(kL1);
    bank.SetTargetID(-1);
    EXPECT_EQ(bank.Fire(false), tBaseWeapon::kNoTarget);
    // The target is set again so that the next refusal can come only from being off line.
    bank.SetTargetID(kEnemyID);
    bank.SetOffLine();
    EXPECT_EQ(bank.Fire(false), tBaseWeapon::kNotReady);
    EXPECT_TRUE(Queued().empty());
}

// The demand is the energy on line times the desired rate, 10.0 * 0.5 = 5.0, and does not depend
// on the arguments given to GetArmEnergy.
TEST_F(LumenarBankTest, TheCapacitorsDemandIsTheShipsAndStopsWhenFull)
{
    tLumenarBank& bank = AddBank(kL1);
    fSet.fLumenarEnergyOnLine = 10.0f;
    fSet.SetDesiredLumenarRate(0.5f);
    // A hair under the capacity of 10.0 already counts as full, so rounding in the level cannot
    // keep a small demand alive.
    fSet.SetLumenarCharge(9.99995f);
    EXPECT_EQ(bank.GetPowerConsumption(), 0.0f);
    EXPECT_EQ(bank.GetArmEnergy(0, 0), 0.0f);
    fSet.SetLumenarCharge(4.0f);
    EXPECT_EQ(bank.GetPowerConsumption(), 5.0f);
    EXPECT_EQ(bank.GetArmEnergy(3, 1), 5.0f);
    // Holding costs nothing, even while the capacitor is still filling.
    EXPECT_EQ(bank.GetHoldEnergy(0, 0), 0.0f);
}

// The charge step: energy e offered for a step dt at a clock rate, the capacitor at a
// level of 10.0 on line (desired rate 1.0: the need is 10.0).
struct tChargeCase {
    const char* fName;
    float fLevel;
    float fClockRate;
    float fEnergy;
    float fStep;
    // The part of the offer that was not used, which TakeEnergy hands back.
    float fAnswer;
    float fLevelAfter;
};

class LumenarChargeStep : public nLumenarTest::tLumenarFixture, public testing::WithParamInterface<tChargeCase> {};

// TakeEnergy fills the capacitor shared by the ship's banks, so the level is read from the set and
// not from the bank.
TEST_P(LumenarChargeStep, FillsTheCapacitorAndGivesBackTheRest)
{
    const tChargeCase& c = GetParam();
    tLumenarBank& bank = AddBank(kL1);
    fSet.fLumenarEnergyOnLine = 10.0f;
    fSet.SetLumenarCharge(c.fLevel);
    fServices.fClockRate = c.fClockRate;
    EXPECT_EQ(bank.TakeEnergy(c.fEnergy, c.fStep), c.fAnswer);
    EXPECT_EQ(fSet.GetLumenarCharge(), c.fLevelAfter);
    EXPECT_EQ(bank.GetCharge(), 1.0f);  // its own charge untouched
}

INSTANTIATE_TEST_SUITE_P(Steps, LumenarChargeStep,
                         testing::Values(tChargeCase{"TakesRateTimesStepTimesTheOffer", 4.0f, 2.0f, 3.0f, 0.5f, 0.0f,
                                                     7.0f},
                                         tChargeCase{"CutToWhatTheCapacitorLacks", 9.0f, 2.0f, 3.0f, 0.5f, 2.0f, 10.0f},
                                         tChargeCase{"FullTakesNothing", 10.0f, 2.0f, 3.0f, 0.5f, 3.0f, 10.0f},
                                         tChargeCase{"NoClockRateTakesNothing", 4.0f, 0.0f, 3.0f, 0.5f, 3.0f, 4.0f},
                                         tChargeCase{"NoStepTakesNothing", 4.0f, 2.0f, 3.0f, 0.0f, 3.0f, 4.0f}),
                         [](const testing::TestParamInfo<tChargeCase>& info) { return std::string(info.param.fName); });

// The answer is the longer of two waits, the capacitor's and the bank's. A capacity of 6.0 at a
// rate of 0.5 gives 12.0, which outlasts a timer of 0.25 but not one of 13.0.
TEST_F(LumenarBankTest, TheTimeToChargeFollowsTheCapacitorAndItsRate)
{
    tLumenarBank& bank = AddBank(kL1);
    fSet.SetMaxLumenarCapacity(6.0f);
    fSet.SetLumenarCharge(0.5f);
    fSet.SetDesiredLumenarRate(0.5f);
    bank.SetRecoverTimer(0, 0.25f);
    EXPECT_EQ(bank.GetTimeToCharge(0), 12.0f);
    bank.SetRecoverTimer(0, 13.0f);
    EXPECT_EQ(bank.GetTimeToCharge(0), 13.0f);
    // With no rate the capacitor would never fill, and the answer is a fixed 1000.0 instead of a
    // division by zero.
    fSet.SetDesiredLumenarRate(0.0f);
    EXPECT_EQ(bank.GetTimeToCharge(0), 1000.0f);
    // At 2.0 the capacitor can already pay for a shot, so only the bank's timer counts, although
    // the rate is still 0.
    fSet.SetLumenarCharge(2.0f);
    bank.SetRecoverTimer(0, 0.25f);
    EXPECT_EQ(bank.GetTimeToCharge(0), 0.25f);
}

// Mode 12 holds against a plain request for mode 0: 13 is the request that ends it, and it leaves
// the bank in 0, not in 13. L3 and G start in 12, L1 in 0.
TEST_F(LumenarBankTest, TheDefenceModeIsLeftOnlyByARequestOf13)
{
    tLumenarBank& light = AddBank(kL3);
    EXPECT_EQ(light.GetMode(), 12);
    light.SetMode(0);
    EXPECT_EQ(light.GetMode(), 12);
    light.SetMode(13);
    EXPECT_EQ(light.GetMode(), 0);
    light.SetMode(12);
    EXPECT_EQ(light.GetMode(), 12);
    // Going off line and back must not lose the mode.
    light.SetOffLine();
    light.SetOnLine();
    EXPECT_EQ(light.GetMode(), 12);
    EXPECT_EQ(AddBank(kL1).GetMode(), 0);
    EXPECT_EQ(AddBank(kLG).GetMode(), 12);
}

struct tShownCase {
    const char* fName;
    tKind fKind;
    // The charge all four getters should show, three quarters of the energy of a full shot.
    float fCharge;
};

class LumenarShownCharge : public nLumenarTest::tLumenarFixture, public testing::WithParamInterface<tShownCase> {};

// The shown charge is (1 - timer) * energy. With a timer of 0.25, L3 shows 0.75 * 0.5 = 0.375 and
// L4 shows 0.75 * 2.0 = 1.5.
TEST_P(LumenarShownCharge, FillsFromZeroToTheEnergyOfAShot)
{
    tLumenarBank& bank = AddBank(GetParam().fKind, 4);
    for (int32_t b = 0; b < 4; ++b) {
        bank.SetRecoverTimer(b, 0.25f);
        // Both sorts of timer are set so that one loop serves every kind. G has four shot timers
        // to a bank, so b * 4 is the first shot of bank b.
        bank.SetShotTimer(b * 4, 0.25f);
    }
    EXPECT_EQ(bank.GetCharge(), GetParam().fCharge);
    EXPECT_EQ(bank.GetCharge2(), GetParam().fCharge);
    EXPECT_EQ(bank.GetCharge3(), GetParam().fCharge);
    EXPECT_EQ(bank.GetCharge4(), GetParam().fCharge);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LumenarShownCharge,
                         testing::Values(tShownCase{"L1", kL1, 0.75f}, tShownCase{"L2", kL2, 0.75f},
                                         tShownCase{"L3", kL3, 0.375f}, tShownCase{"L4", kL4, 1.5f},
                                         tShownCase{"G", kLG, 0.75f}),
                         [](const testing::TestParamInfo<tShownCase>& info) { return std::string(info.param.fName); });

// Update subtracts the step and then sorts, so an index names a place in the order and not a fixed
// bank: the bank set to 0.5 through index 1 is read back through index 0.
TEST_F(LumenarBankTest, TimersFallOnlyOnLineWithAWorkingBank)
{
    tLumenarBank& bank = AddBank(kL1, 2);
    bank.SetRecoverTimer(0, 1.0f);
    bank.SetRecoverTimer(1, 0.5f);
    bank.Update(0.25f);
    // Sorted: the ready bank first.
    EXPECT_EQ(bank.GetRecoverTimer(0), 0.25f);
    EXPECT_EQ(bank.GetRecoverTimer(1), 0.75f);
    // 0.25 - 0.5 stops at 0 and does not go negative.
    bank.Update(0.5f);
    EXPECT_EQ(bank.GetRecoverTimer(0), 0.0f);
    EXPECT_EQ(bank.GetRecoverTimer(1), 0.25f);
    bank.SetOffLine();  // every bank back to 1.0
    bank.Update(0.5f);
    EXPECT_EQ(bank.GetRecoverTimer(0), 1.0f);
    // On line but with no health there is no working bank, so the timer stays at 1.0.
    bank.SetHealth(0);
    bank.SetOnLine();
    bank.Update(0.5f);
    EXPECT_EQ(bank.GetRecoverTimer(0), 1.0f);
}

// The lost bank is moved behind the working ones and its timer set back to 1.0, so the two that
// still work stay ready at the front.
TEST_F(LumenarBankTest, ALostBankRecoversFromTheStart)
{
    tLumenarBank& bank = AddBank(kL1, 3);
    bank.DamageHalfBoxes(2);  // one bank of three lost
    EXPECT_EQ(bank.GetWorkingElements(), 2);
    EXPECT_EQ(bank.GetRecoverTimer(0), 0.0f);
    EXPECT_EQ(bank.GetRecoverTimer(1), 0.0f);
    EXPECT_EQ(bank.GetRecoverTimer(2), 1.0f);
}

// Each bank adds 128 to the maximum health, so three give 384. An L4 shot holds 2.0, and its
// thirteenth and last bracket ends at 1010.
TEST_F(LumenarBankTest, TheKindSetsBanksHealthEnergyAndBrackets)
{
    tLumenarBank& l4 = AddBank(kL4, 3);
    EXPECT_EQ(l4.GetNumberOfBanks(), 3);
    EXPECT_EQ(l4.GetMaxHealth(), 384);
    EXPECT_EQ(l4.GetMaxCharge(), 2.0f);
    EXPECT_EQ(l4.GetRangeTable()->GetCount(), 13);
    EXPECT_EQ(l4.GetRangeTable()->GetRange(12), 1010.0f);
    // The argument is the index of the last bank and not a count, so 0 leaves one bank.
    l4.SetLastElementIndex(0);
    EXPECT_EQ(l4.GetNumberOfBanks(), 1);
    EXPECT_EQ(l4.GetMaxHealth(), 128);
    EXPECT_EQ(AddBank(kL3).GetRangeTable()->GetCount(), 6);

    // Type 11 has no damage table. The bank can still be built and asked, but it has no brackets,
    // energy or damage.
    auto* other = new tLumenarBank(&fSet, tBaseWeapon::tSpecRecord{11, 0, 0});
    fSet.Add(other);
    EXPECT_EQ(other->GetMaxCharge(), 0.0f);
    EXPECT_EQ(other->GetRangeTable()->GetCount(), 0);
    EXPECT_EQ(other->CheckRange(), 1);
    EXPECT_EQ(other->RollDamage(kEnemyID, false), 0);
    EXPECT_EQ(other->GetExpectedDamage(0, 0, 0), 0.0f);
    // Without a table the roll ends before the die is drawn, unlike a roll that merely misses
    // every bracket.
    EXPECT_EQ(fServices.fSequence.fScaledDraws, 0u);
}

// The estimates take a bracket instead of a distance and average over the six dice without drawing
// any.
TEST_F(LumenarBankTest, TheDamageEstimatesReadTheTable)
{
    tLumenarBank& l1 = AddBank(kL1);
    // Bracket 1 of L1: 8 7 5 4 4 4.
    EXPECT_FLOAT_EQ(l1.GetExpectedDamage(1, 0, 0), 32.0f / 6.0f);
    // Shift 2: rows 3 to 6, then 6 in brackets 2 and 3: 5 4 4 4 3 3.
    EXPECT_FLOAT_EQ(l1.GetExpectedDamage(1, 0, 2), 23.0f / 6.0f);
    EXPECT_EQ(l1.GetMinDamage(1), 4.0f);
    EXPECT_EQ(l1.GetMaxDamage(1), 8.0f);
    // Having no bracket, or one past the end of the table, gives 0 and is not an error.
    EXPECT_EQ(l1.GetMaxDamage(tRangeBracketTable::kNoBracket), 0.0f);
    EXPECT_EQ(l1.GetExpectedDamage(11, 0, 0), 0.0f);

    // G counts its four shots together: 4 * 3 = 12 at least and 4 * 4 = 16 at most in bracket 0.
    tLumenarBank& g = AddBank(kLG);
    EXPECT_EQ(g.GetMinDamage(0), 12.0f);
    EXPECT_EQ(g.GetMaxDamage(0), 16.0f);
    EXPECT_FLOAT_EQ(g.GetExpectedDamage(0, 0, 0), 4.0f * 23.0f / 6.0f);
    // An empty capacitor takes the estimates to 0, so they tell what the bank can do now and not
    // only what the table holds.
    fSet.SetLumenarCharge(0.0f);
    EXPECT_EQ(g.GetMaxDamage(0), 0.0f);
    EXPECT_EQ(g.GetExpectedDamage(0, 0, 0), 0.0f);
}

}  // namespace
