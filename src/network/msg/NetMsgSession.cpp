#include "network/msg/NetMsgSession.h"

// Field tables, in wire order.

QV_NET_FIELDS(tNetMsg_kSetGameSpeed, QV_NET_FIELD(4, fSpeed))

QV_NET_FIELDS(tNetMsg_kSetTurningAndFiringSpeed, QV_NET_FIELD(4, fTurnRate), QV_NET_FIELD(4, fChargeRate))

QV_NET_FIELDS(tNetMsg_kSelectMap, QV_NET_FIELD(2, fPlayerIndex), QV_NET_FIELD(4, fValue1), QV_NET_FIELD(4, fValue2),
              QV_NET_FIELD(kNetCodeString, fImageName), QV_NET_FIELD(kNetCodeString, fMapName))

QV_NET_FIELDS(tNetMsg_kSetPlayerReady, QV_NET_FIELD(4, fPlayerId), QV_NET_FIELD(1, fReady))

QV_NET_FIELDS(tNetMsg_kSetPlayerTeam, QV_NET_FIELD(4, fPlayerId), QV_NET_FIELD(4, fTeam))

QV_NET_FIELDS(tNetMsg_kSetPlayerTag, QV_NET_FIELD(4, fPlayerId), QV_NET_FIELD(4, fTag))

QV_NET_FIELDS(tNetMsg_kSetPlayerFleetInfo, QV_NET_FIELD(4, fPlayerId), QV_NET_FIELD(4, fFleetValue1),
              QV_NET_FIELD(4, fFleetValue2))

QV_NET_FIELDS(tNetMsg_kPlayerInfo, QV_NET_FIELD(4, fPlayerId), QV_NET_FIELD(4, fTeam), QV_NET_FIELD(4, fTag),
              QV_NET_FIELD(4, fRace), QV_NET_FIELD(4, fFleetValue1), QV_NET_FIELD(4, fFleetValue2),
              QV_NET_FIELD(1, fReady), QV_NET_FIELD(4, fFleetPointLimit), QV_NET_FIELD(4, fSpecChecksum),
              QV_NET_FIELD(4, fScriptChecksum), QV_NET_FIELD(4, fModelSizeChecksum), QV_NET_FIELD(1, fOptionFlag),
              QV_NET_FIELD(4, fCheckRequest))

QV_NET_FIELDS(tNetMsg_kSessionChat, QV_NET_FIELD(4, fPlayerId), QV_NET_FIELD(1, fPlain), QV_NET_FIELD(4, fColour),
              QV_NET_FIELD(kNetCodeString, fText))

QV_NET_FIELDS(tNetMsg_kReadyToStart, QV_NET_FIELD(4, fPlayerId))

QV_NET_FIELDS(tNetMsg_kRejectPlayer, QV_NET_FIELD(kNetCodeString, fReasonKey))

QV_NET_FIELDS(tNetMsg_kSetPlayerRace, QV_NET_FIELD(4, fPlayerId), QV_NET_FIELD(4, fRace),
              QV_NET_FIELD(4, fSpecChecksum), QV_NET_FIELD(4, fScriptChecksum), QV_NET_FIELD(4, fModelSizeChecksum))

QV_NET_FIELDS(tNetMsg_kSetPlayerBPVLimit, QV_NET_FIELD(4, fPlayerId), QV_NET_FIELD(4, fFleetPointLimit))

QV_NET_FIELDS(tNetMsg_kChangeHost, QV_NET_FIELD(4, fOldHost), QV_NET_FIELD(4, fNewHost), QV_NET_FIELD(4, fScriptValue))

QV_NET_FIELDS(tNetMsg_kReadyPolling, QV_NET_FIELD(4, fPlayerId))

QV_NET_FIELDS(tNetMsg_kSetPlayerShipID, QV_NET_FIELD(4, fShipId), QV_NET_FIELD(4, fValue))

QV_NET_FIELDS(tNetMsg_kSendDropInPlayerInfo, QV_NET_FIELD(4, fPlayerId))
