/*
 * Fills in a packet. A null payload becomes an empty buffer with fHasData false, which keeps it
 * apart from a payload of no bytes; the addressed constructor then sets the destination.
 */
#include "switch/Packet.h"

#include <utility>

namespace nSwitch {

tPacket::tPacket(uint32_t messageID, const nDataStore::tBuffer* data, tOrigin origin)
    : fMessageID(messageID),
      fData(data != nullptr ? *data : nDataStore::tBuffer()),
      fHasData(data != nullptr),
      fOrigin(std::move(origin))
{
}

tPacket::tPacket(const tAddress& address, uint32_t messageID, const nDataStore::tBuffer* data, tOrigin origin)
    : tPacket(messageID, data, std::move(origin))
{
    address.GetIDs(fAddress.fSwitchID, fAddress.fObjectID);
}

tPacket::~tPacket() = default;

}  // namespace nSwitch
