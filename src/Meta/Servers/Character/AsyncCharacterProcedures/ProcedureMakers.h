#pragma once
// The makers of the character server's procedures, one per id (the lookups 15 to 21
// share one); MakeProcedure picks by id.
#include "switch/AsyncProcedure.h"

#include <cstdint>

class tCharacterRelayS;
class tCharacterCtlrS;

namespace nAsyncCharacterProcedures {

using tMade = tRefPtr<nSwitch::tAsyncProcedure>;

tMade MakeInitialize(tCharacterRelayS* relay, tCharacterCtlrS* ctlr);
tMade MakeTurnBreak(tCharacterRelayS* relay, tCharacterCtlrS* ctlr);
tMade MakeConnectPlayer(tCharacterRelayS* relay, tCharacterCtlrS* ctlr);
tMade MakeCreateCharacter(tCharacterRelayS* relay, tCharacterCtlrS* ctlr);
tMade MakeCreateAICharacter(tCharacterRelayS* relay, tCharacterCtlrS* ctlr);
tMade MakeLogOnCharacter(tCharacterRelayS* relay, tCharacterCtlrS* ctlr);
tMade MakeLogOffCharacter(tCharacterRelayS* relay, tCharacterCtlrS* ctlr);
tMade MakeGetCharacters(tCharacterRelayS* relay, tCharacterCtlrS* ctlr);
tMade MakeGetClientCharacter(tCharacterRelayS* relay, tCharacterCtlrS* ctlr);
tMade MakeGetCharactersForUpdate(tCharacterRelayS* relay, tCharacterCtlrS* ctlr);
tMade MakeUpdateCharacters(tCharacterRelayS* relay, tCharacterCtlrS* ctlr);
tMade MakeKillCharacters(tCharacterRelayS* relay, tCharacterCtlrS* ctlr);
tMade MakeGetLoggedOnAIForUpdate(tCharacterRelayS* relay, tCharacterCtlrS* ctlr);
tMade MakeAwardMedal(tCharacterRelayS* relay, tCharacterCtlrS* ctlr);
tMade MakeMoveToNearestBase(tCharacterRelayS* relay, tCharacterCtlrS* ctlr);
// 15 to 21: one character's fleet, position, ship IDs, prestige, open bids, rank, medals.
tMade MakeCharacterLookup(int16_t id, tCharacterRelayS* relay, tCharacterCtlrS* ctlr);

}  // namespace nAsyncCharacterProcedures
