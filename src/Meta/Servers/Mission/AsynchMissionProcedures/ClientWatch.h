#pragma once
// A watch on a player's mission relay address: when the object holding it goes, gone
// runs on the notifying thread (a procedure asks its relay to end it there). Stop, or
// the destructor, removes the registration; a removal waits for a running callback.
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

    tClientWatch(const tClientWatch&) = delete;
    tClientWatch& operator=(const tClientWatch&) = delete;

private:
    static constexpr uint32_t kNoNotify = 0xFFFFFFFFu;

    void OnStatusChange(nSwitch::tAddress::tStatusChangeInfo info);

    std::function<void()> fGone;
    tMemberCallback<tClientWatch, nSwitch::tAddress::tStatusChangeInfo> fCallback{this, &tClientWatch::OnStatusChange};
    std::mutex fLock;
    tRefPtr<nSwitch::tAddress> fClient;
    uint32_t fNotifyID = kNoNotify;
};

}  // namespace nAsynchMissionProcedures
