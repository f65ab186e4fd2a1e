#pragma once
// The records the transport itself puts on the wire: the 36-byte player data every
// player publishes through the session layer, and the transport message (kind, payload
// length, payload, a reserved word) with the 12-byte payload of the clock probes. All
// little-endian, read within the bytes given. The id assignment the host sends is here too.
#include "network/transport/NetPlayer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace direct_play {

struct tPlayerData {
    static constexpr std::size_t kSize = 36;

    uint32_t fPlayerId = 0;  // 0: none
    uint8_t fHost = 0;
    iString fName;  // always sent empty
    uint32_t fReserved1 = 0;
    uint32_t fReserved2 = 0;
    std::array<uint8_t, 6> fAddress{};  // the IPv4 address as the resolver gives it, then 2 zeros

    std::array<uint8_t, kSize> mWrite() const;
    // What the bytes hold; fields beyond a short record stay 0.
    static tPlayerData Read(const void* data, std::size_t size);
};

// One player of the open session as the transport keeps it.
struct tPlayerEntry {
    uint32_t fDpid = 0;
    iString fShortName;
    iString fLongName;
    uint32_t fSpectator = 0;
    tPlayerData fData;
};

struct tGroupEntry {
    uint32_t fDpid = 0;
    iString fShortName;
    iString fLongName;
    uint32_t fReserved1 = 0;
    uint32_t fReserved2 = 0;
};

enum tTransportKind : uint32_t {
    kTransportData = 1,
    kTimeRequest = 2,
    kTimeReply = 3,
    kAssignPlayerId = 4,
};

// Every transport message is this much longer than its payload.
constexpr uint32_t kTransportOverhead = 12;

// kind, the payload length (written only for game data; 0 for the other kinds), the
// payload and the reserved word.
std::vector<uint8_t> WriteTransportMessage(uint32_t kind, const void* payload, uint32_t size);
// The same into a buffer the caller keeps (no allocation once it is large enough).
void WriteTransportMessage(uint32_t kind, const void* payload, uint32_t size, std::vector<uint8_t>& into);

// The kind and the payload of a message; false when it is shorter than its header.
// The payload is what lies between the header and the reserved word (its length field
// is not trusted).
struct tTransportView {
    uint32_t fKind = 0;
    uint32_t fLength = 0;  // the length field as sent
    const uint8_t* fPayload = nullptr;
    uint32_t fPayloadSize = 0;
};
bool ReadTransportMessage(const void* data, uint32_t size, tTransportView& view);

// The payload of kTimeRequest and kTimeReply.
struct tTimeProbe {
    static constexpr uint32_t kSize = 12;
    uint32_t fTimeSent = 0;
    uint32_t fHostTime = 0;
    int32_t fRoundsLeft = 0;

    std::array<uint8_t, kSize> mWrite() const;
    static bool Read(const uint8_t* data, uint32_t size, tTimeProbe& probe);
};

// The payload of kAssignPlayerId: the player to renumber and its new id.
struct tIdAssignment {
    static constexpr uint32_t kSize = 8;
    uint32_t fDpid = 0;
    uint32_t fPlayerId = 0;

    std::array<uint8_t, kSize> mWrite() const;
    static bool Read(const uint8_t* data, uint32_t size, tIdAssignment& assignment);
};

// The player ids the network control keeps queues for; any other published id is none.
inline constexpr uint32_t kFirstPlayerId = 1;
inline constexpr uint32_t kLastPlayerId = 6;
inline bool UsablePlayerId(uint32_t id)
{
    return id >= kFirstPlayerId && id <= kLastPlayerId;
}

}  // namespace direct_play
