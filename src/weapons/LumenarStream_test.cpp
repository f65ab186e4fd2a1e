// The Lumenar bank's named-field stream (golden text, compact round trip, refused
// counts), the draws its estimates make, and the family's creators.
#include "lockstep/RandomSequence.h"
#include "shipsys/testing/SystemProbe.h"
#include "weapons/LumenarBank.h"
#include "weapons/testing/LumenarTestSupport.h"
#include "weapons/testing/StreamTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using nLumenarTest::kL1;
using nLumenarTest::kL2;
using nLumenarTest::kL3;
using tSystem = tIndividualShipSystem;

using nWeaponTest::ReadInto;
using nWeaponTest::Written;

class LumenarStreamTest : public nLumenarTest::tLumenarFixture {
protected:
    // Unique id 3, two banks of L1, bank 1 recovering, bank 1 the current one.
    tLumenarBank& Streamed()
    {
        // The next system made gets the counter plus one, which is the id 3 written in kHeading.
        // Without this the golden texts would depend on how many systems were made earlier in the
        // process.
        SetSystemIDCounter(2);
        tLumenarBank& bank = AddBank(kL1, 2);
        bank.SetRecoverTimer(1, 0.5f);
        return bank;
    }
};

// The system's fields at a depth of tabs.
std::string SystemFields(const std::string& tabs)
{
    // The depth is a parameter because these fields stand at three tabs in the complete form and
    // at two in the state form. The repair and bank fields stand at three in both, so their text
    // is shared as it is.
    return tabs + "fCurrentHealth = 256\n" + tabs + "fPowerConsumptionRate = 2.000000\n" + tabs +
           "fMaxCharge = 1.000000\n" + tabs + "fCharge = 0.000000\n" + tabs + "fHoldingRate = 0.000000\n" + tabs +
           "fOnLine = 1\n" + tabs + "fMode = 0\n";
}

// The repairable system's fields, then the bank's.
const std::string kRepairAndBankFields = "\t\t\tfSubSystemToRepairID = 0\n"
                                         "\t\t\tfStandardRepairCostPerHealth = 0.000000\n"
                                         "\t\t\tfExcessRepair = 0.000000\n"
                                         "\t\t\tfStandardRepairCostPerBox = 0\n"
                                         "\t\t\tfRepairToThisHealth = 0\n"
                                         "\t\t\tfHowImportantAmIToRepair = 0\n"
                                         "\t\t\tfRepairMode = 0\n"
                                         "\t\t\tfNumberofBanks = 2\n"
                                         "\t\t\tfCurrentBank = 0\n"
                                         "\t\t\tfBankUsedthisTimeSlice = 0\n"
                                         "\t\t\tfRecoverTimer[0] = 0.000000\n"
                                         "\t\t\tfRecoverTimer[1] = 0.500000\n";

const std::string kHeading = "Qv1\n\tfUniqueShipSystemID = 3\n";
// The complete form differs from the state form in three ways: it opens with an empty line, it has
// a second tag line with the value 33, and its system fields stand one tab deeper.
const std::string kCompleteText = "\n" + kHeading + "\t\tQv1 = 33\n" + SystemFields("\t\t\t") + kRepairAndBankFields;
const std::string kStateText = kHeading + SystemFields("\t\t") + kRepairAndBankFields;
// The health form carries the base's field only.
const std::string kHealthText = kHeading + "\t\tfCurrentHealth = 256\n";

struct tGoldenCase {
    const char* fName;
    uint32_t fFlags;
    std::string fText;
};

class LumenarStreamText : public LumenarStreamTest, public testing::WithParamInterface<tGoldenCase> {};

TEST_P(LumenarStreamText, NamesTheBanksFields)
{
    // Text has to be asked for twice, once in the system's flags and once in the flags of the
    // stream itself.
    EXPECT_EQ(Written(Streamed(), GetParam().fFlags | tSystem::kStreamText, tFieldStream::kText), GetParam().fText);
}

// When health and state are both asked for, the health form wins: the expected text is the short
// one without the state fields.
INSTANTIATE_TEST_SUITE_P(Forms, LumenarStreamText,
                         testing::Values(tGoldenCase{"Complete", tSystem::kStreamComplete, kCompleteText},
                                         tGoldenCase{"State", tSystem::kStreamState, kStateText},
                                         tGoldenCase{"Health", tSystem::kStreamHealth, kHealthText},
                                         tGoldenCase{"HealthAndState", tSystem::kStreamHealth | tSystem::kStreamState,
                                                     kHealthText}),
                         nShipSysTest::CaseName<tGoldenCase>);

// The timers 0.75 and 0.5 are exact in binary, so they can be compared for equality after the trip
// through the compact form.
TEST_F(LumenarStreamTest, TheCompactFormCarriesTheBanksToACopy)
{
    tLumenarBank& source = Streamed();
    source.SetRecoverTimer(0, 0.75f);
    const std::string bytes = Written(source, tSystem::kStreamComplete, 0);
    tLumenarBank& copy = AddBank(kL1, 2);
    copy.SetUniqueID(source.GetUniqueID());
    // The rest of the test is about a copy with the same id, so it stops here if the id was not
    // taken over.
    ASSERT_EQ(copy.GetUniqueID(), source.GetUniqueID());
    // Both timers are cleared so that the values found after the read can only have come from the
    // stream.
    copy.SetRecoverTimer(0, 0.0f);
    copy.SetRecoverTimer(1, 0.0f);
    ReadInto(copy, bytes, tSystem::kStreamComplete, 0);
    EXPECT_EQ(copy.GetNumberOfBanks(), 2);
    EXPECT_EQ(copy.GetRecoverTimer(0), 0.75f);
    EXPECT_EQ(copy.GetRecoverTimer(1), 0.5f);
}

// The counts 7 and 9 are refused and the bank keeps its own 2 and 0. The recover timer stands
// later in the text than either count, so its change from 0.5 to 0.25 shows that a refused value
// does not end the read or shift the fields after it.
TEST_F(LumenarStreamTest, ACountOutsideTheBanksIsNotKeptAndTheReadGoesOn)
{
    tLumenarBank& bank = Streamed();
    std::string text = kCompleteText;
    const auto replace = [&text](const std::string& from, const std::string& to) {
        // The text to replace must be present: a failed find gives npos, and replace then throws
        // instead of leaving the text unchanged unnoticed.
        text.replace(text.find(from), from.size(), to);
    };
    replace("fNumberofBanks = 2", "fNumberofBanks = 7");
    replace("fCurrentBank = 0", "fCurrentBank = 9");
    replace("fRecoverTimer[1] = 0.500000", "fRecoverTimer[1] = 0.250000");
    ReadInto(bank, text, tSystem::kStreamComplete | tSystem::kStreamText, tFieldStream::kText);
    EXPECT_EQ(bank.GetNumberOfBanks(), 2);
    EXPECT_EQ(bank.GetCurrentBank(), 0);
    EXPECT_EQ(bank.GetRecoverTimer(1), 0.25f);
}

// The thresholds come from the machine's judging generator, its weapons state's: neither
// the shared sequence nor the process's machine-local generator moves.
TEST_F(LumenarStreamTest, JudgingTheBanksNeverMovesTheSharedSequence)
{
    tLumenarBank& l2 = AddBank(kL2);
    tLumenarBank& l3 = AddBank(kL3);
    // The three generators are noted after the banks are added, so draws made while building them
    // do not count.
    const uint32_t engineDraws = gRandomSequence.fCurrent;
    const uint32_t local = LocalRandom().fCurrent;
    const uint32_t judging = fServices.Session().GetMachineWeaponsState().GetJudgingSequence().fCurrent;
    tRangeBracketTable table;
    const float ranges[] = {5.0f, 15.0f, 100.0f};
    table.AddRanges(ranges, 3);
    // One call fills a table handed in from outside and the next fills the bank's own, so both
    // uses are covered by the checks below.
    l2.FillRangeTable(&table, 0, 0);
    l3.FillRangeTable(l3.GetRangeTable(), 0, 0);
    l2.GetExpectedDamageAtRange(5.0f, 0, 0);
    EXPECT_EQ(fServices.fSequence.fScaledDraws, 0u);
    EXPECT_EQ(gRandomSequence.fCurrent, engineDraws);
    EXPECT_EQ(LocalRandom().fCurrent, local);
    // The judging generator must have moved. Otherwise the checks above would also hold if the
    // estimates drew nothing at all.
    EXPECT_NE(fServices.Session().GetMachineWeaponsState().GetJudgingSequence().fCurrent, judging);
}

}  // namespace
