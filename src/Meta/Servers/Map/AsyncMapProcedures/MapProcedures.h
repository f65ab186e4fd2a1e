#pragma once
// The map server's procedures, the ids they answer to and the ids of what they ask of
// other servers.
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDataRequest.h"
#include "Meta/Servers/EndOnThrow.h"
#include "Meta/Servers/Values/HexPoint.h"
#include "Meta/Servers/Values/Idiom.h"
#include "switch/AsyncProcedure.h"

#include <cstdint>
#include <optional>

class tMapCtlrS;
class tMapRelayS;

namespace nAsyncMapProcedures {

using tMade = tRefPtr<nSwitch::tAsyncProcedure>;

inline constexpr int16_t kInitialize = 0;
inline constexpr int16_t kTurnBreak = 1;
inline constexpr int16_t kRequestMapSize = 2;
inline constexpr int16_t kRequestMapData = 3;
inline constexpr int16_t kProcessMap = 4;
inline constexpr int16_t kRequestTerrainAtHex = 5;
inline constexpr int16_t kMoveRequest = 6;
inline constexpr int16_t kMoveAccepted = 7;
inline constexpr int16_t kCharacterLoggedOn = 8;
inline constexpr int16_t kGetStartLocation = 9;
inline constexpr int16_t kGetHex = 10;
inline constexpr int16_t kGetHexForUpdate = 11;
inline constexpr int16_t kUpdateHex = 12;
inline constexpr int16_t kChangeHexAttribute = 13;
inline constexpr int16_t kBaseTransition = 14;
inline constexpr int16_t kTakeCensus = 15;
inline constexpr int16_t kMoveAIs = 16;
inline constexpr int16_t kEconomicStatus = 17;
inline constexpr int16_t kGetPoliticalTension = 18;
inline constexpr int16_t kGetTensionMatrix = 19;
inline constexpr int16_t kGetTensionMatrixForUpdate = 20;
inline constexpr int16_t kUpdateTensionMatrix = 21;
inline constexpr int16_t kAssignCombatDamagePrestige = 22;
inline constexpr int16_t kProcessBattle = 23;
inline constexpr int16_t kCreateBaseAIs = 24;
inline constexpr int16_t kGetNearestBase = 25;
inline constexpr int16_t kGetEmpireStatus = 26;
inline constexpr int16_t kRandomNews = 27;
inline constexpr int16_t kEconomicReport = 28;
inline constexpr int16_t kCorrectBaseAIBug = 29;
inline constexpr int16_t kProcedureCount = 30;

// Other servers' procedures.
inline constexpr uint32_t kClockRegister = 2;
inline constexpr uint32_t kCharacterGetCharacters = 7;
inline constexpr uint32_t kCharacterGetForUpdate = 9;
inline constexpr uint32_t kCharacterUpdate = 10;
inline constexpr uint32_t kDbGetMapDesc = 38;
inline constexpr uint32_t kDbGetAllHexes = 39;
inline constexpr uint32_t kDbStoreMapDesc = 40;
inline constexpr uint32_t kDbStoreAllHexes = 41;
inline constexpr uint32_t kDbGetHexForUpdate = 42;
inline constexpr uint32_t kDbUpdateHex = 43;
inline constexpr uint32_t kDbGetTensionMatrix = 44;
inline constexpr uint32_t kDbGetTensionMatrixForUpdate = 45;
inline constexpr uint32_t kDbUpdateTensionMatrix = 46;
inline constexpr uint32_t kDbMoveRequest = 47;
inline constexpr uint32_t kDbMoveCompleted = 48;
inline constexpr uint32_t kDbMoveCharacters = 49;
inline constexpr uint32_t kDbGetCampaignInfo = 64;
// The client's map view-port handler: this prefix and the account; its move notices.
inline constexpr const char* kViewPortHandlerName = "MetaViewPortHandlerNameC";
inline constexpr uint32_t kClientMoveResponse = 4;
// The log-on event reaches procedure 8.
inline constexpr uint32_t kLoggedOnMessage = kCharacterLoggedOn;

// Random stories: 21 kinds, of empire news, kept 4.
inline constexpr int32_t kRandomStoryKinds = 21;
inline constexpr uint8_t kRandomNewsCategory = 1;
inline constexpr uint8_t kRandomNewsPersistence = 4;

struct tRandomStory {
    tIdiom fStory;
    uint8_t fUrgency = 0;
};

// Story k (0 to 20; another gives none) about the empire's name and the sector.
std::optional<tRandomStory> BuildRandomStory(int32_t kind, const std::string& name, const tHexPoint& sector);
// The three draws of a random story (its kind, an empire of 0 to 7, then the sector's
// row and column) and the story; none, after the draws of kind and empire, on a map
// without hexes to name.
std::optional<tRandomStory> DrawRandomStory(tMapCtlrS& controller);

// 0: the start-up, which loads or restores the map and publishes the relay.
tMade MakeInitialize(tMapCtlrS* controller, tMapRelayS* relay);
// 2, 3, 5: the map's size, its hexes for a client, the terrain at a hex.
tMade MakeRequestMapSize(tMapRelayS* relay, tMapCtlrS* controller);
tMade MakeRequestMapData(tMapRelayS* relay, tMapCtlrS* controller);
// The answer of 3 for the whole map: every hex the controller holds, packed for the
// client at its place.
nStoredProcedureArguments::tMetaMapDataRequest::tResponse WholeMapAnswer(tMapCtlrS& controller);
tMade MakeRequestTerrainAtHex(tMapCtlrS* controller);
// 4, 8, 9, 10, 11, 17, 18, 19, 20, 25, 26, 28: the record and status queries.
tMade MakeProcessMap(tMapCtlrS* controller);
tMade MakeCharacterLoggedOn(tMapCtlrS* controller);
tMade MakeGetStartLocation(tMapCtlrS* controller);
tMade MakeGetHex(tMapCtlrS* controller);
tMade MakeGetHexForUpdate();
tMade MakeEconomicStatusRequest(tMapCtlrS* controller);
tMade MakeGetPoliticalTension(tMapRelayS* relay, tMapCtlrS* controller);
tMade MakeGetTensionMatrix(tMapCtlrS* controller);
tMade MakeGetTensionMatrixForUpdate();
tMade MakeGetNearestBase(tMapCtlrS* controller);
tMade MakeGetEmpireStatus(tMapCtlrS* controller);
tMade MakeEconomicReport(tMapCtlrS* controller);
// 6, 7, 22: a character's move, its journey, the combat-damage bonus on arrival.
tMade MakeMoveRequest(tMapRelayS* relay);
tMade MakeMoveAccepted(tMapRelayS* relay, tMapCtlrS* controller);
tMade MakeAssignCombatDamagePrestige(tMapRelayS* relay, tMapCtlrS* controller);
// 1, 12, 13, 14, 15, 16, 21, 23, 24, 29: the turn's map work. The turn break; a hex
// and the tension matrix stored; a hex's victory points changed for a base, and a
// base's change spread over its hex and neighbours; the census; the computer fleets'
// moves; a battle's outcome on the map; the base computer characters made, and their
// one-time repair.
tMade MakeTurnBreak(tMapRelayS* relay, tMapCtlrS* controller);
tMade MakeUpdateHex(tMapCtlrS* controller);
tMade MakeChangeHexAttribute(tMapRelayS* relay, tMapCtlrS* controller);
tMade MakeBaseTransition(tMapRelayS* relay);
tMade MakeTakeCensus(tMapCtlrS* controller);
tMade MakeMoveAIs(tMapRelayS* relay, tMapCtlrS* controller);
tMade MakeUpdateTensionMatrix(tMapCtlrS* controller);
tMade MakeProcessBattle(tMapRelayS* relay, tMapCtlrS* controller);
tMade MakeCreateBaseAIs(tMapCtlrS* controller);
tMade MakeCorrectBaseAIBug(tMapRelayS* relay, tMapCtlrS* controller);
// 27: publishes one random story.
tMade MakeRandomNews(tMapCtlrS* controller);

using nServerProcedures::EndOnThrow;

}  // namespace nAsyncMapProcedures
