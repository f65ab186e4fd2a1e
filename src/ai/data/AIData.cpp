/*
 * Gives an entity one AI record on first request and takes idle records back from a fixed table of
 * slots. The entity carries the record while the slot keeps a plain pointer to it, and the record
 * points back to the table so that its destructor can free the slot. Whenever a slot is taken or
 * freed, the used count resets the pace at which Update reclaims. Update has to be called
 * regularly with the same clock as GetAIData, since idleness is the difference between the two
 * times.
 */
#include "ai/data/AIData.h"

#include "entity/core/Entity.h"
#include "entity/core/EntityMgr.h"

#include <cstdio>

namespace nAI {

tAIData::tAIData(tAIDataSlots* slots, uint8_t slot, int32_t entity) : fSlots(slots), fSlot(slot), fEntityID(entity) {}

tAIData::~tAIData()
{
    if (fSlots != nullptr)
        fSlots->FreeSlot(fSlot);
}

tAIDataSlots::tAIDataSlots(tEntityMgr& world) : fWorld(world) {}

tAIDataSlots::~tAIDataSlots()
{
    Reset();
}

void tAIDataSlots::Reset()
{
    for (tSlot& slot : fSlots) {
        // Cutting the back pointer keeps a record that outlives the table from calling into it
        // when it is deleted.
        if (slot.fRecord != nullptr)
            slot.fRecord->fSlots = nullptr;
        slot = tSlot{};
    }
    fUsed = 0;
    fFullTraced = false;
}

tAIData* tAIDataSlots::GetAIData(int32_t entity, bool transient, double now)
{
    tEntity* owner = fWorld.GetEntity(entity);
    if (owner == nullptr)
        return nullptr;
    if (tETrait* carried = owner->GetAIData(); carried != nullptr) {
        // The slots alone give an entity its record, always a tAIData.
        auto* record = static_cast<tAIData*>(carried);
        // A record of another table has a slot number that means nothing here.
        if (record->fSlots != this)
            return nullptr;
        tSlot& slot = fSlots[record->fSlot];
        slot.fLastUse = static_cast<float>(now);
        // One lasting request clears the flag for good; a later transient one does not set it
        // again.
        if (!transient)
            slot.fTransient = false;
        return record;
    }
    const uint8_t index = AllocateSlot(entity, transient, now);
    if (index == kNoSlot) {
        if (!fFullTraced) {
            fFullTraced = true;
            char line[96];
            std::snprintf(line, sizeof line, "AI data: all %d slots are in use; entity %d gets no record", kSlots,
                          static_cast<int>(entity));
            fWorld.Trace(line);
        }
        return nullptr;
    }
    auto* record = new tAIData(this, index, entity);
    fSlots[index].fRecord = record;
    owner->SetAIData(record);
    return record;
}

uint8_t tAIDataSlots::AllocateSlot(int32_t entity, bool transient, double now)
{
    if (entity == -1)
        return kNoSlot;
    for (int32_t index = 0; index < kSlots; ++index) {
        tSlot& slot = fSlots[index];
        if (slot.fEntity != -1)
            continue;
        ++fUsed;
        Retune();
        slot.fEntity = entity;
        slot.fTransient = transient;
        slot.fLastUse = static_cast<float>(now);
        slot.fRecord = nullptr;
        return static_cast<uint8_t>(index);
    }
    return kNoSlot;
}

void tAIDataSlots::FreeSlot(uint8_t index)
{
    if (index >= kSlots)
        return;
    tSlot& slot = fSlots[index];
    if (slot.fEntity != -1) {
        --fUsed;
        Retune();
    }
    slot = tSlot{};
    fFullTraced = false;
}

void tAIDataSlots::Retune()
{
    if (fUsed >= 90) {
        fInterval = 0.1f, fBatch = 5, fFlaggedOnly = false;
    } else if (fUsed >= 75) {
        fInterval = 0.25f, fBatch = 3, fFlaggedOnly = false;
    } else if (fUsed >= 50) {
        fInterval = 0.75f, fBatch = 1, fFlaggedOnly = true;
    }
}

void tAIDataSlots::Update(double now)
{
    // The batch is 0 until 50 slots have been in use, so nothing is reclaimed before that.
    if (fBatch == 0 || !(static_cast<float>(now) - fLastReclaim > fInterval))
        return;
    fLastReclaim = static_cast<float>(now);
    ReclaimSlots(fBatch, fFlaggedOnly, now);
}

void tAIDataSlots::ReclaimSlots(int32_t batch, bool flaggedOnly, double now)
{
    const float time = static_cast<float>(now);
    int32_t freed = 0;
    auto pass = [&](bool transientOnly) {
        // The count is copied because fUsed falls with each reclaim. With 3 slots used and the
        // first one freed, a live count of 2 would end the walk before the third.
        const uint32_t used = fUsed;
        uint32_t seen = 0;
        for (int32_t index = 0; index < kSlots && seen < used && freed < batch; ++index) {
            const tSlot& slot = fSlots[index];
            if (slot.fEntity == -1)
                continue;
            ++seen;
            if ((!transientOnly || slot.fTransient) && time - slot.fLastUse > kIdleSeconds) {
                Reclaim(index);
                ++freed;
            }
        }
    };
    pass(true);
    // Both passes share freed, so together they stay within the batch.
    if (freed < batch && !flaggedOnly)
        pass(false);
}

void tAIDataSlots::Reclaim(int32_t index)
{
    tAIData* record = fSlots[index].fRecord;
    // A slot taken through AllocateSlot alone has no record to delete.
    if (record == nullptr) {
        FreeSlot(static_cast<uint8_t>(index));
        return;
    }
    tEntity* owner = fWorld.GetEntity(fSlots[index].fEntity);
    if (owner != nullptr && owner->GetAIData() == record) {
        // Detached before the delete, so the entity is not left pointing at freed memory; the
        // destructor then frees the slot.
        owner->SetAIData(nullptr);
        delete record;
        return;
    }
    // A record no entity of this world carries: it keeps no slot.
    record->fSlots = nullptr;
    // With its back pointer cut, the record's later deletion cannot free this slot under a new
    // holder.
    FreeSlot(static_cast<uint8_t>(index));
}

}  // namespace nAI
