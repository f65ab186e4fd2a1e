/*
 * Chooses the link time-outs from the keep-alive bit alone, ignoring other session flags.
 */
#include "platform/peer/PeerCaps.h"

#include "platform/peer/PeerResults.h"

namespace nPlatform {

tPeerLinkTimeouts LinkTimeouts(uint32_t sessionFlags)
{
    if ((sessionFlags & kSessionKeepAlive) != 0)
        return {2000, 4000};
    return {5000, 30000};
}

}  // namespace nPlatform
