/*
 * Checks the ship's system list with test members that count the offers, updates and reads they
 * get. The energy tests give a pass a fixed amount and a reserve, then compare what is left, what
 * was booked in the statistics and which members were served, also when a member changes the list
 * in the middle of a pass. The stream tests write changes from one list and read them into a
 * second one whose systems carry the same ids, following the resume pointer from stream to stream.
 * The value tests work on a whole set of systems with fake ship services. Members made with new
 * belong to an owning list that deletes them at the end of the test.
 */
#include "shipsys/set/IndividualShipSystemList.h"

#include "common/DataStore/FieldStream.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/testing/ListTestSystems.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using nShipSysTest::ClearChanges;
using nShipSysTest::tFakeShipServices;
using nShipSysTest::tListTestSystem;

// The base flags of the stream tests; single tests add kStreamOneSystem or kStreamText to them.
constexpr uint32_t kChanges = tIndividualShipSystem::kStreamChanges;
// The capacity of the network update of a ship's internals.
constexpr uint32_t kMessageBytes = 480;

// A list that deletes its members with it.
struct tOwningList : tIndividualShipSystemList {
    // The base destructor only unlinks what is left, so without this call the members that the
    // tests make with new would leak.
    ~tOwningList() override { DeleteAllSystems(); }
    tListTestSystem* Add(tListTestSystem* system)
    {
        // Goes straight to the tail and ignores the priority, so members stand in the order a test
        // adds them. Tests of the priority order call InsertByPriority instead.
        mAddLast(system);
        return system;
    }
};

// Walks the list by First and Next, the same links the energy passes use, so a wrong order there
// shows here.
std::vector<int32_t> Priorities(const tIndividualShipSystemList& list)
{
    std::vector<int32_t> priorities;
    for (const tIndividualShipSystem* at = list.First(); at != nullptr; at = tIndividualShipSystemList::Next(at))
        priorities.push_back(at->GetPowerPriority());
    return priorities;
}

TEST(IndividualShipSystemList, InsertsByDescendingPriorityEqualOnesInInsertionOrder)
{
    tOwningList list;
    std::vector<tListTestSystem*> made;
    // 60 goes before 20, 10 goes to the tail, the second 60 stops behind the first because only a
    // lower priority is passed in front of, and 70 becomes the head.
    for (int32_t priority : {20, 60, 10, 60, 70}) {
        made.push_back(new tListTestSystem(priority));
        ASSERT_TRUE(list.InsertByPriority(made.back()));
    }
    EXPECT_EQ(Priorities(list), (std::vector<int32_t>{70, 60, 60, 20, 10}));
    // Two members have priority 60, so the numbers alone cannot tell them apart; made[1] was
    // inserted first and must stand directly behind the 70.
    EXPECT_EQ(tIndividualShipSystemList::Next(list.First()), made[1]);
    // A refused insertion must leave the list as it was: the count stays at five after the null
    // and after the member that is already linked.
    EXPECT_FALSE(list.InsertByPriority(nullptr));
    EXPECT_FALSE(list.InsertByPriority(made[2]));
    EXPECT_EQ(list.mGetCount(), 5);

    // This system lives on the stack and is in no list. RemoveAndDelete has to find that out
    // before it deletes anything.
    tListTestSystem stranger;
    EXPECT_FALSE(list.RemoveAndDelete(&stranger));
    // Deletes the member with priority 20; made[0] must not be used after this line.
    EXPECT_TRUE(list.RemoveAndDelete(made[0]));
    EXPECT_EQ(Priorities(list), (std::vector<int32_t>{70, 60, 60, 10}));
}

// A member that left, from the list or from a group's own list, since its place was
// taken is never read (the address sanitizer sees any read of the freed member).
TEST(IndividualShipSystemList, PrefetchingReadsNoMemberGoneSince)
{
    tOwningList list;
    tListTestSystem* group = list.Add(new tListTestSystem(20));
    group->MakeGroup();
    auto* member = new tListTestSystem(10);
    ASSERT_TRUE(group->AddSubSystem(member));
    tListTestSystem* other = list.Add(new tListTestSystem(20));
    // Takes the places while all three systems are alive. Without this call the later ones would
    // have no outdated place to go wrong on.
    list.PrefetchMembers();
    // This member leaves the group's own list, not the outer one, so the outer list's mRemove is
    // not called for it and the next prefetch still has to cope.
    ASSERT_TRUE(group->GetSubSystems()->RemoveAndDelete(member));
    list.PrefetchMembers();
    ASSERT_TRUE(list.RemoveAndDelete(other));
    list.PrefetchMembers();
    EXPECT_EQ(Priorities(list), (std::vector<int32_t>{20}));
}

// The system needs 12.0 while 10.0 is available and 5.0 is in reserve. It is offered 15.0 and
// takes 12.0: the 10.0 goes first, and the missing 2.0 leaves 3.0 in the reserve.
TEST(IndividualShipSystemList, AllocationDrawsWhatAvailableLacksFromTheReserve)
{
    tOwningList list;
    // The totals would stop at 1.0 without a scale; 30 leaves room for the 12.0 booked here.
    list.SetEnergyScale(30);
    tListTestSystem* system = list.Add(new tListTestSystem(20, kKindBattery, 12.0f));
    system->fTakes = 12.0f;
    float reserve = 5.0f;
    EXPECT_EQ(list.AllocateEnergy(10.0f, &reserve, 0.25f, 0), 0.0f);
    EXPECT_EQ(system->fLastOffer, 15.0f);
    EXPECT_EQ(reserve, 3.0f);
    EXPECT_EQ(system->fUpdates, 1);
    EXPECT_EQ(list.TotalUsed().GetFloatValue(), 12.0f);
    EXPECT_EQ(list.TotalAsked().GetFloatValue(), 12.0f);
    EXPECT_EQ(list.OtherUsed().GetFloatValue(), 12.0f);
    // The 2.0 drawn by the pass is not booked as reserve use. That statistic grows through
    // RecordEnergyUse when it is called with fromReserve.
    EXPECT_EQ(list.GetReserveUsed(), 0.0f);
}

// One pass over two systems of the given kinds. The expected offers and updates are counts for the
// first and the second system; an update without an offer means the system got no energy but still
// ran its step.
struct tServedCase {
    const char* fName;
    int32_t fKinds[2];
    // The power group of the first system (the second stays in 5), and the pass's.
    uint8_t fFirstGroup;
    int32_t fPassGroup;
    int32_t fFirstHealth;
    int32_t fOffers[2];
    int32_t fUpdates[2];
};

// The test framework finds this function through the type of its argument and prints the case by
// name instead of as raw bytes.
void PrintTo(const tServedCase& c, std::ostream* os)
{
    *os << c.fName;
}

class IndividualShipSystemListServed : public testing::TestWithParam<tServedCase> {};

TEST_P(IndividualShipSystemListServed, OffersAndUpdates)
{
    const tServedCase& c = GetParam();
    tOwningList list;
    // Both are added at the tail, so the first of the pair is also the first to be served, which
    // the cases with banks depend on.
    tListTestSystem* systems[2] = {list.Add(new tListTestSystem(20, c.fKinds[0], 1.0f)),
                                   list.Add(new tListTestSystem(20, c.fKinds[1], 1.0f))};
    systems[0]->SetPowerGroup(c.fFirstGroup);
    systems[0]->SetHealth(c.fFirstHealth);
    float reserve = 0.0f;
    // 10.0 is far more than the two needs of 1.0, so an offer that does not come is due to the
    // kind, the group or the health, never to a lack of energy.
    list.AllocateEnergy(10.0f, &reserve, 0.25f, c.fPassGroup);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(systems[i]->fOffers, c.fOffers[i]) << i;
        EXPECT_EQ(systems[i]->fUpdates, c.fUpdates[i]) << i;
    }
}

constexpr int32_t kBox = tIndividualShipSystem::kHealthPerBox;

// A pass over group 0 updates both systems in each of its rows, even where one gets no offer: a
// shield generator, a system without a full box of health, or a second bank that the first already
// drew for. Only the pass over group 3 leaves a system without its update.
INSTANTIATE_TEST_SUITE_P(Table, IndividualShipSystemListServed,
                         testing::Values(
                             // The first bank draws for all banks; every bank is updated.
                             tServedCase{"LumenarBanks", {kKindQv1, kKindQv2}, 5, 0, kBox, {1, 0}, {1, 1}},
                             // A pass for one group skips the others entirely, the update included.
                             tServedCase{"OneGroup", {kKindBattery, kKindBattery}, 3, 3, kBox, {1, 0}, {1, 0}},
                             tServedCase{"AllGroups", {kKindBattery, kKindBattery}, 3, 0, kBox, {1, 1}, {1, 1}},
                             tServedCase{
                                 "ShieldGenerator", {kKindShieldGenerator, kKindBattery}, 5, 0, kBox, {0, 1}, {1, 1}},
                             tServedCase{"NoBoxBegun", {kKindBattery, kKindBattery}, 5, 0, 0, {0, 1}, {1, 1}},
                             // A bank without health does not stand for the others.
                             tServedCase{"WreckedFirstBank", {kKindQv1, kKindQv2}, 5, 0, 0, {0, 1}, {1, 1}}),
                         [](const testing::TestParamInfo<tServedCase>& info) { return std::string(info.param.fName); });

// A member whose update runs a change of the list or of the power groups, and writes
// its name into the pass's order.
struct tChangingSystem : tListTestSystem {
    tChangingSystem(char name, std::string& order) : tListTestSystem(20, kKindBattery, 1.0f), fName(name), fOrder(order)
    {
    }
    // The name is written before the change runs, so the member whose turn it is appears in the
    // order even when the change moves it elsewhere.
    void Update(float step) override
    {
        tListTestSystem::Update(step);
        fOrder += fName;
        if (fChange) {
            // The change is copied and the field cleared before the call. It therefore runs once,
            // which leaves the second pass undisturbed, and the running function is not the one
            // stored in a member that the change may touch.
            const std::function<void()> change = fChange;
            fChange = nullptr;
            change();
        }
    }
    char fName;
    // Shared by all members of a test and owned by the test, so it has to outlive the list that
    // holds them.
    std::string& fOrder;
    std::function<void()> fChange;
};

struct tMidPassCase {
    const char* fName;
    // Applied by the update of the first member ('a'); the members a to e start in the
    // groups 3, 1, 3, 3, 5.
    std::function<void(tOwningList&, std::vector<tChangingSystem*>&, std::string&)> fChange;
    // The members served by a pass over group 3, then by a second pass over group 3.
    const char* fFirstPass;
    // Differs from the first pass where the change affects a member whose turn was already over.
    const char* fSecondPass;
};

void PrintTo(const tMidPassCase& c, std::ostream* os)
{
    *os << c.fName;
}

class IndividualShipSystemListMidPass : public testing::TestWithParam<tMidPassCase> {};

// A pass over one group serves what a walk of the whole list skipping the other groups
// would, when a member's turn changes the list or a group.
TEST_P(IndividualShipSystemListMidPass, ServesTheListAsItStands)
{
    const tMidPassCase& c = GetParam();
    std::string order;
    tOwningList list;
    std::vector<tChangingSystem*> members;
    // Members a, c and d are in group 3, so an undisturbed pass over that group writes "acd".
    const uint8_t groups[] = {3, 1, 3, 3, 5};
    for (int i = 0; i < 5; ++i) {
        members.push_back(new tChangingSystem(static_cast<char>('a' + i), order));
        members.back()->SetPowerGroup(groups[i]);
        list.Add(members.back());
    }
    float reserve = 0.0f;
    // This pass runs before any change is set, so the chains of the groups are already built when
    // the next one starts, and the change hits a pass that is following them.
    list.AllocateEnergy(10.0f, &reserve, 0.25f, 3);
    order.clear();
    // Captures locals by reference, which is sound because the change runs inside the
    // AllocateEnergy call just below, while all of them are still alive.
    members[0]->fChange = [&] { c.fChange(list, members, order); };
    list.AllocateEnergy(10.0f, &reserve, 0.25f, 3);
    EXPECT_EQ(order, c.fFirstPass);
    order.clear();
    list.AllocateEnergy(10.0f, &reserve, 0.25f, 3);
    EXPECT_EQ(order, c.fSecondPass);
}

// When e joins group 3 during the turn of a, it still gets its turn in the same pass, giving
// "acde". When c leaves for group 1, it is skipped although the chain built earlier led from a to
// c, giving "ad".
INSTANTIATE_TEST_SUITE_P(
    Table, IndividualShipSystemListMidPass,
    testing::Values(
        tMidPassCase{"Nothing", [](tOwningList&, std::vector<tChangingSystem*>&, std::string&) {}, "acd", "acd"},
        tMidPassCase{"ALaterMemberJoins",
                     [](tOwningList&, std::vector<tChangingSystem*>& m, std::string&) { m[4]->SetPowerGroup(3); },
                     "acde", "acde"},
        tMidPassCase{"ALaterMemberLeaves",
                     [](tOwningList&, std::vector<tChangingSystem*>& m, std::string&) { m[2]->SetPowerGroup(1); }, "ad",
                     "ad"},
        tMidPassCase{"AMemberIsAddedBehind",
                     [](tOwningList& list, std::vector<tChangingSystem*>& m, std::string& order) {
                         auto* added = new tChangingSystem('f', order);
                         // The group is set before the member is linked; in its starting group 5 a
                         // pass over group 3 would skip it. Standing directly behind a, it is
                         // served next.
                         added->SetPowerGroup(3);
                         list.mInsertAfter(m[0], added);
                     },
                     "afcd", "afcd"},
        tMidPassCase{"ALaterMemberIsDeleted",
                     [](tOwningList& list, std::vector<tChangingSystem*>& m, std::string&) {
                         // Deletes c while the pass stands at a. The chain link from a still names
                         // the deleted member, so the pass has to go on by the list's own links.
                         EXPECT_TRUE(list.RemoveAndDelete(m[2]));
                     },
                     "ad", "ad"},
        tMidPassCase{"TheFirstMemberMovesToTheTail",
                     [](tOwningList& list, std::vector<tChangingSystem*>& m, std::string&) {
                         // The list becomes b, c, d, e, a. Now a is the tail with nothing behind
                         // it, so this pass ends after "a", and the next one serves c, d and then
                         // a.
                         ASSERT_TRUE(list.mRemove(m[0]));
                         ASSERT_TRUE(list.mAddLast(m[0]));
                     },
                     "a", "cda"}),
    [](const testing::TestParamInfo<tMidPassCase>& info) { return std::string(info.param.fName); });

// Weapons (kinds 0 to 37), the sensor group and the tractor are booked apart.
TEST(IndividualShipSystemList, DemandIsBookedByCategory)
{
    tOwningList list;
    list.SetEnergyScale(30);
    list.Add(new tListTestSystem(20, kKindDis1, 2.0f));
    list.Add(new tListTestSystem(20, kKindQv4, 0.5f));
    list.Add(new tListTestSystem(20, kKindSensorGroup, 3.0f));
    list.Add(new tListTestSystem(20, kKindTractors, 4.0f));
    list.Add(new tListTestSystem(20, kKindADD6, 5.0f));
    float reserve = 0.0f;
    // Nothing is available and the reserve is empty, yet each need is booked in full: demand
    // counts what was asked for, not what was paid.
    list.AllocateEnergy(0.0f, &reserve, 0.25f, 0);
    EXPECT_EQ(list.GetEnergyDemand(0), 2.5f);
    // Numbers 1 and 4 name no category here. The 5.0 asked for by the remaining kind can be read
    // only from OtherAsked, and it is part of the total: 2.5 + 3.0 + 4.0 + 5.0 = 14.5.
    EXPECT_EQ(list.GetEnergyDemand(1), 0.0f);
    EXPECT_EQ(list.GetEnergyDemand(2), 3.0f);
    EXPECT_EQ(list.GetEnergyDemand(3), 4.0f);
    EXPECT_EQ(list.GetEnergyDemand(4), 0.0f);
    EXPECT_EQ(list.OtherAsked().GetFloatValue(), 5.0f);
    EXPECT_EQ(list.TotalAsked().GetFloatValue(), 14.5f);
}

// Every kind's demand goes to the statistic of its category, the kinds at each border of
// the categories and those outside every table of kinds included.
struct tCategoryCase {
    int32_t fKind;
    // 0 weapons, 1 sensor group, 2 tractor, 3 other.
    int32_t fCategory;
};

// The category numbers of these cases are positions in the array the test builds. They are not the
// numbers GetEnergyDemand takes, where 2 is the sensor group and 3 the tractors.
class IndividualShipSystemListCategory : public testing::TestWithParam<tCategoryCase> {};

TEST_P(IndividualShipSystemListCategory, BooksTheKindsDemandInItsCategory)
{
    tOwningList list;
    list.SetEnergyScale(30);
    tListTestSystem* system = list.Add(new tListTestSystem(20, GetParam().fKind, 0.0f));
    // Books the demand directly, without a pass; the system's own need is 0.0, so the 1.0 can come
    // only from this call.
    list.RecordEnergyDemand(system, 1.0f);
    const float asked[] = {list.WeaponsAsked().GetFloatValue(), list.SensorGroupAsked().GetFloatValue(),
                           list.TractorAsked().GetFloatValue(), list.OtherAsked().GetFloatValue()};
    // Checks all four categories, so a demand booked in two of them fails as well as one booked in
    // the wrong one.
    for (int32_t category = 0; category < 4; ++category)
        EXPECT_EQ(asked[category], category == GetParam().fCategory ? 1.0f : 0.0f) << "category " << category;
    EXPECT_EQ(list.TotalAsked().GetFloatValue(), 1.0f);
}

// The neighbours of the tractor and sensor group kinds fall under other, so those two are matched
// exactly. The smallest and largest integers must land there too, which means a kind has to be
// checked against the limits before it is used to look anything up.
INSTANTIATE_TEST_SUITE_P(Table, IndividualShipSystemListCategory,
                         testing::Values(tCategoryCase{INT32_MIN, 3}, tCategoryCase{kKindNone, 3},
                                         tCategoryCase{kKindQlot, 0}, tCategoryCase{kKindFighters, 0},
                                         tCategoryCase{kKindDroVI, 0}, tCategoryCase{kKindOptW, 0},
                                         tCategoryCase{kKindQv1, 0}, tCategoryCase{kKindQv4, 0},
                                         tCategoryCase{kKindADD6, 3}, tCategoryCase{kKindADD30, 3},
                                         tCategoryCase{kKindTractors - 1, 3}, tCategoryCase{kKindTractors, 2},
                                         tCategoryCase{kKindSensorGroup, 1}, tCategoryCase{kKindSensorGroup + 1, 3},
                                         tCategoryCase{kKindCaptainOfficer, 3},
                                         tCategoryCase{kKindCaptainOfficer + 1, 3}, tCategoryCase{INT32_MAX, 3}));

TEST(IndividualShipSystemList, HoldingPassPaysWholeCostsAndResetsTheStepStatistics)
{
    tOwningList list;
    list.SetEnergyScale(30);
    tListTestSystem* holder = list.Add(new tListTestSystem(20, kKindDis1));
    holder->SetHoldingRate(2.0f);
    tListTestSystem* costly = list.Add(new tListTestSystem(20, kKindBattery));
    costly->SetHoldingRate(4.0f);
    // Values from an earlier step. The pass starts the weapons statistic over, so 7.0 gives way to
    // the 2.0 paid now, but it adds to the other statistic: 1.0 + 4.0 = 5.0. The total also starts
    // over, and 2.0 + 4.0 = 6.0.
    list.WeaponsUsed().mSetValue(7.0f);
    list.OtherUsed().mSetValue(1.0f);
    float reserve = 2.0f;
    // 2.0 of 5.0 for the first; the second's 4.0 exceeds the 3.0 left, is offered 5.0
    // and takes 1.0 of the reserve.
    EXPECT_EQ(list.PayHoldingCosts(5.0f, &reserve, 0.25f), 0.0f);
    EXPECT_EQ(reserve, 1.0f);
    EXPECT_EQ(list.WeaponsUsed().GetFloatValue(), 2.0f);
    EXPECT_EQ(list.OtherUsed().GetFloatValue(), 5.0f);
    EXPECT_EQ(list.TotalUsed().GetFloatValue(), 6.0f);
}

TEST(IndividualShipSystemList, RecordsFromTheReserveAddUpApart)
{
    tOwningList list;
    // Neither system is linked into the list; booking uses only the kind to find the category.
    tListTestSystem weapon(20, kKindDis1);
    tListTestSystem other(20, kKindBattery);
    list.RecordEnergyUse(&weapon, 2.0f, true);
    list.RecordEnergyUse(&other, 1.0f, true);
    // Amounts that are not above 0 are not booked, so the reserve use stays at 2.0 + 1.0 = 3.0, of
    // which 2.0 belongs to the weapon.
    list.RecordEnergyUse(&other, -1.0f, true);
    EXPECT_EQ(list.GetReserveUsed(), 3.0f);
    EXPECT_EQ(list.GetWeaponReserveUsed(), 2.0f);
    // The totals keep their 0 to 1 range until the energy scale is set.
    EXPECT_EQ(list.TotalUsed().GetFloatValue(), 1.0f);
}

TEST(IndividualShipSystemList, WritesNothingWhenNothingChanged)
{
    tOwningList list;
    for (int i = 0; i < 5; ++i)
        list.Add(new tListTestSystem);
    // New systems start out marked as changed, so the marks have to be cleared before a stream can
    // be expected to stay empty.
    ClearChanges(list);
    uint8_t bytes[kMessageBytes];
    tFieldStream stream(bytes, sizeof bytes);
    EXPECT_EQ(list.WriteSystemChanges(stream, kChanges, nullptr), nullptr);
    EXPECT_EQ(stream.GetWriteLength(), 0u);
}

// A member that charges from every offer and loses its charge when its holding cannot
// be paid, without marking either, as members computing their state in a pass do.
class tQuietCharger : public tListTestSystem {
public:
    tQuietCharger() : tListTestSystem(20, kKindBattery, 1.0f)
    {
        SetMaxCharge(10.0f);
        SetHoldingRate(2.0f);
    }
    float TakeEnergy(float amount, float step) override
    {
        // Takes the whole offer, weighted by the step, and answers 0.0 as what is left over. An
        // offer of 0.0 leaves the charge as it was.
        fCharge += amount * step;
        return 0.0f;
    }
    float PayHolding(float amount, float) override
    {
        // The result is what remains of the offer. With a rate of 2.0, an offer of 3.0 gives back
        // 1.0 and keeps the charge; an offer of 1.0 comes back whole and the charge is lost.
        if (amount > fHoldingRate)
            return amount - fHoldingRate;
        fCharge = 0.0f;
        return amount;
    }
};

// What a pass moved of the streamed power fields (a group's sum of its members' rates,
// a charge) reaches the change streams; what it left alone stays unmarked.
TEST(IndividualShipSystemList, ThePassesMarkThePowerFieldsTheyMove)
{
    tOwningList list;
    tListTestSystem* group = list.Add(new tListTestSystem(30, kKindSensorGroup));
    group->MakeGroup();
    ASSERT_TRUE(group->AddSubSystem(new tListTestSystem(20, kKindSensors, 1.5f)));
    tQuietCharger* charger = static_cast<tQuietCharger*>(list.Add(new tQuietCharger));
    tListTestSystem* still = list.Add(new tListTestSystem(10));
    float reserve = 0.0f;

    ClearChanges(list);
    list.AllocateEnergy(4.0f, &reserve, 0.5f, 0);
    // The group has no rate of its own; the pass sets it to the sum over its members, here the
    // single 1.5, and that move is what marks the group.
    EXPECT_EQ(group->GetPowerConsumption(), 1.5f);
    EXPECT_TRUE(group->IsChanged());
    EXPECT_TRUE(charger->IsChanged());
    EXPECT_FALSE(still->IsChanged());

    ClearChanges(list);
    // With nothing to offer, the charge grows by 0.0 and the group's sum is again 1.5. Equal
    // values must not mark anything, or every step would send every system.
    list.AllocateEnergy(0.0f, &reserve, 0.5f, 0);
    EXPECT_FALSE(group->IsChanged());
    EXPECT_FALSE(charger->IsChanged());
    uint8_t bytes[kMessageBytes];
    tFieldStream stream(bytes, sizeof bytes);
    EXPECT_EQ(list.WriteSystemChanges(stream, kChanges, nullptr), nullptr);
    EXPECT_EQ(stream.GetWriteLength(), 0u);

    // 1.0 with an empty reserve cannot cover the charger's rate of 2.0, so its charge drops to
    // 0.0. The pass has to notice this itself, since PayHolding does not mark the member.
    list.PayHoldingCosts(1.0f, &reserve, 0.5f);
    EXPECT_EQ(charger->GetCharge(), 0.0f);
    EXPECT_TRUE(charger->IsChanged());
    EXPECT_FALSE(group->IsChanged());
    EXPECT_FALSE(still->IsChanged());
}

// A ship and its copy elsewhere: the same systems with the same ids.
struct tShipPair {
    explicit tShipPair(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i) {
            tListTestSystem* source = fSource.Add(new tListTestSystem);
            tListTestSystem* copy = fCopy.Add(new tListTestSystem);
            // A block is matched to its system by id alone, so the copy has to carry the id of its
            // source and not the one it was created with.
            copy->SetUniqueID(source->GetUniqueID());
            fSources.push_back(source);
            fCopies.push_back(copy);
        }
    }
    // Sends every batch of the source's changes to the copy; answers the batch sizes.
    std::vector<uint32_t> Send(uint32_t capacity, uint32_t flags = kChanges)
    {
        std::vector<uint32_t> sizes;
        std::vector<uint8_t> bytes(capacity);
        tIndividualShipSystem* resume = nullptr;
        // Runs at least once, so a ship without changes still yields one batch of size 0. The
        // limit of 1000 batches ends the loop if the resume pointer never becomes null.
        do {
            tFieldStream out(bytes.data(), capacity);
            resume = fSource.WriteSystemChanges(out, flags, resume);
            sizes.push_back(out.GetWriteLength());
            tFieldStream in(bytes.data(), capacity);
            // The reader may go only as far as the writer got; the rest of the buffer holds old
            // bytes from earlier batches.
            in.SetWriteLength(out.GetWriteLength());
            fCopy.ReadSystemChanges(in, flags);
            // Blocks carry no length, so a reader that took too few or too many bytes for one
            // shows up here as a position that is not the end.
            EXPECT_EQ(in.GetReadPosition(), in.GetWritePosition());
        } while (resume != nullptr && sizes.size() < 1000);
        return sizes;
    }

    tOwningList fSource;
    tOwningList fCopy;
    std::vector<tListTestSystem*> fSources;
    std::vector<tListTestSystem*> fCopies;
};

TEST(IndividualShipSystemList, ChangesGoOutInBatchesPastHalfTheCapacityEachSystemOnce)
{
    tShipPair ship(40);
    ClearChanges(ship.fSource);
    for (size_t i = 0; i < ship.fSources.size(); ++i) {
        ship.fSources[i]->SetHealthAndMaximum(1000 + static_cast<int32_t>(i));
        // A read keeps health within the system's maximum, so the copy needs room for the values
        // up to 1039 that are sent.
        ship.fCopies[i]->SetMaxHealth(2000);
        // The rates run from 0.0 to 19.5, different for each system, so a block read into the
        // wrong copy would be noticed.
        ship.fSources[i]->SetPowerConsumptionRate(0.5f * static_cast<float>(i));
    }
    const std::vector<uint32_t> sizes = ship.Send(kMessageBytes);
    // The loop below leaves out the last batch, so with a single batch it would check nothing.
    ASSERT_GE(sizes.size(), 2u);
    for (size_t i = 0; i + 1 < sizes.size(); ++i) {
        // A batch is closed once it holds more than half the capacity, here more than 240 of 480
        // bytes. The last one may be shorter, as it holds whatever remains.
        EXPECT_GT(sizes[i], kMessageBytes / 2);
        EXPECT_LE(sizes[i], kMessageBytes);
    }
    for (size_t i = 0; i < ship.fSources.size(); ++i) {
        EXPECT_EQ(ship.fCopies[i]->fReads, 1) << i;
        EXPECT_EQ(ship.fCopies[i]->GetHealth(), 1000 + static_cast<int32_t>(i)) << i;
        EXPECT_EQ(ship.fCopies[i]->GetPowerConsumption(), 0.5f * static_cast<float>(i)) << i;
        // Writing a system clears its mark, which keeps it out of the next round of changes.
        EXPECT_FALSE(ship.fSources[i]->IsChanged()) << i;
    }
}

TEST(IndividualShipSystemList, OnlyChangedSystemsAreWrittenAndOnePerCallWhenAsked)
{
    tShipPair ship(6);
    ClearChanges(ship.fSource);
    ship.fSources[1]->SetOffLine();
    ship.fSources[4]->SetOffLine();
    // With one system per call, the resume pointer moves on by one member each time, so six
    // systems need six calls even though only the second and the fifth have something to send.
    const std::vector<uint32_t> sizes = ship.Send(kMessageBytes, kChanges | tIndividualShipSystem::kStreamOneSystem);
    // One call per system, whether it changed or not; the unchanged ones write nothing.
    EXPECT_EQ(sizes.size(), 6u);
    for (size_t i = 0; i < ship.fCopies.size(); ++i) {
        EXPECT_EQ(ship.fCopies[i]->fReads, i == 1 || i == 4 ? 1 : 0) << i;
        EXPECT_EQ(ship.fCopies[i]->IsOnLine(), !(i == 1 || i == 4)) << i;
    }
}

// A group's block holds all its members: one that would overrun the stream waits for
// the next one instead of being cut.
TEST(IndividualShipSystemList, ABlockThatDoesNotFitOpensTheNextStream)
{
    tShipPair ship(10);
    tListTestSystem* group = ship.fSource.Add(new tListTestSystem);
    tListTestSystem* groupCopy = ship.fCopy.Add(new tListTestSystem);
    groupCopy->SetUniqueID(group->GetUniqueID());
    // Both sides need the same group with the same member ids, because the members' data travels
    // inside the group's block and is matched by id there as well.
    group->MakeGroup();
    groupCopy->MakeGroup();
    std::vector<tListTestSystem*> members;
    std::vector<tListTestSystem*> memberCopies;
    for (int i = 0; i < 15; ++i) {
        members.push_back(new tListTestSystem);
        ASSERT_TRUE(group->AddSubSystem(members.back()));
        memberCopies.push_back(new tListTestSystem);
        memberCopies.back()->SetUniqueID(members.back()->GetUniqueID());
        ASSERT_TRUE(groupCopy->AddSubSystem(memberCopies.back()));
    }
    for (tListTestSystem* member : members)
        member->SetPowerConsumptionRate(2.0f);
    group->MarkChanged();
    // All ten single systems come before the group in the list, so the first stream is partly
    // filled when the group's turn comes.
    for (tListTestSystem* source : ship.fSources)
        source->MarkChanged();

    const std::vector<uint32_t> sizes = ship.Send(kMessageBytes);
    ASSERT_EQ(sizes.size(), 2u);
    // The ten single systems stay within half the capacity, so the writer did go on to the group
    // and stopped only because its block did not fit.
    EXPECT_LE(sizes[0], kMessageBytes / 2);
    // Together the two streams exceed one capacity, which proves the group could not have gone
    // into the first. It arrives whole in the second and is read once.
    EXPECT_GT(sizes[0] + sizes[1], kMessageBytes);
    EXPECT_EQ(groupCopy->fReads, 1);
    for (tListTestSystem* copy : ship.fCopies)
        EXPECT_EQ(copy->fReads, 1);
    for (tListTestSystem* member : memberCopies)
        EXPECT_EQ(member->GetPowerConsumption(), 2.0f);
}

TEST(IndividualShipSystemList, ABlockLargerThanAnyStreamIsNotSentCut)
{
    tOwningList list;
    tListTestSystem* system = list.Add(new tListTestSystem);
    system->MarkChanged();
    uint8_t bytes[8];
    tFieldStream stream(bytes, sizeof bytes);
    // Answers null and not the member that did not fit; otherwise a sender that repeats until null
    // would offer the same block forever.
    EXPECT_EQ(list.WriteSystemChanges(stream, kChanges, nullptr), nullptr);
    EXPECT_EQ(stream.GetWriteLength(), 0u);
    // The mark stays, so the change is not lost and can still go out through a larger stream.
    EXPECT_TRUE(system->IsChanged());
}

// Blocks carry no length: after an id no system here carries, the rest of the stream
// cannot be attributed and is dropped.
TEST(IndividualShipSystemList, AReadEndsAtAnIdNoSystemCarries)
{
    tOwningList source;
    tListTestSystem* first = source.Add(new tListTestSystem);
    tListTestSystem* unknown = source.Add(new tListTestSystem);
    tListTestSystem* last = source.Add(new tListTestSystem);
    tOwningList copy;
    tListTestSystem* firstCopy = copy.Add(new tListTestSystem);
    firstCopy->SetUniqueID(first->GetUniqueID());
    tListTestSystem* lastCopy = copy.Add(new tListTestSystem);
    lastCopy->SetUniqueID(last->GetUniqueID());
    // If the ids were equal, the unknown block would be read into a known system and the test
    // would prove nothing.
    ASSERT_NE(unknown->GetUniqueID(), firstCopy->GetUniqueID());

    uint8_t bytes[kMessageBytes];
    tFieldStream out(bytes, sizeof bytes);
    // New systems are already marked as changed, so all three are written without further steps,
    // and the null result shows that they fit in one stream.
    ASSERT_EQ(source.WriteSystemChanges(out, kChanges, nullptr), nullptr);
    tFieldStream in(bytes, sizeof bytes);
    in.SetWriteLength(out.GetWriteLength());
    copy.ReadSystemChanges(in, kChanges);
    EXPECT_EQ(firstCopy->fReads, 1);
    // The copy does hold this system, but its block lies behind the unknown one, whose end cannot
    // be found.
    EXPECT_EQ(lastCopy->fReads, 0);
}

struct tBytesCase {
    const char* fName;
    uint32_t fFlags;
    std::vector<uint8_t> fBytes;
};

void PrintTo(const tBytesCase& c, std::ostream* os)
{
    *os << c.fName;
}

class IndividualShipSystemListBadBytes : public testing::TestWithParam<tBytesCase> {};

TEST_P(IndividualShipSystemListBadBytes, EndWithoutHarm)
{
    tOwningList copy;
    tListTestSystem* system = copy.Add(new tListTestSystem);
    system->SetUniqueID(3);
    // The stream works on a buffer it may write to, while the parameter is constant, so each test
    // takes its own copy of the bytes.
    std::vector<uint8_t> bytes = GetParam().fBytes;
    tFieldStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    in.SetWriteLength(static_cast<uint32_t>(bytes.size()));
    copy.ReadSystemChanges(in, GetParam().fFlags);
    // Whatever the bytes contain, the health has to stay between 0 and the maximum, the range
    // other code relies on.
    EXPECT_GE(system->GetHealth(), 0);
    EXPECT_LE(system->GetHealth(), system->GetMaxHealth());
}

// The cases cover both stream formats: compact blocks, and text when kStreamText is set. Each one
// ends early, carries an extreme value, names an unknown system or holds no usable line.
INSTANTIATE_TEST_SUITE_P(
    Table, IndividualShipSystemListBadBytes,
    testing::Values(tBytesCase{"CompactCutAfterTheId", kChanges, {0x03}},
                    tBytesCase{"CompactHugeHealth", kChanges, {0x03, 0x7f, 0xff, 0xff, 0xff, 0x07}},
                    tBytesCase{"CompactUnknownId", kChanges, {0x05, 0x01, 0x02}},
                    tBytesCase{"TextWithoutLines", kChanges | tIndividualShipSystem::kStreamText, {'x', 'y', 'z'}},
                    tBytesCase{
                        "TextEmptyLines", kChanges | tIndividualShipSystem::kStreamText, {'\n', '\n', '\n', '\n'}}),
    [](const testing::TestParamInfo<tBytesCase>& info) { return std::string(info.param.fName); });

TEST(IndividualShipSystemList, FindsMembersAtAnyDepth)
{
    tOwningList list;
    list.Add(new tListTestSystem);
    tListTestSystem* group = list.Add(new tListTestSystem);
    group->MakeGroup();
    auto* inner = new tListTestSystem;
    ASSERT_TRUE(group->AddSubSystem(inner));
    // A member can become a group after it was added to one, which puts the deepest system three
    // levels down. The search has to go through each group's own list to reach it.
    inner->MakeGroup();
    auto* deepest = new tListTestSystem;
    ASSERT_TRUE(inner->AddSubSystem(deepest));
    EXPECT_EQ(list.FindSystemByUniqueID(deepest->GetUniqueID()), deepest);
    EXPECT_EQ(list.FindSystemByUniqueID(group->GetUniqueID()), group);
    // An id that none of the systems here carries makes the search go through every level and end
    // with null.
    EXPECT_EQ(list.FindSystemByUniqueID(deepest->GetUniqueID() + 100), nullptr);
}

TEST(IndividualShipSystemList, RepairsAndSetsHealthFractionsOfEveryMember)
{
    tOwningList list;
    tListTestSystem* a = list.Add(new tListTestSystem);
    tListTestSystem* b = list.Add(new tListTestSystem);
    a->SetHealthAndMaximum(512);
    b->SetHealthAndMaximum(256);
    // The fraction applies to each member's own maximum: half of 512 is 256 and half of 256 is
    // 128. The repair below returns to 512 and 256, so setting a fraction must leave the maximum
    // alone.
    list.SetAllHealthFractions(0.5f);
    EXPECT_EQ(a->GetHealth(), 256);
    EXPECT_EQ(b->GetHealth(), 128);
    list.RepairAllFully();
    EXPECT_EQ(a->GetHealth(), 512);
    EXPECT_EQ(b->GetHealth(), 256);
}

// One box of each, so the total value is the value per box.
tListTestSystem* AddValued(tTestShipSystems& set, int32_t kind, int32_t value)
{
    auto* system = set.Add(new tListTestSystem(20, kind));
    system->SetBPV(value);
    return system;
}

struct tValueCase {
    const char* fName;
    int32_t fSpecialRole;
    bool fCloak;
    // The value in whole points: the weighted sum divided by 10000 with the fraction dropped, so
    // 421000 gives 42.
    int32_t fExpected;
};

void PrintTo(const tValueCase& c, std::ostream* os)
{
    *os << c.fName;
}

class IndividualShipSystemListValue : public testing::TestWithParam<tValueCase> {};

// Hull 400000 and cargo 1200000 scale to 170000 and 510000: the cargo counts twice the
// hull (340000), the hull nothing; a weapon of 100000 counts 81000.
TEST_P(IndividualShipSystemListValue, CountsCargoUpToTwiceTheHull)
{
    const tValueCase& c = GetParam();
    tFakeShipServices services;
    services.fSpecialRole = c.fSpecialRole;
    tTestShipSystems set(services);
    // The hull adds nothing itself but sets the limit for the cargo: of the scaled 510000 only 2 *
    // 170000 = 340000 counts, and with the weapon's 81000 the sum is 421000.
    AddValued(set, kKindHullGroup, 400000);
    AddValued(set, kKindCargo, 1200000);
    AddValued(set, kKindDis1, 100000);
    // The cloak counts twice over: its 200000 scales to 85000 in the sum, and its presence raises
    // the whole sum by 1.12.
    if (c.fCloak)
        AddValued(set, kKindCloak, 200000);
    EXPECT_EQ(set.List().ShipBPV(), c.fExpected);
}

// The cloaked ship comes to 506000 * 1.12 = 566720, which gives 56 and not 57, as nothing is
// rounded up. Role five gives 421000 * 0.825 = 347325, so 34, while role four leaves the value as
// it is without a role.
INSTANTIATE_TEST_SUITE_P(Table, IndividualShipSystemListValue,
                         testing::Values(tValueCase{"Plain", 0, false, 42},
                                         // (340000 + 81000 + 85000) × 1.12
                                         tValueCase{"Cloaked", 0, true, 56},
                                         // 421000 × 0.825
                                         tValueCase{"SpecialRoleFive", 5, false, 34},
                                         tValueCase{"OtherSpecialRole", 4, false, 42}),
                         [](const testing::TestParamInfo<tValueCase>& info) { return std::string(info.param.fName); });

TEST(IndividualShipSystemList, AnEmptyListIsWorthNothing)
{
    // A plain list is enough, as there is no member to delete. The value has to work without a
    // hull or cargo to weigh.
    tIndividualShipSystemList list;
    EXPECT_EQ(list.ShipBPV(), 0);
}

}  // namespace
