// The golden texts of the transporters' and the tractor's streams: the complete form
// (every transporter's state and timer, then the mission and the item once more) and
// the state form, which carries the repairable fields alone.
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/StreamText.h"
#include "shipsys/testing/SystemProbe.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace nTransporterTractorStreamTest {

namespace {

using nShipSysTest::CaseName;
using tSystem = tIndividualShipSystem;

// The text form under the flags.
std::string Text(tSystem& system, uint32_t flags)
{
    // The text form is asked for twice, as a flag bit for the system and as the stream's mode.
    // Callers pass only the form they want, such as kStreamComplete, and the bit is added here;
    // the reading test has to add it to its own flags.
    return nShipSysTest::Written(system, flags | tSystem::kStreamText, tFieldStream::kText);
}

// Transporters (id 3) of four boxes with one lost, charged for a turn, one beamed since:
// 0 destroyed, 1 recharging, 2 and 3 ready, the rest none. A raid on the weapon at 52 is
// set, three men and item 5 to be taken (133).
class tStreamedTransporters {
public:
    // The order of the steps makes the golden text: build whole, lose a box, charge, use one, then
    // set the mission. Moving a step changes the states and timers that the Complete case spells
    // out.
    tStreamedTransporters()
    {
        // The counter is shared by the systems built in the process, so it is set just before the
        // build. From 2 the next system gets id 3, whatever tests ran earlier, and the golden
        // texts and the read test rely on that id.
        SetSystemIDCounter(2);
        // The descriptor gives the full size of four boxes, and the health is lowered only
        // afterwards. That is why the first transporter counts as destroyed and not as one that
        // was never there. At 128 health a box this is 512, then 384 after the loss, the
        // fCurrentHealth of the texts.
        const tSystemDescriptor descriptor = WholeSystem(kKindTransporters, 4 * tSystem::kHealthPerBox);
        fTransporters = std::make_unique<tTransporterSystem>(&fOwner, nullptr, &descriptor, 1);
        fTransporters->SetHealth(3 * tSystem::kHealthPerBox);
        fServices.fEngineTime = 200000.0;
        // The update has to come after the loss and before the use. It brings the timers of the
        // working transporters to their maximum of 1.0; the one used next drops back to 0.0 with
        // status 2, and no later update charges it again.
        fTransporters->Update(1.0f);
        fTransporters->UseTransporters(1);
        fTransporters->SetTransporterMission(tTransporterSystem::kHitAndRun);
        // The flag says that the target is a weapon and 52 is its id; they appear as
        // fHitAndRunTargetIsWeapon = 1 and fHitAndRunTarget = 52.
        fTransporters->SetHitAndRunTarget(true, 52);
        fTransporters->SetNumberOfMen(3);
        // 133 is 128 + 5: the mark of a take added to item kind 5.
        fTransporters->SetTransporterItem(133);
    }
    // Handed out as the base class, so that Text serves transporters and tractor alike; a caller
    // that needs the transporters' own getters has to cast back.
    tSystem& System() { return *fTransporters; }

private:
    // The order of these members matters: the owner is made from the services, and the system is
    // given the owner's address. Members are destroyed in reverse, so the system goes first, while
    // both still exist.
    nShipSysTest::tFakeShipServices fServices;
    nShipSysTest::tServicesOwner fOwner{fServices};
    // Held by pointer because the system may be built only in the constructor's body, after the id
    // counter is set. A plain member would be built before the body runs and take whatever id came
    // next.
    std::unique_ptr<tTransporterSystem> fTransporters;
};

// A tractor (id 3) of two boxes, as built: off line.
class tStreamedTractor {
public:
    tStreamedTractor()
    {
        // Set before the build for the same reason as with the transporters: the golden texts of
        // the tractor name id 3 too.
        SetSystemIDCounter(2);
        const tSystemDescriptor descriptor = WholeSystem(kKindTractors, 2 * tSystem::kHealthPerBox);
        // No update follows, so the system keeps the state its constructor left, which the
        // Complete text shows as fOnLine = 0.
        fTractor = std::make_unique<tTractorSystem>(&fOwner, nullptr, &descriptor, 1);
    }
    tSystem& System() { return *fTractor; }

private:
    nShipSysTest::tFakeShipServices fServices;
    nShipSysTest::tServicesOwner fOwner{fServices};
    std::unique_ptr<tTractorSystem> fTractor;
};

// One row of a golden table, used by both the transporter and the tractor suite.
struct tGoldenCase {
    // Serves to name the test case. Names within a suite have to be unique and made of characters
    // gtest accepts, so no spaces or dashes.
    const char* fName;
    // The form to write, without kStreamText, which Text adds.
    uint32_t fFlags;
    // The whole expected output, tabs and line ends included.
    const char* fText;
};

// Empty, since each test body builds its own ship parts; the class only ties the parameter type to
// a suite name. The tractor has a class of its own so that its table does not run against the
// transporters.
class TransporterStreamText : public testing::TestWithParam<tGoldenCase> {};

TEST_P(TransporterStreamText, NamesTheFieldsOfTheForm)
{
    // Built anew for each case, so that nothing a write may change in the system, such as its
    // changed marks, reaches the next form.
    tStreamedTransporters transporters;
    // The text is compared as a whole, so a field that is added, renamed, moved or indented
    // differently fails here and needs the table updated.
    EXPECT_EQ(Text(transporters.System(), GetParam().fFlags), GetParam().fText);
}

// Complete opens with an empty line and a line with the kind's number (72), which State lacks;
// State also indents the fields from health to mode one tab less. The status and timer pairs
// number 25, whatever the size of the system: four for the boxes (3, 2, 1, 1) and 21 at 0. The
// repair cost per health follows from the cost per box: 3 / 128 = 0.0234375, printed as 0.023438.
INSTANTIATE_TEST_SUITE_P(
    Transporters, TransporterStreamText,
    testing::Values(tGoldenCase{"Complete", tSystem::kStreamComplete,
                                "\n"
                                "Transporters\n"
                                "\tfUniqueShipSystemID = 3\n"
                                "\t\tTransporters = 72\n"
                                "\t\t\tfCurrentHealth = 384\n"
                                "\t\t\tfPowerConsumptionRate = 0.000000\n"
                                "\t\t\tfMaxCharge = 0.000000\n"
                                "\t\t\tfCharge = 0.000000\n"
                                "\t\t\tfHoldingRate = 0.000000\n"
                                "\t\t\tfOnLine = 1\n"
                                "\t\t\tfMode = 0\n"
                                "\t\t\tfSubSystemToRepairID = 0\n"
                                "\t\t\tfStandardRepairCostPerHealth = 0.023438\n"
                                "\t\t\tfExcessRepair = 0.000000\n"
                                "\t\t\tfStandardRepairCostPerBox = 3\n"
                                "\t\t\tfRepairToThisHealth = 0\n"
                                "\t\t\tfHowImportantAmIToRepair = 2\n"
                                "\t\t\tfRepairMode = 0\n"
                                "\t\t\tfTransporterMissionType = 3\n"
                                "\t\t\tfHitAndRunTargetIsWeapon = 1\n"
                                "\t\t\tfHitAndRunTarget = 52\n"
                                "\t\t\tfNumberOfMen = 3\n"
                                "\t\t\tfTransporterItem = 133\n"
                                "\t\t\tfTransporterStatus[] = 3\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 2\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 1\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=1.000000\n"
                                "\t\t\tfTransporterStatus[] = 1\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=1.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterStatus[] = 0\n"
                                "\t\t\tfTransporterTimer[] = min=0.000000 max=1.000000 val=0.000000\n"
                                "\t\t\tfTransporterMissionType = 3\n"
                                "\t\t\tfTransporterItem = 133\n"},
                    tGoldenCase{"State", tSystem::kStreamState,
                                "Transporters\n"
                                "\tfUniqueShipSystemID = 3\n"
                                "\t\tfCurrentHealth = 384\n"
                                "\t\tfPowerConsumptionRate = 0.000000\n"
                                "\t\tfMaxCharge = 0.000000\n"
                                "\t\tfCharge = 0.000000\n"
                                "\t\tfHoldingRate = 0.000000\n"
                                "\t\tfOnLine = 1\n"
                                "\t\tfMode = 0\n"
                                "\t\t\tfSubSystemToRepairID = 0\n"
                                "\t\t\tfStandardRepairCostPerHealth = 0.023438\n"
                                "\t\t\tfExcessRepair = 0.000000\n"
                                "\t\t\tfStandardRepairCostPerBox = 3\n"
                                "\t\t\tfRepairToThisHealth = 0\n"
                                "\t\t\tfHowImportantAmIToRepair = 2\n"
                                "\t\t\tfRepairMode = 0\n"}),
    CaseName<tGoldenCase>);

// The item words read back: a kind, or a take marked 128 above a kind; any other word
// (one near the int minimum too, where taking the mark off leaves the range) leaves the
// item as it was.
TEST(TransporterStreamRead, KeepsOnlyItemKindsAndMarkedTakes)
{
    // Where a word is refused, the kept value is the 133 set by tStreamedTransporters. 127 lies
    // just below the mark and is no kind. For -2147483600, taking off 128 would give -2147483728,
    // below the int minimum of -2147483648, so the range has to be checked before the subtraction.
    const struct {
        const char* fWord;
        int32_t fKept;
    } cases[] = {{"5", 5}, {"133", 133}, {"-2147483600", 133}, {"-2147483648", 133}, {"127", 133}, {"-1", 133}};
    // Each word gets fresh transporters, so that the item always starts at 133 and an accepted
    // word cannot carry over to the next row.
    for (const auto& c : cases) {
        tStreamedTransporters transporters;
        // Used for reading only; it has to match what Text writes with, the text bit included, or
        // the header and fields would be read in another form.
        const uint32_t flags = tSystem::kStreamComplete | tSystem::kStreamText;
        std::string text = Text(transporters.System(), tSystem::kStreamComplete);
        // The complete form holds the item twice, among the mission fields and again at the end,
        // and both get the word; a line left at 133 could hide what the other one did. The search
        // goes on from at + 1, because for the word "133" the replaced text matches again and a
        // search from the same place would never end.
        for (std::size_t at = text.find("fTransporterItem = 133"); at != std::string::npos;
             at = text.find("fTransporterItem = 133", at + 1))
            text.replace(at, std::strlen("fTransporterItem = 133"), std::string("fTransporterItem = ") + c.fWord);
        // The stream works on the string's own memory, so the text must be fully edited before
        // this line and left alone after it. The size is taken here because the replacements
        // change the length.
        tFieldStream in(reinterpret_cast<uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
        // The buffer was filled from outside the stream, so the stream has to be told how many of
        // its bytes hold content to be read.
        in.SetWriteLength(static_cast<uint32_t>(text.size()));
        const int32_t depth = in.GetDepth();
        // The header comes first in the text and has to be consumed before ReadStream, which goes
        // on from where it ends. A wrong id stops the test, as the fields after it would not
        // belong to this system.
        ASSERT_EQ(ReadSystemHeader(in, flags, tFieldStream::kText), transporters.System().GetUniqueID());
        transporters.System().ReadStream(in, flags);
        // Closes whatever nesting the header and the fields left open, back to the depth noted
        // before the header.
        while (in.GetDepth() > depth)
            in.DecreaseDepth();
        // The cast is sound because the fixture always holds a tTransporterSystem. The word is
        // added to the message to tell which row failed.
        EXPECT_EQ(static_cast<tTransporterSystem&>(transporters.System()).GetTransporterItem(), c.fKept) << c.fWord;
    }
}

class TractorStreamText : public testing::TestWithParam<tGoldenCase> {};

TEST_P(TractorStreamText, CarriesTheRepairableFieldsAlone)
{
    tStreamedTractor tractor;
    EXPECT_EQ(Text(tractor.System(), GetParam().fFlags), GetParam().fText);
}

// Two boxes of 128 give the health of 256. The Complete text ends at fRepairMode, where the
// transporters go on with their mission fields, so a field of the tractor's own entering the
// stream would fail this case. Health stops after fCurrentHealth and, like State above, has
// neither the empty first line nor the line with the kind's number.
INSTANTIATE_TEST_SUITE_P(Tractor, TractorStreamText,
                         testing::Values(tGoldenCase{"Complete", tSystem::kStreamComplete,
                                                     "\n"
                                                     "Tractors\n"
                                                     "\tfUniqueShipSystemID = 3\n"
                                                     "\t\tTractors = 75\n"
                                                     "\t\t\tfCurrentHealth = 256\n"
                                                     "\t\t\tfPowerConsumptionRate = 0.000000\n"
                                                     "\t\t\tfMaxCharge = 0.000000\n"
                                                     "\t\t\tfCharge = 0.000000\n"
                                                     "\t\t\tfHoldingRate = 0.000000\n"
                                                     "\t\t\tfOnLine = 0\n"
                                                     "\t\t\tfMode = 0\n"
                                                     "\t\t\tfSubSystemToRepairID = 0\n"
                                                     "\t\t\tfStandardRepairCostPerHealth = 0.023438\n"
                                                     "\t\t\tfExcessRepair = 0.000000\n"
                                                     "\t\t\tfStandardRepairCostPerBox = 3\n"
                                                     "\t\t\tfRepairToThisHealth = 0\n"
                                                     "\t\t\tfHowImportantAmIToRepair = 7\n"
                                                     "\t\t\tfRepairMode = 0\n"},
                                         tGoldenCase{"Health", tSystem::kStreamHealth,
                                                     "Tractors\n"
                                                     "\tfUniqueShipSystemID = 3\n"
                                                     "\t\tfCurrentHealth = 256\n"}),
                         CaseName<tGoldenCase>);

}  // namespace

}  // namespace nTransporterTractorStreamTest
