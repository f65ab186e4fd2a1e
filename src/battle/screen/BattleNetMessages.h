#pragma once
// The battle screen's messages as the message queue carries them: each id the screen
// sends gets its body from the message's fields (a float field holds the float's bits).
// An id the screen does not send, or a message with too few fields, is dropped.
#include "battle/screen/BattleScreenServices.h"
#include "network/msg/NetMsgSession.h"

#include <bit>
#include <cstdint>

class tNetMsgQueue;

namespace tState_Namespace_Tactical {

inline int32_t FloatField(float value)
{
    return std::bit_cast<int32_t>(value);
}
inline float FieldFloat(int32_t field)
{
    return std::bit_cast<float>(field);
}

// The change of host (id 54), to all players at once: its fields are the old host, the
// new host and the value handed to the mission scripts, in this order. The machine the
// transport made host sends it, naming itself the new host and, as the old host, the one
// its player list still marks.
tBattleNetMessage ChangeHostMessage(int32_t oldHost, int32_t newHost, int32_t scriptValue);
// The body of a change of host; fields it lacks are 0.
tNetMsg_kChangeHost ChangeHostBody(const tBattleNetMessage& message);

// False when the message was dropped. A message to the local queue goes to that player.
bool QueueBattleMessage(tNetMsgQueue& net, const tBattleNetMessage& message, int32_t localPlayer);

}  // namespace tState_Namespace_Tactical
