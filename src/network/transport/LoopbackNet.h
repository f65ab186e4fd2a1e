#pragma once
// In-process connections between up to six ends on one clock: the ends get the ids
// 1, 2, ... in the order they are made, the first is the host. A payload sent reaches
// each addressed end that is in the session at that end's first mReceive once the
// latency (milliseconds of the clock) has passed. The ends offer one connection (by
// default "Loopback"); an end that is not in the session enumerates the host's. Each
// end's player has the address 127.0.0.id. One thread.
#include "network/transport/InProcessNet.h"

#include <array>
#include <memory>
#include <string_view>

class tLoopbackHub;

class tLoopbackNet final : public tInProcessNet {
public:
    tLoopbackNet(tLoopbackHub& hub, uint32_t id);

    // The first end creates the session; the others join it.
    uint32_t mCreateSession(const iString& name, uint32_t unused, const iString& password, uint16_t playerLimit,
                            const void* userData, uint32_t userDataSize) override;
    uint32_t mJoinSession(const tNetGuid* session, uint32_t unused, const iString& password) override;
    uint32_t mEnumPlayers(tPlayers& players, const tNetGuid* session, uint32_t unused) override;
    uint32_t mEnumSessions(uint32_t unused, tSessions& sessions, uint8_t wait) override;
    // The session as the host made it, with the number of ends now in it.
    uint32_t mGetSessionInfo(const tNetGuid* session, tNetSessionBase& record) override;

    uint32_t mId() const { return fId; }

private:
    uint32_t mRoute(int32_t to, const void* payload, uint32_t size) override;

    tLoopbackHub& fHub;
    uint32_t fId;
};

class tLoopbackHub {
public:
    static constexpr uint32_t kMaxEnds = 6;

    explicit tLoopbackHub(tNetClockSource& clock, uint32_t latency = 0, std::string_view connection = "Loopback")
        : fClock(clock),
          fLatency(latency),
          fConnection(connection)
    {
    }

    // A new end with the next id, or null when six are made.
    tLoopbackNet* mAddEnd();
    // The end with that id (1 to the number made), else null.
    tLoopbackNet* mEnd(uint32_t id);
    uint32_t mEnds() const { return fCount; }
    tNetClockSource& mClock() { return fClock; }
    uint32_t mLatency() const { return fLatency; }
    std::string_view mConnection() const { return fConnection; }
    void mSetLatency(uint32_t latency) { fLatency = latency; }

private:
    tNetClockSource& fClock;
    uint32_t fLatency;
    std::string_view fConnection;
    std::array<std::unique_ptr<tLoopbackNet>, kMaxEnds> fEnds;
    uint32_t fCount = 0;
};
