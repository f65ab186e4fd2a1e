/*
 * Exercises the full set of ship systems: how it is built from a specs row, what its getters
 * answer, and what it holds straight after construction. Most tests share one fixture that owns a
 * fake service object and a set bound to it; they either build the set from a whole row or add
 * single systems by kind, table index and descriptors. Created systems go into an ordered list and
 * into a table looked up by index, while members of a group sit in that group's own list. Health
 * is counted in units of 128 to a box, so expected values move between boxes and units throughout.
 * Parameterised suites cover refused creations, size classes, lag and starting ranges.
 */
#include "shipsys/set/ShipSystemsExt.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "network/msg/NetMsgEntity.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/power/BatterySystem.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/ShipSystemsFighter.h"
#include "shipsys/set/ShipSystemsKinds.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/BridgeSystems.h"
#include "shipsys/systems/CargoSystem.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/HullGroupSystem.h"
#include "shipsys/systems/HullSystem.h"
#include "shipsys/systems/PlaceholderSystem.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using nShipSysTest::CaseName;
using nShipSysTest::tFakeShipServices;

// GoogleTest constructs a new fixture for each test, so the set starts empty every time. The
// system ID counter lives outside the fixture and carries over between tests, so a test that
// expects exact IDs has to set it first, as Build does.
class FullSet : public testing::Test {
protected:
    // Points the CRT file root at this fixture's own temporary folder before the test body runs,
    // so file access under that root stays apart from the working directory.
    void SetUp() override { SetCRTFileRootForTesting(fFolder.Path()); }

    // A set over fresh services, built from the row with the counter at 2 first.
    tShipSystemsExt& Build(const tShipSpecs& spec)
    {
        // The counter holds the last ID handed out, so after 2 the first system built gets 3. This
        // must come before the build, since IDs are drawn while the systems are being made.
        SetSystemIDCounter(2);
        BuildShipSystems(fSet, spec);
        return fSet;
    }

    // The systems of the list and of their groups, depth first.
    static void Walk(tIndividualShipSystemList& list, std::vector<tIndividualShipSystem*>& found)
    {
        for (tIndividualShipSystem* system = list.First(); system != nullptr;
             system = tIndividualShipSystemList::Next(system)) {
            // A group is recorded before its members, and the recursion handles groups within
            // groups. Systems without a member list answer null and end the descent.
            found.push_back(system);
            if (system->GetSubSystems() != nullptr)
                Walk(*system->GetSubSystems(), found);
        }
    }
    // Reaches group members that neither the table nor the top-level count shows. For the all-zero
    // row that means ten systems: three at the top and the seven officers inside their group.
    std::vector<tIndividualShipSystem*> Everything()
    {
        std::vector<tIndividualShipSystem*> found;
        Walk(*fSet.GetSystemList(), found);
        return found;
    }
    // Counts occupied table slots rather than systems. Two systems created at one index fill a
    // single slot, and group members add nothing, so this can differ from the number of systems
    // that exist.
    int32_t TableEntries()
    {
        int32_t filled = 0;
        for (int32_t index = 0; index < tShipSystems::kSystemTableSize; ++index)
            filled += fSet.GetSystemTable()[index] != nullptr ? 1 : 0;
        return filled;
    }

    // Declaration order matters here: members are constructed top to bottom and destroyed in
    // reverse. The set is handed fServices in its constructor, so the services have to be declared
    // before it and outlive it.
    nPlatform::tTestFolder fFolder;
    tFakeShipServices fServices;
    tShipSystemsExt fSet{nullptr, fServices};
};

// Pins the minimum that a row with no boxes still yields. IDs show the build order: 3 for excess
// damage, 4 for the officer group, 5 to 11 for its members, 12 for the transporters, which is also
// where the counter stops.
TEST_F(FullSet, AnAllZeroRowGivesExcessDamageSevenOfficersAndTransportersOfNoHealthAndNothingElse)
{
    Build(nShipRows::AllZero());

    tIndividualShipSystem* excess = fSet.GetSystem(tShipSystemsExt::kExcessDamageIndex);
    ASSERT_NE(excess, nullptr);
    EXPECT_EQ(excess->GetUniqueID(), 3);
    EXPECT_EQ(excess->GetKind(), kKindExcessDamage);
    EXPECT_EQ(excess->GetHealth(), 0);

    tIndividualShipSystem* officers = fSet.GetSystem(tShipSystemsExt::kOfficerGroupIndex);
    ASSERT_NE(officers, nullptr);
    EXPECT_EQ(officers->GetUniqueID(), 4);
    EXPECT_EQ(officers->GetKind(), kKindOfficerGroup);
    ASSERT_NE(officers->GetSubSystems(), nullptr);
    // IDs and kinds are gathered in list order, so the two comparisons below check the sequence of
    // creation as well as the membership.
    std::vector<int32_t> ids;
    std::vector<int32_t> kinds;
    for (tIndividualShipSystem* officer = officers->GetSubSystems()->First(); officer != nullptr;
         officer = tIndividualShipSystemList::Next(officer)) {
        ids.push_back(officer->GetUniqueID());
        kinds.push_back(officer->GetKind());
        EXPECT_EQ(officer->GetMaxHealth(), 128);
        EXPECT_EQ(officer->GetHealth(), 128);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{5, 6, 7, 8, 9, 10, 11}));
    // The officers are not created in numeric order of kind: 91 comes second, ahead of 87. Sorting
    // them in the builder would hand different IDs to the same officers.
    EXPECT_EQ(kinds, (std::vector<int32_t>{86, 91, 87, 88, 89, 90, 92}));

    tIndividualShipSystem* transporters = fSet.GetSystem(tShipSystemsExt::kTransporterIndex);
    ASSERT_NE(transporters, nullptr);
    EXPECT_EQ(transporters->GetUniqueID(), 12);
    EXPECT_EQ(transporters->GetKind(), kKindTransporters);
    EXPECT_EQ(transporters->GetHealth(), 0);

    EXPECT_EQ(TableEntries(), 3);
    // The count is 3 although ten systems exist, because the seven officers belong to the group's
    // list and not to the set's.
    EXPECT_EQ(fSet.GetSystemList()->mGetCount(), 3u);
    EXPECT_EQ(GetSystemIDCounter(), 12);

    // Nothing but fDrivenHere changes between the two checks. With excess damage at zero health,
    // the ship counts as destroyed only where it is driven; elsewhere the same state answers
    // false.
    fServices.fDrivenHere = true;
    EXPECT_TRUE(fSet.IsShipDestroyed());
    fServices.fDrivenHere = false;
    EXPECT_FALSE(fSet.IsShipDestroyed());
}

// The bay exists because the row lists three replacement shuttles, but only the shuttle size gives
// it boxes, so size 0 leaves health 0. Code that finds a bay in the table can't take it that the
// bay has any health.
TEST_F(FullSet, ABayOfReplacementShuttlesOnlyHasNoHealthAndACloakComesOnlyWithItsCost)
{
    tShipSpecs spec = nShipRows::FreighterWithoutCloak();
    spec.fShuttleSize = 0;
    spec.fReplShuttles = 3;
    Build(spec);
    tIndividualShipSystem* bay = fSet.GetSystem(tShipSystemsExt::kShuttleBayIndex);
    ASSERT_NE(bay, nullptr);
    EXPECT_EQ(bay->GetKind(), kKindShuttleBay);
    EXPECT_EQ(bay->GetHealth(), 0);
    EXPECT_EQ(fSet.GetSystem(tShipSystemsExt::kCloakIndex), nullptr);
}

// The two maxima and the current count come from separate columns: the group starts with the base
// number, 3, and not with the maximum of 10. The bridge inside the group takes its box count from
// the row directly.
TEST_F(FullSet, TheBridgeGroupTakesTheRowsBoardingParties)
{
    tShipSpecs spec = nShipRows::Cruiser();
    spec.fBoardingPartiesBase = 3;
    spec.fBoardingPartiesMax = 10;
    Build(spec);
    tBridgeGroupSystem* group = fSet.GetBridgeGroup();
    ASSERT_NE(group, nullptr);
    // The flag picks between two separate counts. The row's base number goes to the one read with
    // true, and the other starts at 0.
    EXPECT_EQ(group->GetBoardingParties(true), 3);
    EXPECT_EQ(group->GetBoardingParties(false), 0);
    EXPECT_EQ(group->GetBoardingPartiesBase(), 3);
    EXPECT_EQ(group->GetBoardingPartiesMax(), 10);
    EXPECT_EQ(fSet.GetBridge()->GetMaxBoxes(), spec.fBridge);
}

TEST_F(FullSet, ACloakOfEightBoxesTakesTheRowsCost)
{
    Build(nShipRows::Cruiser());
    tCloakSystem* cloak = fSet.GetCloak();
    ASSERT_NE(cloak, nullptr);
    EXPECT_EQ(fSet.GetSystem(tShipSystemsExt::kCloakIndex), cloak);
    EXPECT_EQ(cloak->GetKind(), kKindCloak);
    // Eight boxes at 128 units each make 1024. The cruiser's shuttle bay below follows the same
    // rule with two boxes, 256 units.
    EXPECT_EQ(cloak->GetHealth(), 8 * 128);
    EXPECT_EQ(cloak->GetCloakCost(), nShipRows::Cruiser().fCloakCost);
    EXPECT_EQ(fSet.GetSystem(tShipSystemsExt::kShuttleBayIndex)->GetHealth(), 2 * 128);
}

// Sets the security column to 9 to show that even a filled column produces no such system. The
// search goes through group members too, since a kind could otherwise hide inside a group and be
// missed by the table getters.
TEST_F(FullSet, NoRowGivesSecurityFlagOrEmergencyBridgeAuxiliaryControlOrInternalRepair)
{
    tShipSpecs spec = nShipRows::Cruiser();
    spec.fSecurity = 9;
    Build(spec);
    for (tIndividualShipSystem* system : Everything()) {
        for (int32_t kind :
             {kKindSecurity, kKindFlagBridge, kKindEmergencyBridge, kKindAuxilliaryControl, kKindInternalRepair})
            EXPECT_NE(system->GetKind(), kind);
    }
    EXPECT_EQ(fSet.GetFlagBridge(), nullptr);
    EXPECT_EQ(fSet.GetEmergencyBridge(), nullptr);
    EXPECT_EQ(fSet.GetAuxilliaryControl(), nullptr);
    EXPECT_EQ(fSet.GetInternalRepair(), nullptr);
}

// Covers both ends of the box range. The cargo column is cut to 65535 boxes before the
// multiplication by 128, giving 8,388,480 units, which fits in 32 bits. The negative battery
// column counts as no boxes, so no battery is made at all.
TEST_F(FullSet, AColumnBeyondTheLargestBoxCountIsTakenAsThatCount)
{
    tShipSpecs spec = nShipRows::AllZero();
    spec.fCargo = 40000000;  // × 128 would pass 32 bits
    spec.fBattery = -5;
    Build(spec);
    ASSERT_NE(fSet.GetCargo(), nullptr);
    EXPECT_EQ(fSet.GetCargo()->GetMaxHealth(), 65535 * 128);
    EXPECT_EQ(fSet.GetBattery(), nullptr);
}

// The list keeps the first system alive and owned by the set after the table slot has moved on to
// the second. Lookups by index then reach only the newer one, while a walk over the list meets
// both.
TEST_F(FullSet, CreatingTwiceAtOneIndexKeepsBothInTheListAndTheSecondInTheTable)
{
    const tSystemDescriptor cargo = WholeSystem(kKindCargo, 256);
    tIndividualShipSystem* first = fSet.CreateSystems(kKindCargo, tShipSystemsExt::kCargoIndex, &cargo, 1);
    tIndividualShipSystem* second = fSet.CreateSystems(kKindCargo, tShipSystemsExt::kCargoIndex, &cargo, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(fSet.GetSystemList()->mGetCount(), 2u);
    EXPECT_EQ(fSet.GetSystem(tShipSystemsExt::kCargoIndex), second);
    EXPECT_EQ(first->GetOwner(), &fSet);
    // Both systems count towards the original boxes: 256 units are two boxes, and two systems make
    // four.
    EXPECT_EQ(fSet.GetOriginalBoxes(), 4);
}

// One creation that must be refused. The kind is a plain integer so that a value outside the
// enumeration can be tried as well.
struct tRefusal {
    const char* fName;
    int32_t fKind;
    int32_t fIndex;
};

// FullSet is already a testing::Test, so only the parameter interface is added. Deriving from
// testing::TestWithParam as well would bring in a second Test base and make the fixture ambiguous.
class FullSetRefusal : public FullSet, public testing::WithParamInterface<tRefusal> {};

TEST_P(FullSetRefusal, AnswersNullAndChangesNothing)
{
    const tSystemDescriptor cargo = WholeSystem(kKindCargo, 256);
    const tSystemDescriptor warp = WholeSystem(kKindLeftWarp, 256);
    // The warp case is given a descriptor of its own kind, so its refusal can't be put down to a
    // missing descriptor: a kind that belongs inside a group is turned away when asked for
    // directly.
    const tSystemDescriptor& descriptor = GetParam().fKind == kKindLeftWarp ? warp : cargo;
    // The counter's value depends on which tests ran earlier, so it is compared with itself before
    // and after. A refusal that used up an ID would shift the IDs of every system made later.
    const int32_t counter = GetSystemIDCounter();
    EXPECT_EQ(fSet.CreateSystems(static_cast<tSystemKind>(GetParam().fKind), GetParam().fIndex, &descriptor, 1),
              nullptr);
    EXPECT_EQ(fSet.GetSystemList()->mGetCount(), 0u);
    EXPECT_EQ(TableEntries(), 0);
    EXPECT_EQ(GetSystemIDCounter(), counter);
    // The original box count stays at -1, the value it has before any system has been created. A
    // refused call must not turn that into 0.
    EXPECT_EQ(fSet.GetOriginalBoxes(), -1);
}

// Four cases fail on the kind and two on the index, with 74 and -1 lying outside the table. The
// index cases use cargo, a kind that other tests create without trouble, so only the index can be
// the cause.
INSTANTIATE_TEST_SUITE_P(Creation, FullSetRefusal,
                         testing::Values(tRefusal{"UnknownKind", 93, 27}, tRefusal{"NoKind", kKindNone, 27},
                                         tRefusal{"MemberKind", kKindLeftWarp, 18},
                                         tRefusal{"WeaponKind", kKindDis1, 49},
                                         tRefusal{"IndexPastTheTable", kKindCargo, 74},
                                         tRefusal{"NegativeIndex", kKindCargo, -1}),
                         CaseName<tRefusal>);

// A null maker gives null both for a weapon kind and for no kind, and the list stays empty, so
// callers have to check the result before using it.
TEST_F(FullSet, WithoutAWeaponMakerNoWeaponIsMadeAndNothingChanges)
{
    EXPECT_EQ(fSet.CreateWeapons(nullptr, kKindDis1, 2, 1, 49, 255), nullptr);
    EXPECT_EQ(fSet.CreateWeapons(nullptr, kKindNone, 2, 1, 49, 255), nullptr);
    EXPECT_EQ(fSet.GetSystemList()->mGetCount(), 0u);
}

// The kinds whose own class is still to come. Each class that lands takes its kind off
// this list.
TEST_F(FullSet, TheKindsStillMadeByThePlaceholderAreListed)
{
    std::vector<int32_t> placeholders;
    for (const nShipSystemsKinds::tEntry& entry : nShipSystemsKinds::Entries()) {
        if (entry.fPlaceholder)
            placeholders.push_back(entry.fKind);
    }
    // Sorting makes the result independent of the order in which the kinds are registered.
    std::sort(placeholders.begin(), placeholders.end());
    // This is an EXPECT and not an ASSERT, so a kind that turns up here fails the test yet still
    // goes through the loop below, which prints its number if the placeholder is not what gets
    // made. With an empty list the loop does nothing.
    EXPECT_TRUE(placeholders.empty());
    for (int32_t kind : placeholders) {
        std::vector<tSystemDescriptor> descriptors;
        // Offers one box for each kind from 41 to 92, 52 descriptors in all, so that a group finds
        // whichever members it takes without the test naming them.
        for (int32_t member = 41; member <= 92; ++member)
            descriptors.push_back(WholeSystem(member, 128));
        tIndividualShipSystem* made = fSet.CreateSystems(static_cast<tSystemKind>(kind), 1, descriptors.data(),
                                                         static_cast<int32_t>(descriptors.size()));
        ASSERT_NE(made, nullptr) << kind;
        EXPECT_NE(dynamic_cast<tPlaceholderSystem*>(made), nullptr) << kind;
        EXPECT_EQ(made->GetKind(), kind);
    }
}

// Expected traits of one kind. fMembers has to be listed in ascending order, because the kinds
// found are sorted before the comparison.
struct tPlaceholderCase {
    const char* fName;
    int32_t fKind;
    int32_t fPriority;
    int32_t fCategory;
    std::vector<int32_t> fMembers;
};

class PlaceholderKinds : public FullSet, public testing::WithParamInterface<tPlaceholderCase> {};

TEST_P(PlaceholderKinds, CarryTheKindsPriorityCategoryAndMembers)
{
    std::vector<tSystemDescriptor> descriptors;
    for (int32_t member = 41; member <= 92; ++member)
        descriptors.push_back(WholeSystem(member, 256));
    tIndividualShipSystem* made = fSet.CreateSystems(static_cast<tSystemKind>(GetParam().fKind), 2, descriptors.data(),
                                                     static_cast<int32_t>(descriptors.size()));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetPowerPriority(), GetParam().fPriority);
    EXPECT_EQ(made->GetPowerCategory(), GetParam().fCategory);
    std::vector<int32_t> members;
    // A system with no member list and one with an empty list both leave the vector empty, so the
    // shuttle bay's {} accepts either.
    if (made->GetSubSystems() != nullptr) {
        for (tIndividualShipSystem* member = made->GetSubSystems()->First(); member != nullptr;
             member = tIndividualShipSystemList::Next(member))
            members.push_back(member->GetKind());
    }
    std::sort(members.begin(), members.end());
    EXPECT_EQ(members, GetParam().fMembers);
}

INSTANTIATE_TEST_SUITE_P(Creation, PlaceholderKinds, testing::Values(tPlaceholderCase{"ShuttleBay", 51, 20, 0, {}}),
                         CaseName<tPlaceholderCase>);

// Interface.

TEST_F(FullSet, ABaseWithoutEnginesAnswersNullFromTheEngineGettersAndNoPower)
{
    Build(nShipRows::BaseWithoutEngines());
    EXPECT_EQ(fSet.GetEngineGroup(), nullptr);
    EXPECT_EQ(fSet.GetLeftWarp(), nullptr);
    EXPECT_EQ(fSet.GetRightWarp(), nullptr);
    EXPECT_EQ(fSet.GetCenterWarp(), nullptr);
    EXPECT_EQ(fSet.GetImpulse(), nullptr);
    EXPECT_EQ(fSet.GetAPR(), nullptr);
    EXPECT_EQ(fSet.GetTotalEnginePower(), 0.0f);
    EXPECT_EQ(fSet.GetWarpEnginePower(), 0.0f);
    EXPECT_EQ(fSet.EnginePowerValue()->Get(), 0.0f);
    EXPECT_EQ(fSet.EnginePowerRatioValue()->GetFloatValue(), 0.0f);
}

// Null for the cloak is an ordinary answer and callers have to allow for it. The sensor values are
// asked of the set but belong to its sensor group, so the group's presence is asserted before they
// are read.
TEST_F(FullSet, AFreighterWithoutCloakAnswersNullFromTheCloakAndItsSensorGroupsForwards)
{
    Build(nShipRows::FreighterWithoutCloak());
    EXPECT_EQ(fSet.GetCloak(), nullptr);
    EXPECT_EQ(fSet.GetSystem(tShipSystemsExt::kCloakIndex), nullptr);
    EXPECT_NE(fSet.GetEngineGroup(), nullptr);
    EXPECT_FALSE(fSet.IsSensorLockActive());
    // No lock-on and an intact scanner (rating 0): the range doubled; no margin to make up.
    ASSERT_NE(fSet.GetSensorGroup(), nullptr);
    EXPECT_EQ(fSet.GetSensorRangeValue(10.0f, 1.0f), 20.0f);
    EXPECT_EQ(fSet.GetSensorValue2(1.0f, 1.0f), 1.0f);
    EXPECT_EQ(fSet.GetSensorValue3(1), 0);
    EXPECT_EQ(fSet.GetSensorValue4(&fSet, 3), 0);
    // The three transporter boxes hold for half a unit.
    EXPECT_EQ(fSet.GetTransporterPowerDraw(), 0.5f);
}

// The direct call ignores its argument, so BreakDown(0) still breaks the ship down. The message
// handler does read its flag, and a zero there repairs it; the two paths are not interchangeable.
TEST_F(FullSet, BreakDownSetsTheFlagWhateverItsArgumentAndTheMessageSetsAndClearsIt)
{
    EXPECT_FALSE(fSet.IsBrokenDown());
    fSet.BreakDown(0);
    EXPECT_TRUE(fSet.IsBrokenDown());
    tNetMsg_kBreakDown message;
    message.fFlag = 0;
    fSet.HandleBreakDown(message);
    EXPECT_FALSE(fSet.IsBrokenDown());
    message.fFlag = 1;
    fSet.HandleBreakDown(message);
    EXPECT_TRUE(fSet.IsBrokenDown());
    fSet.SetBrokenDown(false);
    EXPECT_FALSE(fSet.IsBrokenDown());
}

// The five systems are alike in kind and health, so what is left out can depend only on the table
// index. The total of 600 is two times 300, which means three of the five indices fall in the
// shield range and are skipped.
TEST_F(FullSet, TheTotalInternalHealthLeavesOutTheShieldGroupAndItsShields)
{
    const tSystemDescriptor cargo = WholeSystem(kKindCargo, 300);
    fSet.CreateSystems(kKindCargo, 27, &cargo, 1);
    fSet.CreateSystems(kKindCargo, 28, &cargo, 1);
    fSet.CreateSystems(kKindCargo, 31, &cargo, 1);
    fSet.CreateSystems(kKindCargo, 34, &cargo, 1);
    fSet.CreateSystems(kKindCargo, 35, &cargo, 1);
    EXPECT_EQ(fSet.GetTotalInternalHealth(), 600);
}

TEST_F(FullSet, DestroyingBoxesAnswersTheLowByteOfWhatIsLeftAnd255ForNoSystem)
{
    const tSystemDescriptor cargo = WholeSystem(kKindCargo, 300);
    tIndividualShipSystem* system = fSet.CreateSystems(kKindCargo, 27, &cargo, 1);
    // One box takes 128 units from 300 and leaves 172, which fits in a byte and comes back
    // unchanged. A larger remainder would lose its upper bits, so the system's own health is the
    // figure to rely on.
    EXPECT_EQ(fSet.DestroyBoxes(27, 1), 172);
    EXPECT_EQ(system->GetHealth(), 172);
    EXPECT_EQ(fSet.DestroyBoxes(74, 1), 255);
    EXPECT_EQ(fSet.DestroyBoxes(-1, 1), 255);
    // Index 26 is inside the table but has no system, and it answers 255 just like the two indices
    // outside. The check after it shows that none of these calls touched the system at 27.
    EXPECT_EQ(fSet.DestroyBoxes(26, 1), 255);
    EXPECT_EQ(system->GetHealth(), 172);
}

struct tSizeClassCase {
    const char* fName;
    int32_t fSizeClass;
    float fFactor;
};

class SizeClassFactor : public FullSet, public testing::WithParamInterface<tSizeClassCase> {};

TEST_P(SizeClassFactor, FollowsTheShipsSizeClass)
{
    // The size class is changed after the set was constructed and still takes effect, so the
    // factor is worked out from the services when asked and not stored at construction.
    fServices.fSizeClass = GetParam().fSizeClass;
    EXPECT_EQ(fSet.GetSizeClassFactor(), GetParam().fFactor);
}

// Only classes 1 to 4 have a factor, falling from 3 to 0.5. Every other value tried, including 0
// and a negative one, gives 0, so the factor can't be used as a divisor without a check.
INSTANTIATE_TEST_SUITE_P(Interface, SizeClassFactor,
                         testing::Values(tSizeClassCase{"None", 0, 0.0f}, tSizeClassCase{"One", 1, 3.0f},
                                         tSizeClassCase{"Two", 2, 1.5f}, tSizeClassCase{"Three", 3, 1.0f},
                                         tSizeClassCase{"Four", 4, 0.5f}, tSizeClassCase{"Five", 5, 0.0f},
                                         tSizeClassCase{"Six", 6, 0.0f}, tSizeClassCase{"Seven", 7, 0.0f},
                                         tSizeClassCase{"Negative", -1, 0.0f}),
                         CaseName<tSizeClassCase>);

// There are four slots, 0 to 3. Storing at 4 or -1 is dropped, and the texts at both ends are read
// back afterwards to show that those writes did not spill into them.
TEST_F(FullSet, TheStoredTextsKeepFourTextsAndIgnoreOtherIndices)
{
    fSet.StoreText(0, "first");
    fSet.StoreText(3, "last");
    fSet.StoreText(4, "beyond");
    fSet.StoreText(-1, "before");
    EXPECT_EQ(fSet.GetStoredText(0), "first");
    EXPECT_EQ(fSet.GetStoredText(3), "last");
    EXPECT_EQ(fSet.GetStoredText(1), "");
    EXPECT_EQ(fSet.GetStoredText(4), "");
}

TEST_F(FullSet, TheLaunchGroupAutoFireAndShootToDisableKeepWhatIsSet)
{
    // -1 stands for no launch group until one is set.
    EXPECT_EQ(fSet.GetLaunchGroup(), -1);
    fSet.SetLaunchGroup(17);
    EXPECT_EQ(fSet.GetLaunchGroup(), 17);
    EXPECT_TRUE(fSet.GetLumenarAutoFire());
    fSet.SetLumenarAutoFire(false);
    EXPECT_FALSE(fSet.GetLumenarAutoFire());
    // Beam seeker defence and lumenar auto-fire share state: setting the defence to 2 turns
    // auto-fire on and setting it to 0 turns it off, overriding what SetLumenarAutoFire chose
    // before. The order of these calls therefore matters.
    fSet.SetBeamSeekerDefence(2);
    EXPECT_TRUE(fSet.GetLumenarAutoFire());
    fSet.SetBeamSeekerDefence(0);
    EXPECT_FALSE(fSet.GetLumenarAutoFire());
    EXPECT_FALSE(fSet.GetShootToDisable());
    fSet.SetShootToDisable(true);
    EXPECT_TRUE(fSet.GetShootToDisable());
    EXPECT_TRUE(fSet.IsOwnedByShip());
}

// Construction.

struct tLagCase {
    const char* fName;
    double fLag;
    double fDelay;
};

// Does not use FullSet, because that fixture constructs its set before the test body runs. The
// deadlines are fixed in the constructor, so the clock and the lag have to be in place first.
class InternalsDeadline : public testing::TestWithParam<tLagCase> {};

TEST_P(InternalsDeadline, WaitsEightSecondsStretchedByTheLag)
{
    tFakeShipServices services;
    services.fEngineTime = 5000000.0;
    services.fGameTime = 42.5;
    services.fAverageLag = GetParam().fLag;
    tShipSystemsExt set(nullptr, services);
    // The health broadcast is due at once, at the current engine time, while the internals wait
    // for their delay. The once-only table uses the game time instead, a different clock, so the
    // two kinds of time must not be compared.
    EXPECT_EQ(set.GetNextHealthBroadcastTime(), 5000000.0);
    EXPECT_EQ(set.GetNextInternalsBroadcastTime(), 5000000.0 + GetParam().fDelay);
    EXPECT_EQ(set.GetResetOnceOnlyTableTime(), 42.5);
}

// Engine time is in microseconds and lag in milliseconds. Eight seconds are 8,000,000; a lag of
// 500 stretches them by half to 12,000,000. These are whole numbers a double holds exactly, so
// exact comparison works.
INSTANTIATE_TEST_SUITE_P(Construction, InternalsDeadline,
                         testing::Values(tLagCase{"NoLag", 0.0, 8000000.0}, tLagCase{"HalfASecond", 500.0, 12000000.0}),
                         CaseName<tLagCase>);

// Holds a function that fetches the value, not a pointer to it, because the cases are created
// before any fixture and its set exist.
struct tValueCase {
    const char* fName;
    std::function<tMinMaxFloat*(tShipSystemsExt&)> fValue;
    float fMin;
    float fMax;
    float fStart;
};

class ConstructionValues : public FullSet, public testing::WithParamInterface<tValueCase> {};

TEST_P(ConstructionValues, StartWithTheirRangeAndValue)
{
    const tMinMaxFloat* value = GetParam().fValue(fSet);
    EXPECT_EQ(value->mGetMin(), GetParam().fMin);
    EXPECT_EQ(value->mGetMax(), GetParam().fMax);
    EXPECT_EQ(value->GetFloatValue(), GetParam().fStart);
}

// Builds one case from a single name: #name becomes the case's label and name##Value the getter to
// call. Renaming a getter on the set therefore also renames its test case.
#define QV_VALUE(name, min, max, start)                                                                                \
    tValueCase                                                                                                         \
    {                                                                                                                  \
#name, [](tShipSystemsExt & set) { return set.name##Value(); }, min, max, start                                \
    }

INSTANTIATE_TEST_SUITE_P(
    Construction, ConstructionValues,
    testing::Values(QV_VALUE(CurrentSpeed, 0.0f, 31.0f, 0.0f), QV_VALUE(DesiredSpeed, 0.0f, 31.0f, 0.0f),
                    QV_VALUE(PowerUsedForSpeed, 0.0f, 31.0f, 0.0f), QV_VALUE(DesiredPowerForSpeed, 0.0f, 31.0f, 0.0f),
                    QV_VALUE(PowerUsedForShields, 0.0f, 31.0f, 0.0f),
                    QV_VALUE(DesiredPowerForShields, 0.0f, 31.0f, 0.0f), QV_VALUE(ShieldReserve, 0.0f, 1.0f, 0.0f),
                    QV_VALUE(ExcessPower, 0.0f, 31.0f, 0.0f), QV_VALUE(TotalDesiredPower, 0.0f, 30000.0f, 0.0f),
                    QV_VALUE(TotalPowerUsed, 0.0f, 31.0f, 0.0f), QV_VALUE(Health, 0.0f, 1.0f, 0.0f),
                    QV_VALUE(BatteryChargeRatio, 0.0f, 1.0f, 0.0f), QV_VALUE(EnginePowerRatio, 0.0f, 1.0f, 0.0f),
                    QV_VALUE(DesiredLumenarRate, 0.0f, 1.0f, 1.0f), QV_VALUE(DesiredQRBRate, 0.0f, 1.0f, 1.0f),
                    QV_VALUE(QRBCharge, 0.0f, 1.0f, 0.0f)),
    CaseName<tValueCase>);

#undef QV_VALUE

// Checks a set on which nothing has been built. The -1 for the original boxes marks that no
// baseline has been taken yet, and it is distinct from a ship with zero boxes.
TEST_F(FullSet, StartsWithTheInitialFlagsCountersAndPriorities)
{
    EXPECT_EQ(fSet.GetAlertState(), 0);
    EXPECT_FALSE(fSet.IsBrokenDown());
    EXPECT_EQ(fSet.GetOriginalBoxes(), -1);
    EXPECT_EQ(fSet.EnginePowerValue()->Get(), 0.0f);
    for (int32_t powerClass = 0; powerClass < 5; ++powerClass)
        EXPECT_EQ(fSet.GetPriority(powerClass), 5);
    EXPECT_EQ(fSet.GetLumenarCharge(), 0.0f);
    EXPECT_EQ(fSet.GetMaxLumenarCapacity(), 0.0f);
    EXPECT_EQ(fSet.GetMaxQRBCapacity(), 0.0f);
    EXPECT_EQ(fSet.GetWeaponCountFactor(), 0.0f);
    // Both managers are the set's, bound to its ship, with no trigger yet.
    ASSERT_NE(fSet.GetSystemManager(), nullptr);
    ASSERT_NE(fSet.GetStoresManager(), nullptr);
    EXPECT_EQ(fSet.GetSystemManager()->GetShip(), fSet.GetShip());
    EXPECT_EQ(fSet.GetStoresManager()->GetShip(), fSet.GetShip());
    EXPECT_TRUE(fSet.GetSystemManager()->GetTriggers().empty());
    EXPECT_TRUE(fSet.GetStoresManager()->GetTriggers().empty());
    int32_t count = 0;
    // The call returns a pointer to the first entry and writes the number of entries into count,
    // so count has to be read before indexing.
    const int32_t* history = fSet.GetDamageHistory(count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(history[0] + history[1] + history[2], 0);
}

// The original count is a baseline that damage must not lower. If it followed the current boxes,
// the ratio would stay at 1 however much was destroyed.
TEST_F(FullSet, AfterSystemsChangedTheHealthIsTheCurrentBoxesOverTheOriginalOnes)
{
    Build(nShipRows::Cruiser());
    const int32_t original = fSet.GetOriginalBoxes();
    EXPECT_EQ(original, fSet.GetTotalBoxes());
    EXPECT_EQ(fSet.HealthValue()->GetFloatValue(), 1.0f);
    fSet.DestroyBoxes(tShipSystemsExt::kCargoIndex, 2);
    // Recomputes the health value from the boxes now standing before it is read. Two cargo boxes
    // are gone, so the expected ratio is (original - 2) / original.
    fSet.RefreshDerivedValues();
    EXPECT_FLOAT_EQ(fSet.HealthValue()->GetFloatValue(),
                    static_cast<float>(original - 2) / static_cast<float>(original));
    EXPECT_EQ(fSet.GetOriginalBoxes(), original);
}

// Capacity and battery add up: 12 plus one for each of the three battery boxes is 15. The battery
// has to be created before the capacity is set for its boxes to be counted here.
TEST_F(FullSet, ThePowerCapacityWithAThreeBoxBatterySetsTheEightMaximaToFifteen)
{
    const tSystemDescriptor battery = WholeSystem(kKindBattery, 3 * 128);
    fSet.CreateSystems(kKindBattery, tShipSystemsExt::kBatteryIndex, &battery, 1);
    fSet.SetPowerCapacity(12);
    for (tMinMaxFloat* value :
         {fSet.DesiredPowerForSpeedValue(), fSet.PowerUsedForSpeedValue(), fSet.PowerUsedForShieldsValue(),
          fSet.DesiredPowerForShieldsValue(), fSet.ExcessPowerValue(), fSet.TotalDesiredPowerValue(),
          fSet.TotalPowerUsedValue(), fSet.ShieldReserveValue()})
        EXPECT_EQ(value->mGetMax(), 15.0f);
    // Two maxima stay out of the sum: the current speed keeps its starting limit of 31, and the
    // list's total takes the bare capacity of 12 without the battery.
    EXPECT_EQ(fSet.CurrentSpeedValue()->mGetMax(), 31.0f);
    EXPECT_EQ(fSet.GetSystemList()->TotalUsed().mGetMax(), 12.0f);
}

// The factory returns a raw pointer that the caller owns, hence the unique_ptr and the delete.
// Kind 1 alone gives the fighter set; 0, 2 and -1 all fall through to the full set, so an
// unexpected kind yields a set and not null.
TEST_F(FullSet, KindOneGivesTheFighterSetAndEveryOtherKindGivesTheFullSet)
{
    std::unique_ptr<tShipSystems> fighter(CreateShipSystems(nullptr, 1, fServices));
    EXPECT_NE(dynamic_cast<tShipSystemsFighter*>(fighter.get()), nullptr);
    for (int32_t kind : {0, 2, -1}) {
        tShipSystems* set = CreateShipSystems(nullptr, kind, fServices);
        EXPECT_NE(dynamic_cast<tShipSystemsExt*>(set), nullptr);
        delete set;
    }
}

}  // namespace

namespace {

// Systems inside groups, such as the officers, hulls and warp engines, must be reachable through
// their getters too, although they have no slot of their own in the set's table.
TEST_F(FullSet, TheCruisersRoleGettersAnswerEverySystemItsRowAsksFor)
{
    Build(nShipRows::Cruiser());
    EXPECT_NE(fSet.GetExcessDamage(), nullptr);
    EXPECT_NE(fSet.GetEngineGroup(), nullptr);
    EXPECT_NE(fSet.GetLeftWarp(), nullptr);
    EXPECT_NE(fSet.GetRightWarp(), nullptr);
    EXPECT_NE(fSet.GetCenterWarp(), nullptr);
    EXPECT_NE(fSet.GetImpulse(), nullptr);
    EXPECT_NE(fSet.GetAPR(), nullptr);
    EXPECT_NE(fSet.GetOfficerGroup(), nullptr);
    EXPECT_NE(fSet.GetEngineeringOfficer(), nullptr);
    EXPECT_NE(fSet.GetSecurityOfficer(), nullptr);
    EXPECT_NE(fSet.GetWeaponsOfficer(), nullptr);
    EXPECT_NE(fSet.GetHelmOfficer(), nullptr);
    EXPECT_NE(fSet.GetCommunicationsOfficer(), nullptr);
    EXPECT_NE(fSet.GetCaptain(), nullptr);
    EXPECT_NE(fSet.GetScienceOfficer(), nullptr);
    EXPECT_NE(fSet.GetHullGroup(), nullptr);
    EXPECT_NE(fSet.GetForwardHull(), nullptr);
    EXPECT_NE(fSet.GetCenterHull(), nullptr);
    EXPECT_NE(fSet.GetAftHull(), nullptr);
    EXPECT_NE(fSet.GetLab(), nullptr);
    EXPECT_NE(fSet.GetBattery(), nullptr);
    EXPECT_NE(fSet.GetProbes(), nullptr);
    EXPECT_NE(fSet.GetCargo(), nullptr);
    EXPECT_NE(fSet.GetBarracks(), nullptr);
    EXPECT_NE(fSet.GetArmor(), nullptr);
    // Engine power follows the group from the first change on: 15 + 15 + 4 warp, 4
    // impulse, 4 APR.
    EXPECT_EQ(fSet.GetTotalEnginePower(), 42.0f);
    // The warp share leaves out impulse and APR: 15 + 15 + 4 = 34 of the 42.
    EXPECT_EQ(fSet.GetWarpEnginePower(), 34.0f);
    EXPECT_EQ(fSet.EnginePowerValue()->Get(), 42.0f);
    EXPECT_EQ(fSet.EnginePowerRatioValue()->GetFloatValue(), 1.0f);
    EXPECT_NE(fSet.GetShieldGroup(), nullptr);
    EXPECT_NE(fSet.GetForeShield(), nullptr);
    EXPECT_NE(fSet.GetLeftForeShield(), nullptr);
    EXPECT_NE(fSet.GetDamageControlGroup(), nullptr);
    EXPECT_NE(fSet.GetDamageControl(), nullptr);
    EXPECT_NE(fSet.GetBridgeGroup(), nullptr);
    // The cast to the base type makes both sides the same pointer type, so the comparison shows
    // that the getter and the table lead to one object.
    EXPECT_EQ(static_cast<tIndividualShipSystem*>(fSet.GetBridgeGroup()),
              fSet.GetSystem(tShipSystemsExt::kBridgeGroupIndex));
    EXPECT_NE(fSet.GetBridge(), nullptr);
    EXPECT_EQ(fSet.GetFlagBridge(), nullptr);
}

// What the AI's planner and helm ask of the set: the engines' power of this cycle and the
// ship the set was launched from.
TEST_F(FullSet, TheAvailableEnergyIsTheEnginesPowerAndTheHomeShipTheLaunchGroup)
{
    // Before the build both answers have their defaults: no energy without engines, and -1 for the
    // home ship because no launch group has been set. The home ship ID is the launch group read
    // back, not a separately stored value.
    EXPECT_EQ(fSet.GetAvailableEnergy(), 0.0f);
    EXPECT_EQ(fSet.GetHomeShipID(), -1);
    Build(nShipRows::Cruiser());
    EXPECT_EQ(fSet.GetAvailableEnergy(), 42.0f);
    fSet.SetLaunchGroup(1030);
    EXPECT_EQ(fSet.GetHomeShipID(), 1030);
}

}  // namespace
