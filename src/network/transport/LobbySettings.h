#pragma once
// The connection settings block a lobby client hands the transport: u32 connection flags
// (2: this machine creates the session), the session description with its password,
// then the player's short and long name (u16-length texts). Little-endian, read within
// its size; a block is at most 64 KiB.
#include "network/transport/SessionDesc.h"
#include "platform/peer/PeerTypes.h"

#include <cstdint>
#include <vector>

namespace direct_play {

constexpr uint32_t kLobbySettingsLimit = 64u * 1024u;
constexpr uint32_t kLobbyCreateSession = 2;

struct tLobbySettings {
    uint32_t fFlags = 0;
    tSessionDesc fSession;
    nPlatform::tPeerName fPlayer;
};

std::vector<uint8_t> WriteLobbySettings(const tLobbySettings& settings);
// False for a block above the limit or one that does not read whole.
bool ReadLobbySettings(const void* data, uint32_t size, tLobbySettings& settings);

}  // namespace direct_play
