#include "network/msg/NetMsgScript.h"

// Field tables, in wire order.

QV_NET_FIELDS(tShipSystemsInfo, QV_NET_FIELD(4, fKind), QV_NET_FIELD(4, fEntityID), QV_NET_FIELD(4, fPlayerID),
              QV_NET_FIELD(4, fX), QV_NET_FIELD(4, fY), QV_NET_ELEMENT(4, fInt, 0), QV_NET_ELEMENT(4, fInt, 1),
              QV_NET_ELEMENT(4, fInt, 2), QV_NET_ELEMENT(4, fInt, 3), QV_NET_ELEMENT(4, fInt, 4),
              QV_NET_ELEMENT(4, fFloat, 0), QV_NET_ELEMENT(4, fFloat, 1), QV_NET_ELEMENT(4, fFloat, 2),
              QV_NET_ELEMENT(4, fFloat, 3), QV_NET_ELEMENT(4, fFloat, 4), QV_NET_FIELD(kNetCodeString, fText),
              QV_NET_FIELD(kNetCodeText, fData))

QV_NET_FIELDS(tNetMsg_kTeamScriptDescription, QV_NET_FIELD(4, fTeam), QV_NET_FIELD(4, fRace), QV_NET_FIELD(1, fFlag),
              QV_NET_FIELD(4, fSecondValue), QV_NET_FIELD(4, fTeamSpec))

QV_NET_FIELDS(tNetMsg_kShipScriptDescription, QV_NET_FIELD(4, fTeam), QV_NET_FIELD(kNetCodeString, fClassName),
              QV_NET_FIELD(4, fClassType), QV_NET_FIELD(4, fLastWord), QV_NET_FIELD(kNetCodeString, fShipName))

QV_NET_FIELDS(tNetMsg_kTeamReady, QV_NET_FIELD(4, fTeam))

QV_NET_FIELDS(tNetMsg_kDisplayInGameMessage, QV_NET_FIELD(kNetCodeString, fText), QV_NET_FIELD(4, fKind),
              QV_NET_FIELD(4, fValue))

QV_NET_FIELDS(tNetMsg_kBriefingText, QV_NET_FIELD(kNetCodeString, fText))

QV_NET_FIELDS(tNetMsg_kPlayerStatusChange, QV_NET_FIELD(4, fStatus), QV_NET_FIELD(4, fVictoryLevel),
              QV_NET_FIELD(4, fPrestige), QV_NET_FIELD(4, fBonusPrestige))

QV_NET_FIELDS(tNetMsg_kSetTeamRelation, QV_NET_FIELD(4, fTeamA), QV_NET_FIELD(4, fTeamB), QV_NET_FIELD(4, fRelation),
              QV_NET_FIELD(4, fAIWord), QV_NET_FIELD(4, fAIValue))

QV_NET_FIELDS(tNetMsg_kScriptPrimitive, QV_NET_FIELD(4, fAction), QV_NET_FIELD(4, fScriptEntity))

QV_NET_FIELDS(tNetMsg_kTrackDistanceFromTarget, QV_NET_FIELD(4, fNotifyBits), QV_NET_FIELD(4, fDistance),
              QV_NET_FIELD(4, fShipId), QV_NET_FIELD(kNetCodeVector, fPoint))

QV_NET_FIELDS(tNetMsg_kSetFinalDestination, QV_NET_FIELD(4, fNotifyBits), QV_NET_FIELD(4, fShipId),
              QV_NET_FIELD(kNetCodeVector, fPoint))

QV_NET_FIELDS(tNetMsg_kSetGoalIndicator, QV_NET_FIELD(4, fShow), QV_NET_FIELD(4, fTarget), QV_NET_FIELD(4, fColumn),
              QV_NET_FIELD(4, fRow), QV_NET_FIELD(4, fShipId))

QV_NET_FIELDS(tNetMsg_kSetShipPlayerControlled, QV_NET_FIELD(4, fShipId))

QV_NET_FIELDS(tNetMsg_kDamageORHealSystem, QV_NET_FIELD(4, fSystem), QV_NET_FIELD(4, fAmount))

QV_NET_FIELDS(tNetMsg_kDamageSystem, QV_NET_FIELD(4, fSystem), QV_NET_FIELD(4, fAmount))

QV_NET_FIELDS(tNetMsg_kSetPercentage, QV_NET_FIELD(4, fWord1), QV_NET_FIELD(4, fWord2), QV_NET_FIELD(1, fByte))

QV_NET_FIELDS(tNetMsg_kGetHealthOfSystem, QV_NET_FIELD(4, fSystem))

QV_NET_FIELDS(tNetMsg_kGetPercentAtMark_Trigger, QV_NET_FIELD(4, fWord1), QV_NET_FIELD(4, fWord2),
              QV_NET_FIELD(1, fByte))

QV_NET_FIELDS(tNetMsg_kClearPreviousTrigger, QV_NET_FIELD(4, fValue))

QV_NET_FIELDS(tNetMsg_kQUERRYREQUEST_HEALTH, QV_NET_FIELD(4, fWord1), QV_NET_FIELD(4, fWord2), QV_NET_FIELD(4, fShip))

QV_NET_FIELDS(tNetMsg_kQUERRYREQUEST_HEALTH_PERCENTAGE, QV_NET_FIELD(4, fWord1), QV_NET_FIELD(4, fWord2),
              QV_NET_FIELD(4, fShip))

QV_NET_FIELDS(tNetMsg_kRemoveItemFromStores, QV_NET_FIELD(4, fWord1), QV_NET_FIELD(4, fWord2), QV_NET_FIELD(4, fWord3))

QV_NET_FIELDS(tNetMsg_kAddItemToStores, QV_NET_FIELD(4, fWord1), QV_NET_FIELD(4, fWord2), QV_NET_FIELD(4, fWord3))

QV_NET_FIELDS(tNetMsg_kSetItemInStores, QV_NET_FIELD(4, fWord1), QV_NET_FIELD(4, fWord2), QV_NET_FIELD(4, fWord3))

QV_NET_FIELDS(tNetMsg_kGetItemAmountFromStores, QV_NET_FIELD(4, fWord1), QV_NET_FIELD(4, fWord2),
              QV_NET_FIELD(4, fWord3))

QV_NET_FIELDS(tNetMsg_kGetItemAmountFromStoresAtMark, QV_NET_FIELD(4, fWord1), QV_NET_FIELD(4, fWord2),
              QV_NET_FIELD(1, fByte))

QV_NET_FIELDS(tNetMsg_kClearPreviousStoresTrigger, QV_NET_FIELD(4, fWord1), QV_NET_FIELD(4, fWord2))

QV_NET_FIELDS(tNetMsg_kQUERRYREQUEST_ITEM_AMOUNT, QV_NET_FIELD(4, fWord1), QV_NET_FIELD(4, fWord2),
              QV_NET_FIELD(4, fWord3), QV_NET_FIELD(4, fShip), QV_NET_FIELD(4, fWord5))
