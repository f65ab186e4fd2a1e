#pragma once
// A player as the transport describes it to the network control.
#include <array>
#include <cstdint>
#include <string>

// The transport's string.
using iString = std::string;

// A session's instance GUID; all zero is none.
struct tNetGuid {
    std::array<uint8_t, 16> fBytes{};
    bool operator==(const tNetGuid&) const = default;
};

class tPlayer {
public:
    tPlayer() = default;
    tPlayer(uint32_t dpid, uint32_t secondWord, iString name, iString dataName, uint32_t reserved1, uint32_t reserved2,
            uint32_t playerId, uint8_t host, const tNetGuid& session, const uint8_t* address, uint32_t latency,
            uint32_t spectator);
    virtual ~tPlayer() = default;
    tPlayer(const tPlayer&) = default;
    tPlayer& operator=(const tPlayer&) = default;

    std::array<uint8_t, 6> fAddress{};
    iString fName;
    uint32_t fPlayerId = 0;
    uint8_t fHost = 0;
    tNetGuid fSession;
    uint32_t fDpid = 0;
    uint32_t fSecondWord = 0;
    iString fDataName;
    uint32_t fReserved1 = 0;
    uint32_t fReserved2 = 0;
    uint32_t fLatency = 0;
    uint32_t fSpectator = 0;
    // The player lives on the machine of the session's host: the host's own players and
    // the ones it added (its computer players).
    uint8_t fHostMachine = 0;
};
