/*
 * Checks the life of AI records against a small world of probe entities: making, stamping, running
 * out of slots, reclaiming and outliving the table. Time is passed in by hand, so idleness and the
 * reclaim pace are exact and nothing waits. Slots are handed out from the lowest free index, and
 * the tests lean on this to tell which entity sits in which slot.
 */
#include "ai/data/AIData.h"

#include "entity/testing/EntityFakes.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using nAI::tAIData;
using nAI::tAIDataSlots;

// The table is declared after the world and so is destroyed first; records still alive are cut
// loose and then go with their entities.
class AIDataTest : public ::testing::Test {
protected:
    // Entities with ids from 100 on.
    void MakeEntities(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            ASSERT_TRUE(fWorld.fManager.AddEntity(new nEntityTest::tProbeEntity(100 + i)));
    }
    // Takes an index, not an id: index 5 is entity 105, which also sits in slot 5 when the records
    // are made in order.
    tAIData* Get(int32_t index, bool transient, double now) { return fSlots.GetAIData(100 + index, transient, now); }

    nEntityTest::tWorld fWorld;
    tAIDataSlots fSlots{fWorld.fManager};
};

TEST_F(AIDataTest, ARecordIsMadeOnceAndStampedOnEveryAsk)
{
    MakeEntities(2);
    // No entity 99 exists, so no slot is spent on it and the next record still gets slot 0.
    EXPECT_EQ(fSlots.GetAIData(99, false, 0.0), nullptr);
    tAIData* record = Get(1, true, 1.0);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->GetName(), "AIData");
    EXPECT_EQ(record->GetSlot(), 0);
    EXPECT_EQ(record->GetEntityID(), 101);
    EXPECT_EQ(record->fMark, 0);
    EXPECT_EQ(fWorld.fManager.GetEntity(101)->GetAIData(), record);
    EXPECT_TRUE(fSlots.Slot(0).fTransient);
    // A second transient request moves the stamp and keeps the flag; the lasting request at 3.0
    // clears it.
    EXPECT_EQ(Get(1, true, 2.0), record);
    EXPECT_FLOAT_EQ(fSlots.Slot(0).fLastUse, 2.0f);
    EXPECT_TRUE(fSlots.Slot(0).fTransient);
    EXPECT_EQ(Get(1, false, 3.0), record);
    EXPECT_FALSE(fSlots.Slot(0).fTransient);
    EXPECT_EQ(fSlots.UsedCount(), 1);
    // The entity's end deletes the record, which frees its slot.
    fWorld.fManager.RemoveEntity(101);
    EXPECT_EQ(fSlots.UsedCount(), 0);
    EXPECT_EQ(fSlots.Slot(0).fEntity, -1);
    EXPECT_EQ(fSlots.AllocateSlot(-1, false, 0.0), tAIDataSlots::kNoSlot);
}

TEST_F(AIDataTest, TheHundredAndFirstRecordIsNullWithOneTraceLine)
{
    MakeEntities(103);
    for (int32_t i = 0; i < 100; ++i)
        ASSERT_NE(Get(i, false, 0.0), nullptr) << i;
    // Drops whatever was traced while filling up, so the count below covers the failed requests
    // alone.
    fWorld.fTrace.clear();
    EXPECT_EQ(Get(100, false, 0.0), nullptr);
    EXPECT_EQ(Get(101, false, 0.0), nullptr);
    EXPECT_EQ(Get(100, false, 0.1), nullptr);
    // Three failed requests by two entities share one line, because the flag belongs to the table
    // and not to the entity.
    ASSERT_EQ(fWorld.fTrace.size(), 1u);
    EXPECT_NE(fWorld.fTrace[0].find("100 slots"), std::string::npos) << fWorld.fTrace[0];
    EXPECT_EQ(fWorld.fManager.GetEntity(200)->GetAIData(), nullptr);
    // A slot freed and taken: the next exhaustion is traced again.
    fWorld.fManager.RemoveEntity(100);
    // Entity 200 takes the slot that entity 100 gave back. Freeing it also re-armed the trace, so
    // the failure of entity 201 adds the second line.
    ASSERT_NE(Get(100, false, 0.0), nullptr);
    EXPECT_EQ(Get(101, false, 0.0), nullptr);
    EXPECT_EQ(fWorld.fTrace.size(), 2u);
}

TEST_F(AIDataTest, TheReclaimSettingsFollowTheUsedCount)
{
    struct tCase {
        int32_t fUsed;
        float fInterval;
        int32_t fBatch;
        bool fFlaggedOnly;
    };
    // Filling up, then emptying down to 40: below 50 the last settings stay.
    const tCase up[] = {{1, 0.0f, 0, true},    {49, 0.0f, 0, true},   {50, 0.75f, 1, true}, {74, 0.75f, 1, true},
                        {75, 0.25f, 3, false}, {89, 0.25f, 3, false}, {90, 0.1f, 5, false}, {100, 0.1f, 5, false}};
    MakeEntities(100);
    int32_t made = 0;
    for (const tCase& c : up) {
        // The counter runs on from row to row, so each row adds just the missing records.
        for (; made < c.fUsed; ++made)
            ASSERT_NE(Get(made, false, 0.0), nullptr);
        EXPECT_EQ(fSlots.UsedCount(), c.fUsed);
        EXPECT_FLOAT_EQ(fSlots.ReclaimInterval(), c.fInterval) << c.fUsed;
        EXPECT_EQ(fSlots.ReclaimBatch(), c.fBatch) << c.fUsed;
        EXPECT_EQ(fSlots.FlaggedOnly(), c.fFlaggedOnly) << c.fUsed;
    }
    // Going down passes 89, 74 and 49. The last change comes at 74, and the 0.75 s setting is
    // still there at 40.
    for (int32_t i = 99; i >= 40; --i)
        fWorld.fManager.RemoveEntity(100 + i);
    EXPECT_EQ(fSlots.UsedCount(), 40);
    EXPECT_FLOAT_EQ(fSlots.ReclaimInterval(), 0.75f);
    EXPECT_EQ(fSlots.ReclaimBatch(), 1);
    EXPECT_TRUE(fSlots.FlaggedOnly());
}

// At 90 or more used slots, up to 5 records idle for more than 0.5 s go every 0.1 s.
TEST_F(AIDataTest, AtNinetyFiveIdleRecordsGoEveryTenthOfASecond)
{
    MakeEntities(100);
    for (int32_t i = 0; i < 100; ++i)
        ASSERT_NE(Get(i, false, 0.0), nullptr);
    // Slots 0 to 4 stay in use.
    for (int32_t i = 0; i < 5; ++i)
        Get(i, false, 1.0);
    // Slots 0 to 4 were stamped at 1.0, so the first five idle ones are 5 to 9.
    fSlots.Update(1.0);
    EXPECT_EQ(fSlots.UsedCount(), 95);
    for (int32_t i = 5; i < 10; ++i)
        EXPECT_EQ(fSlots.Slot(i).fEntity, -1) << i;
    EXPECT_EQ(fSlots.Slot(10).fEntity, 110);
    // Not yet due again.
    fSlots.Update(1.05);
    EXPECT_EQ(fSlots.UsedCount(), 95);
    // 0.11 s after the last pass another five go. That leaves 90, still inside the fast setting,
    // so the pass at 1.22 also takes five.
    fSlots.Update(1.11);
    EXPECT_EQ(fSlots.UsedCount(), 90);
    fSlots.Update(1.22);
    EXPECT_EQ(fSlots.UsedCount(), 85);
    // Below 90 the pace drops: 3 every 0.25 s.
    fSlots.Update(1.33);
    // At 85 the interval is 0.25 s: 1.33 is only 0.11 s after the last pass, while 1.48 is 0.26 s
    // after it and frees three.
    EXPECT_EQ(fSlots.UsedCount(), 85);
    fSlots.Update(1.48);
    EXPECT_EQ(fSlots.UsedCount(), 82);
}

// Transient records go first; with flagged-only set, only they go.
TEST_F(AIDataTest, TransientRecordsGoFirst)
{
    MakeEntities(10);
    // Slots 7 to 9 are transient and lie behind the lasting ones, so taking them first cannot come
    // from slot order.
    for (int32_t i = 0; i < 10; ++i)
        ASSERT_NE(Get(i, i >= 7, 0.0), nullptr);
    fSlots.ReclaimSlots(2, true, 1.0);
    EXPECT_EQ(fSlots.Slot(7).fEntity, -1);
    EXPECT_EQ(fSlots.Slot(8).fEntity, -1);
    EXPECT_EQ(fSlots.Slot(9).fEntity, 109);
    fSlots.ReclaimSlots(3, true, 1.0);
    // The batch allows three, but slot 9 is the last transient record, so one goes and 8 becomes
    // 7.
    EXPECT_EQ(fSlots.UsedCount(), 7);
    fSlots.ReclaimSlots(2, false, 1.0);
    // With no transient record left, the second pass takes the lowest idle slots, 0 and 1.
    EXPECT_EQ(fSlots.UsedCount(), 5);
    EXPECT_EQ(fSlots.Slot(0).fEntity, -1);
    EXPECT_EQ(fSlots.Slot(1).fEntity, -1);
    // Not idle for more than 0.5 s: kept.
    fSlots.ReclaimSlots(5, false, 0.5);
    EXPECT_EQ(fSlots.UsedCount(), 5);
}

// A reclaimed record is deleted; the entity's next ask makes a new one and touches no
// other slot.
TEST_F(AIDataTest, AReclaimedRecordIsDeletedAndMadeAnew)
{
    MakeEntities(3);
    tAIData* first = Get(0, false, 0.0);
    tAIData* second = Get(1, false, 0.0);
    ASSERT_NE(second, nullptr);
    // A fresh stamp on entity 101 leaves entity 100 as the one idle record.
    Get(1, false, 2.0);
    // The mark tells old from new: a fresh record starts at 0, even if it lands at the same
    // address. The pointer first must not be used after the reclaim.
    first->fMark = 1;
    fSlots.ReclaimSlots(1, false, 2.0);
    EXPECT_EQ(fWorld.fManager.GetEntity(100)->GetAIData(), nullptr);
    EXPECT_EQ(fSlots.Slot(0).fEntity, -1);
    // Entity 102 takes the freed slot 0.
    tAIData* third = Get(2, false, 3.0);
    EXPECT_EQ(third->GetSlot(), 0);
    // Copies of the slots, taken while slot 2 is still free. Slots 0 and 1 are held by entities
    // 102 and 101, so the renewed record has to go to slot 2 and leave both unchanged.
    const std::vector<tAIDataSlots::tSlot> before(&fSlots.Slot(0), &fSlots.Slot(0) + 3);
    tAIData* renewed = Get(0, false, 4.0);
    ASSERT_NE(renewed, nullptr);
    EXPECT_EQ(renewed->fMark, 0);
    EXPECT_EQ(renewed->GetSlot(), 2);
    EXPECT_EQ(fWorld.fManager.GetEntity(100)->GetAIData(), renewed);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(fSlots.Slot(i).fEntity, before[i].fEntity) << i;
        EXPECT_EQ(fSlots.Slot(i).fLastUse, before[i].fLastUse) << i;
        EXPECT_EQ(fSlots.Slot(i).fTransient, before[i].fTransient) << i;
    }
    EXPECT_EQ(fSlots.UsedCount(), 3);
}

// The records outlive the table: they stay with their entities, which delete them.
TEST(AIDataOrder, RecordsOutliveTheirTable)
{
    nEntityTest::tWorld world;
    ASSERT_TRUE(world.fManager.AddEntity(new nEntityTest::tProbeEntity(100)));
    {
        // The inner scope ends the table before the world. Removing the entity afterwards deletes
        // the record, whose destructor must then find no table to call.
        tAIDataSlots slots(world.fManager);
        ASSERT_NE(slots.GetAIData(100, false, 0.0), nullptr);
    }
    EXPECT_NE(world.fManager.GetEntity(100)->GetAIData(), nullptr);
    world.fManager.RemoveEntity(100);
}

}  // namespace
