#pragma once
// What the session objects of a mesh send each other over their links: one packet a
// message, its first byte the kind, the rest little-endian fields (tPeerWriter).
// Channel 0 is reliable and ordered (the layer's own messages and guaranteed sends),
// channel 1 unreliable and sequenced (plain sends).
#include "platform/peer/PeerResults.h"

#include <cstdint>
#include <vector>

namespace nPlatform {

constexpr uint32_t kPeerMagic = 0x45505651;  // "QVPE"
constexpr uint16_t kPeerVersion = 1;
constexpr std::size_t kPeerNonceBytes = 16;
constexpr std::size_t kPeerTokenBytes = 16;

enum class ePeerKind : uint8_t {
    kChallenge = 1,       // host → joiner: magic, version, application, nonce
    kJoin = 2,            // joiner → host: magic, version, application, instance, proof
    kRefuse = 3,          // host → joiner: result
    kWelcome = 4,         // host → joiner: machine ids, description, entries, machines
    kExpect = 5,          // host → member: the joiner's machine id and its token
    kLink = 6,            // joiner → member: machine id and token
    kLinkOk = 7,          // member → joiner: its machine id
    kAddEntry = 8,        // host → all: request id, a player or group
    kRemoveEntry = 9,     // host → all: DPID
    kRequestEntry = 10,   // member → host: request id, player type, flags, names, data
    kRequestRemove = 11,  // member → host: DPID of its own
    kRefuseRequest = 12,  // host → member: request id, result
    kSetName = 13,        // owner → all: DPID, names
    kSetData = 14,        // owner → all: DPID, data
    kSessionDesc = 15,    // host → all: the description without its password
    kData = 16,           // sender → addressee's machine: from, to, payload
    kRelay = 17,          // multicast host → members: from, group, payload
    kChat = 18,           // sender → addressee's machine: from, to, flags, text
    kGroupMember = 19,    // maker, host or member's machine → all: group, player, 1 added / 0 removed
};

// A data packet as the layer sends it.
std::vector<uint8_t> EncodeDataPacket(tDpid from, tDpid to, const void* payload, uint32_t size);

}  // namespace nPlatform
