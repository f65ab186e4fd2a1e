/*
 * Runs a session with the local player alone: creating opens it and then stores its properties,
 * joining returns an error code, and routing either queues the payload for the local player or
 * drops it.
 */
#include "network/transport/NullNet.h"

uint32_t tNullNet::mCreateSession(const iString& name, uint32_t, const iString&, uint16_t playerLimit,
                                  const void* userData, uint32_t userDataSize)
{
    mOpen(1, true, name, playerLimit);
    return mSetSessionProperties(0, iString(), playerLimit, userData, userDataSize);
}

uint32_t tNullNet::mJoinSession(const tNetGuid*, uint32_t, const iString&)
{
    // There is no session of another machine to join.
    return mWasAbandoned() ? kNetSessionAbandoned : kNetCheckFailed;
}

uint32_t tNullNet::mRoute(int32_t to, const void* payload, uint32_t size)
{
    // Nobody else is in the session, so this succeeds without a delivery.
    if (to == kNetToOthers) {
        return kNetOk;
    }
    if (to != kNetToAll && static_cast<uint32_t>(to) != fLocalId) {
        return kNetUnknownPlayer;
    }
    mDeliver(to, fLocalId, payload, size, fClock.mMillis());
    return kNetOk;
}
