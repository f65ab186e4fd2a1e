/*
 * Checks officers and their group against fake ship services: set-up, rank values, naming,
 * construction order, pacing and streamed text. The fixture supplies a folder, a part registry and
 * an owner built on the fake services, so a test sets the race or the draws on fServices before it
 * builds an officer. Tests that check names from the table call LoadStrings first, because the
 * name is drawn in the constructor. Where the order of calls matters, logging officers take the
 * place of the real ones.
 */
#include "shipsys/officers/OfficerSystem.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "entity/specs/ShipEnums.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/officers/CaptainOfficerSystem.h"
#include "shipsys/officers/CommunicationsOfficerSystem.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/OfficerGroupSystem.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/officers/SecurityOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Serves both as the path below the test folder where the table is written and as the relative
// path it is loaded by; the two meet because the fixture moves the file root to that folder.
constexpr const char* kTable = "assets/strings/strings.txt";

// The seven officers in the order the ship builder lists them, with no health.
std::vector<tSystemDescriptor> SevenOfficers()
{
    std::vector<tSystemDescriptor> descriptors;
    // Science stands second here but is updated last, so tests can tell construction order from
    // update order.
    for (int32_t kind : {kKindEngineeringOfficer, kKindScienceOfficer, kKindSecurityOfficer, kKindWeaponsOfficer,
                         kKindHelmOfficer, kKindCommunicationsOfficer, kKindCaptainOfficer})
        descriptors.push_back({0, 0, kind, 1});
    return descriptors;
}

// A string table of its own in a folder of its own, served by a started string manager.
class OfficerTest : public testing::Test {
protected:
    // Members are constructed before this body runs, so the folder already exists when the file
    // root is pointed at it.
    OfficerTest() { SetCRTFileRootForTesting(fFolder.Path()); }
    ~OfficerTest() override
    {
        // The destructor body runs before the members are destroyed, so the parts are stopped
        // while the string manager and the folder still exist. The BPV table is reset so that its
        // state does not carry over into the next test.
        tPart::mStopAll();
        ResetBPVTable();
    }

    void LoadStrings(const std::u16string& text)
    {
        nTestFiles::WriteUtf16(fFolder / kTable, text);
        tPart::mSelectAll();
        tPart::mStartAll();
        // A failed ASSERT leaves this helper but not the calling test, which goes on and then
        // fails on the names it expects.
        ASSERT_TRUE(tStrManagerPart::Instance()->mLoadFile(kTable, false));
    }

    std::unique_ptr<tOfficerGroupSystem> Group(const std::vector<tSystemDescriptor>& descriptors)
    {
        return std::make_unique<tOfficerGroupSystem>(&fOwner, nullptr, descriptors.data(),
                                                     static_cast<int32_t>(descriptors.size()));
    }

    // The order of these members matters: fOwner is built on fServices and must follow it, and
    // destruction runs in reverse, so the owner goes before the services and the folder goes last.
    nPlatform::tTestFolder fFolder;
    tPart::tRegistrySandbox fSandbox;
    tgStrManager fStrings;
    nShipSysTest::tFakeShipServices fServices;
    nShipSysTest::tServicesOwner fOwner{fServices};
};

struct tRankCase {
    const char* fName;
    int32_t fRank;
    int32_t fValue;
};

class OfficerRankValue : public OfficerTest, public testing::WithParamInterface<tRankCase> {};

// An officer that logs its updates and ticks by kind.
template <class tOfficer>
class tLogging : public tOfficer {
public:
    // The descriptor is null because an officer takes its kind and its one box from its own
    // constructor.
    tLogging(tShipSystems* owner, tIndividualShipSystem* parent, std::vector<std::string>& log)
        : tOfficer(owner, parent, nullptr, 1),
          fLog(log)
    {
    }
    // The base Update is not called, so the log shows just the group's calls; an entry reads
    // "U86:750" for kind 86 and 750 thousandths. The explicit this-> is needed because the base
    // class depends on the template parameter.
    void Update(float step) override { fLog.push_back("U" + std::to_string(this->GetKind()) + ":" + Step(step)); }
    void Tick(float step) override { fLog.push_back("T" + std::to_string(this->GetKind()) + ":" + Step(step)); }

private:
    // Adding 0.5 before the cast rounds to the nearest whole number, so float error cannot turn
    // 250 into 249; this holds for steps that are not negative.
    static std::string Step(float step) { return std::to_string(static_cast<int>(step * 1000.0f + 0.5f)); }
    // A reference to the test's vector, which must outlive the officers; the test therefore
    // declares its log before the group.
    std::vector<std::string>& fLog;
};

// A group whose officers log, made from its descriptors as the real group is.
class tLoggingGroup : public tOfficerGroupSystem {
public:
    tLoggingGroup(tShipSystems* owner, const std::vector<tSystemDescriptor>& descriptors, std::vector<std::string>& log)
        : tOfficerGroupSystem(owner, nullptr, descriptors.data(), static_cast<int32_t>(descriptors.size()))
    {
        // The base constructor has already made the real officers from the descriptors, so the
        // swaps replace exactly those that are present.
        Swap(fEngineering, log);
        Swap(fScience, log);
        Swap(fSecurity, log);
        Swap(fWeapons, log);
        Swap(fHelm, log);
        Swap(fCommunications, log);
        Swap(fCaptain, log);
    }

private:
    template <class tOfficer>
    void Swap(tOfficer*& member, std::vector<std::string>& log)
    {
        // A missing officer stays missing, which lets a test see that the group skips it.
        if (member == nullptr)
            return;
        // The old officer is deleted here, so the slot dangles until it is reassigned below;
        // nothing may visit the officers in between.
        GetSubSystems()->RemoveAndDelete(member);
        auto* logging = new tLogging<tOfficer>(GetOwner(), this, log);
        AddSubSystem(logging);
        member = logging;
    }
};

std::string Written(tIndividualShipSystem& system, uint32_t flags)
{
    // Text mode makes the fields readable by name; the string is built from the write length, so
    // the buffer need not end in a null.
    tFieldStream stream(4096u);
    system.Stream(stream, flags, tFieldStream::kWrite | tFieldStream::kText);
    return std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
}

}  // namespace

TEST_F(OfficerTest, AnOfficerIsOneBoxOfRankThreeWhateverItsDescriptorSays)
{
    // Both parts of this descriptor disagree with the officer: a captain's kind and 640 health,
    // which is five boxes of 128. The helm officer must ignore both.
    const tSystemDescriptor big{640, 640, kKindCaptainOfficer, 1};
    tHelmOfficerSystem helm(&fOwner, nullptr, &big, 1);
    EXPECT_EQ(helm.GetKind(), kKindHelmOfficer);
    EXPECT_EQ(helm.GetMaxHealth(), 128);
    EXPECT_EQ(helm.GetHealth(), 128);
    EXPECT_EQ(helm.GetOfficerRank(), 3);
    EXPECT_EQ(helm.GetOfficerState(), 0);
    EXPECT_EQ(helm.GetPowerPriority(), 20);
    EXPECT_EQ(helm.GetRepairImportance(), 0);
    EXPECT_EQ(helm.GetRepairCostPerBox(), 0);
    EXPECT_EQ(helm.GetPowerCategory(), 2);
    EXPECT_EQ(helm.GetTotalBPV(), 1);  // "Officer", 1 without the table
    // One box of damage (two hits) destroys it, one box of repair restores it.
    helm.DamageHalfBoxes(2);
    EXPECT_EQ(helm.GetHealth(), 0);
    EXPECT_EQ(helm.GetBoxesBegun(), 0);
    helm.RepairHalfBoxes(2);
    EXPECT_EQ(helm.GetHealth(), 128);
    helm.SetOfficerState(4);
    EXPECT_EQ(helm.GetOfficerState(), 4);
}

TEST_P(OfficerRankValue, ComesFromTheLocalPlayersTableForRanksZeroToFive)
{
    tScienceOfficerSystem science(&fOwner, nullptr, nullptr, 1);
    science.SetOfficerRank(GetParam().fRank);
    // The rank reads back as stored even outside the range; just its value falls to 0.
    EXPECT_EQ(science.GetOfficerRank(), GetParam().fRank);
    EXPECT_EQ(science.GetRankValue(), GetParam().fValue);
}

// Zero is 0 by the fake player's table, while Nine and BelowZero are 0 because GetRankValue
// rejects them before the lookup. The cases are named in words because gtest does not accept a
// minus sign in a test name.
INSTANTIATE_TEST_SUITE_P(Ranks, OfficerRankValue,
                         testing::Values(tRankCase{"Zero", 0, 0}, tRankCase{"Two", 2, 5}, tRankCase{"Three", 3, 20},
                                         tRankCase{"Four", 4, 50}, tRankCase{"Five", 5, 200}, tRankCase{"Nine", 9, 0},
                                         tRankCase{"BelowZero", -1, 0}),
                         nShipSysTest::CaseName<tRankCase>);

TEST_F(OfficerTest, TheNameIsTheVariantOfTheSetUpDrawAmongTheRaceAndTitleTagsVariants)
{
    // A line that starts with two bars adds a variant to the tag above it, so the helm tag has
    // three names and the captain tag one.
    LoadStrings(u"|Pardaxi Helm Officer|Tovar\n||Mehl\n||Quasse\n|Pardaxi Captain|Ardel\n");
    fServices.fRace = kRacePardaxi;
    fServices.fSetupScript = {7, 9};  // 7 % 3 = 1
    // Noted before the officers are built, so that the later comparison shows whether naming
    // touched this sequence.
    const uint32_t shared = fServices.fSequence.fScaledDraws;
    tHelmOfficerSystem helm(&fOwner, nullptr, nullptr, 1);
    EXPECT_EQ(std::string(helm.GetOfficerName().mGetChars()), "Mehl");
    EXPECT_EQ(fServices.fSetupDraws, 1u);
    EXPECT_EQ(fServices.fSequence.fScaledDraws, shared);  // never the shared sequence

    // The second draw, 9, is spent although 9 % 1 can only give 0: a single variant still costs a
    // draw, which keeps the number of draws independent of how many names a tag has, as long as it
    // has one.
    tCaptainOfficerSystem captain(&fOwner, nullptr, nullptr, 1);
    EXPECT_EQ(std::string(captain.GetOfficerName().mGetChars()), "Ardel");
    EXPECT_EQ(fServices.fSetupDraws, 2u);
    captain.SetOfficerName(tString("Ilse"));
    EXPECT_EQ(std::string(captain.GetOfficerName().mGetChars()), "Ilse");
}

TEST_F(OfficerTest, WithoutATagOrARaceTheNameIsTheTablesMissingTextOrEmptyAndNothingIsDrawn)
{
    LoadStrings(u"|Pardaxi Helm Officer|Tovar\n");
    fServices.fRace = kRacePardaxi;
    // The table has no weapons tag for this race, so the variant count is not positive and the
    // lookup runs with index 0 without a draw.
    tWeaponsOfficerSystem weapons(&fOwner, nullptr, nullptr, 1);
    EXPECT_EQ(std::string(weapons.GetOfficerName().mGetChars()), "???");
    // Race 99 lies outside the name table, so the tag is empty and the constructor returns before
    // it asks the string table.
    fServices.fRace = 99;
    tHelmOfficerSystem helm(&fOwner, nullptr, nullptr, 1);
    EXPECT_EQ(helm.GetOfficerName().mLength(), 0);
    EXPECT_EQ(fServices.fSetupDraws, 0u);
}

TEST_F(OfficerTest, TheGroupMakesTheSevenOfficersInDescriptorOrderAndSkipsOtherKinds)
{
    // With the counter at 3 the group takes 4 and the officers 5 to 11, in descriptor order.
    SetSystemIDCounter(3);
    std::vector<tSystemDescriptor> descriptors = SevenOfficers();
    // The lab sits between science and security; if it were made or used up an ID, the IDs from
    // security onwards would be off by one.
    descriptors.insert(descriptors.begin() + 2, tSystemDescriptor{128, 128, kKindLab, 1});
    auto group = Group(descriptors);
    EXPECT_EQ(group->GetKind(), kKindOfficerGroup);
    EXPECT_EQ(group->GetUniqueID(), 4);
    EXPECT_EQ(group->GetPowerPriority(), 20);
    EXPECT_EQ(group->GetPowerCategory(), 2);
    // The group's health is the sum of its officers' boxes, 7 * 128 = 896, although their
    // descriptors say 0; the lab's 128 is not in it.
    EXPECT_EQ(group->GetMaxHealth(), 7 * 128);
    EXPECT_EQ(group->GetHealth(), 7 * 128);
    // Listed in descriptor order, not update order, so that index i goes with kind kinds[i] and ID
    // 5 + i below.
    const tOfficerSystem* const made[] = {group->GetEngineeringOfficer(),
                                          group->GetScienceOfficer(),
                                          group->GetSecurityOfficer(),
                                          group->GetWeaponsOfficer(),
                                          group->GetHelmOfficer(),
                                          group->GetCommunicationsOfficer(),
                                          group->GetCaptain()};
    const int32_t kinds[] = {86, 91, 87, 88, 89, 90, 92};
    for (int32_t i = 0; i < 7; ++i) {
        ASSERT_NE(made[i], nullptr) << i;
        EXPECT_EQ(made[i]->GetKind(), kinds[i]);
        EXPECT_EQ(made[i]->GetUniqueID(), 5 + i);
        EXPECT_EQ(made[i]->GetParent(), group.get());
        EXPECT_EQ(made[i]->GetHealth(), 128);
    }
}

TEST_F(OfficerTest, TheGroupsUpdateAndTickReachTheOfficersInTheirOrderAndSkipAMissingHelm)
{
    std::vector<tSystemDescriptor> descriptors = SevenOfficers();
    // Engineering, science, security and weapons take indexes 0 to 3, so index 4 is the helm.
    descriptors.erase(descriptors.begin() + 4);  // no helm officer
    std::vector<std::string> log;
    tLoggingGroup group(&fOwner, descriptors, log);
    EXPECT_EQ(group.GetHelmOfficer(), nullptr);

    group.Tick(0.25f);
    // Kind 89, the helm, is absent, and 91, science, comes after 92, the captain.
    EXPECT_EQ(log, std::vector<std::string>({"T86:250", "T87:250", "T88:250", "T90:250", "T92:250", "T91:250"}));
    log.clear();
    // Paced: the steps gather until 100000 µs of engine time have passed.
    group.Update(0.5f);
    EXPECT_TRUE(log.empty());
    // Pacing follows the engine clock and not the sum of the steps: the 0.5 above did not trigger
    // a run while the clock stood still. Once it has moved, 0.5 + 0.25 arrives as one step of 750
    // thousandths.
    fServices.fEngineTime = 100000.0;
    group.Update(0.25f);
    EXPECT_EQ(log, std::vector<std::string>({"U86:750", "U87:750", "U88:750", "U90:750", "U92:750", "U91:750"}));
}

TEST_F(OfficerTest, TheStreamAddsTheRankAfterTheRepairFieldsInTheCompleteAndStateFormsOnly)
{
    SetSystemIDCounter(10);
    tEngineeringOfficerSystem engineer(&fOwner, nullptr, nullptr, 1);
    engineer.SetOfficerRank(5);
    const uint32_t kComplete = tIndividualShipSystem::kStreamComplete | tIndividualShipSystem::kStreamHeader;
    const std::string complete = Written(engineer, kComplete);
    // Exactly a repairable system of the same fields, then the rank.
    nShipSysTest::tRepairProbe same(kKindEngineeringOfficer);
    // The engineer took ID 11 after the counter was set to 10; the probe gets the same ID and
    // health by hand so that the two texts can differ in the rank alone.
    same.SetUniqueID(11);
    same.SetHealthAndMaximum(128);
    EXPECT_EQ(complete, Written(same, kComplete) + "\t\t\tfOfficerRank = 5\n");
    EXPECT_TRUE(complete.starts_with("\nEngineeringOfficer\n\tfUniqueShipSystemID = 11\n\t\tEngineeringOfficer = 86\n"
                                     "\t\t\tfCurrentHealth = 128\n"))
        << complete;
    EXPECT_NE(complete.find("\t\t\tfRepairMode = 0\n\t\t\tfOfficerRank = 5\n"), std::string::npos) << complete;
    // Without the header flag the fields are indented less, hence one tab here where the complete
    // form has three.
    const std::string state = Written(engineer, tIndividualShipSystem::kStreamState);
    EXPECT_NE(state.find("fRepairMode = 0\n\tfOfficerRank = 5\n"), std::string::npos) << state;
    const std::string health = Written(engineer, tIndividualShipSystem::kStreamHealth);
    EXPECT_EQ(health, "fCurrentHealth = 128\n");
    // The health flag wins when both are set: the rank stays out although the state form alone
    // would include it.
    const std::string health80 =
        Written(engineer, tIndividualShipSystem::kStreamHealth | tIndividualShipSystem::kStreamState);
    EXPECT_EQ(health80.find("fOfficerRank"), std::string::npos) << health80;
    const std::string changes = Written(engineer, tIndividualShipSystem::kStreamChanges);
    EXPECT_EQ(changes.find("fOfficerRank"), std::string::npos) << changes;
    EXPECT_EQ(changes.find("fRepairMode"), std::string::npos) << changes;
}
