#pragma once
// The notification server's subscriptions, by category, event number and extra ID,
// each list in registration order, and the forwarding of events to them.
//
// A client's subscription must name a relay published on its own switch, at most
// kMaxClientSubscriptions per client switch; a client's event reaches only the
// subscribers on its switch. An event for any ID (-1) is reported and dropped.
//
// Lock: fLock (spin count 4000), for the registry; sends under it only queue.
#include "Meta/MetaDatabase/Notify.h"
#include "common/Thread/Optex.h"
#include "common/Thread/RefCount.h"
#include "switch/Address.h"
#include "switch/Origin.h"

#include <cstdint>
#include <map>
#include <vector>

class tRelay;

struct tNotifyEntry {
    tNotify fNotify;
    tRefPtr<nSwitch::tAddress> fAddress;
    // The client switch that subscribed; -1 for a server's subscription.
    int32_t fClientSwitch = -1;
};

class tNotifyCtrlS {
public:
    static constexpr size_t kMaxClientSubscriptions = 256;
    static constexpr uint32_t kControllerSpinCount = 4000;

    explicit tNotifyCtrlS(tRelay* relay);
    virtual ~tNotifyCtrlS();

    // False when refused: the same subscription exists, or (for a client) the rules
    // above refuse it, with a Warning.
    bool Register(const tNotify& notify, const nSwitch::tOrigin& origin);
    void Spark(uint32_t category, uint8_t event, uint32_t extraID, const nSwitch::tOrigin& origin);
    std::vector<tNotifyEntry>* GetRecords(uint32_t category, uint8_t event, uint32_t extraID, bool create);

    size_t CategoryCount();
    size_t EventCount(uint32_t category);

private:
    using tByExtraID = std::map<uint32_t, std::vector<tNotifyEntry>>;

    tRelay* fRelay;
    std::vector<std::vector<tByExtraID>> fRegistry;
    tOptex fLock{kControllerSpinCount};
};
