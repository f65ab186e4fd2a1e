#pragma once
// The records of the system messages the session layer queues (sender kDpidSystem), all
// little-endian and starting with their u32 type, and the bounded reader of each: a
// record that does not read whole gives false and leaves the out value alone.
//   3 create and 5 destroy: type, player type, DPID, flags, current players, names
//     (u16-length short and long), u32-length data;
//   0x31 session lost, 0x101 host, 10 lobby settings: the type only;
//   0x102 data: type, player type, DPID, data; 0x103 name: type, player type, DPID, names;
//   0x104 description: type, the description without its password;
//   0x109 chat: type, sender DPID, addressee DPID, flags, u16-length text.
#include "platform/peer/PeerResults.h"
#include "platform/peer/PeerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nPlatform {

struct tPeerPlayerRecord {
    uint32_t fType = 0;  // kSysCreatePlayerOrGroup, kSysDestroyPlayerOrGroup
    uint32_t fPlayerType = kPlayerTypePlayer;
    tDpid fId = 0;
    uint32_t fFlags = 0;
    uint32_t fCurrentPlayers = 0;
    tPeerName fName;
    std::vector<uint8_t> fData;
};

struct tPeerChatRecord {
    tDpid fFrom = 0;
    tDpid fTo = 0;
    uint32_t fFlags = 0;
    std::string fText;
};

// The type of a system message; false when it is shorter than its type.
bool ReadSystemType(const void* data, uint32_t size, uint32_t& type);

std::vector<uint8_t> WritePlayerRecord(const tPeerPlayerRecord& record);
bool ReadPlayerRecord(const void* data, uint32_t size, tPeerPlayerRecord& record);

std::vector<uint8_t> WriteTypeRecord(uint32_t type);

std::vector<uint8_t> WritePlayerDataRecord(uint32_t playerType, tDpid id, const std::vector<uint8_t>& data);
bool ReadPlayerDataRecord(const void* data, uint32_t size, uint32_t& playerType, tDpid& id,
                          std::vector<uint8_t>& playerData);

std::vector<uint8_t> WritePlayerNameRecord(uint32_t playerType, tDpid id, const tPeerName& name);
bool ReadPlayerNameRecord(const void* data, uint32_t size, uint32_t& playerType, tDpid& id, tPeerName& name);

std::vector<uint8_t> WriteSessionDescRecord(const tPeerSessionDesc& desc);
bool ReadSessionDescRecord(const void* data, uint32_t size, tPeerSessionDesc& desc);

std::vector<uint8_t> WriteChatRecord(const tPeerChatRecord& chat);
bool ReadChatRecord(const void* data, uint32_t size, tPeerChatRecord& chat);

}  // namespace nPlatform
