/*
 * Runs calculations in numbered slots and moves their results in two steps. PostResult, called
 * from a coroutine, parks the result in fKept and queues an entry pointing at it; DispatchResults
 * later hands the entries of slots still in use to the callback or message queue their record
 * names. The slot number ties fRecords, fKept and fTaken together. Stopping one calculation
 * removes only its record, so its result can still be taken afterwards.
 */
#include "ai/calc/CalculationMgr.h"

#include "Vantor/Base/Thread/CoopThreadPart.h"
#include "ai/calc/AICalculation.h"
#include "ai/calc/CalculationData.h"
#include "ai/calc/CoopAccess.h"
#include "entity/core/EntityMgr.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"

namespace nAI {

// fMode decides which pair is filled: fContext and fCallback, or fWorld and fEntity. fWorld is a
// plain pointer, so the world must outlive the record.
struct tCalculationMgr::tRecord {
    enum class tMode { kCallback, kMessage };

    tRecord(tCallback callback, void* context) : fMode(tMode::kCallback), fContext(context), fCallback(callback) {}
    tRecord(tEntityMgr& world, int32_t entity) : fMode(tMode::kMessage), fWorld(&world), fEntity(entity) {}
    tRecord(const tRecord&) = delete;
    tRecord& operator=(const tRecord&) = delete;
    // The coroutine goes before its client: a deleted coroutine tells its client.
    ~tRecord() { DropCoroutine(); }

    void DropCoroutine() const
    {
        tCoopThreadPart* coop = FindCoopPart();
        // The null test matters when CreateCalculation gave nothing: a lookup with a null client
        // finds the main thread, which must not be deleted.
        if (coop != nullptr && fCalculation != nullptr && coop->mFindByClient(fCalculation.get()) != nullptr)
            coop->mDeleteThread(fCalculation.get());
    }

    std::unique_ptr<tAICalculation> fCalculation;
    tMode fMode;
    void* fContext = nullptr;
    tCallback fCallback = nullptr;
    tEntityMgr* fWorld = nullptr;
    int32_t fEntity = -1;
};

tCalculationMgr::tCalculationMgr() = default;

tCalculationMgr::~tCalculationMgr()
{
    StopAll();
}

int8_t tCalculationMgr::StartCalculation(uint32_t priority, const tCalculationInitData& data, void* context,
                                         tCallback callback)
{
    return Start(priority, data, std::make_unique<tRecord>(callback, context));
}

int8_t tCalculationMgr::StartCalculationForEntity(uint32_t priority, const tCalculationInitData& data,
                                                  tEntityMgr& world, int32_t entity)
{
    return Start(priority, data, std::make_unique<tRecord>(world, entity));
}

// Owns the record from the call on, so an early return destroys it together with a calculation
// already made. Slot and count change only once the coroutine exists, which keeps fRunningCount
// equal to the number of filled slots.
int8_t tCalculationMgr::Start(uint32_t priority, const tCalculationInitData& data, std::unique_ptr<tRecord> record)
{
    if (fRunningCount >= kSlots)
        return -1;
    int8_t slot = -1;
    for (int8_t s = 0; s < kSlots; ++s)
        if (!fRecords[s]) {
            slot = s;
            break;
        }
    if (slot < 0)
        return -1;
    tCoopThreadPart* coop = FindCoopPart();
    if (coop == nullptr)
        return -1;
    record->fCalculation.reset(data.CreateCalculation(slot));
    if (!record->fCalculation)
        return -1;
    tAICalculation* calculation = record->fCalculation.get();
    calculation->SetPriority(priority);
    calculation->SetManager(*this);
    try {
        coop->mCreateThread(calculation, kStackBytes);
    } catch (...) {
        return -1;
    }
    coop->mSetThreadRate(calculation, kThreadRate);
    ++fRunningCount;
    fRecords[slot] = std::move(record);
    return slot;
}

void tCalculationMgr::StopCalculation(int8_t slot)
{
    if (!ValidSlot(slot) || !fRecords[slot])
        return;
    tAICalculation* calculation = fRecords[slot]->fCalculation.get();
    tCoopThreadPart* coop = FindCoopPart();
    if (!calculation->IsFinished() && coop != nullptr) {
        calculation->Abort();
        coop->mSwitchTo(calculation);
        if (!calculation->IsFinished())
            coop->mEndThread(calculation);
    }
    // The record may have gone while the coroutines ran.
    if (!fRecords[slot])
        return;
    --fRunningCount;
    fRecords[slot].reset();
}

void tCalculationMgr::StopAll()
{
    // Free slots are visited too, since a kept result or taken flag can outlast its calculation.
    for (int8_t slot = 0; slot < kSlots; ++slot) {
        fKept[slot].reset();
        StopCalculation(slot);
        fTaken[slot] = false;
    }
}

// On false the caller still owns result. A null result skips the taken and waiting checks and
// leaves the kept one in place.
bool tCalculationMgr::PostResult(int8_t slot, int32_t final, int32_t success, tCalculationData* result)
{
    if (!ValidSlot(slot) || fPendingCount >= kMaxPending)
        return false;
    if (result != nullptr) {
        if (fTaken[slot])
            return false;
        // The kept result of an entry still waiting is not deleted under it: the post
        // waits for the next dispatch.
        for (int8_t i = 0; i < fPendingCount; ++i)
            if (fQueue[i].fSlot == slot && fQueue[i].fResult != nullptr)
                return false;
        fKept[slot].reset(result);
    }
    fQueue[fPendingCount++] = {slot, final, success, result};
    return true;
}

void tCalculationMgr::DispatchResults()
{
    // Deliveries may start, stop or post anew: work on the entries queued until now.
    const int8_t count = fPendingCount;
    std::array<tPendingResult, kQueueEntries> queue = fQueue;
    // Emptied before the loop: a post made during a delivery starts again at entry 0 and waits for
    // the next call, whereas clearing afterwards would lose it.
    fPendingCount = 0;
    fQueue = {};
    for (int8_t i = 0; i < count; ++i) {
        const tPendingResult& entry = queue[i];
        // Looked up anew for each entry, because an earlier one may have ended the calculation: of
        // two entries in a row for slot 1, the first with final 1, the second is dropped.
        tRecord* record = fRecords[entry.fSlot].get();
        if (record == nullptr)
            continue;
        if (record->fMode == tRecord::tMode::kCallback) {
            if (record->fCallback != nullptr)
                record->fCallback(record->fContext, entry.fSlot, entry.fFinal, entry.fSuccess, entry.fResult);
        } else if (tNetMsgQueue* net = record->fWorld->Services().fNet; net != nullptr) {
            tNetMsg_kAICalculation message;
            message.fKind = static_cast<uint8_t>(entry.fSlot);
            message.fWord1 = entry.fFinal;
            message.fWord2 = entry.fSuccess;
            net->QueueMsgToPlayer(record->fWorld->LocalPlayer(), message, tNetMsgId::kAICalculation, record->fEntity,
                                  0.0);
        }
        // Only the exact value 1 ends it; stopping after delivery lets the callback still reach
        // the calculation through GetCalculation.
        if (entry.fFinal == 1)
            StopCalculation(entry.fSlot);
    }
}

// The manager keeps ownership. The flag is set even when nothing is kept, and until ReleaseResult
// or StopAll clears it, PostResult refuses a non-null result for the slot.
tCalculationData* tCalculationMgr::TakeResult(int8_t slot)
{
    if (!ValidSlot(slot) || fTaken[slot])
        return nullptr;
    fTaken[slot] = true;
    return fKept[slot].get();
}

void tCalculationMgr::ReleaseResult(int8_t slot, tCalculationData*& pointer)
{
    pointer = nullptr;
    if (ValidSlot(slot))
        fTaken[slot] = false;
}

tAICalculation* tCalculationMgr::GetCalculation(int8_t slot) const
{
    return ValidSlot(slot) && fRecords[slot] ? fRecords[slot]->fCalculation.get() : nullptr;
}

tCalculationMgr& CalculationMgr()
{
    // Never destroyed: the cooperative-thread part may be gone by the end of the process.
    static tCalculationMgr* const manager = new tCalculationMgr();
    return *manager;
}

}  // namespace nAI
