#pragma once
// Events that threads signal and wait on, the classified result of a wait, and the
// waits on one or many events (many: in groups of 64, as the platform's multi-wait).
// Events with the same name share one event object within the process.
// A wait that must block registers a record of its own on each of its events; a Set
// wakes only the waits registered on that event (of an auto-reset event, the first
// single wait and any multi-waits before it), and a woken wait tests and takes its
// events again under their locks, all of them held together.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tEventObject;
using tEventHandle = tEventObject*;

class tThreadEvent {
public:
    // With create 0 the wrapper stays empty: Set and Reset do nothing.
    tThreadEvent(bool initialState = false, bool manualReset = false, const std::string& name = std::string(),
                 uint32_t create = 1);
    virtual ~tThreadEvent();

    tEventHandle GetHandle() const { return fHandleToEvent.get(); }

    void Set();
    void Reset();

    tThreadEvent(const tThreadEvent&) = delete;
    tThreadEvent& operator=(const tThreadEvent&) = delete;

private:
    std::shared_ptr<tEventObject> fHandleToEvent;
    uint32_t fOwnsEvent;
};

class tWaitResult {
public:
    enum tKind : uint32_t { kNotWaited = 0, kReady = 1, kAbandoned = 2, kTimedOut = 3 };

    static constexpr uint32_t kTimeoutCode = 258;         // the platform's time-out code
    static constexpr uint32_t kAbandonedCode = 128;       // first abandoned code
    static constexpr uint32_t kFailedCode = 0xFFFFFFFFu;  // a wait that could not be made

    tWaitResult() = default;
    tWaitResult(uint32_t kind, uint32_t index) : fKind(kind), fIndex(index) {}

    // 258: timed out; below 128: ready with that index; else abandoned, code - 128.
    static tWaitResult FromCode(uint32_t code);

    uint32_t GetKind() const { return fKind; }
    uint32_t GetIndex() const { return fIndex; }
    bool Ready() const { return fKind == kReady; }
    bool Abandoned() const { return fKind == kAbandoned; }
    bool TimedOut() const { return fKind == kTimedOut; }

private:
    uint32_t fKind = kNotWaited;
    uint32_t fIndex = 0;
};

constexpr uint32_t kWaitInfinite = 0xFFFFFFFFu;
constexpr std::size_t kMaxWaitObjects = 64;

// The raw platform-style waits: 0 + index when ready, 258 on time-out,
// kFailedCode for a null handle, an empty list or more than 64 handles.
uint32_t WaitForSingleObject(tEventHandle handle, uint32_t timeoutMs);
uint32_t WaitForMultipleObjects(const tEventHandle* handles, std::size_t count, bool waitAll, uint32_t timeoutMs);

tWaitResult WaitForSingle(tEventHandle handle, uint32_t timeoutMs);
// Waits on the events in groups of 64, in order; the first group that is not ready
// gives the result, else the last group's. An empty list, or an empty last group (a
// length that is a multiple of 64), adds nothing: then the result is ready.
tWaitResult WaitForMultiple(std::vector<tThreadEvent*> events, bool waitAll, uint32_t timeoutMs);

// What tests observe of the waits: how many waits are blocked on the event now, and
// how many times a Set woke the calling thread's last wait (0 when it did not block).
std::size_t WaitingCount(tEventHandle handle);
uint32_t LastWaitWakeUps();
