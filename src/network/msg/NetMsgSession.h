#pragma once
// Session and lobby messages, all sent with target -1 and run by the session
// dispatcher. A player id is the small player number (1 to 6). Ids in brackets are the
// catalogue's (NetMsgCatalogue.h).
#include "network/msg/NetMsgClass.h"

#include <cstdint>

// [30] truncated toward zero, the game clock's speed index.
struct tNetMsg_kSetGameSpeed {
    float fSpeed = 0;
    QV_NET_MESSAGE(tNetMsg_kSetGameSpeed);
};

// [31]
struct tNetMsg_kSetTurningAndFiringSpeed {
    float fTurnRate = 0;
    float fChargeRate = 0;
    QV_NET_MESSAGE(tNetMsg_kSetTurningAndFiringSpeed);
};

// [39 map selection, 59 mission map]
struct tNetMsg_kSelectMap {
    int16_t fPlayerIndex = 0;  // 0 for the host
    int32_t fValue1 = 0;       // left at their constructed values by the senders
    int32_t fValue2 = 0;
    tString fImageName;
    tString fMapName;
    QV_NET_MESSAGE(tNetMsg_kSelectMap);
};

// [40]
struct tNetMsg_kSetPlayerReady {
    int32_t fPlayerId = 0;
    uint8_t fReady = 0;  // non-zero: ready
    QV_NET_MESSAGE(tNetMsg_kSetPlayerReady);
};

// [42]
struct tNetMsg_kSetPlayerTeam {
    int32_t fPlayerId = 0;
    int32_t fTeam = 0;
    QV_NET_MESSAGE(tNetMsg_kSetPlayerTeam);
};

// [43]
struct tNetMsg_kSetPlayerTag {
    int32_t fPlayerId = 0;
    int32_t fTag = 0;  // 0 to 5, shown as A to F
    QV_NET_MESSAGE(tNetMsg_kSetPlayerTag);
};

// [45]
struct tNetMsg_kSetPlayerFleetInfo {
    int32_t fPlayerId = 0;
    int32_t fFleetValue1 = 0;
    int32_t fFleetValue2 = 0;
    QV_NET_MESSAGE(tNetMsg_kSetPlayerFleetInfo);
};

// [46] every field of a player entry; a non-zero check request makes the receiver
// compare the three checksums with its own.
struct tNetMsg_kPlayerInfo {
    int32_t fPlayerId = 0;
    int32_t fTeam = 0;
    int32_t fTag = 0;
    int32_t fRace = 0;
    int32_t fFleetValue1 = 0;
    int32_t fFleetValue2 = 0;
    uint8_t fReady = 0;
    int32_t fFleetPointLimit = 0;
    uint32_t fSpecChecksum = 0;
    uint32_t fScriptChecksum = 0;
    uint32_t fModelSizeChecksum = 0;
    uint8_t fOptionFlag = 0;
    int32_t fCheckRequest = 0;
    QV_NET_MESSAGE(tNetMsg_kPlayerInfo);
};

// [47] a chat line.
struct tNetMsg_kSessionChat {
    int32_t fPlayerId = 0;
    uint8_t fPlain = 0;  // non-zero: shown without the sender's name
    int32_t fColour = 0;
    tString fText;
    QV_NET_MESSAGE(tNetMsg_kSessionChat);
};

// [48]
struct tNetMsg_kReadyToStart {
    int32_t fPlayerId = 0;
    QV_NET_MESSAGE(tNetMsg_kReadyToStart);
};

// [49]
struct tNetMsg_kRejectPlayer {
    tString fReasonKey;
    QV_NET_MESSAGE(tNetMsg_kRejectPlayer);
};

// [51, 52] id 52 also asks for the checksums to be compared.
struct tNetMsg_kSetPlayerRace {
    int32_t fPlayerId = 0;
    int32_t fRace = 0;
    uint32_t fSpecChecksum = 0;
    uint32_t fScriptChecksum = 0;
    uint32_t fModelSizeChecksum = 0;
    QV_NET_MESSAGE(tNetMsg_kSetPlayerRace);
};

// [53]
struct tNetMsg_kSetPlayerBPVLimit {
    int32_t fPlayerId = 0;
    int32_t fFleetPointLimit = 0;
    QV_NET_MESSAGE(tNetMsg_kSetPlayerBPVLimit);
};

// [54]
struct tNetMsg_kChangeHost {
    int32_t fOldHost = 0;
    int32_t fNewHost = 0;
    int32_t fScriptValue = 0;
    QV_NET_MESSAGE(tNetMsg_kChangeHost);
};

// [56]
struct tNetMsg_kReadyPolling {
    int32_t fPlayerId = 0;
    QV_NET_MESSAGE(tNetMsg_kReadyPolling);
};

// [60]
struct tNetMsg_kSetPlayerShipID {
    int32_t fShipId = 0;
    int32_t fValue = 0;  // not read by the dispatcher
    QV_NET_MESSAGE(tNetMsg_kSetPlayerShipID);
};

// [80] drop-in handling, on the host only.
struct tNetMsg_kSendDropInPlayerInfo {
    int32_t fPlayerId = 0;
    QV_NET_MESSAGE(tNetMsg_kSendDropInPlayerInfo);
};
