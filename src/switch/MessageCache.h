#pragma once
// Stands in for a name whose owner is not known: keeps every message it receives, in
// arrival order with its origin, until the directory hands them over to the name's new
// owner. The hand-over is atomic: under the cache's lock the kept messages are sent to
// the owner, the list is emptied and the forward address is set, so a message arriving
// meanwhile waits and then goes on behind them. From then on everything is forwarded.
// A packet is kept or forwarded on the thread that delivers it, not as a job of the
// pool: no packet can still be on its way to the cache when the shared address moves
// to the owner, so a sender's later packets never overtake its earlier ones.
//
// The cache is bounded (kDefaultMaxMessages messages, kDefaultMaxBytes payload bytes,
// settable): a message that does not fit is dropped with a warning.
#include "common/DataStore/Buffer.h"
#include "common/Thread/Optex.h"
#include "common/Thread/RefCount.h"
#include "switch/Address.h"
#include "switch/DataHandler.h"
#include "switch/Origin.h"

#include <cstdint>
#include <vector>

namespace nSwitch {

class tMessageCache : public tDataHandler {
public:
    static constexpr uint32_t kDefaultMaxMessages = 4096;
    static constexpr uint64_t kDefaultMaxBytes = 16u * 1024u * 1024u;

    struct tCachedMessage {
        bool fHasData = false;
        uint32_t fMessageID = 0;
        nDataStore::tBuffer fData;
        tOrigin fOrigin;
    };

    tMessageCache();
    ~tMessageCache() override;

    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const tOrigin& origin) override;
    void ReceivePacket(const tRefPtr<tPacket>& packet) override;

    // Hands over: the kept messages to the given values of the owner's address, in
    // order, the list emptied; then forwarding to the shared address, which takes the
    // owner's values inside the same step (so no sender reaches the owner before the
    // kept messages do).
    virtual void SetForward(const tRefPtr<tAddress>& forward, const tAddress& owner);
    void SetForward(const tRefPtr<tAddress>& forward) { SetForward(forward, *forward); }

    // A copy of the kept messages.
    std::vector<tCachedMessage> GetMessages() const;
    void SetLimits(uint32_t maxMessages, uint64_t maxBytes);

private:
    mutable tOptex fLock;
    std::vector<tCachedMessage> fMessages;
    uint64_t fKeptBytes = 0;
    uint32_t fMaxMessages = kDefaultMaxMessages;
    uint64_t fMaxBytes = kDefaultMaxBytes;
    tRefPtr<tAddress> fForward;
};

}  // namespace nSwitch
