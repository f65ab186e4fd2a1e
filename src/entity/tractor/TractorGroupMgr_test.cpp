// The tractor groups: the sets that links and holds join, the velocity each gives its
// members, splitting and reusing records, their growth, the walk order over a long chain,
// the binding into the simulation step and the id-16 handler's links.
#include "entity/tractor/TractorGroupMgr.h"

#include "entity/core/PhysicalEntity.h"
#include "entity/core/WorldHash.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/FlightTestSupport.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"

#include <array>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using nShipTest::tFlightMaker;
using nShipTest::tFlightWorld;

// A body without motion of its own, of a mass the test gives.
class tBody : public tPhysicalEntity {
public:
    explicit tBody(float mass) : fMass(mass) {}
    int32_t GetClassType() const override { return 3; }
    float GetMass() const override { return fMass; }
    float fMass;
};

class TractorGroups : public testing::Test {
protected:
    // Each test starts bound, with the velocity pass already in the simulation step.
    TractorGroups() { fGroups.Bind(); }

    tEntityShip* Ship(int32_t id, float thrust = 0.0f)
    {
        tEntityShip* ship = fWorld.AddShip(id);
        ship->SetCurrentThrust(thrust);
        ship->SetDesiredThrust(thrust);
        return ship;
    }
    tBody* Body(int32_t id, float mass = 1.0f)
    {
        auto* body = new tBody(mass);
        body->fID = id;
        EXPECT_TRUE(fWorld.fManager.AddEntity(body));
        return body;
    }
    tPhysicalEntity* Get(int32_t id) { return tPhysicalEntity::Of(fWorld.fManager.GetEntity(id)); }
    // What the id-16 handler does for an engage and a release, without the beam.
    void Hold(int32_t holder, int32_t held)
    {
        // Both ends must be recorded before Link, because the fill reads the entities' links and
        // not the arguments alone.
        Get(holder)->AddTractored(held);
        Get(held)->SetTractoredBy(holder, 1);
        fGroups.Link(holder, held);
    }
    void Release(int32_t holder, int32_t held)
    {
        Get(holder)->RemoveTractored(held);
        Get(held)->ClearTractoredBy(holder);
        // The link is gone from both ends by now, or the fill would join the two again. The clump
        // is read before Unlink resets it.
        fGroups.Unlink(holder, held, Get(holder)->GetTractorClump());
    }
    std::vector<int32_t> Members(int32_t group)
    {
        std::vector<int32_t> ids;
        const tTractorGroup* record = fGroups.GetGroup(group);
        // A null record gives an empty list, so asking for a group before the first one exists is
        // allowed.
        for (int32_t i = 0; record != nullptr && i < record->Count(); ++i)
            ids.push_back(record->Member(i));
        return ids;
    }
    int32_t Clump(int32_t id) { return Get(id)->GetTractorClump(); }

    tFlightMaker fMaker;
    tFlightWorld fWorld;
    // Declared after fWorld and so destroyed before it: the destructor unbinds from a manager that
    // still exists.
    tTractorGroupMgr fGroups{fWorld.fManager};
};

}  // namespace

TEST_F(TractorGroups, AShipHoldingAFreeBodyMovesAtItsMassWeightedMotion)
{
    tEntityShip* ship = Ship(1030, 40.0f);
    // The twin has the same thrust but no group, so it shows what the ship's own motion would be.
    tEntityShip* twin = Ship(1031, 40.0f);
    Body(1040, 40.0f);
    Hold(1030, 1040);
    ASSERT_EQ(Members(0), (std::vector<int32_t>{1030, 1040}));
    EXPECT_EQ(Clump(1030), 0);
    EXPECT_EQ(Clump(1040), 0);

    tVector3 motion{0, 0, 0};
    twin->FlightStep(motion, 0.1f);
    fGroups.ComputeVelocities(0.1f);
    // The operations follow the order in ComputeVelocity, since the comparison below is exact and
    // rounding would differ otherwise.
    const tVector3 expected = motion * ship->GetMass() * (1.0f / (ship->GetMass() + 40.0f));
    // Without real motion the comparison would hold for a pass that did nothing.
    EXPECT_GT(motion.mLength(), 0.0f);
    EXPECT_EQ(fGroups.GetGroup(0)->GetVelocity(), expected);
    tVector3 out{0, 0, 0};
    EXPECT_TRUE(fGroups.Displacement(0, out));
    EXPECT_EQ(out, expected);
    // Record 1 exists, as the first growth made 16, but it has no members.
    EXPECT_FALSE(fGroups.Displacement(1, out));
}

TEST_F(TractorGroups, TheSimulationStepMovesTheShipByItsGroup)
{
    int32_t before = 0;
    // The fixture has already bound the groups; the counter must be in place before Bind to be
    // kept as the previous hook.
    fGroups.Unbind();
    fWorld.fManager.Services().fBeforeUpdate = [&before](float) { ++before; };
    fGroups.Bind();
    EXPECT_EQ(fWorld.fManager.Services().fTractorClumps, &fGroups);
    tEntityShip* ship = Ship(1030, 40.0f);
    tEntityShip* twin = Ship(1031, 40.0f);
    // The half expected below needs the ship's mass to equal this one: 120 / (120 + 120).
    Body(1040, 120.0f);
    Hold(1030, 1040);
    fWorld.Step(0.1f);
    // The earlier hook still runs, once in the step, through the one that Bind put over it.
    EXPECT_EQ(before, 1);
    // The twin flies alone: the group moves at half its displacement.
    EXPECT_FLOAT_EQ(ship->GetPosition().fX, twin->GetPosition().fX * 0.5f);
    EXPECT_FLOAT_EQ(ship->GetPosition().fY, twin->GetPosition().fY * 0.5f);
    fGroups.Unbind();
    EXPECT_EQ(fWorld.fManager.Services().fTractorClumps, nullptr);
    fWorld.Step(0.1f);
    // Unbind put the counter back by itself, so the next step adds one more.
    EXPECT_EQ(before, 2);
}

TEST_F(TractorGroups, TwoShipsHoldingAThirdFormOneGroupOfThree)
{
    Ship(1030);
    Ship(1031);
    Ship(1032);
    Hold(1030, 1032);
    // This clears the group of 1032 and with it 1030, which then has to come back through the walk
    // or through Regroup.
    Hold(1031, 1032);
    EXPECT_EQ(Clump(1030), Clump(1031));
    EXPECT_EQ(Clump(1031), Clump(1032));
    EXPECT_EQ(fGroups.GetGroup(Clump(1030))->Count(), 3);
}

class TractorGroupFixed : public TractorGroups, public testing::WithParamInterface<int32_t> {};

TEST_P(TractorGroupFixed, AMemberInThatModeStopsItsGroup)
{
    Ship(1030, 40.0f);
    // Both ships have thrust, so a zero velocity can come only from the mode.
    Ship(1031, 40.0f)->SetTurnMode(GetParam());
    Hold(1030, 1031);
    fGroups.ComputeVelocities(0.1f);
    EXPECT_EQ(fGroups.GetGroup(0)->GetVelocity(), (tVector3{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Modes, TractorGroupFixed, testing::Values(7, 8),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             // The cases are named Mode7 and Mode8.
                             return "Mode" + std::to_string(info.param);
                         });

TEST_F(TractorGroups, ASplitGivesEachLinkedPartItsGroupAndALooseEntityNone)
{
    for (int32_t id : {1030, 1031, 1032})
        Ship(id);
    Hold(1030, 1031);
    Hold(1031, 1032);
    ASSERT_EQ(Members(0).size(), 3u);
    // All three leave record 0. 1030 has no link left and stays loose; 1031 still holds 1032, and
    // the two take record 0 again as the lowest empty one.
    Release(1030, 1031);
    EXPECT_EQ(Clump(1030), -1);
    EXPECT_EQ(Clump(1031), 0);
    EXPECT_EQ(Members(0), (std::vector<int32_t>{1031, 1032}));
    Release(1031, 1032);
    EXPECT_EQ(Clump(1031), -1);
    EXPECT_EQ(Clump(1032), -1);
    EXPECT_TRUE(Members(0).empty());
    // The emptied record is taken before any other.
    Hold(1032, 1030);
    EXPECT_EQ(Clump(1030), 0);
    // Three rounds of grouping have used record 0 each time, so the first 16 records were enough.
    EXPECT_EQ(fGroups.GroupCount(), 16);
}

TEST_F(TractorGroups, RecordsAndMembersGrowInSixteens)
{
    EXPECT_EQ(fGroups.GetGroup(-1), nullptr);
    // No record is made until the first group forms, so even index 0 is null.
    EXPECT_EQ(fGroups.GetGroup(0), nullptr);
    Body(2000);
    for (int32_t i = 1; i <= 16; ++i) {
        Body(2000 + i);
        Hold(2000, 2000 + i);
    }
    ASSERT_EQ(fGroups.GetGroup(0)->Count(), 17);
    // Each Hold frees the storage and fills it again; the holder and its first 15 bodies fill 16
    // places, and the 17th id takes the capacity to 32.
    EXPECT_EQ(fGroups.GetGroup(0)->Capacity(), 32);
    // Record 0 is in use, so pairs 1 to 15 take records 1 to 15. Pair 16, ids 3032 and 3033, finds
    // none empty, which adds 16 more and gives it index 16.
    for (int32_t pair = 1; pair <= 16; ++pair) {
        Body(3000 + 2 * pair);
        Body(3001 + 2 * pair);
        Hold(3000 + 2 * pair, 3001 + 2 * pair);
    }
    EXPECT_EQ(Clump(3032), 16);
    EXPECT_EQ(fGroups.GroupCount(), 32);
    EXPECT_EQ(fGroups.GetGroup(32), nullptr);
}

TEST_F(TractorGroups, TheWalkFollowsLinksInOrderThenTheHolder)
{
    for (int32_t id : {1, 2, 3, 4})
        Body(id);
    // The links are set without Link, so no group forms until FormGroup is called.
    Get(1)->AddTractored(2);
    Get(2)->SetTractoredBy(1, 1);
    Get(1)->AddTractored(3);
    Get(3)->SetTractoredBy(1, 1);
    Get(2)->AddTractored(4);
    Get(4)->SetTractoredBy(2, 1);
    fGroups.FormGroup(4);
    // 4 has no links and leads to its holder 2; 2 leads back to 4, which is skipped, then to its
    // holder 1; 1 skips 2 and adds 3.
    EXPECT_EQ(Members(0), (std::vector<int32_t>{4, 2, 1, 3}));
    fGroups.RebuildAll();
    // The rebuild starts from the manager's first entity.
    const std::vector<int32_t> rebuilt = Members(0);
    ASSERT_EQ(rebuilt.size(), 4u);
    // Only the first member is checked, because the rest of the order depends on where the
    // manager's list starts.
    EXPECT_EQ(rebuilt.front(), fWorld.fManager.FirstEntity()->fID);
    // One fill took in all four, so no second record was needed.
    EXPECT_EQ(fGroups.GetGroup(1)->Count(), 0);
}

TEST_F(TractorGroups, AChainOfTwoThousandIsGroupedInItsOrder)
{
    constexpr int32_t kCount = 2000;
    for (int32_t i = 0; i < kCount; ++i)
        Body(5000 + i);
    // Linking by hand keeps this to a single walk; Hold would clear and refill the growing chain
    // for every link.
    for (int32_t i = 0; i + 1 < kCount; ++i) {
        Get(5000 + i)->AddTractored(5001 + i);
        Get(5001 + i)->SetTractoredBy(5000 + i, 1);
    }
    // The start is id 6000, so the order is 6000 to 6999, then 5999 down to 5000. The holders wait
    // on the work list while the links are followed, which costs no call depth.
    fGroups.FormGroup(5000 + kCount / 2);
    const std::vector<int32_t> members = Members(0);
    ASSERT_EQ(members.size(), static_cast<std::size_t>(kCount));
    // The middle, the chain below it by links, then back up the holders.
    std::vector<int32_t> expected;
    for (int32_t i = kCount / 2; i < kCount; ++i)
        expected.push_back(5000 + i);
    for (int32_t i = kCount / 2 - 1; i >= 0; --i)
        expected.push_back(5000 + i);
    EXPECT_EQ(members, expected);
}

TEST_F(TractorGroups, TheWorldHashCarriesTheGroups)
{
    Ship(1030);
    Body(1040);
    // Taken while nothing is linked, as the value that the hold must change.
    const uint64_t loose = WorldStateHash(fWorld.fManager, kWorldHashState);
    Hold(1030, 1040);
    EXPECT_NE(WorldStateHash(fWorld.fManager, kWorldHashState), loose);
}

TEST_F(TractorGroups, TheHandlersEngageAndReleaseLinkAndUnlink)
{
    Ship(1030);
    Body(1040);
    // The frame's target is the holder 1030, while the body names the held entity 1040. The bytes
    // live only in this call, and the frame just points at them, so delivery takes place here.
    const auto run = [this](uint8_t engage) {
        tNetMsg_kTractorChangeMessage change;
        change.fTargetID = 1040;
        change.fEngage = engage;
        change.fMode = 2;
        std::array<uint8_t, 64> bytes{};
        const int32_t written = tNetMsg::mStreamOut(change, bytes.data(), bytes.size());
        tNetFrame frame;
        frame.fHeader.fMessageId = tNetMsgId::kTractorChangeMessage;
        frame.fHeader.fTarget = 1030;
        // Only the bytes written belong to the body, not the whole array of 64.
        frame.fBody = std::span<const uint8_t>(bytes.data(), static_cast<std::size_t>(written));
        EXPECT_TRUE(fWorld.fManager.DeliverMessage(frame));
    };
    run(1);
    EXPECT_EQ(Members(0), (std::vector<int32_t>{1030, 1040}));
    EXPECT_EQ(Get(1040)->GetTractoredByID(), 1030);
    run(0);
    // With the only link gone, neither end qualifies for a group, so both stay at -1 and record 0
    // is empty.
    EXPECT_EQ(Clump(1030), -1);
    EXPECT_EQ(Clump(1040), -1);
    EXPECT_TRUE(Members(0).empty());
}
