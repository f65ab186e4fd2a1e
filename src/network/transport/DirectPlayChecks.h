#pragma once
// What every part of the transport over the session layer shares: raising a failed
// call or a missing session-layer object, writing a caught exception to the network
// debug log, and the two GUID forms.
#include "network/transport/ConnectionInfo.h"
#include "network/transport/DirectPlayError.h"
#include "network/transport/ExpandedExceptions.h"
#include "network/transport/NetDebugLog.h"
#include "platform/peer/PeerSession.h"

#include <algorithm>
#include <exception>

namespace direct_play::nChecks {

// A failure of the session layer as the transport raises it.
inline void Check(uint32_t result, const char* context)
{
    if (result != 0)
        throw tDirectPlayError(result, context, ExpandedExceptions::TLocation{});
}

// Every wrapper of the session layer's object raises this without one.
inline void RequireObject(const nPlatform::tPeerSession* object)
{
    if (object == nullptr)
        throw ExpandedExceptions::TLogicError("fDirectPlayObject", ExpandedExceptions::TLocation{});
}

inline void LogCaught(const std::exception& error)
{
    if (const auto* played = dynamic_cast<const tDirectPlayError*>(&error))
        NetDebugLog("%s: %s %s", played->Context().c_str(), error.what(),
                    DirectPlayErrorText(played->Result()).c_str());
    else
        NetDebugLog("%s", error.what());
}

inline tGuid PeerGuid(const tNetGuid& guid)
{
    tGuid out;
    std::copy(guid.fBytes.begin(), guid.fBytes.end(), out.fBytes.begin());
    return out;
}

inline tNetGuid NetGuid(const tGuid& guid)
{
    tNetGuid out;
    std::copy(guid.fBytes.begin(), guid.fBytes.end(), out.fBytes.begin());
    return out;
}

inline uint32_t Translated(uint32_t result)
{
    return static_cast<uint32_t>(DirectPlayResultCode(result));
}

}  // namespace direct_play::nChecks
