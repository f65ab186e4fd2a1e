#pragma once
// The steps that placing and removing a base share: the hex fetched for update takes
// its new starbase type and is written back, and a hex written tells every player and
// the map server's victory points.
#include "Meta/Servers/Values/HexPoint.h"
#include "Meta/Servers/Values/Idiom.h"
#include "common/DataStore/Buffer.h"
#include "switch/AsyncProcedure.h"

#include <cstdint>

class tDataValidatorS;

namespace nBaseOnMap {

// Reads the hex of the map server's answer and sends it, with the starbase type, to be
// written, the answer to the state of code.
void WriteStarbaseType(tDataValidatorS& relay, nSwitch::tAsyncProcedure& procedure, const nDataStore::tBuffer* data,
                       uint32_t starbaseType, int16_t code);
// Reads the map server's answer to the write; written, the news and the victory-point
// adjustment go out, else the Error line. The procedure ends either way.
void Announce(tDataValidatorS& relay, nSwitch::tAsyncProcedure& procedure, const nDataStore::tBuffer* data,
              const tIdiom& news, const tHexPoint& hex, uint32_t baseType, uint32_t race, uint32_t transition);

}  // namespace nBaseOnMap
