#pragma once
// In-process connections between up to six ends on one clock: the ends get the ids
// 1, 2, ... in the order they are made, the first is the host. A payload sent reaches
// each addressed end that is in the session at that end's first mReceive once the
// latency (milliseconds of the clock) has passed. One thread.
#include <array>
#include <memory>

#include "network/transport/InProcessNet.h"

class tLoopbackHub;

class tLoopbackNet final : public tInProcessNet {
public:
    tLoopbackNet(tLoopbackHub& hub, uint32_t id);

    // The first end creates the session; the others join it.
    uint32_t mCreateSession(const iString& name, uint32_t unused, const iString& password, uint16_t playerLimit,
                            const void* userData, uint32_t userDataSize) override;
    uint32_t mJoinSession(const tNetGuid* session, uint32_t unused, const iString& password) override;
    uint32_t mEnumPlayers(tPlayers& players, const tNetGuid* session, uint32_t unused) override;

    uint32_t mId() const { return fId; }

private:
    uint32_t mRoute(int32_t to, const void* payload, uint32_t size) override;

    tLoopbackHub& fHub;
    uint32_t fId;
};

class tLoopbackHub {
public:
    static constexpr uint32_t kMaxEnds = 6;

    explicit tLoopbackHub(tNetClockSource& clock, uint32_t latency = 0) : fClock(clock), fLatency(latency) {}

    // A new end with the next id, or null when six are made.
    tLoopbackNet* mAddEnd();
    // The end with that id (1 to the number made), else null.
    tLoopbackNet* mEnd(uint32_t id);
    uint32_t mEnds() const { return fCount; }
    tNetClockSource& mClock() { return fClock; }
    uint32_t mLatency() const { return fLatency; }
    void mSetLatency(uint32_t latency) { fLatency = latency; }

private:
    tNetClockSource& fClock;
    uint32_t fLatency;
    std::array<std::unique_ptr<tLoopbackNet>, kMaxEnds> fEnds;
    uint32_t fCount = 0;
};
