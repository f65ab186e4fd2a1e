/*
 * Builds, once, a table that maps a battle message id to its name, the classes it is streamed from
 * and into, its smallest body size and the part of the game that runs it. Three small helpers each
 * make one kind of entry, BuildCatalogue places the entries by id, and NetCatalogue hands out
 * references into the finished table. The table is read-only after its first use, so lookups share
 * it without further work. A new message needs its enumerator, its class and a row here, and the
 * row's numbers must agree with the class's field table.
 */
#include "network/msg/NetMsgCatalogue.h"

#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgScript.h"
#include "network/msg/NetMsgSession.h"

#include <array>

namespace {

using E = tNetExecutor;

// Makes the entry of an id that carries a body. With one template argument the same class serves
// both directions; a second one names a different class for the receiver, whose table must then
// consume exactly the bytes the sender's table writes. fixedBytes is typed in by hand, not
// computed: it has to equal what a default-constructed tOut streams out, so adding or widening a
// field means changing the number in every row that uses the class. Set variable when the table
// holds a text or buffer field, since the size is then only a minimum.
template <class tOut, class tIn = tOut>
tNetCatalogueEntry Body(const char* name, int32_t fixedBytes, E executor, bool variable = false)
{
    // The values are matched to tNetCatalogueEntry's members by position. The two class pointers
    // have the same type, so swapping them, or reordering those members in the struct, would still
    // compile and reverse the directions. The entry keeps only the classes' addresses and owns
    // nothing.
    return {name, tNetBody::kClass, &NetMsgClassOf<tOut>(), &NetMsgClassOf<tIn>(), fixedBytes, variable, executor};
}
// An id that is sent as a bare header. Both class pointers are null, so a caller has to look at
// fBody before it follows either of them.
tNetCatalogueEntry NoBody(const char* name, E executor)
{
    return {name, tNetBody::kNone, nullptr, nullptr, 0, false, executor};
}
// Keeps a name attached to its id without making it a usable message. It has the same null classes
// and zero size as a bodiless entry, so only fBody tells the two apart; testing for a null class
// or a size of 0 would confuse them.
tNetCatalogueEntry NoClass(const char* name)
{
    return {name, tNetBody::kNoClass, nullptr, nullptr, 0, false, E::kNobody};
}

// Each row is placed by its enumerator, so the order of the rows has no effect on the result. A
// second row for the same id would silently replace the first, and the index is not checked, so an
// enumerator must stay below kNetMessageIds.
std::array<tNetCatalogueEntry, kNetMessageIds> BuildCatalogue()
{
    // The empty braces give every slot the struct's defaults, which is what makes an id without a
    // row read as kUnused with null pointers.
    std::array<tNetCatalogueEntry, kNetMessageIds> c{};
    c[tNetMsgId::kAddPlayer] = NoClass("kAddPlayer");
    c[tNetMsgId::kAdjustSpeedAbs] = Body<tNetMsg_kAdjustSpeed>("kAdjustSpeedAbs", 4, E::kTargetEntity);
    c[tNetMsgId::kAdjustSpeedRel] = Body<tNetMsg_kAdjustSpeed>("kAdjustSpeedRel", 4, E::kTargetEntity);
    c[tNetMsgId::kBreakDown] = Body<tNetMsg_kBreakDown>("kBreakDown", 3, E::kTargetEntity);
    c[tNetMsgId::kCorrectPos] = Body<tNetMsg_kCorrectPos>("kCorrectPos", 46, E::kTargetEntity);
    c[tNetMsgId::kCaptureShip] = Body<tNetMsg_kCaptureShip>("kCaptureShip", 4, E::kTargetEntity);
    c[tNetMsgId::kCreateDirect] = Body<tNetMsg_kCreateDirect>("kCreateDirect", 16, E::kTargetEntity);
    // A null name does not mean an unused id: the entry has a class and an executor like its
    // neighbours. Code that prints fName has to allow for null.
    c[tNetMsgId::kCreateQXLFire] = Body<tNetMsg_kCreateQXLFire>(nullptr, 16, E::kTargetEntity);
    c[tNetMsgId::kCreateQRB] = Body<tNetMsg_kCreateQRB>("kCreateQRB", 19, E::kTargetEntity);
    c[tNetMsgId::kCreatePhysicalEntity] =
        Body<kNetMsg_CreatePhysicalEntity>("kCreatePhysicalEntity", 20, E::kSessionDispatcher);
    c[tNetMsgId::kCreateSeeker] = Body<tNetMsg_kCreateSeeker>("kCreateSeeker", 14, E::kTargetEntity);
    c[tNetMsgId::kCreateSeekerAtPoint] =
        Body<tNetMsg_kCreateSeekerAtPoint>("kCreateSeekerAtPoint", 27, E::kTargetEntity);
    // The 60 bytes count the variable fields as empty. The fields before fShipName take 26 + 4 + 1
    // + 1 + 5 * 4 = 52 bytes, which leaves 8 for the name and whatever follows it when there is no
    // text. A real message with a ship name is longer, so 60 must not be used as its exact size.
    c[tNetMsgId::kCreateShipFromSpec] =
        Body<tNetMsg_kCreateShipFromSpec>("kCreateShipFromSpec", 60, E::kSessionDispatcher, true);
    c[tNetMsgId::kCreateTractor] = NoClass("kCreateTractor");
    c[tNetMsgId::kDamage] = Body<tNetMsg_kDamage>("kDamage", 13, E::kTargetEntity);
    c[tNetMsgId::kEnableShipModeChange] =
        Body<tNetMsg_kEnableShipModeChange>("kEnableShipModeChange", 5, E::kTargetEntity);
    c[tNetMsgId::kTractorChangeMessage] =
        Body<tNetMsg_kTractorChangeMessage>("kTractorChangeMessage", 7, E::kTargetEntity);
    c[tNetMsgId::kEndGame] = NoBody("kEndGame", E::kSessionDispatcher);
    c[tNetMsgId::kEscortCommands] = NoClass("kEscortCommands");
    c[tNetMsgId::kFireWeapons] = NoClass("kFireWeapons");
    c[tNetMsgId::kKillEntity] = Body<tNetMsg_kKillEntity>("kKillEntity", 1, E::kTargetEntity);
    c[tNetMsgId::kHoldPosition] = Body<tNetMsg_kHoldPosition>("kHoldPosition", 4, E::kTargetEntity);
    c[tNetMsgId::kLayMine] = Body<tNetMsg_kLayMine>("kLayMine", 18, E::kTargetEntity);
    c[tNetMsgId::kMoveInDirection] = Body<tNetMsg_kMoveInDirection>("kMoveInDirection", 3, E::kTargetEntity);
    c[tNetMsgId::kMoveTo] = Body<tNetMsg_kMoveTo>("kMoveTo", 12, E::kTargetEntity);
    c[tNetMsgId::kOrbit] = Body<tNetMsg_kOrbit>("kOrbit", 4, E::kTargetEntity);
    c[tNetMsgId::kPlayerNumber] = NoClass("kPlayerNumber");
    c[tNetMsgId::kRotateTractor] = Body<tNetMsg_kRotateTractor>(nullptr, 1, E::kTargetEntity);
    c[tNetMsgId::kSelectTarget] = Body<tNetMsg_kSelectTarget>("kSelectTarget", 4, E::kTargetEntity);
    c[tNetMsgId::kSetEnityRange] = NoClass("kSetEnityRange");
    c[tNetMsgId::kSetGameSpeed] = Body<tNetMsg_kSetGameSpeed>("kSetGameSpeed", 4, E::kSessionDispatcher);
    c[tNetMsgId::kSetTurnAndFireSpeed] =
        Body<tNetMsg_kSetTurningAndFiringSpeed>("kSetTurnAndFireSpeed", 8, E::kSessionDispatcher);
    c[tNetMsgId::kSlam] = NoClass("kSlam");
    c[tNetMsgId::kStop] = NoBody("kStop", E::kTargetEntity);
    c[tNetMsgId::kTransportBomb] = Body<tNetMsg_kTransportBomb>("kTransportBomb", 24, E::kTargetEntity);
    c[tNetMsgId::kTransportMen] = Body<tNetMsg_kTransportMen>("kTransportMen", 20, E::kTargetEntity);
    c[tNetMsgId::kTimeAdjust] = NoClass("kTimeAdjust");
    c[tNetMsgId::kUpdateInternals] = Body<tNetMsg_kUpdateInternals>("kUpdateInternals", 8, E::kTargetEntity, true);
    c[tNetMsgId::kDeepScan] = Body<tNetMsg_kDeepScan>("kDeepScan", 4, E::kTargetEntity);
    c[tNetMsgId::kSelectMap] = Body<tNetMsg_kSelectMap>("kSelectMap", 14, E::kSessionDispatcher, true);
    c[tNetMsgId::kSetPlayerReady] = Body<tNetMsg_kSetPlayerReady>("kSetPlayerReady", 5, E::kSessionDispatcher);
    // A body with a class but no executor, so kNobody alone does not mark a reserved name, and a
    // class alone does not mean that something runs the message.
    c[tNetMsgId::kAICalculation] = Body<tNetMsg_kAICalculation>("kAICalculation", 9, E::kNobody);
    c[tNetMsgId::kSetPlayerTeam] = Body<tNetMsg_kSetPlayerTeam>("kSetPlayerTeam", 8, E::kSessionDispatcher);
    c[tNetMsgId::kSetPlayerTag] = Body<tNetMsg_kSetPlayerTag>("kSetPlayerTag", 8, E::kSessionDispatcher);
    c[tNetMsgId::kSetPlayerColor] = NoClass("kSetPlayerColor");
    c[tNetMsgId::kSetPlayerFleetInfo] =
        Body<tNetMsg_kSetPlayerFleetInfo>("kSetPlayerFleetInfo", 12, E::kSessionDispatcher);
    c[tNetMsgId::kPlayerInfo] = Body<tNetMsg_kPlayerInfo>("kPlayerInfo", 46, E::kSessionDispatcher);
    c[tNetMsgId::kSessionChat] = Body<tNetMsg_kSessionChat>("kSessionChat", 11, E::kSessionDispatcher, true);
    c[tNetMsgId::kReadyToStart] = Body<tNetMsg_kReadyToStart>("kReadyToStart", 4, E::kSessionDispatcher);
    c[tNetMsgId::kRejectPlayer] = Body<tNetMsg_kRejectPlayer>("kRejectPlayer", 2, E::kSessionDispatcher, true);
    c[tNetMsgId::kAIChangeTeamRelationshipToWar] =
        Body<tNetMsg_kAIChangeTeamRelationshipToWar>("kAIChangeTeamRelationshipToWar", 4, E::kTargetEntity);
    c[tNetMsgId::kSetPlayerRace] = Body<tNetMsg_kSetPlayerRace>("kSetPlayerRace", 20, E::kSessionDispatcher);
    // Shares its class with kSetPlayerRace, so the bodies are laid out alike and only the id in
    // the header separates them. A change to that class alters both messages.
    c[tNetMsgId::kSetPlayerRaceCompareData] = Body<tNetMsg_kSetPlayerRace>(nullptr, 20, E::kSessionDispatcher);
    c[tNetMsgId::kSetPlayerBPVLimit] = Body<tNetMsg_kSetPlayerBPVLimit>("kSetPlayerBPVLimit", 8, E::kSessionDispatcher);
    // The capital K is deliberate data: the catalogue test expects this exact spelling, while the
    // enumerator keeps the small k. It is the one listed name that differs from its enumerator.
    c[tNetMsgId::kChangeHost] = Body<tNetMsg_kChangeHost>("KChangeHost", 12, E::kSessionDispatcher);
    c[tNetMsgId::kWarpOut] = Body<tNetMsg_kWarpOut>(nullptr, 4, E::kTargetEntity);
    c[tNetMsgId::kReadyPolling] = Body<tNetMsg_kReadyPolling>("kReadyPolling", 4, E::kSessionDispatcher);
    c[tNetMsgId::kNotifyScriptEvent] = Body<tNetMsg_kNotifyScriptEvent>(nullptr, 8, E::kTargetEntity);
    c[tNetMsgId::kScriptEvent] = Body<tShipSystemsInfo>("kScriptEvent", 64, E::kScriptManager, true);
    // Uses the class of kSelectMap, so the 14 here and the 14 in that row have to change together.
    c[tNetMsgId::kCreateMissionMap] = Body<tNetMsg_kSelectMap>("kCreateMissionMap", 14, E::kSessionDispatcher, true);
    c[tNetMsgId::kSetPlayerShipID] = Body<tNetMsg_kSetPlayerShipID>("kSetPlayerShipID", 8, E::kSessionDispatcher);
    c[tNetMsgId::kShipTargetable] = Body<tNetMsg_kShipTargetable>("kShipTargetable", 1, E::kTargetEntity);
    c[tNetMsgId::kShipCanTarget] = Body<tNetMsg_kShipCanTarget>("kShipCanTarget", 1, E::kTargetEntity);
    c[tNetMsgId::kMissionMessage] = NoBody(nullptr, E::kTargetEntity);
    c[tNetMsgId::kTeamScriptDescription] =
        Body<tNetMsg_kTeamScriptDescription>("kTeamScriptDescription", 17, E::kScriptManager);
    c[tNetMsgId::kShipScriptDescription] =
        Body<tNetMsg_kShipScriptDescription>("kShipScriptDescription", 16, E::kScriptManager, true);
    c[tNetMsgId::kTeamReady] = Body<tNetMsg_kTeamReady>("kTeamReady", 4, E::kScriptManager);
    c[tNetMsgId::kBeginMission] = NoBody(nullptr, E::kScriptManager);
    c[tNetMsgId::kDisplayInGameMessage] = Body<tNetMsg_kDisplayInGameMessage>(nullptr, 10, E::kScriptManager, true);
    c[tNetMsgId::kSetCommButton] = Body<tShipSystemsInfo>("kSetCommButton", 64, E::kScriptManager, true);
    c[tNetMsgId::kResetDebriefing] = NoBody("kResetDebriefing", E::kScriptManager);
    c[tNetMsgId::kDebriefingMessage] = Body<tNetMsg_kBriefingText>("kDebriefingMessage", 2, E::kScriptManager, true);
    c[tNetMsgId::kPlayerStatusChange] = Body<tNetMsg_kPlayerStatusChange>("kPlayerStatusChange", 16, E::kScriptManager);
    c[tNetMsgId::kSetTeamRelation] = Body<tNetMsg_kSetTeamRelation>(nullptr, 20, E::kScriptManager);
    c[tNetMsgId::kScriptPrimitive] = Body<tNetMsg_kScriptPrimitive>(nullptr, 8, E::kScriptManager);
    c[tNetMsgId::kTrackDistanceFromTarget] = Body<tNetMsg_kTrackDistanceFromTarget>(nullptr, 24, E::kScriptManager);
    c[tNetMsgId::kSetFinalDestination] = Body<tNetMsg_kSetFinalDestination>(nullptr, 20, E::kScriptManager);
    c[tNetMsgId::kSetGoalIndicator] = Body<tNetMsg_kSetGoalIndicator>(nullptr, 20, E::kScriptManager);
    c[tNetMsgId::kStartBattle] = NoBody(nullptr, E::kScriptManager);
    c[tNetMsgId::kMissionEnd] = NoBody("kMissionEnd", E::kScriptManager);
    // The class is named differently from the id. The template argument decides what is streamed,
    // here a four-byte body with fPlayerId at offset 0.
    c[tNetMsgId::kSendMapInfo] = Body<tNetMsg_kSendDropInPlayerInfo>("kSendMapInfo", 4, E::kSessionDispatcher);
    c[tNetMsgId::kSetShipPlayerControlled] =
        Body<tNetMsg_kSetShipPlayerControlled>("kSetShipPlayerControlled", 4, E::kScriptManager);
    // The one pair of ids written from one class and read into another. Both tables must describe
    // the same 8 bytes in the same order, and the round-trip test also compares the two objects
    // through the receiver's table, so the members have to sit at the same offsets as well. A
    // field changed in one class has to be changed in the other.
    c[tNetMsgId::kDamageSystem] = Body<tNetMsg_kDamageORHealSystem, tNetMsg_kDamageSystem>(nullptr, 8, E::kShipSystems);
    c[tNetMsgId::kHealSystem] = Body<tNetMsg_kDamageORHealSystem, tNetMsg_kDamageSystem>(nullptr, 8, E::kShipSystems);
    c[tNetMsgId::kSetSystemPercentage] = Body<tNetMsg_kSetPercentage>(nullptr, 9, E::kShipSystems);
    c[tNetMsgId::kScaleSystem] = Body<tNetMsg_kSetPercentage>(nullptr, 9, E::kShipSystems);
    c[tNetMsgId::kGetSystemHealth] = Body<tNetMsg_kGetHealthOfSystem>(nullptr, 4, E::kShipSystems);
    c[tNetMsgId::kGetSystemMaxHealth] = Body<tNetMsg_kGetHealthOfSystem>(nullptr, 4, E::kShipSystems);
    c[tNetMsgId::kSystemAtMark] = Body<tNetMsg_kGetPercentAtMark_Trigger>(nullptr, 9, E::kShipSystems);
    c[tNetMsgId::kClearSystemTrigger] = Body<tNetMsg_kClearPreviousTrigger>(nullptr, 4, E::kShipSystems);
    // The system queries above go to the ship's systems, but their answers are run by the script
    // manager. The health and maximum health answers share one class, so a receiver needs the id
    // to know which value it holds.
    c[tNetMsgId::kSystemHealthAnswer] = Body<tNetMsg_kQUERRYREQUEST_HEALTH>(nullptr, 12, E::kScriptManager);
    c[tNetMsgId::kSystemMaxHealthAnswer] = Body<tNetMsg_kQUERRYREQUEST_HEALTH>(nullptr, 12, E::kScriptManager);
    c[tNetMsgId::kSystemFractionAnswer] =
        Body<tNetMsg_kQUERRYREQUEST_HEALTH_PERCENTAGE>(nullptr, 12, E::kScriptManager);
    c[tNetMsgId::kRemoveItemFromStores] = Body<tNetMsg_kRemoveItemFromStores>(nullptr, 12, E::kShipStores);
    c[tNetMsgId::kAddItemToStores] = Body<tNetMsg_kAddItemToStores>(nullptr, 12, E::kShipStores);
    c[tNetMsgId::kSetItemInStores] = Body<tNetMsg_kSetItemInStores>(nullptr, 12, E::kShipStores);
    c[tNetMsgId::kGetItemAmount] = Body<tNetMsg_kGetItemAmountFromStores>(nullptr, 12, E::kShipStores);
    c[tNetMsgId::kGetItemCapacity] = Body<tNetMsg_kGetItemAmountFromStores>(nullptr, 12, E::kShipStores);
    c[tNetMsgId::kItemAtMark] = Body<tNetMsg_kGetItemAmountFromStoresAtMark>(nullptr, 9, E::kShipStores);
    c[tNetMsgId::kClearStoresTrigger] = Body<tNetMsg_kClearPreviousStoresTrigger>(nullptr, 8, E::kShipStores);
    c[tNetMsgId::kSendVoice] = Body<tNetMsg_kSendVoice>(nullptr, 9, E::kTargetEntity);
    c[tNetMsgId::kItemAmountAnswer] = Body<tNetMsg_kQUERRYREQUEST_ITEM_AMOUNT>(nullptr, 20, E::kScriptManager);
    c[tNetMsgId::kItemCapacityAnswer] = Body<tNetMsg_kQUERRYREQUEST_ITEM_AMOUNT>(nullptr, 20, E::kScriptManager);
    c[tNetMsgId::kStartSignal] = NoBody(nullptr, E::kSessionDispatcher);
    c[tNetMsgId::kUpdateCloakStatus] = Body<tNetMsg_kUpdateCloakStatus>(nullptr, 4, E::kTargetEntity);
    c[tNetMsgId::kSeekerContact] = Body<tNetMsg_kSeekerContact>(nullptr, 28, E::kTargetEntity);
    return c;
}

}  // namespace

// The reference stays valid for the rest of the program, so callers may keep it or the entry's
// address. It never fails: an id outside the range gets an unused entry instead of an error, so
// callers check fBody.
const tNetCatalogueEntry& NetCatalogue(int32_t id)
{
    // Built on the first call, which the language guarantees happens once even when several
    // threads arrive together. Filling it on demand also lets code that runs during static
    // initialization look up an id.
    static const auto kCatalogue = BuildCatalogue();
    static const tNetCatalogueEntry kUnused{};
    // The test for a negative id has to come before the cast below, where -1 would turn into a
    // huge unsigned index. Id 127 passes and 128 does not; an id in range without a row, such as
    // 89, passes too and finds a default slot with the same contents as kUnused.
    if (id < 0 || id >= kNetMessageIds)
        return kUnused;
    return kCatalogue[static_cast<std::size_t>(id)];
}
