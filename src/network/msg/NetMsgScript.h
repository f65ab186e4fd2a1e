#pragma once
// Mission-script messages and the ship-system and stores messages. Ids in brackets are
// the catalogue's (NetMsgCatalogue.h).
#include "network/msg/NetMsgClass.h"

#include <cstdint>

// [58 script event, 69 communication button] the record through which game and script
// exchange data; also the command record of the script primitives.
struct tShipSystemsInfo {
    int32_t fKind = 0;
    int32_t fEntityID = 0;
    int32_t fPlayerID = 0;
    int32_t fX = 0;
    int32_t fY = 0;
    int32_t fInt[5] = {};
    float fFloat[5] = {};
    tString fText;
    char fData[4] = {};  // a pointer-sized slot; on the wire a text of at most 3 characters
    QV_NET_MESSAGE(tShipSystemsInfo);
};

// [64]
struct tNetMsg_kTeamScriptDescription {
    int32_t fTeam = 0;
    int32_t fRace = 0;
    uint8_t fFlag = 0;
    int32_t fSecondValue = 0;
    int32_t fTeamSpec = 0;
    QV_NET_MESSAGE(tNetMsg_kTeamScriptDescription);
};

// [65]
struct tNetMsg_kShipScriptDescription {
    int32_t fTeam = 0;
    tString fClassName;
    int32_t fClassType = 0;
    int32_t fLastWord = 0;
    tString fShipName;
    QV_NET_MESSAGE(tNetMsg_kShipScriptDescription);
};

// [66]
struct tNetMsg_kTeamReady {
    int32_t fTeam = 0;
    QV_NET_MESSAGE(tNetMsg_kTeamReady);
};

// [68] kind 4 goes to the top text box, others to the bottom one.
struct tNetMsg_kDisplayInGameMessage {
    tString fText;
    int32_t fKind = 0;
    int32_t fValue = 0;
    QV_NET_MESSAGE(tNetMsg_kDisplayInGameMessage);
};

// [71] one debriefing line.
struct tNetMsg_kBriefingText {
    tString fText;
    QV_NET_MESSAGE(tNetMsg_kBriefingText);
};

// [72]
struct tNetMsg_kPlayerStatusChange {
    int32_t fStatus = 0;
    int32_t fVictoryLevel = 0;
    int32_t fPrestige = 0;
    int32_t fBonusPrestige = 0;
    QV_NET_MESSAGE(tNetMsg_kPlayerStatusChange);
};

// [73]
struct tNetMsg_kSetTeamRelation {
    int32_t fTeamA = 0;
    int32_t fTeamB = 0;
    int32_t fRelation = 0;
    int32_t fAIWord = 0;
    float fAIValue = 0;
    QV_NET_MESSAGE(tNetMsg_kSetTeamRelation);
};

// [74] action 1 delete, 2 flag 0x4000, 3 flag 0x8000 on a script entity (0 to 127).
struct tNetMsg_kScriptPrimitive {
    int32_t fAction = 0;
    int32_t fScriptEntity = 0;
    QV_NET_MESSAGE(tNetMsg_kScriptPrimitive);
};

// [75]
struct tNetMsg_kTrackDistanceFromTarget {
    int32_t fNotifyBits = 0;
    float fDistance = 0;
    int32_t fShipId = 0;
    tVector3 fPoint{};
    QV_NET_MESSAGE(tNetMsg_kTrackDistanceFromTarget);
};

// [76]
struct tNetMsg_kSetFinalDestination {
    int32_t fNotifyBits = 0;
    int32_t fShipId = 0;
    tVector3 fPoint{};
    QV_NET_MESSAGE(tNetMsg_kSetFinalDestination);
};

// [77]
struct tNetMsg_kSetGoalIndicator {
    int32_t fShow = 0;
    int32_t fTarget = 0;  // -1: the map cell
    int32_t fColumn = 0;
    int32_t fRow = 0;
    int32_t fShipId = 0;
    QV_NET_MESSAGE(tNetMsg_kSetGoalIndicator);
};

// [81]
struct tNetMsg_kSetShipPlayerControlled {
    int32_t fShipId = 0;
    QV_NET_MESSAGE(tNetMsg_kSetShipPlayerControlled);
};

// [82 damage, 83 heal] streamed out of this class ...
struct tNetMsg_kDamageORHealSystem {
    int32_t fSystem = 0;
    int32_t fAmount = 0;
    QV_NET_MESSAGE(tNetMsg_kDamageORHealSystem);
};

// ... and read into this one, which has the same table.
struct tNetMsg_kDamageSystem {
    int32_t fSystem = 0;
    int32_t fAmount = 0;
    QV_NET_MESSAGE(tNetMsg_kDamageSystem);
};

// [84, 85]
struct tNetMsg_kSetPercentage {
    int32_t fWord1 = 0, fWord2 = 0;
    uint8_t fByte = 0;
    QV_NET_MESSAGE(tNetMsg_kSetPercentage);
};

// [86, 87]
struct tNetMsg_kGetHealthOfSystem {
    int32_t fSystem = 0;
    QV_NET_MESSAGE(tNetMsg_kGetHealthOfSystem);
};

// [88]
struct tNetMsg_kGetPercentAtMark_Trigger {
    int32_t fWord1 = 0, fWord2 = 0;
    uint8_t fByte = 0;
    QV_NET_MESSAGE(tNetMsg_kGetPercentAtMark_Trigger);
};

// [90]
struct tNetMsg_kClearPreviousTrigger {
    int32_t fValue = 0;
    QV_NET_MESSAGE(tNetMsg_kClearPreviousTrigger);
};

// [91, 92] the third word is the ship.
struct tNetMsg_kQUERRYREQUEST_HEALTH {
    int32_t fWord1 = 0, fWord2 = 0;
    int32_t fShip = 0;
    QV_NET_MESSAGE(tNetMsg_kQUERRYREQUEST_HEALTH);
};

// [93] the third word is the ship.
struct tNetMsg_kQUERRYREQUEST_HEALTH_PERCENTAGE {
    int32_t fWord1 = 0, fWord2 = 0;
    int32_t fShip = 0;
    QV_NET_MESSAGE(tNetMsg_kQUERRYREQUEST_HEALTH_PERCENTAGE);
};

// [94]
struct tNetMsg_kRemoveItemFromStores {
    int32_t fWord1 = 0, fWord2 = 0, fWord3 = 0;
    QV_NET_MESSAGE(tNetMsg_kRemoveItemFromStores);
};

// [95]
struct tNetMsg_kAddItemToStores {
    int32_t fWord1 = 0, fWord2 = 0, fWord3 = 0;
    QV_NET_MESSAGE(tNetMsg_kAddItemToStores);
};

// [96]
struct tNetMsg_kSetItemInStores {
    int32_t fWord1 = 0, fWord2 = 0, fWord3 = 0;
    QV_NET_MESSAGE(tNetMsg_kSetItemInStores);
};

// [97, 98]
struct tNetMsg_kGetItemAmountFromStores {
    int32_t fWord1 = 0, fWord2 = 0, fWord3 = 0;
    QV_NET_MESSAGE(tNetMsg_kGetItemAmountFromStores);
};

// [99]
struct tNetMsg_kGetItemAmountFromStoresAtMark {
    int32_t fWord1 = 0, fWord2 = 0;
    uint8_t fByte = 0;
    QV_NET_MESSAGE(tNetMsg_kGetItemAmountFromStoresAtMark);
};

// [100]
struct tNetMsg_kClearPreviousStoresTrigger {
    int32_t fWord1 = 0, fWord2 = 0;
    QV_NET_MESSAGE(tNetMsg_kClearPreviousStoresTrigger);
};

// [102, 103] the fourth word is the ship.
struct tNetMsg_kQUERRYREQUEST_ITEM_AMOUNT {
    int32_t fWord1 = 0, fWord2 = 0, fWord3 = 0;
    int32_t fShip = 0;
    int32_t fWord5 = 0;
    QV_NET_MESSAGE(tNetMsg_kQUERRYREQUEST_ITEM_AMOUNT);
};
