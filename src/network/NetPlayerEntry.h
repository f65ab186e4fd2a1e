#pragma once
// One player of the open session as the network control lists it: what the transport
// reports (name, id, host, latency, address, spectator, whether it lives on the host's
// machine) and the lobby settings the
// session messages set (ready, team, tag, race, fleet values, limit, option flag and the
// data checksums), which a refresh carries over for a player already listed.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

struct tNetPlayerEntry {
    static constexpr std::size_t kMaxName = 99;

    const tNetPlayerEntry* mNext() const { return fNext.get(); }

    std::unique_ptr<tNetPlayerEntry> fNext;
    std::string fName;
    int32_t fPlayerId = 0;
    uint8_t fReady = 0;
    uint8_t fHost = 0;
    uint8_t fOptionFlag = 0;
    int32_t fTeam = -1;
    int32_t fTag = -1;
    int32_t fReserved = 0;
    int32_t fRace = 0;
    int32_t fFleetValue1 = 0;
    int32_t fFleetValue2 = 0;
    double fLatency = 0;
    int32_t fFleetPointLimit = 0;
    uint8_t fParticipant = 0;
    // The player lives on the host's machine (the transport's word).
    uint8_t fHostMachine = 0;
    std::array<uint8_t, 6> fAddress{};
    uint32_t fSpecChecksum = 0;
    uint32_t fScriptChecksum = 0;
    uint32_t fModelSizeChecksum = 0;
};
