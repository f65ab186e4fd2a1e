// The streams of the shields and their generator: the golden text of each form and the
// compact round trip.
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/testing/ShieldTestSupport.h"
#include "shipsys/testing/SystemProbe.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nShieldStreamTest {

namespace {

using nShipSysTest::CaseName;
using tSystem = tIndividualShipSystem;

// Streams a system into a fresh buffer and returns what was written. The header flag is added
// here, so callers pass only the form and, for text, kStreamText; the result starts with the
// header of the system. A caller that wants text has to ask for it in both places, with
// kStreamText in the flags and kText in the mode.
std::string Written(tSystem& system, uint32_t flags, uint32_t mode)
{
    // The capacity has to cover the complete text form, the longest output expected here.
    tFieldStream stream(8192u);
    system.Stream(stream, flags | tSystem::kStreamHeader, tFieldStream::kWrite | mode);
    // The depth has to be back at zero once everything is written, or a nested level was left
    // open. EXPECT is used because the ASSERT macros return without a value and do not compile in
    // a function that returns a string.
    EXPECT_EQ(stream.GetDepth(), 0);
    // The length is passed explicitly because the compact form can hold zero bytes, and a string
    // built from the pointer alone would end at the first of them.
    return std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
}

// A group (id 3) with a fore shield (id 4) of 640 units, standing on a generator given
// 4.5 (a capacitor of 2.5 beyond the minimum 2), an unreinforce pending for 0.125 turn.
class tStreamedShields {
public:
    // The order of the steps matters: the id counter is set before the systems exist, the shield
    // is up and reinforced before its unreinforce is requested, and the last update moves that
    // request on without finishing it.
    tStreamedShields()
    {
        // With the counter at 2 the generator gets id 3 and the shield id 4. The texts print the
        // generator's id, so without this line they would depend on how many systems earlier tests
        // in the same process had made.
        SetSystemIDCounter(2);
        tShieldGroup& group = fShip.Make({0}, 640);
        // The 0.375 of fSwitchingOnLineTime in the texts is left over from this raise:
        // tShieldSystem::UpdateShield clears the switch status when the shield comes up but keeps
        // the time. A result of zero or less reports the fixture itself as failed, ahead of the
        // text comparison.
        EXPECT_GT(fShip.RaiseWith(4.5f), 0);
        group.UnreinforceAllShields();
        // One step of 0.125 is too short to finish the unreinforce, so fReinforced stays 1 and
        // fSwitchingReinforcedTime stands at 0.125. It also sets two counters apart,
        // fNumberReinforced at 1 and fNumberThatWillBeReinforced at 0, so that mixing them up
        // would show in the text.
        group.UpdateShields(4.5f, 0.125f);
    }
    // The group is reached through fShip, so the reference must not outlive this object; both
    // tests keep the object in a local variable for that reason.
    tShieldGroup& Group() { return fShip.Group(); }

private:
    nShipSysTest::tShieldSet fShip;
};

// One row of the suite: a form and the exact text expected for the group that tStreamedShields
// builds. A value changed in that fixture has to be changed in each row that prints it.
struct tGoldenCase {
    // Must be unique in the suite and hold only letters, digits and underscores if it is to serve
    // as a googletest parameter name.
    const char* fName;
    // Holds the form alone; the test adds kStreamText and Written adds kStreamHeader.
    uint32_t fFlags;
    // Compared as a whole, so tabs, field order, repeated fields and the final newline all count.
    // Floats are printed with six decimals, so a smaller difference does not show.
    const char* fText;
};

// Needs no members, since each case builds its own tStreamedShields. That resets the id counter,
// so the cases can run alone or in any order.
class ShieldStreamText : public testing::TestWithParam<tGoldenCase> {};

// The flags decide how much the shield adds after its base class. Complete and State end with five
// lines from tShieldSystem::StreamOwnFields, Changes ends with fReinforced and a second fOnLine,
// and HealthOnly adds nothing after fCurrentHealth. Renaming or reordering a field there fails
// this test.
TEST_P(ShieldStreamText, NamesTheFieldsOfTheForm)
{
    tStreamedShields shields;
    EXPECT_EQ(Written(shields.Group(), GetParam().fFlags | tSystem::kStreamText, tFieldStream::kText),
              GetParam().fText);
}

// The complete and state forms write the shield's reinforcement time twice.
INSTANTIATE_TEST_SUITE_P(Shields, ShieldStreamText,
                         testing::Values(tGoldenCase{"Complete", tSystem::kStreamComplete,
                                                     "\n"
                                                     "ShieldGenerator\n"
                                                     "\tfUniqueShipSystemID = 3\n"
                                                     "\t\tShieldGenerator = 41\n"
                                                     "\t\t\tfCurrentHealth = 640\n"
                                                     "\t\t\tfPowerConsumptionRate = 0.000000\n"
                                                     "\t\t\tfMaxCharge = 0.000000\n"
                                                     "\t\t\tfCharge = 0.000000\n"
                                                     "\t\t\tfHoldingRate = 0.000000\n"
                                                     "\t\t\tfOnLine = 1\n"
                                                     "\t\t\tfMode = 0\n"
                                                     "\t\t\tfReinforcementCapacitor = 2.500000\n"
                                                     "\t\t\tfTotalDesiredEnergy = 2.000000\n"
                                                     "\t\t\tfRequestedChargePerTurn = 2.000000\n"
                                                     "\t\t\tfLastPowerAccepted = 0.000000\n"
                                                     "\t\t\tfNumberOnline = 1\n"
                                                     "\t\t\tfNumberOnlineOrSwitching = 1\n"
                                                     "\t\t\tfNumberReinforced = 1\n"
                                                     "\t\t\tfNumberThatWillBeReinforced = 0\n"
                                                     "\t\t\tfTrueOnline = 1\n"
                                                     "\t\t\tfMinShieldLevel = 2.000000\n"
                                                     "\t\t\tfDesiredReinforcementLevel = 0.000000\n"
                                                     "\n"
                                                     "\t\t\tForeShield = 42\n"
                                                     "\t\t\t\tfCurrentHealth = 640\n"
                                                     "\t\t\t\tfPowerConsumptionRate = 0.000000\n"
                                                     "\t\t\t\tfMaxCharge = 0.000000\n"
                                                     "\t\t\t\tfCharge = 0.000000\n"
                                                     "\t\t\t\tfHoldingRate = 0.000000\n"
                                                     "\t\t\t\tfOnLine = 1\n"
                                                     "\t\t\t\tfMode = 0\n"
                                                     "\t\t\t\tfSubSystemToRepairID = 0\n"
                                                     "\t\t\t\tfStandardRepairCostPerHealth = 0.007812\n"
                                                     "\t\t\t\tfExcessRepair = 0.000000\n"
                                                     "\t\t\t\tfStandardRepairCostPerBox = 1\n"
                                                     "\t\t\t\tfRepairToThisHealth = 0\n"
                                                     "\t\t\t\tfHowImportantAmIToRepair = 1\n"
                                                     "\t\t\t\tfRepairMode = 0\n"
                                                     "\t\t\t\tfSwitchingOnLineTime = 0.375000\n"
                                                     "\t\t\t\tfSwitchingReinforcedTime = 0.125000\n"
                                                     "\t\t\t\tfReinforced = 1\n"
                                                     "\t\t\t\tfSwitchingOnLineStatus = 0\n"
                                                     "\t\t\t\tfSwitchingReinforcedTime = 0.125000\n"},
                                         tGoldenCase{"State", tSystem::kStreamState,
                                                     "ShieldGenerator\n"
                                                     "\tfUniqueShipSystemID = 3\n"
                                                     "\t\tfCurrentHealth = 640\n"
                                                     "\t\tfPowerConsumptionRate = 0.000000\n"
                                                     "\t\tfMaxCharge = 0.000000\n"
                                                     "\t\tfCharge = 0.000000\n"
                                                     "\t\tfHoldingRate = 0.000000\n"
                                                     "\t\tfOnLine = 1\n"
                                                     "\t\tfMode = 0\n"
                                                     "\t\t\tfReinforcementCapacitor = 2.500000\n"
                                                     "\t\t\tfTotalDesiredEnergy = 2.000000\n"
                                                     "\t\t\tfRequestedChargePerTurn = 2.000000\n"
                                                     "\t\t\tfLastPowerAccepted = 0.000000\n"
                                                     "\t\t\tfNumberOnline = 1\n"
                                                     "\t\t\tfNumberOnlineOrSwitching = 1\n"
                                                     "\t\t\tfNumberReinforced = 1\n"
                                                     "\t\t\tfNumberThatWillBeReinforced = 0\n"
                                                     "\t\t\tfCurrentHealth = 640\n"
                                                     "\t\t\tfPowerConsumptionRate = 0.000000\n"
                                                     "\t\t\tfMaxCharge = 0.000000\n"
                                                     "\t\t\tfCharge = 0.000000\n"
                                                     "\t\t\tfHoldingRate = 0.000000\n"
                                                     "\t\t\tfOnLine = 1\n"
                                                     "\t\t\tfMode = 0\n"
                                                     "\t\t\t\tfSubSystemToRepairID = 0\n"
                                                     "\t\t\t\tfStandardRepairCostPerHealth = 0.007812\n"
                                                     "\t\t\t\tfExcessRepair = 0.000000\n"
                                                     "\t\t\t\tfStandardRepairCostPerBox = 1\n"
                                                     "\t\t\t\tfRepairToThisHealth = 0\n"
                                                     "\t\t\t\tfHowImportantAmIToRepair = 1\n"
                                                     "\t\t\t\tfRepairMode = 0\n"
                                                     "\t\t\t\tfSwitchingOnLineTime = 0.375000\n"
                                                     "\t\t\t\tfSwitchingReinforcedTime = 0.125000\n"
                                                     "\t\t\t\tfReinforced = 1\n"
                                                     "\t\t\t\tfSwitchingOnLineStatus = 0\n"
                                                     "\t\t\t\tfSwitchingReinforcedTime = 0.125000\n"},
                                         tGoldenCase{"Changes", tSystem::kStreamChanges,
                                                     "ShieldGenerator\n"
                                                     "\tfUniqueShipSystemID = 3\n"
                                                     "\t\tfCurrentHealth = 640\n"
                                                     "\t\tfPowerConsumptionRate = 0.000000\n"
                                                     "\t\tfMaxCharge = 0.000000\n"
                                                     "\t\tfCharge = 0.000000\n"
                                                     "\t\tfHoldingRate = 0.000000\n"
                                                     "\t\tfOnLine = 1\n"
                                                     "\t\tfMode = 0\n"
                                                     "\t\t\tfReinforcementCapacitor = 2.500000\n"
                                                     "\t\t\tfTotalDesiredEnergy = 2.000000\n"
                                                     "\t\t\tfRequestedChargePerTurn = 2.000000\n"
                                                     "\t\t\tfTrueOnline = 1\n"
                                                     "\t\t\tfMinShieldLevel = 2.000000\n"
                                                     "\t\t\tfDesiredReinforcementLevel = 0.000000\n"
                                                     "\t\t\tfCurrentHealth = 640\n"
                                                     "\t\t\tfPowerConsumptionRate = 0.000000\n"
                                                     "\t\t\tfMaxCharge = 0.000000\n"
                                                     "\t\t\tfCharge = 0.000000\n"
                                                     "\t\t\tfHoldingRate = 0.000000\n"
                                                     "\t\t\tfOnLine = 1\n"
                                                     "\t\t\tfMode = 0\n"
                                                     "\t\t\t\tfReinforced = 1\n"
                                                     "\t\t\t\tfOnLine = 1\n"},
                                         tGoldenCase{"HealthOnly", tSystem::kStreamHealth,
                                                     "ShieldGenerator\n"
                                                     "\tfUniqueShipSystemID = 3\n"
                                                     "\t\tfCurrentHealth = 640\n"
                                                     "\t\t\tfCurrentHealth = 640\n"}),
                         CaseName<tGoldenCase>);

// Writes one group in the compact form, reads it into a second group that was made alike but not
// raised, and compares the two through their complete text. The raised shield and the filled
// capacitor can reach the copy only through the stream.
TEST(ShieldStream, TheCompactCompleteFormCarriesEveryFieldAcross)
{
    tStreamedShields source;
    // Mode 0 without kStreamText selects the compact form. Written adds the header, which the
    // reading side has to take off again.
    const std::string bytes = Written(source.Group(), tSystem::kStreamComplete, 0);
    // Making the source moved the counter on, so it is set back before the copy is made. The
    // copy's generator then gets id 3 as well, which both the header check and the text comparison
    // rely on.
    SetSystemIDCounter(2);
    nShipSysTest::tShieldSet copy;
    tShieldGroup& group = copy.Make({0}, 640);

    // The string is const and holds char, while the stream is built on a block of uint8_t, hence
    // the copy into a vector.
    std::vector<uint8_t> block(bytes.begin(), bytes.end());
    tFieldStream stream(block.data(), static_cast<uint32_t>(block.size()));
    // Tells the stream that the whole block is data already written, so that there is something to
    // read.
    stream.SetWriteLength(static_cast<uint32_t>(block.size()));
    // The header comes first and has to be consumed before ReadStream can start at the body.
    // ASSERT stops the test here, since reading on from a wrong header would only produce
    // misleading differences.
    ASSERT_EQ(ReadSystemHeader(stream, tSystem::kStreamComplete, 0), group.GetUniqueID());
    // The form must be the one used for writing: StreamOwnFields picks its fields by these flags,
    // so another form would read the bytes into the wrong fields.
    group.ReadStream(stream, tSystem::kStreamComplete);

    const uint32_t text = tSystem::kStreamComplete | tSystem::kStreamText;
    // Comparing texts rather than bytes makes a failure show the name of the field that differs.
    EXPECT_EQ(Written(group, text, tFieldStream::kText), Written(source.Group(), text, tFieldStream::kText));
    // These two checks go through the getters, so they hold independently of the streaming code
    // that produced both texts.
    EXPECT_TRUE(group.GetShield(0)->IsStanding());
    // 4.5 given less the minimum of 2 leaves 2.5, which a float holds exactly, so no tolerance is
    // needed.
    EXPECT_EQ(group.GetReinforcementCapacitor(), 2.5f);
}

}  // namespace

}  // namespace nShieldStreamTest
