// The machine-local entities of one manager: their ids, their own table and list, their
// place in each pass of the simulation step, their end, and what never sees them (the
// grid, the battle's list, the world-state hash, held ids, a peer's frames).
#include "entity/core/Entity.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/WorldHash.h"
#include "entity/testing/EntityFakes.h"
#include "network/msg/NetEntityIds.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetSenderRule.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using nEntityTest::tProbeEntity;
using nEntityTest::tWorld;

constexpr int32_t kFirst = nEntityIds::kMachineLocalFirst;
// The last valid id, inclusive: 16384 + 1024 - 1 = 17407.
constexpr int32_t kLast = kFirst + nEntityIds::kLocalIds - 1;

// Records its passes in a log shared with the test, its messages and its end.
class tLogEntity : public tProbeEntity {
public:
    tLogEntity(int32_t id, std::vector<std::string>& log, bool ship = false) : tProbeEntity(id, ship), fLog(log)
    {
        // The hook holds this object's address, so an entity of this class must not be copied or
        // moved.
        fOnUpdate = [this](tProbeEntity&, float) { fLog.push_back("update " + std::to_string(fID)); };
    }
    // The base part is still alive here, so the id can be read. A derived destructor's body runs
    // before this entry is written.
    ~tLogEntity() override { fLog.push_back("end " + std::to_string(fID)); }
    void PostUpdate() override
    {
        fLog.push_back("post " + std::to_string(fID));
        // The base pass still runs; only the log entry is added to it.
        tProbeEntity::PostUpdate();
    }
    // Records the message and does not pass it on, so the entity's state stays untouched.
    void HandleMessage(const tNetMsg_Header& message, std::span<const uint8_t>) override
    {
        fLog.push_back("message " + std::to_string(message.mId()) + " " + std::to_string(fID));
    }
    // A reference, so the log must outlive the entity. The tests declare it before the world,
    // whose destructor still writes to it.
    std::vector<std::string>& fLog;
};

TEST(LocalEntityIds, TheRangeIsTheThousandTwentyFourIdsPastTheTable)
{
    EXPECT_FALSE(nEntityIds::IsMachineLocalID(kFirst - 1));
    EXPECT_TRUE(nEntityIds::IsMachineLocalID(kFirst));
    EXPECT_TRUE(nEntityIds::IsMachineLocalID(kLast));
    EXPECT_FALSE(nEntityIds::IsMachineLocalID(kLast + 1));
    EXPECT_FALSE(nEntityIds::IsMachineLocalID(-1));
    // These ids lie past the shared table, so they do not count as entity ids and no player owns
    // them.
    EXPECT_FALSE(nEntityIds::IsEntityId(kFirst));
    EXPECT_EQ(nEntityIds::OwnerOfId(kFirst, 1), -1);
    EXPECT_EQ(nEntityIds::OwnerOfId(kLast, 1), -1);
    EXPECT_EQ(kFirst, 16384);
    EXPECT_EQ(kLast, 17407);
}

TEST(LocalEntityIds, NextFreeWrapsFromTheLastHandedOutAndAnswersMinusOneWhenFull)
{
    tWorld world;
    tEntityMgr& manager = world.fManager;
    ASSERT_TRUE(manager.SetPlayer(2));
    // Nothing is added between the two calls, yet the second answer differs: each call moves the
    // starting point on, so an id is not handed out twice in a row.
    EXPECT_EQ(manager.NextFreeLocalID(), kFirst);
    EXPECT_EQ(manager.NextFreeLocalID(), kFirst + 1);
    for (int32_t id = kFirst; id <= kLast; ++id)
        ASSERT_TRUE(manager.AddLocalEntity(new tProbeEntity(id)));
    // All 1024 slots are taken, so the search comes round to its start and gives up with -1.
    EXPECT_EQ(manager.NextFreeLocalID(), -1);
    manager.RemoveEntity(kFirst + 5);
    manager.RemoveEntity(kFirst + 1);
    // From after the last one handed out (kFirst + 1), wrapping.
    EXPECT_EQ(manager.NextFreeLocalID(), kFirst + 5);
    // The slot at kFirst + 5 is still empty but is not offered again. The search goes on from
    // kFirst + 6, passes kLast and comes round to kFirst + 1.
    EXPECT_EQ(manager.NextFreeLocalID(), kFirst + 1);
    // The player's block is untouched by them.
    EXPECT_EQ(manager.NextFreeID(), 3584);
    manager.RemoveAllEntities();
    EXPECT_EQ(manager.FirstLocalEntity(), nullptr);
    EXPECT_EQ(manager.GetEntity(kLast), nullptr);
}

TEST(LocalEntityIds, EachAddRefusesTheOthersIdsAndTakenSlots)
{
    tWorld world;
    tEntityMgr& manager = world.fManager;
    EXPECT_FALSE(manager.AddLocalEntity(nullptr));
    for (const int32_t id : {-1, 0, 1024, kFirst - 1, kLast + 1}) {
        // On the stack, since a refused entity stays with its caller.
        tProbeEntity entity(id);
        EXPECT_FALSE(manager.AddLocalEntity(&entity)) << id;
    }
    tProbeEntity table(kFirst);
    EXPECT_FALSE(manager.AddEntity(&table));
    auto* local = new tProbeEntity(kFirst);
    ASSERT_TRUE(manager.AddLocalEntity(local));
    tProbeEntity again(kFirst);
    EXPECT_FALSE(manager.AddLocalEntity(&again));
    // Eight adds were refused above but seven lines were traced, so one refusal is silent.
    EXPECT_EQ(world.fTrace.size(), 7u);
    EXPECT_EQ(world.fTrace.back(), "tEntityMgr::AddLocalEntity(): id 16384 is taken\n");
    EXPECT_EQ(manager.GetEntity(kFirst), local);
    EXPECT_EQ(local->fManager, &manager);
    EXPECT_EQ(manager.GetShip(kFirst), nullptr);
    // GetEntity finds the entity, yet it has no owner, and not even this machine counts as
    // controlling it.
    EXPECT_EQ(manager.OwnerOfId(kFirst), -1);
    EXPECT_FALSE(manager.IsControlledLocally(kFirst));
}

TEST(LocalEntities, EachPassRunsThemAfterTheBattlesEntitiesAndTheDeadGoAfterTheOthers)
{
    std::vector<std::string> log;
    tWorld world;
    tEntityMgr& manager = world.fManager;
    world.fManager.Services().fBeforeUpdate = [&](float) { log.push_back("first"); };
    ASSERT_TRUE(manager.AddEntity(new tLogEntity(1, log)));
    ASSERT_TRUE(manager.AddLocalEntity(new tLogEntity(kFirst, log)));
    ASSERT_TRUE(manager.AddEntity(new tLogEntity(2, log)));
    ASSERT_TRUE(manager.AddLocalEntity(new tLogEntity(kFirst + 1, log)));
    // Destroyed before the step, both still get their update and post passes; they are deleted at
    // the end of it.
    manager.GetEntity(2)->Destroy();
    manager.GetEntity(kFirst + 1)->Destroy();
    manager.RunSimulationStep(0.05f);
    // Within each group the newest runs first: 2 then 1, and 16385 then 16384. A pass finishes
    // both groups before the next pass begins.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "update 2", "update 1", "update 16385", "update 16384", "post 2",
                                             "post 1", "post 16385", "post 16384", "end 2", "end 16385"}));
    EXPECT_EQ(manager.GetEntity(kFirst + 1), nullptr);
    ASSERT_NE(manager.FirstLocalEntity(), nullptr);
    EXPECT_EQ(manager.FirstLocalEntity()->fID, kFirst);
    EXPECT_EQ(manager.FirstLocalEntity()->fNextEntity, nullptr);

    // One made during the local pass runs from the next frame.
    log.clear();
    bool made = false;
    // Replaces the hook set in the constructor, so it has to write the update entry itself.
    static_cast<tLogEntity*>(manager.GetEntity(kFirst))->fOnUpdate = [&](tProbeEntity& self, float) {
        log.push_back("update " + std::to_string(self.fID));
        if (!made)
            made = manager.AddLocalEntity(new tLogEntity(kFirst + 7, log));
    };
    manager.RunSimulationStep(0.05f);
    // The new entity goes to the head of the list, which the update walk has already passed, so
    // there is no update for 16391. The post pass starts from the head again and does reach it in
    // this same step.
    EXPECT_EQ(log,
              (std::vector<std::string>{"first", "update 1", "update 16384", "post 1", "post 16391", "post 16384"}));
    manager.RemoveAllEntities();
    // Read from the back: the local entities end first, newest before older, and the battle's
    // entity ends last.
    EXPECT_EQ(log.back(), "end 1");
    EXPECT_EQ(log[log.size() - 2], "end 16384");
    EXPECT_EQ(log[log.size() - 3], "end 16391");
}

TEST(LocalEntities, TheManagersEndEndsThemAndAnEndingOneMayEndAnother)
{
    std::vector<std::string> log;
    {
        tWorld world;
        auto* first = new tLogEntity(kFirst, log);
        ASSERT_TRUE(world.fManager.AddLocalEntity(first));
        ASSERT_TRUE(world.fManager.AddLocalEntity(new tLogEntity(kFirst + 1, log)));
        // The newest, at the head, ends the older one while it goes.
        struct tEnder : tLogEntity {
            using tLogEntity::tLogEntity;
            // Runs before the base destructor writes its entry, so 16384 is logged as ended ahead
            // of 16386. The clearing loop must bear losing another entry of the list while it
            // deletes the head.
            ~tEnder() override { fManager->RemoveEntity(kFirst); }
        };
        ASSERT_TRUE(world.fManager.AddLocalEntity(new tEnder(kFirst + 2, log)));
        world.fManager.RemoveAllEntities();
        EXPECT_EQ(log, (std::vector<std::string>{"end 16384", "end 16386", "end 16385"}));
        log.clear();
        // Left in place on purpose: the world's destructor has to end it, after which the log
        // holds just this entry.
        ASSERT_TRUE(world.fManager.AddLocalEntity(new tLogEntity(kFirst + 3, log)));
    }
    EXPECT_EQ(log, std::vector<std::string>{"end 16387"});
}

TEST(LocalEntities, NoGridNoBattleListNoHashAndNoHeldId)
{
    tWorld world;
    tEntityMgr& manager = world.fManager;
    ASSERT_TRUE(manager.SetPlayer(1));
    auto* ship = new nEntityTest::tProbeBody(1024, true);
    ASSERT_TRUE(manager.AddEntity(ship));
    // Taken with the ship alone, as the value that adding the local body must not change.
    const uint64_t before = WorldStateHash(manager, kWorldHashState | kWorldHashMotion);
    // Of the same kind as the ship, so what keeps it out of the checks below is how it was added
    // and not what it is.
    auto* local = new nEntityTest::tProbeBody(kFirst, true);
    local->fTeam = 3;
    ASSERT_TRUE(manager.AddLocalEntity(local));
    EXPECT_EQ(manager.Grid().NodeCount(), 1u);
    EXPECT_EQ(manager.FirstEntity(), ship);
    EXPECT_EQ(manager.FirstEntity()->fNextEntity, nullptr);
    EXPECT_EQ(manager.ThreatTakers(), std::vector<tEntity*>{ship});
    EXPECT_EQ(WorldStateHash(manager, kWorldHashState | kWorldHashMotion), before);
    // A held id naming it counts as one that has ended.
    EXPECT_EQ(HashedEntityID(manager, kFirst), -1);
    EXPECT_EQ(HashedEntityID(manager, 1024), 1024);
    // Removing it must not take a grid node away, since it never had one; the one left is the
    // ship's.
    manager.RemoveEntity(kFirst);
    EXPECT_EQ(manager.GetEntity(kFirst), nullptr);
    EXPECT_EQ(manager.Grid().NodeCount(), 1u);
}

// The machine-local entities and those of the drawn range alike: this machine made them
// for itself, so no peer's frame reaches them.
TEST(LocalEntities, FramesReachThemOnlyFromTheLocalPlayer)
{
    const int32_t kDrawn = tEntityMgr::kDrawnFirst + 9;
    for (const int32_t target : {kFirst + 9, kDrawn}) {
        std::vector<std::string> log;
        tWorld world;
        tEntityMgr& manager = world.fManager;
        ASSERT_TRUE(manager.SetPlayer(2));
        auto* entity = new tLogEntity(target, log);
        // Ids of the drawn range live in the manager's main table, so they go in through
        // AddEntity.
        ASSERT_TRUE(target == kDrawn ? manager.AddEntity(entity) : manager.AddLocalEntity(entity));
        const std::vector<uint8_t> body(16, 0);
        // Any rule: voice (any sender), deep scan, the war, a target order, the host's kill.
        for (const uint8_t id : {101, 38, 50, 41, 28, 20, 9}) {
            tNetFrame frame;
            frame.fHeader.fMessageId = static_cast<int8_t>(id);
            frame.fHeader.fTarget = target;
            frame.fBody = body;
            // Player 2 is the local one; the rest stand for peers and are refused whatever the
            // message's own rule would allow.
            for (const int32_t sender : {1, 3, 6})
                EXPECT_FALSE(SenderMayRun(manager, sender, frame)) << int{id} << " from " << sender << " to " << target;
            // The other three ids are tried only from the peers; for the local player they are not
            // checked here.
            if (id == 101 || id == 38 || id == 50 || id == 41) {
                EXPECT_TRUE(SenderMayRun(manager, 2, frame)) << int{id} << " to " << target;
                EXPECT_TRUE(manager.DeliverMessage(frame));
            }
        }
        const std::string to = " " + std::to_string(target);
        // Four entries in the order of the ids, so nothing else got through to the entity.
        EXPECT_EQ(log, (std::vector<std::string>{"message 101" + to, "message 38" + to, "message 50" + to,
                                                 "message 41" + to}));
    }
    // Past the ranges the rules stand as they were: an id of no one, any sender's voice.
    tWorld world;
    tEntityMgr& manager = world.fManager;
    ASSERT_TRUE(manager.SetPlayer(2));
    tNetFrame past;
    past.fHeader.fMessageId = 101;
    // The first id past the drawn range.
    past.fHeader.fTarget = tEntityMgr::kDrawnFirst + tEntityMgr::kDrawnIds;
    past.fBody = std::vector<uint8_t>(16, 0);
    // The sender rule lets the frame pass, but no entity has this id, so the delivery itself
    // fails.
    EXPECT_TRUE(SenderMayRun(manager, 1, past));
    EXPECT_FALSE(manager.DeliverMessage(past));
}

}  // namespace
