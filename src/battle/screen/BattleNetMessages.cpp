/*
 * Translates the battle's generic message records, an id with a list of integer fields, into typed
 * network bodies and puts them into the network queue. QueueBattleMessage resolves the receiver
 * first, then picks the body by id and passes it to one shared send step that checks the field
 * count. ChangeHostMessage and ChangeHostBody are the two directions of one record and must agree
 * on the field order.
 */
#include "battle/screen/BattleNetMessages.h"

#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgQueue.h"
#include "network/msg/NetMsgSession.h"

namespace tState_Namespace_Tactical {

tBattleNetMessage ChangeHostMessage(int32_t oldHost, int32_t newHost, int32_t scriptValue)
{
    return {static_cast<int32_t>(tNetMsgId::kChangeHost), -1, -1.0, {oldHost, newHost, scriptValue}};
}

tNetMsg_kChangeHost ChangeHostBody(const tBattleNetMessage& message)
{
    const std::vector<int32_t>& f = message.fFields;
    tNetMsg_kChangeHost body;
    body.fOldHost = f.size() > 0 ? f[0] : 0;
    body.fNewHost = f.size() > 1 ? f[1] : 0;
    body.fScriptValue = f.size() > 2 ? f[2] : 0;
    return body;
}

bool QueueBattleMessage(tNetMsgQueue& net, const tBattleNetMessage& message, int32_t localPlayer)
{
    const std::vector<int32_t>& f = message.fFields;
    // Reads a missing field as 0, because the bodies below are built before send compares the
    // field count and refuses a short record.
    const auto field = [&](size_t index) { return index < f.size() ? f[index] : 0; };
    // The local queue stands for the caller's player number; a negative number is refused unless
    // the message goes to all players.
    const int32_t player = message.fQueueOf == tBattleNetMessage::kLocalQueue ? localPlayer : message.fQueueOf;
    if (message.fQueueOf != tBattleNetMessage::kAllPlayers && player < 0)
        return false;
    const auto send = [&](const auto& body, tNetMsgId id, size_t fields) {
        // The count is a minimum, and extra fields are ignored. True means queued, not delivered.
        if (f.size() < fields)
            return false;
        if (message.fQueueOf == tBattleNetMessage::kAllPlayers)
            net.QueueMsg(body, static_cast<uint8_t>(id), message.fTarget, message.fDelay);
        else
            net.QueueMsgToPlayer(player, body, static_cast<uint8_t>(id), message.fTarget, message.fDelay);
        return true;
    };
    // This message has no body, so it bypasses send, and it can be queued for a single player
    // only.
    if (message.fId == tNetMsgId::kEndGame) {
        if (message.fQueueOf == tBattleNetMessage::kAllPlayers)
            return false;
        net.QueueMsgToPlayer(player, nullptr, nullptr, tNetMsgId::kEndGame, message.fTarget, message.fDelay);
        return true;
    }
    switch (static_cast<tNetMsgId>(message.fId)) {
    case tNetMsgId::kAdjustSpeedAbs:
        return send(tNetMsg_kAdjustSpeed{FieldFloat(field(0))}, tNetMsgId::kAdjustSpeedAbs, 1);
    case tNetMsgId::kAdjustSpeedRel:
        return send(tNetMsg_kAdjustSpeed{FieldFloat(field(0))}, tNetMsgId::kAdjustSpeedRel, 1);
    case tNetMsgId::kRotateTractor:
        // Left, stop or right.
        if (field(0) < 0 || field(0) > 2)
            return false;
        return send(tNetMsg_kRotateTractor{static_cast<uint8_t>(field(0))}, tNetMsgId::kRotateTractor, 1);
    case tNetMsgId::kSelectTarget:
        return send(tNetMsg_kSelectTarget{field(0)}, tNetMsgId::kSelectTarget, 1);
    case tNetMsgId::kSetGameSpeed:
        return send(tNetMsg_kSetGameSpeed{FieldFloat(field(0))}, tNetMsgId::kSetGameSpeed, 1);
    case tNetMsgId::kSetTurnAndFireSpeed:
        return send(tNetMsg_kSetTurningAndFiringSpeed{FieldFloat(field(0)), FieldFloat(field(1))},
                    tNetMsgId::kSetTurnAndFireSpeed, 2);
    case tNetMsgId::kSendVoice:
        // The record's first field goes last in the body and is cut to 8 bits, so 300 would be
        // sent as 44.
        return send(tNetMsg_kSendVoice{field(1), field(2), static_cast<uint8_t>(field(0))}, tNetMsgId::kSendVoice, 3);
    case tNetMsgId::kChangeHost:
        return send(ChangeHostBody(message), tNetMsgId::kChangeHost, 3);
    // An id without a case here is refused, so a new message kind needs its own case.
    default:
        return false;
    }
}

}  // namespace tState_Namespace_Tactical
