#include "network/msg/NetMsgCatalogue.h"

#include <array>

#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgScript.h"
#include "network/msg/NetMsgSession.h"

namespace {

using E = tNetExecutor;

template <class tOut, class tIn = tOut>
tNetCatalogueEntry Body(const char* name, int32_t fixedBytes, E executor, bool variable = false)
{
    return {name, tNetBody::kClass, &NetMsgClassOf<tOut>(), &NetMsgClassOf<tIn>(), fixedBytes, variable, executor};
}
tNetCatalogueEntry NoBody(const char* name, E executor)
{
    return {name, tNetBody::kNone, nullptr, nullptr, 0, false, executor};
}
tNetCatalogueEntry NoClass(const char* name)
{
    return {name, tNetBody::kNoClass, nullptr, nullptr, 0, false, E::kNobody};
}

std::array<tNetCatalogueEntry, kNetMessageIds> BuildCatalogue()
{
    std::array<tNetCatalogueEntry, kNetMessageIds> c{};
    c[0] = NoClass("kAddPlayer");
    c[1] = Body<tNetMsg_kAdjustSpeed>("kAdjustSpeedAbs", 4, E::kTargetEntity);
    c[2] = Body<tNetMsg_kAdjustSpeed>("kAdjustSpeedRel", 4, E::kTargetEntity);
    c[3] = Body<tNetMsg_kBreakDown>("kBreakDown", 3, E::kTargetEntity);
    c[4] = Body<tNetMsg_kCorrectPos>("kCorrectPos", 46, E::kTargetEntity);
    c[5] = Body<tNetMsg_kCaptureShip>("kCaptureShip", 4, E::kTargetEntity);
    c[6] = Body<tNetMsg_kCreateDirect>("kCreateDirect", 16, E::kTargetEntity);
    c[7] = Body<tNetMsg_kCreateQXLFire>(nullptr, 16, E::kTargetEntity);
    c[8] = Body<tNetMsg_kCreateQRB>("kCreateQRB", 19, E::kTargetEntity);
    c[9] = Body<kNetMsg_CreatePhysicalEntity>("kCreatePhysicalEntity", 20, E::kSessionDispatcher);
    c[10] = Body<tNetMsg_kCreateSeeker>("kCreateSeeker", 14, E::kTargetEntity);
    c[11] = Body<tNetMsg_kCreateSeekerAtPoint>("kCreateSeekerAtPoint", 27, E::kTargetEntity);
    c[12] = Body<tNetMsg_kCreateShipFromSpec>("kCreateShipFromSpec", 60, E::kSessionDispatcher, true);
    c[13] = NoClass("kCreateTractor");
    c[14] = Body<tNetMsg_kDamage>("kDamage", 13, E::kTargetEntity);
    c[15] = Body<tNetMsg_kEnableShipModeChange>("kEnableShipModeChange", 5, E::kTargetEntity);
    c[16] = Body<tNetMsg_kTractorChangeMessage>("kTractorChangeMessage", 7, E::kTargetEntity);
    c[17] = NoBody("kEndGame", E::kSessionDispatcher);
    c[18] = NoClass("kEscortCommands");
    c[19] = NoClass("kFireWeapons");
    c[20] = Body<tNetMsg_kKillEntity>("kKillEntity", 1, E::kTargetEntity);
    c[21] = Body<tNetMsg_kHoldPosition>("kHoldPosition", 4, E::kTargetEntity);
    c[22] = Body<tNetMsg_kLayMine>("kLayMine", 18, E::kTargetEntity);
    c[23] = Body<tNetMsg_kMoveInDirection>("kMoveInDirection", 3, E::kTargetEntity);
    c[24] = Body<tNetMsg_kMoveTo>("kMoveTo", 12, E::kTargetEntity);
    c[25] = Body<tNetMsg_kOrbit>("kOrbit", 4, E::kTargetEntity);
    c[26] = NoClass("kPlayerNumber");
    c[27] = Body<tNetMsg_kRotateTractor>(nullptr, 1, E::kTargetEntity);
    c[28] = Body<tNetMsg_kSelectTarget>("kSelectTarget", 4, E::kTargetEntity);
    c[29] = NoClass("kSetEnityRange");
    c[30] = Body<tNetMsg_kSetGameSpeed>("kSetGameSpeed", 4, E::kSessionDispatcher);
    c[31] = Body<tNetMsg_kSetTurningAndFiringSpeed>("kSetTurnAndFireSpeed", 8, E::kSessionDispatcher);
    c[32] = NoClass("kSlam");
    c[33] = NoBody("kStop", E::kTargetEntity);
    c[34] = Body<tNetMsg_kTransportBomb>("kTransportBomb", 24, E::kTargetEntity);
    c[35] = Body<tNetMsg_kTransportMen>("kTransportMen", 20, E::kTargetEntity);
    c[36] = NoClass("kTimeAdjust");
    c[37] = Body<tNetMsg_kUpdateInternals>("kUpdateInternals", 8, E::kTargetEntity, true);
    c[38] = Body<tNetMsg_kDeepScan>("kDeepScan", 4, E::kTargetEntity);
    c[39] = Body<tNetMsg_kSelectMap>("kSelectMap", 14, E::kSessionDispatcher, true);
    c[40] = Body<tNetMsg_kSetPlayerReady>("kSetPlayerReady", 5, E::kSessionDispatcher);
    c[41] = Body<tNetMsg_kAICalculation>("kAICalculation", 9, E::kNobody);
    c[42] = Body<tNetMsg_kSetPlayerTeam>("kSetPlayerTeam", 8, E::kSessionDispatcher);
    c[43] = Body<tNetMsg_kSetPlayerTag>("kSetPlayerTag", 8, E::kSessionDispatcher);
    c[44] = NoClass("kSetPlayerColor");
    c[45] = Body<tNetMsg_kSetPlayerFleetInfo>("kSetPlayerFleetInfo", 12, E::kSessionDispatcher);
    c[46] = Body<tNetMsg_kPlayerInfo>("kPlayerInfo", 46, E::kSessionDispatcher);
    c[47] = Body<tNetMsg_kSessionChat>("kSessionChat", 11, E::kSessionDispatcher, true);
    c[48] = Body<tNetMsg_kReadyToStart>("kReadyToStart", 4, E::kSessionDispatcher);
    c[49] = Body<tNetMsg_kRejectPlayer>("kRejectPlayer", 2, E::kSessionDispatcher, true);
    c[50] = Body<tNetMsg_kAIChangeTeamRelationshipToWar>("kAIChangeTeamRelationshipToWar", 4, E::kTargetEntity);
    c[51] = Body<tNetMsg_kSetPlayerRace>("kSetPlayerRace", 20, E::kSessionDispatcher);
    c[52] = Body<tNetMsg_kSetPlayerRace>(nullptr, 20, E::kSessionDispatcher);
    c[53] = Body<tNetMsg_kSetPlayerBPVLimit>("kSetPlayerBPVLimit", 8, E::kSessionDispatcher);
    c[54] = Body<tNetMsg_kChangeHost>("KChangeHost", 12, E::kSessionDispatcher);
    c[55] = Body<tNetMsg_kWarpOut>(nullptr, 4, E::kTargetEntity);
    c[56] = Body<tNetMsg_kReadyPolling>("kReadyPolling", 4, E::kSessionDispatcher);
    c[57] = Body<tNetMsg_kNotifyScriptEvent>(nullptr, 8, E::kTargetEntity);
    c[58] = Body<tShipSystemsInfo>("kScriptEvent", 64, E::kScriptManager, true);
    c[59] = Body<tNetMsg_kSelectMap>("kCreateMissionMap", 14, E::kSessionDispatcher, true);
    c[60] = Body<tNetMsg_kSetPlayerShipID>("kSetPlayerShipID", 8, E::kSessionDispatcher);
    c[61] = Body<tNetMsg_kShipTargetable>("kShipTargetable", 1, E::kTargetEntity);
    c[62] = Body<tNetMsg_kShipCanTarget>("kShipCanTarget", 1, E::kTargetEntity);
    c[63] = NoBody(nullptr, E::kTargetEntity);
    c[64] = Body<tNetMsg_kTeamScriptDescription>("kTeamScriptDescription", 17, E::kScriptManager);
    c[65] = Body<tNetMsg_kShipScriptDescription>("kShipScriptDescription", 16, E::kScriptManager, true);
    c[66] = Body<tNetMsg_kTeamReady>("kTeamReady", 4, E::kScriptManager);
    c[67] = NoBody(nullptr, E::kScriptManager);
    c[68] = Body<tNetMsg_kDisplayInGameMessage>(nullptr, 10, E::kScriptManager, true);
    c[69] = Body<tShipSystemsInfo>("kSetCommButton", 64, E::kScriptManager, true);
    c[70] = NoBody("kResetDebriefing", E::kScriptManager);
    c[71] = Body<tNetMsg_kBriefingText>("kDebriefingMessage", 2, E::kScriptManager, true);
    c[72] = Body<tNetMsg_kPlayerStatusChange>("kPlayerStatusChange", 16, E::kScriptManager);
    c[73] = Body<tNetMsg_kSetTeamRelation>(nullptr, 20, E::kScriptManager);
    c[74] = Body<tNetMsg_kScriptPrimitive>(nullptr, 8, E::kScriptManager);
    c[75] = Body<tNetMsg_kTrackDistanceFromTarget>(nullptr, 24, E::kScriptManager);
    c[76] = Body<tNetMsg_kSetFinalDestination>(nullptr, 20, E::kScriptManager);
    c[77] = Body<tNetMsg_kSetGoalIndicator>(nullptr, 20, E::kScriptManager);
    c[78] = NoBody(nullptr, E::kScriptManager);
    c[79] = NoBody("kMissionEnd", E::kScriptManager);
    c[80] = Body<tNetMsg_kSendDropInPlayerInfo>("kSendMapInfo", 4, E::kSessionDispatcher);
    c[81] = Body<tNetMsg_kSetShipPlayerControlled>("kSetShipPlayerControlled", 4, E::kScriptManager);
    c[82] = Body<tNetMsg_kDamageORHealSystem, tNetMsg_kDamageSystem>(nullptr, 8, E::kShipSystems);
    c[83] = Body<tNetMsg_kDamageORHealSystem, tNetMsg_kDamageSystem>(nullptr, 8, E::kShipSystems);
    c[84] = Body<tNetMsg_kSetPercentage>(nullptr, 9, E::kShipSystems);
    c[85] = Body<tNetMsg_kSetPercentage>(nullptr, 9, E::kShipSystems);
    c[86] = Body<tNetMsg_kGetHealthOfSystem>(nullptr, 4, E::kShipSystems);
    c[87] = Body<tNetMsg_kGetHealthOfSystem>(nullptr, 4, E::kShipSystems);
    c[88] = Body<tNetMsg_kGetPercentAtMark_Trigger>(nullptr, 9, E::kShipSystems);
    c[90] = Body<tNetMsg_kClearPreviousTrigger>(nullptr, 4, E::kShipSystems);
    c[91] = Body<tNetMsg_kQUERRYREQUEST_HEALTH>(nullptr, 12, E::kScriptManager);
    c[92] = Body<tNetMsg_kQUERRYREQUEST_HEALTH>(nullptr, 12, E::kScriptManager);
    c[93] = Body<tNetMsg_kQUERRYREQUEST_HEALTH_PERCENTAGE>(nullptr, 12, E::kScriptManager);
    c[94] = Body<tNetMsg_kRemoveItemFromStores>(nullptr, 12, E::kShipStores);
    c[95] = Body<tNetMsg_kAddItemToStores>(nullptr, 12, E::kShipStores);
    c[96] = Body<tNetMsg_kSetItemInStores>(nullptr, 12, E::kShipStores);
    c[97] = Body<tNetMsg_kGetItemAmountFromStores>(nullptr, 12, E::kShipStores);
    c[98] = Body<tNetMsg_kGetItemAmountFromStores>(nullptr, 12, E::kShipStores);
    c[99] = Body<tNetMsg_kGetItemAmountFromStoresAtMark>(nullptr, 9, E::kShipStores);
    c[100] = Body<tNetMsg_kClearPreviousStoresTrigger>(nullptr, 8, E::kShipStores);
    c[101] = Body<tNetMsg_kSendVoice>(nullptr, 9, E::kTargetEntity);
    c[102] = Body<tNetMsg_kQUERRYREQUEST_ITEM_AMOUNT>(nullptr, 20, E::kScriptManager);
    c[103] = Body<tNetMsg_kQUERRYREQUEST_ITEM_AMOUNT>(nullptr, 20, E::kScriptManager);
    c[104] = NoBody(nullptr, E::kSessionDispatcher);
    c[105] = Body<tNetMsg_kUpdateCloakStatus>(nullptr, 4, E::kTargetEntity);
    return c;
}

}  // namespace

const tNetCatalogueEntry& NetCatalogue(int32_t id)
{
    static const auto kCatalogue = BuildCatalogue();
    static const tNetCatalogueEntry kUnused{};
    if (id < 0 || id >= kNetMessageIds)
        return kUnused;
    return kCatalogue[static_cast<std::size_t>(id)];
}
