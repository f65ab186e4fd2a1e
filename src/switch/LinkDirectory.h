#pragma once
// What a link between switches needs of the switch directory it is attached to: it
// hands over every packet it completes, stamped with the origin the link was admitted
// with, says when it is lost and hands back what it could not send. All run on the
// link's socket thread and must only copy and queue.
#include "common/DataStore/Buffer.h"
#include "common/Thread/RefCount.h"
#include "switch/Packet.h"

#include <cstdint>

namespace nSwitch {

class tLinkDirectory : public tRefCount {
public:
    ~tLinkDirectory() override = default;

    virtual void PacketReceived(const tPacketAddress& address, uint32_t messageID, const nDataStore::tBuffer& data,
                                const tOrigin& origin) = 0;
    virtual void ConnectionClosed(int32_t switchID) = 0;
    // A packet the link took but could not deliver because its peer went away, handed
    // back before the loss, with the origin the far end would have stamped; dropped
    // unless the directory sends it on.
    virtual void PacketUnsent(const tPacketAddress&, uint32_t, const nDataStore::tBuffer&, const tOrigin&) {}
};

}  // namespace nSwitch
