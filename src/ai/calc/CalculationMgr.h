#pragma once
// The process's calculation manager (CalculationMgr()): runs at most 5 AI calculations,
// each on a coroutine of its own with a 256 KiB stack at 100 runs a second, and hands
// their results to the main thread once a frame (DispatchResults, after the AI
// manager's update). A calculation posts its results from its coroutine (PostResult);
// at most 9 wait at a time, and a calculation whose post is refused yields and tries
// again after the next dispatch.
//
// A result is delivered by a callback (StartCalculation) or, for a calculation started
// for an entity, as message 41 {slot, final, success} queued for the local player only
// (StartCalculationForEntity): the message never travels. A result with the final flag
// set ends the calculation after delivery; the last result of each slot stays kept
// (TakeResult) until a newer one replaces it or StopAll.
//
// Stopping an unfinished calculation aborts it and runs it at once, so that it ends at
// its checkpoint with its stack unwound; one that does not reach a checkpoint then has
// its coroutine ended and deleted (unwound where it waits).
//
// Main thread only, except PostResult (a calculation's coroutine); the coroutines run
// one at a time, so nothing is locked.
#include <array>
#include <cstdint>
#include <memory>

class tEntityMgr;

namespace nAI {

class tAICalculation;
class tCalculationData;
class tCalculationInitData;

class tCalculationMgr {
public:
    static constexpr int32_t kSlots = 5;
    static constexpr int32_t kQueueEntries = 10;
    static constexpr int32_t kMaxPending = 9;
    static constexpr int32_t kStackBytes = 256 * 1024;
    static constexpr int32_t kThreadRate = 100;

    // The callback of a calculation's results: the context given at the start, the slot,
    // the final and success flags and the result (owned by the manager: copy what you keep).
    using tCallback = void (*)(void* context, int8_t slot, int32_t final, int32_t success, tCalculationData* result);

    tCalculationMgr();
    ~tCalculationMgr();
    tCalculationMgr(const tCalculationMgr&) = delete;
    tCalculationMgr& operator=(const tCalculationMgr&) = delete;

    // The slot of the new calculation (made by data.CreateCalculation), or -1 when 5 run
    // or its coroutine cannot be made (no cooperative-thread part, no record left).
    int8_t StartCalculation(uint32_t priority, const tCalculationInitData& data, void* context, tCallback callback);
    // The same, its results told as message 41 to entity on world's local player.
    int8_t StartCalculationForEntity(uint32_t priority, const tCalculationInitData& data, tEntityMgr& world,
                                     int32_t entity);
    // Nothing for a free slot or one outside 0 to 4; the kept result stays.
    void StopCalculation(int8_t slot);
    // Every slot: kept result deleted, calculation stopped, taken flag cleared.
    void StopAll();

    // From the calculation's coroutine. False when 9 results wait, or when result is
    // given and the slot's result is taken or a result of the slot still waits; else the
    // result (may be null; the manager owns it from now on) replaces the slot's kept one
    // and the entry is queued. A refused post is retried after the next dispatch.
    bool PostResult(int8_t slot, int32_t final, int32_t success, tCalculationData* result);
    // Delivers every queued entry of a slot that still has a calculation, in queue order,
    // stopping the calculation after a final one; the others are dropped. Then the queue
    // is empty.
    void DispatchResults();

    // The slot's kept result, marked taken (null outside 0 to 4 or when taken already).
    tCalculationData* TakeResult(int8_t slot);
    // Clears pointer and the slot's taken flag.
    void ReleaseResult(int8_t slot, tCalculationData*& pointer);

    int32_t RunningCount() const { return fRunningCount; }
    int32_t PendingCount() const { return fPendingCount; }
    // The slot's calculation, null when the slot is free.
    tAICalculation* GetCalculation(int8_t slot) const;

private:
    struct tRecord;
    struct tPendingResult {
        int8_t fSlot = -1;
        int32_t fFinal = 0;
        int32_t fSuccess = 0;
        tCalculationData* fResult = nullptr;
    };

    int8_t Start(uint32_t priority, const tCalculationInitData& data, std::unique_ptr<tRecord> record);
    static bool ValidSlot(int8_t slot) { return slot >= 0 && slot < kSlots; }

    int8_t fPendingCount = 0;
    std::array<tPendingResult, kQueueEntries> fQueue{};
    int8_t fRunningCount = 0;
    std::array<std::unique_ptr<tRecord>, kSlots> fRecords;
    std::array<std::unique_ptr<tCalculationData>, kSlots> fKept;
    std::array<bool, kSlots> fTaken{};
};

// The process's one manager; nAI::ResetProcessState stops everything in it.
tCalculationMgr& CalculationMgr();

}  // namespace nAI
