#pragma once
// A watch on a player's mission relay address: when the object holding it goes, gone
// runs on the notifying thread (a procedure asks its relay to end it there). Stop, or
// the destructor, removes the registration; a removal waits for a running callback.
//
// A procedure that asks for records locked for update holds the watch from the request
// until it has sent them back (Hold, Release): a client going meanwhile runs gone only
// at the release, so the records are never left locked by an ended procedure.
#include "common/Thread/Callback.h"
#include "switch/Address.h"

#include <cstdint>
#include <functional>
#include <mutex>

namespace nAsynchMissionProcedures {

class tClientWatch {
public:
    explicit tClientWatch(std::function<void()> gone);
    ~tClientWatch();

    // Watches the address (nothing for an empty handle); a watch already set stays.
    void Watch(const tRefPtr<nSwitch::tAddress>& client);
    void Stop();
    // False when the client has gone already (the procedure is being ended: send nothing).
    bool Hold();
    // After the records went back: runs gone when the client went while held.
    void Release();

    // Releases the watch when the state that sends the records back leaves, however.
    class tRelease {
    public:
        explicit tRelease(tClientWatch& watch) : fWatch(watch) {}
        ~tRelease() { fWatch.Release(); }
        tRelease(const tRelease&) = delete;
        tRelease& operator=(const tRelease&) = delete;

    private:
        tClientWatch& fWatch;
    };

    tClientWatch(const tClientWatch&) = delete;
    tClientWatch& operator=(const tClientWatch&) = delete;

private:
    static constexpr uint32_t kNoNotify = 0xFFFFFFFFu;

    void OnStatusChange(nSwitch::tAddress::tStatusChangeInfo info);

    std::function<void()> fOnGone;
    tMemberCallback<tClientWatch, nSwitch::tAddress::tStatusChangeInfo> fCallback{this, &tClientWatch::OnStatusChange};
    std::mutex fLock;
    tRefPtr<nSwitch::tAddress> fClient;
    uint32_t fNotifyID = kNoNotify;
    uint32_t fHolds = 0;
    bool fGone = false;
    bool fGoneRun = false;
};

}  // namespace nAsynchMissionProcedures
