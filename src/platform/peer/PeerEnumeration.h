#pragma once
// Session enumeration datagrams, sent to the session port: a request (magic, version,
// application GUID, 8-byte nonce, flags) and the host's reply (the nonce back, the
// description without its password, whether one is needed, the host's link port and the
// players' DPIDs and short names). Each reads whole or not at all.
#include "platform/peer/PeerResults.h"
#include "platform/peer/PeerTypes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace nPlatform {

constexpr uint32_t kEnumRequestMagic = 0x51505651;  // "QVPQ"
constexpr uint32_t kEnumReplyMagic = 0x52505651;    // "QVPR"
constexpr uint32_t kEnumMaxHosts = 64;
// The requests (enumerations) a session found may leave unanswered before it is
// dropped from the sessions found.
constexpr uint64_t kEnumRoundsKept = 4;
constexpr std::size_t kEnumReplyLimit = 8192;

struct tEnumRequest {
    tPeerGuid fApplication;
    uint64_t fNonce = 0;
    uint32_t fFlags = 0;
};

struct tEnumReply {
    uint64_t fNonce = 0;
    tPeerSessionDesc fDesc;  // no password
    bool fPasswordRequired = false;
    uint16_t fLinkPort = 0;
    std::vector<std::pair<tDpid, std::string>> fPlayers;
};

std::vector<uint8_t> EncodeEnumRequest(const tEnumRequest& request);
bool DecodeEnumRequest(const void* data, std::size_t size, tEnumRequest& request);
// Players are left out from the first that would take the reply past kEnumReplyLimit.
std::vector<uint8_t> EncodeEnumReply(const tEnumReply& reply);
bool DecodeEnumReply(const void* data, std::size_t size, tEnumReply& reply);

// Whether a session of the reply may be listed for these enumeration flags: with
// kEnumSessionsAvailable only sessions that accept players.
bool AcceptsPlayers(const tPeerSessionDesc& desc);

}  // namespace nPlatform
