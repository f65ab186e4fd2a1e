#pragma once
// The map panel's procedures, one creator per message code: 0 the start-up, 1 the
// clock's turn break, 2 the map server's map data, 3 a hex-changed notice, 4 a move
// answer, 5 the log-on information, 6 the fleet icons, 7 the local character's change
// and 8 the empire information. Each writes its "MetaClient: k..." line when its first
// state runs. What the map server and the character server send is outside input:
// positions outside the panel's table are dropped with a log line and non-finite
// values read as 0.
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDataRequest.h"

#include <cstdint>

class tMetaClientMapPanel;

namespace nAsyncClientMapProcedures {

enum eCode : uint16_t {
    kInitialize = 0,
    kTurnBreak = 1,
    kReceiveMapData = 2,
    kMapChange = 3,
    kMoveResponse = 4,
    kRequestLogonInformation = 5,
    kUpdateFleetIcons = 6,
    kPlayerChange = 7,
    kGetEmpireInfo = 8,
};

// The server requests the procedures send.
constexpr uint32_t kMapSizeRequest = 2;
constexpr uint32_t kMapDataRequest = 3;
constexpr uint32_t kMoveRequest = 6;
constexpr uint32_t kTensionRequest = 18;
constexpr uint32_t kClockRegister = 2;
constexpr uint32_t kGetClientCharacter = 8;
constexpr uint32_t kGetFleetData = 15;
// The start-up's log-on information: the character request goes out once and is
// retried this many times.
constexpr uint32_t kLogonRetries = 3;

// The nine creators, under the panel's lock.
void RegisterCreators(tMetaClientMapPanel& panel);

// Overlay intensity: 0 for no points, 0.5 for a tenth of the maximum, 1 from the
// maximum on.
float OverlayIntensity(float value, float maximum);
// A ship class's fleet icon, 6 to 14.
uint32_t FleetIconKind(int64_t classType);
// A map server's hex into the panel at that position: its sprite, its planet and
// starbase icons and its three overlays.
void ApplyClientHex(tMetaClientMapPanel& panel,
                    const nStoredProcedureArguments::tMetaMapDataRequest::tResponse::tClientHex& hex, int32_t column,
                    int32_t row);

}  // namespace nAsyncClientMapProcedures
