#pragma once
// One message on its way to a switch object: the destination, the message ID, a copy
// of the payload (or none) and who sent it. Shared by reference count between the
// router, the held-packet list and the packet job of the receiving handler.
#include "common/DataStore/Buffer.h"
#include "common/Thread/RefCount.h"
#include "switch/Address.h"
#include "switch/Origin.h"

#include <cstdint>

namespace nSwitch {

class tPacket : public tRefCount {
public:
    // An invalid destination.
    tPacket(uint32_t messageID, const nDataStore::tBuffer* data, tOrigin origin = tOrigin::Local());
    tPacket(const tAddress& address, uint32_t messageID, const nDataStore::tBuffer* data,
            tOrigin origin = tOrigin::Local());
    ~tPacket() override;

    // The payload, or null when the packet was built without one.
    const nDataStore::tBuffer* GetData() const { return fHasData ? &fData : nullptr; }

    tAddress fAddress;
    uint32_t fMessageID;
    nDataStore::tBuffer fData;
    bool fHasData;
    tOrigin fOrigin;
};

}  // namespace nSwitch
