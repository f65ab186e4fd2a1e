#pragma once
// The listening side of the central switch. Its transport hands it every accepted
// link; it asks the link admission about each and enters the admitted ones in the
// switch directory with the origin decided (kServer, or kClient with the account).
// Refused links are closed with a Warning naming the peer and the reason.
//
// A transport whose links carry no request hands them to AddPendingConnection, which
// asks at once. One whose links ask for admission themselves puts each on the waiting
// list with AddWaitingConnection and asks with the link's request, once, through
// AdmitConnection; RejectConnection takes a link that went away off the list.
//
// Bounds: at most kMaxWaiting links wait for a decision (one more is closed at once),
// each at most kAdmissionTimeoutMs of the heartbeat clock, then it is closed.
#include "common/Thread/Callback.h"
#include "common/Thread/RefCount.h"
#include "common/Timer/HeartbeatTimer.h"
#include "switch/InterSwitchConnection.h"
#include "switch/LinkAdmission.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nSwitch {

class tSwitchDirectory;

class tInterSwitchServer : public tRefCount {
public:
    static constexpr size_t kMaxWaiting = 64;
    static constexpr uint32_t kAdmissionTimeoutMs = 10000;
    static constexpr uint32_t kCheckPeriodMs = 250;

    explicit tInterSwitchServer(tRefPtr<tLinkAdmission> admission);
    ~tInterSwitchServer() override;

    // Called by the central switch before Listen.
    virtual void SetSwitchDirectory(tRefPtr<tSwitchDirectory> directory);
    virtual bool IsListening() const = 0;
    // Stops listening and closes the links still waiting.
    virtual void Close() = 0;
    virtual bool IsClosed() const = 0;
    virtual bool Listen() = 0;
    // The transport's call for every accepted link: waits and is asked about at once.
    virtual void AddPendingConnection(const tRefPtr<tInterSwitchConnection>& link);
    // Puts the link on the waiting list; false (the link closed) when the list is full.
    bool AddWaitingConnection(const tRefPtr<tInterSwitchConnection>& link);
    // Asks the admission about a waiting link with its request; a link no longer
    // waiting, or asked about before, is left as it is.
    void AdmitConnection(const tRefPtr<tInterSwitchConnection>& link, const tAdmissionRequest& request);
    // Takes a link that closed before its decision off the waiting list.
    void RejectConnection(const tRefPtr<tInterSwitchConnection>& link);

    size_t PendingCount() const;

protected:
    // Closes every waiting link and lets the admission go (for Close).
    void ClosePending();
    // Told of every link refused, after the Warning and before it is closed.
    virtual void LinkRefused(const tRefPtr<tInterSwitchConnection>& link) { (void)link; }

private:
    struct tPending {
        tRefPtr<tInterSwitchConnection> fLink;
        uint32_t fSince;  // heartbeat clock
        bool fAsked = false;
    };

    void Decide(const tRefPtr<tInterSwitchConnection>& link, const tAdmissionDecision& decision);
    // Takes the link off the waiting list; false when it was not there.
    bool TakePending(const tRefPtr<tInterSwitchConnection>& link);
    void Reject(const tRefPtr<tInterSwitchConnection>& link, const std::string& reason);
    void ExpireWaiting(uint32_t);

    tRefPtr<tLinkAdmission> fAdmission;
    mutable std::mutex fLock;
    tRefPtr<tSwitchDirectory> fSwitchDir;
    std::vector<tPending> fPending;
    tMemberCallback<tInterSwitchServer, uint32_t> fTimerCallback{this, &tInterSwitchServer::ExpireWaiting};
    std::unique_ptr<tHeartbeatTimer> fTimer;
};

}  // namespace nSwitch
