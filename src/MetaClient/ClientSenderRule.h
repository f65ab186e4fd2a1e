#pragma once
// The campaign client's first sender check: its relays and panels take nothing from a
// client link. A refused packet is reported, counted and runs nothing.
#include "Meta/Servers/Relay.h"

#include <atomic>
#include <cstdint>

namespace nMetaClient {

// True when the packet came from a client: reported with the reason and counted.
inline bool RefusedClientPacket(tRelay& relay, const nSwitch::tOrigin& origin, uint32_t messageID, const char* reason,
                                std::atomic<uint64_t>& refused)
{
    if (origin.fKind != nSwitch::tOrigin::kClient)
        return false;
    ++refused;
    relay.ReportRefused(origin, messageID, reason);
    return true;
}

}  // namespace nMetaClient
