#pragma once
// The switch directory: which link leads to which switch. It routes each packet to the
// local object directory or onto a link, hands out switch IDs on the central switch,
// answers which IP address a switch connects from, reacts to lost links and runs the
// orderly shutdown of the links.
//
// The switches form a star. The central switch (ID 0, made without a link) keeps one
// link per connected switch, indexed by switch ID; entry 0 is always empty, a lost
// link's entry becomes empty and is never reused. A connected switch (made with its
// link to the central switch) sends everything not for itself over that link; its own
// ID is -1 until the central switch assigns one. A process alone is a central switch
// without links: it routes everything locally and is connected.
//
// Links only queue: PacketReceived and ConnectionClosed put a job on the thread pool.
// Routing is checked before anything is indexed: on the central switch a packet from a
// link goes on only to another switch's object 2 or above, a client's only to a server
// link's switch with its origin (refused with a Warning otherwise); a destination beyond
// the table, or below -1, closes the link it came over. No lock of the directory is held while a link sends.
// A packet for a lost switch (its link closed, whether or not the loss was handled yet)
// goes on to where the name it was sent to is now, its message cache until the name is
// published again; without such a name it is dropped and logged. So do the packets a
// lost link hands back unsent.
//
// Every tDelayedResult GetConnectionIP hands out completes: on the central switch at
// once ("" without a live link), on a connected switch by the answer (code 3), or with
// "" when the central link is lost, the directory shuts down or no answer came within
// kIPAnswerTimeoutMs of the heartbeat clock.
//
// A link and the directory hold each other until the link is closed or lost, so the
// owner ends a directory with BeginShutdown and IsShutdownComplete.
#include "common/DataStore/Buffer.h"
#include "common/Debug/Exception.h"
#include "common/Thread/Callback.h"
#include "common/Thread/RefCount.h"
#include "common/Timer/HeartbeatTimer.h"
#include "switch/Address.h"
#include "switch/DelayedResult.h"
#include "switch/InterSwitchConnection.h"
#include "switch/LinkDirectory.h"
#include "switch/ObjectDirectory.h"
#include "switch/Origin.h"
#include "switch/Packet.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nSwitch {

class tInvalidSwitchID : public nException::tBaseException {
public:
    tInvalidSwitchID(int32_t switchID, const char* file, int line);
    int32_t GetSwitchID() const { return fSwitchID; }

private:
    int32_t fSwitchID;
};

class tSwitchDirectory : public tLinkDirectory {
public:
    enum eShutdownMode : uint32_t { kRunning = 0, kShutingDown = 1, kShutDown = 2 };
    using tCentralLostCallback = tCallback<long>;
    static constexpr uint32_t kIPAnswerTimeoutMs = 5000;
    static constexpr uint32_t kIPCheckPeriodMs = 100;

    // Without a link: the central form. With one: a connected switch, whose link Start
    // attaches as switch 0 with origin {kServer, 0} and opens. Construction opens
    // nothing, so no other thread reaches the directory before it is whole.
    tSwitchDirectory(tObjectDirectory* objectDirectory, tRefPtr<tInterSwitchConnection> centralLink);
    ~tSwitchDirectory() override;

    // The second step of the start, called by the switch once it holds this directory
    // and is installed: a packet the link reads at once then finds the switch whole.
    // Nothing on the central form; a second call changes nothing.
    void Start();
    // Called by the switch before its object directory goes. Routing jobs still queued
    // (they hold this directory, not the switch) return without touching it; one already
    // running on another thread is waited for.
    void DetachObjectDirectory();

    int32_t GetSwitchID() const { return fSwitchID.load(); }
    void SetSwitchID(int32_t switchID) { fSwitchID.store(switchID); }
    bool IsCentral() const { return fCentralSwitch; }
    bool IsConnected() const;
    eShutdownMode GetShutdownMode() const { return fShutdownMode.load(); }

    // Central only: enters an admitted link, sends it its ID (code 0) and the central
    // directory's address (code 1). Its packets carry the origin of that kind (and
    // account) with the new ID. Returns the ID, or -1 on a connected switch (reported).
    int32_t AddConnection(const tRefPtr<tInterSwitchConnection>& link, tOrigin::tKind kind = tOrigin::kServer,
                          const std::string& account = {});
    // The link entered for the switch ID, or none.
    tRefPtr<tInterSwitchConnection> GetConnection(int32_t switchID) const;
    std::size_t ConnectionCount() const;

    // Every send of the switch. Throws tInvalidSwitchID for a destination beyond the
    // table on the central switch.
    void SendPacket(const tAddress& destination, uint32_t messageID, const nDataStore::tBuffer* data,
                    const tOrigin& origin = tOrigin::Local());

    void PacketReceived(const tPacketAddress& address, uint32_t messageID, const nDataStore::tBuffer& data,
                        const tOrigin& origin) override;
    void ConnectionClosed(int32_t switchID) override;
    // Central, running: queues the packet's resend to where its name is now.
    void PacketUnsent(const tPacketAddress& address, uint32_t messageID, const nDataStore::tBuffer& data,
                      const tOrigin& origin) override;

    // Not owned; called with 0 when the central link is lost outside shutdown.
    uint32_t AddCentralLostCallback(tCentralLostCallback* callback);
    void RemoveCentralLostCallback(uint32_t handle);

    tRefPtr<tDelayedResult> GetConnectionIP(int32_t switchID);
    void InformConnectionAddress(int32_t switchID, const std::string& ip);
    std::size_t PendingIPRequestCount() const;

    // Central only: code 4 to (-1, 0) over every live link, answering to (0, 0).
    void PingAll();

    void BeginShutdown();
    bool IsShutdownComplete();

    // The jobs, run on the pool (public for the jobs only).
    void RoutePacket(const tRefPtr<tPacket>& packet);
    void HandleConnectionLost(int32_t switchID);
    void ResendUnsent(const tRefPtr<tPacket>& packet);

private:
    // Where a name that was at the destination on a lost switch is now, or null.
    tRefPtr<tAddress> FollowName(const tAddress& destination) const;
    // A destination switch from a link that no table holds: closes that link.
    void CloseLinkOf(const tOrigin& origin, const std::string& reason);
    void CompletePendingIPRequests();
    // The connected form's heartbeat: completes with "" what waited too long.
    void ExpirePendingIPRequests(uint32_t);

    struct tPendingIP {
        tRefPtr<tDelayedResult> fResult;
        uint32_t fAskedAt;  // heartbeat clock
    };

    std::atomic<uint32_t> fRoutingJobs{0};
    std::atomic<bool> fDetached{false};
    std::atomic<int32_t> fSwitchID{tAddress::kLocalSwitch};
    tObjectDirectory* fObjectDirectory;  // not owned
    tRefPtr<tInterSwitchConnection> fpDefaultPipe;
    mutable std::mutex fTableLock;
    std::vector<tRefPtr<tInterSwitchConnection>> fConnections;
    int32_t fNextSwitchID = 0;  // under the table's lock
    const bool fCentralSwitch;
    std::atomic<eShutdownMode> fShutdownMode{kRunning};
    mutable std::mutex fPendingLock;
    std::map<uint32_t, tPendingIP> fPendingIPRequests;
    mutable std::mutex fCallbackLock;
    std::map<uint32_t, tCentralLostCallback*> fCentralLostCallbacks;
    uint32_t fNextCallbackHandle = 1;
    tMemberCallback<tSwitchDirectory, uint32_t> fIPTimerCallback{this, &tSwitchDirectory::ExpirePendingIPRequests};
    std::unique_ptr<tHeartbeatTimer> fIPTimer;  // connected form only
};

}  // namespace nSwitch
