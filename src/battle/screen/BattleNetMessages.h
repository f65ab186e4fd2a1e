#pragma once
// The battle screen's messages as the message queue carries them: each id the screen
// sends gets its body from the message's fields (a float field holds the float's bits).
// An id the screen does not send, or a message with too few fields, is dropped.
#include <bit>
#include <cstdint>

#include "battle/screen/BattleScreenServices.h"

class tNetMsgQueue;

namespace tState_Namespace_Tactical {

inline int32_t FloatField(float value) { return std::bit_cast<int32_t>(value); }
inline float FieldFloat(int32_t field) { return std::bit_cast<float>(field); }

// False when the message was dropped. A message to the local queue goes to that player.
bool QueueBattleMessage(tNetMsgQueue& net, const tBattleNetMessage& message, int32_t localPlayer);

}  // namespace tState_Namespace_Tactical
