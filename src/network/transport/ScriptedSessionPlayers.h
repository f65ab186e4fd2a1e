#pragma once
// Test support: the players of the session a transport joins over the scripted layer,
// the host DPID 7 (player 1, the host flag set) and DPID 8 (player 3).
#include "network/transport/TransportRecords.h"
#include "platform/peer/testing/ScriptedPeerSession.h"

namespace nTransportTest {

inline constexpr nPlatform::tDpid kHostDpid = 7;
inline constexpr nPlatform::tDpid kOtherDpid = 8;

inline void SetScriptedSessionPlayers(nPlatform::tScriptedPeerSession::tScript& script)
{
    direct_play::tPlayerData host;
    host.fPlayerId = 1;
    host.fHost = 1;
    direct_play::tPlayerData other;
    other.fPlayerId = 3;
    const auto a = host.mWrite();
    const auto b = other.mWrite();
    script.fPlayers = {{kHostDpid, {"Host", ""}, {a.begin(), a.end()}, 0},
                       {kOtherDpid, {"Other", ""}, {b.begin(), b.end()}, 0}};
}

}  // namespace nTransportTest
