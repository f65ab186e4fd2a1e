// The streaming of a system tree: the text form's golden text, the compact round trip,
// the flag rules, and reads of bytes that were never written by a system.
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/testing/SystemProbe.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using nShipSysTest::NewMember;
using nShipSysTest::tRepairProbe;
using tSystem = tIndividualShipSystem;

namespace {

// The header puts a system's unique id ahead of its block, which ReadInto needs to find the system
// to fill.
constexpr uint32_t kCompleteWithHeader = tSystem::kStreamComplete | tSystem::kStreamHeader;
// Bits for the field stream itself, not for the system: when writing, kText in the mode is enough
// to get the text form, even without kStreamText in the flags.
constexpr uint32_t kTextWrite = tFieldStream::kWrite | tFieldStream::kText;

// A hull group (id 3) of a fore hull (id 4, 256 units, drawing 1.5) and an aft hull
// (id 5, 128 units, off line, importance 2), both repaired at 64 points a box.
struct tHullTree {
    tHullTree()
    {
        // The next systems take ids 3, 4 and 5 in the order they are built. Resetting the counter
        // gives each tHullTree the same ids, so bytes written from one find their system in
        // another.
        SetSystemIDCounter(2);
        group = std::make_unique<tRepairProbe>(kKindHullGroup);
        fore = NewMember<tRepairProbe>(kKindForwardHull, 256);
        aft = NewMember<tRepairProbe>(kKindAftHull, 128);
        group->MakeGroup();
        group->AddSubSystem(fore);
        group->AddSubSystem(aft);
        group->SetHealthAndMaximum(384);
        // Given to the group, the cost lands on the hulls: the golden text shows 0 for the group
        // and 64 a box for each hull, which is 64 / 128 = 0.5 per unit of health.
        group->SetRepairCost(64, -1);
        fore->SetPowerConsumptionRate(1.5f);
        aft->SetOffLine();
        aft->SetRepairImportance(2);
    }
    std::unique_ptr<tRepairProbe> group;
    tRepairProbe* fore;
    tRepairProbe* aft;
};

std::string Written(tSystem& system, uint32_t flags, uint32_t mode)
{
    tFieldStream stream(4096u);
    system.Stream(stream, flags, mode);
    EXPECT_EQ(stream.GetDepth(), 0);
    // The length is passed on because compact bytes may include zeros, which would end a C string
    // early.
    return std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
}

// Reads one stream of system blocks into the tree; a block of an unknown id ends it.
void ReadInto(tSystem& tree, const std::string& bytes, uint32_t flags)
{
    std::vector<uint8_t> block(bytes.begin(), bytes.end());
    tFieldStream stream(block.data(), static_cast<uint32_t>(block.size()));
    // Marks the bytes as already written; the loop below runs only while the read position is
    // behind the write position.
    stream.SetWriteLength(static_cast<uint32_t>(block.size()));
    const uint32_t mode = (flags & tSystem::kStreamText) != 0 ? tFieldStream::kText : 0u;
    while (stream.GetReadPosition() < stream.GetWritePosition()) {
        // Taken before the header is read, because header and block can both go deeper; the loop
        // at the end climbs back to this level, so that the next header is read at the same depth
        // as this one.
        const int32_t depth = stream.GetDepth();
        tSystem* system = tree.FindByUniqueID(ReadSystemHeader(stream, flags, mode));
        if (system == nullptr)
            return;
        system->ReadStream(stream, flags);
        while (stream.GetDepth() > depth)
            stream.DecreaseDepth();
    }
}

void ExpectHealthWithinBounds(tSystem& system)
{
    EXPECT_GE(system.GetHealth(), 0);
    EXPECT_LE(system.GetHealth(), system.GetMaxHealth());
}

}  // namespace

TEST(SystemStream, TheTextFormNamesEveryFieldOfTheTree)
{
    // Only the group has an id line. The hulls follow its own fields one tab deeper, marked by
    // kind alone, so reading the text back relies on a tree that already has the same members.
    tHullTree tree;
    const std::string expected = "\n"
                                 "HullGroup\n"
                                 "\tfUniqueShipSystemID = 3\n"
                                 "\t\tHullGroup = 53\n"
                                 "\t\t\tfCurrentHealth = 384\n"
                                 "\t\t\tfPowerConsumptionRate = 0.000000\n"
                                 "\t\t\tfMaxCharge = 0.000000\n"
                                 "\t\t\tfCharge = 0.000000\n"
                                 "\t\t\tfHoldingRate = 0.000000\n"
                                 "\t\t\tfOnLine = 1\n"
                                 "\t\t\tfMode = 0\n"
                                 "\t\t\tfSubSystemToRepairID = 0\n"
                                 "\t\t\tfStandardRepairCostPerHealth = 0.000000\n"
                                 "\t\t\tfExcessRepair = 0.000000\n"
                                 "\t\t\tfStandardRepairCostPerBox = 0\n"
                                 "\t\t\tfRepairToThisHealth = 0\n"
                                 "\t\t\tfHowImportantAmIToRepair = 0\n"
                                 "\t\t\tfRepairMode = 0\n"
                                 "\n"
                                 "\t\t\tForwardHull = 54\n"
                                 "\t\t\t\tfCurrentHealth = 256\n"
                                 "\t\t\t\tfPowerConsumptionRate = 1.500000\n"
                                 "\t\t\t\tfMaxCharge = 0.000000\n"
                                 "\t\t\t\tfCharge = 0.000000\n"
                                 "\t\t\t\tfHoldingRate = 0.000000\n"
                                 "\t\t\t\tfOnLine = 1\n"
                                 "\t\t\t\tfMode = 0\n"
                                 "\t\t\t\tfSubSystemToRepairID = 0\n"
                                 "\t\t\t\tfStandardRepairCostPerHealth = 0.500000\n"
                                 "\t\t\t\tfExcessRepair = 0.000000\n"
                                 "\t\t\t\tfStandardRepairCostPerBox = 64\n"
                                 "\t\t\t\tfRepairToThisHealth = 0\n"
                                 "\t\t\t\tfHowImportantAmIToRepair = 0\n"
                                 "\t\t\t\tfRepairMode = 0\n"
                                 "\n"
                                 "\t\t\tAftHull = 56\n"
                                 "\t\t\t\tfCurrentHealth = 128\n"
                                 "\t\t\t\tfPowerConsumptionRate = 0.000000\n"
                                 "\t\t\t\tfMaxCharge = 0.000000\n"
                                 "\t\t\t\tfCharge = 0.000000\n"
                                 "\t\t\t\tfHoldingRate = 0.000000\n"
                                 "\t\t\t\tfOnLine = 0\n"
                                 "\t\t\t\tfMode = 0\n"
                                 "\t\t\t\tfSubSystemToRepairID = 0\n"
                                 "\t\t\t\tfStandardRepairCostPerHealth = 0.500000\n"
                                 "\t\t\t\tfExcessRepair = 0.000000\n"
                                 "\t\t\t\tfStandardRepairCostPerBox = 64\n"
                                 "\t\t\t\tfRepairToThisHealth = 0\n"
                                 "\t\t\t\tfHowImportantAmIToRepair = 2\n"
                                 "\t\t\t\tfRepairMode = 0\n";
    EXPECT_EQ(Written(*tree.group, kCompleteWithHeader, kTextWrite), expected);
}

TEST(SystemStream, TheTextFormReadsBackIntoATreeBuiltAlike)
{
    tHullTree source;
    // 100 for the fore hull plus 128 for the aft hull gives the 228 expected of the group below.
    source.fore->SetHealth(100);
    const std::string text = Written(*source.group, kCompleteWithHeader, kTextWrite);
    tHullTree copy;
    // A read takes the form from the flags, so kStreamText is given here although the write did
    // without it.
    ReadInto(*copy.group, text, tSystem::kStreamComplete | tSystem::kStreamText);
    EXPECT_EQ(copy.fore->GetHealth(), 100);
    EXPECT_EQ(copy.group->GetHealth(), 228);
    EXPECT_EQ(Written(*copy.group, kCompleteWithHeader, kTextWrite), text);
}

TEST(SystemStream, TheCompactFormRestoresAGroupTree)
{
    tHullTree source;
    source.fore->SetHealth(70);
    // A full repair order aims at the maximum, hence the 256 read back below.
    source.fore->SetRepairOrder(tRepairableShipSystem::kRepairFully, 0);
    // tHullTree leaves the aft hull off line in mode 0, so on line and mode 4 in the copy can only
    // come from the stream.
    source.aft->SetOnLine();
    source.aft->SetMode(4);
    const std::string bytes = Written(*source.group, kCompleteWithHeader, tFieldStream::kWrite);
    tHullTree copy;
    // Guards the test itself: if a fresh copy already wrote the same bytes, the final match would
    // prove nothing.
    ASSERT_NE(Written(*copy.group, kCompleteWithHeader, tFieldStream::kWrite), bytes);
    ReadInto(*copy.group, bytes, tSystem::kStreamComplete);
    EXPECT_EQ(copy.fore->GetHealth(), 70);
    EXPECT_EQ(copy.fore->GetRepairToThisHealth(), 256);
    EXPECT_TRUE(copy.aft->IsOnLine());
    EXPECT_EQ(copy.aft->GetMode(), 4);
    EXPECT_EQ(Written(*copy.group, kCompleteWithHeader, tFieldStream::kWrite), bytes);
}

TEST(SystemStream, HealthOnlySkipsASystemWithoutMaximumButNotItsMembers)
{
    SetSystemIDCounter(2);
    tRepairProbe group(kKindEngineGroup);
    group.MakeGroup();
    auto* member = NewMember<tRepairProbe>(kKindImpulse, 128);  // whole before it joins
    group.AddSubSystem(member);
    ASSERT_EQ(group.GetMaxHealth(), 0);
    tFieldStream expected(64u);
    // The whole output is one pair, the member's id (4) and its health; the group adds neither id
    // nor health of its own.
    expected.WriteSignedVarint(member->GetUniqueID());
    expected.WriteSignedVarint(128);
    EXPECT_EQ(Written(group, tSystem::kStreamHealth | tSystem::kStreamHeader, tFieldStream::kWrite),
              std::string(reinterpret_cast<const char*>(expected.GetBase()), expected.GetWriteLength()));
}

namespace {

struct tClearCase {
    const char* fName;
    uint32_t fFlags;
    bool fStillChanged;
};

class ChangedMark : public testing::TestWithParam<tClearCase> {};

}  // namespace

TEST_P(ChangedMark, IsClearedByTheStreamsThatCarryTheState)
{
    tHullTree tree;
    tree.fore->DamageHalfBox();
    ASSERT_TRUE(tree.fore->IsChanged());
    tFieldStream stream(4096u);
    tree.fore->Stream(stream, GetParam().fFlags | tSystem::kStreamHeader, tFieldStream::kWrite);
    EXPECT_EQ(tree.fore->IsChanged(), GetParam().fStillChanged);
}

// A health-only write does not carry the other fields, so it has to leave the mark, or
// WriteIfChanged would later skip a system whose other changes were never written.
INSTANTIATE_TEST_SUITE_P(Flags, ChangedMark,
                         testing::Values(tClearCase{"Complete", tSystem::kStreamComplete, false},
                                         tClearCase{"Changes", tSystem::kStreamChanges, false},
                                         tClearCase{"State", tSystem::kStreamState, false},
                                         tClearCase{"HealthOnly", tSystem::kStreamHealth, true}),
                         nShipSysTest::CaseName<tClearCase>);

TEST(SystemStream, WriteIfChangedWritesAChangedSystemWithItsHeaderAndNothingElse)
{
    tHullTree tree;
    tFieldStream stream(4096u);
    // Clears the marks left by building the tree, those of the members included; Reset then
    // empties the stream, so the length check below sees only what WriteIfChanged adds.
    tree.group->Stream(stream, tSystem::kStreamComplete, tFieldStream::kWrite);
    stream.Reset();
    tree.aft->WriteIfChanged(stream, tSystem::kStreamChanges);
    EXPECT_EQ(stream.GetWriteLength(), 0u);
    tree.aft->DamageHalfBox();
    // No kStreamHeader is passed, yet the id read back below shows that WriteIfChanged puts the
    // header in itself.
    tree.aft->WriteIfChanged(stream, tSystem::kStreamChanges);
    EXPECT_FALSE(tree.aft->IsChanged());
    EXPECT_EQ(ReadSystemHeader(stream, tSystem::kStreamChanges, 0), tree.aft->GetUniqueID());
}

TEST(SystemStream, AReadTakesNeitherTheKindNorAHealthOutsideTheBounds)
{
    SetSystemIDCounter(2);
    tRepairProbe source(kKindForwardHull);
    source.SetHealthAndMaximum(512);
    source.SetHealth(300);
    tRepairProbe target(kKindCargo);
    target.SetHealthAndMaximum(128);
    target.Stream(*std::make_unique<tFieldStream>(16u), tSystem::kStreamComplete, tFieldStream::kWrite);
    // Without a header the block starts with the kind, so the target reads it directly and no
    // lookup by id takes place.
    const std::string bytes = Written(source, tSystem::kStreamComplete, tFieldStream::kWrite);
    tFieldStream stream(const_cast<char*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    stream.SetWriteLength(static_cast<uint32_t>(bytes.size()));
    // The source sends kind 54 and health 300; the target stays kind 57, and its health is held to
    // its own maximum of 128.
    target.ReadStream(stream, tSystem::kStreamComplete);
    EXPECT_EQ(target.GetKind(), kKindCargo);
    EXPECT_EQ(target.GetHealth(), 128);

    // A negative health, the rest of the block cut off.
    tFieldStream negative(16u);
    negative.WriteSignedVarint(kKindCargo);
    negative.WriteSignedVarint(-5);
    // Set before the read, to show that a field missing from the cut block keeps its old value
    // instead of falling to 0.
    target.SetPowerConsumptionRate(2.0f);
    target.ReadStream(negative, tSystem::kStreamComplete);
    EXPECT_EQ(target.GetHealth(), 0);
    EXPECT_FLOAT_EQ(target.GetPowerConsumption(), 2.0f);
}

TEST(SystemStream, StreamsCutAnywhereOrMadeOfForeignBytesReadWithoutHarm)
{
    tHullTree source;
    source.fore->SetHealth(33);
    for (const uint32_t flags : {tSystem::kStreamComplete, tSystem::kStreamComplete | tSystem::kStreamText}) {
        const uint32_t mode = tFieldStream::kWrite | ((flags & tSystem::kStreamText) != 0 ? tFieldStream::kText : 0u);
        const std::string bytes = Written(*source.group, flags | tSystem::kStreamHeader, mode);
        // Runs from no bytes at all up to the whole stream, with a new tree each time so that
        // values left by one cut cannot affect the next.
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            tHullTree copy;
            ReadInto(*copy.group, bytes.substr(0, cut), flags);
            ExpectHealthWithinBounds(*copy.fore);
            ExpectHealthWithinBounds(*copy.aft);
        }
        // Tab, newline and digit are bytes the text form itself uses, so such a fill is not mere
        // noise to it. Only the bounds of the health are checked, as any value within them is
        // acceptable here.
        for (const char fill : {'\xff', '\x03', '\t', '\n', '7'}) {
            tHullTree copy;
            ReadInto(*copy.group, std::string(3, '\x03') + std::string(200, fill), flags);
            ExpectHealthWithinBounds(*copy.fore);
            ExpectHealthWithinBounds(*copy.group);
        }
    }
}
