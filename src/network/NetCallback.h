#pragma once
// The network control's event sink: the transport calls it on its receive thread, and
// the lobby polls the three queues (player, session, connection events) on the main
// thread. Every queue operation and every flag update holds the network lock for that
// operation alone; the transport is never called under it. The sink also keeps the
// player-list-changed flag and whether the transport reported a host change.
#include "common/Thread/Optex.h"
#include "network/transport/NetSession.h"

#include <cstdint>
#include <deque>
#include <set>

class tVQXCallback final : public tNetCallback {
public:
    static constexpr uint32_t kLockSpin = 4000;

    tVQXCallback() = default;
    ~tVQXCallback() override;
    tVQXCallback(const tVQXCallback&) = delete;
    tVQXCallback& operator=(const tVQXCallback&) = delete;

    void mPlayerEvent(uint32_t code, const tPlayer& player) override;
    void mSessionEvent(uint32_t code, const iString& name, uint32_t flags, const tNetGuid& session) override;
    uint32_t mConnectionEvent(uint32_t code) override;

    // The oldest event of each queue, removed whatever its code.
    // 5000 gives 1, 5001 2, 5005 3, anything else (or none) 0; player gets its id (0 for none).
    int32_t PollSessionEvent(int32_t& player);
    // 5100 gives 1, 5102 2, 5103 3, 5101 4, else 0.
    int32_t PollSessionChangeEvent();
    // 5200 gives 1, 5303 2, 5304 3, 5305 4, 5201 5, else 0.
    int32_t PollConnectionEvent();

    void ClearPlayerEvents();
    void ClearSessionEvents();
    void ClearConnectionEvents();

    void SetPlayerListChanged();
    // Returns the flag and clears it.
    bool TakePlayerListChanged();
    // Set by a host-change event until the next session.
    bool HostChangeReported();
    // A new session: forgets the host change and the players who left.
    void ForgetHostChange();
    // The transport reported that the player left (or was dropped from) the session and
    // no player of that id joined since.
    bool HasLeft(int32_t player);

    tOptex& Lock() { return fLock; }

private:
    struct tPlayerEvent {
        uint32_t fCode = 0;
        int32_t fPlayer = 0;
    };

    tOptex fLock{kLockSpin};
    std::deque<tPlayerEvent> fPlayerEvents;
    std::deque<uint32_t> fSessionEvents;
    std::deque<uint32_t> fConnectionEvents;
    bool fPlayerListChanged = false;
    bool fHostChanged = false;
    std::set<int32_t> fDeparted;
};
