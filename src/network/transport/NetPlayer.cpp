/*
 * Fills a player from the values given, moving both names in. fHostMachine is no parameter and
 * stays 0 until it is set separately.
 */
#include "network/transport/NetPlayer.h"

#include <algorithm>
#include <utility>

tPlayer::tPlayer(uint32_t dpid, uint32_t secondWord, iString name, iString dataName, uint32_t reserved1,
                 uint32_t reserved2, uint32_t playerId, uint8_t host, const tNetGuid& session, const uint8_t* address,
                 uint32_t latency, uint32_t spectator)
    : fName(std::move(name)),
      fPlayerId(playerId),
      fHost(host),
      fSession(session),
      fDpid(dpid),
      fSecondWord(secondWord),
      fDataName(std::move(dataName)),
      fReserved1(reserved1),
      fReserved2(reserved2),
      fLatency(latency),
      fSpectator(spectator)
{
    // Null leaves the six bytes zero; any other pointer must have six readable bytes.
    if (address != nullptr) {
        std::copy_n(address, fAddress.size(), fAddress.begin());
    }
}
