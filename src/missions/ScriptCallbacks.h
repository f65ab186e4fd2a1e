#pragma once
// The mission script's ship-creation and in-game message callbacks and the ship-model
// preload, over the command host.
//
// A ship request names its class (by name, by the campaign's choice, or as a copy of
// another ship's), takes the specification's class type and point value back, tells
// the AI's strength bookkeeping, and queues the ship in the set-up's pending entries;
// once the set-up ships exist it is created at once from the next entry without
// counting it. A request of an unknown class answers -1 and changes nothing else. A
// full pending list queues nothing.
//
// A message (host only) is cut into timed pieces and sent piece by piece, each after
// keyword expansion, as message 68 to the team's player or the host, with the piece's
// delay; a team outside 0 to 19 sends nothing.
#include "missions/records/ScriptApi.h"

#include <array>
#include <cstdint>
#include <string>

class tScriptCommandHost;

namespace nScriptCallbacks {

inline constexpr int32_t kPreloadModels = 30;

void CreateShip(tScriptCommandHost& host, tScriptShipRequest& request);
void InGameMessage(tScriptCommandHost& host, int32_t team, const char* text, int32_t kind, int32_t value);

// The models of a race (0 to 5 and 8; others have none) that are not loaded yet, while
// the preload is allowed.
void PreloadModels(tScriptCommandHost& host, int32_t race);
// The model file of a preload slot ("assets/models/<name>/<name>.mod") and the race
// whose list holds it.
std::string PreloadPath(int32_t slot);
int32_t PreloadRace(int32_t slot);

}  // namespace nScriptCallbacks
