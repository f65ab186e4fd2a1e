#pragma once
// Where the script managers' messages go. A mission script runs on the host while its
// ship is driven by the machine of the player who owns it: an order for a ship driven
// elsewhere goes to that owner's queue alone, addressed to the ship, and every answer
// goes to the host's queue, addressed to no entity. Neither waits (delay -1.0).
#include "network/msg/NetMsg.h"
#include "shipsys/seams/ShipServices.h"

#include <bit>
#include <cstdint>
#include <span>

namespace nScriptOrders {

inline constexpr double kNoDelay = -1.0;

// Nothing is sent while the owner is unknown (a ship without an id).
template <class T>
void SendToOwner(tShipServices& services, int32_t shipID, const T& body, uint8_t id)
{
    const int32_t owner = services.Session().GetOwnerOfId(shipID);
    if (owner >= 0)
        services.GetNetQueue().QueueMsgToPlayer(owner, body, id, shipID, kNoDelay);
}

template <class T>
void SendToHost(tShipServices& services, const T& body, uint8_t id)
{
    const int32_t host = services.Session().GetHostPlayer();
    if (host >= 0)
        services.GetNetQueue().QueueMsgToPlayer(host, body, id, -1, kNoDelay);
}

// The message classes carry their floats in 32-bit words, bit for bit.
inline int32_t WordOfFloat(float value)
{
    return std::bit_cast<int32_t>(value);
}
inline float FloatOfWord(int32_t word)
{
    return std::bit_cast<float>(word);
}

// The body decoded into message; false when it runs short.
template <class T>
bool Decode(T& message, std::span<const uint8_t> data)
{
    return tNetMsg::mStreamIn(message, data.data(), data.size()) != kNetStreamRefused;
}

}  // namespace nScriptOrders
