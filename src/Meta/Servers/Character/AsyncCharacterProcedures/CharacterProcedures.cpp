/*
 * Turns a procedure id into a new procedure object and tells which ids a client may start.
 * MakeProcedure does not look at who is asking, so code that starts a procedure for a client has
 * to consult IsClientFacing itself.
 */
#include "Meta/Servers/Character/AsyncCharacterProcedures/CharacterProcedures.h"

#include "Meta/Servers/Character/AsyncCharacterProcedures/ProcedureMakers.h"

namespace nAsyncCharacterProcedures {

tRefPtr<nSwitch::tAsyncProcedure> MakeProcedure(int16_t id, tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
{
    switch (id) {
    case 0:
        return MakeInitialize(relay, ctlr);
    case 1:
        return MakeTurnBreak(relay, ctlr);
    case 2:
        return MakeConnectPlayer(relay, ctlr);
    case 3:
        return MakeCreateCharacter(relay, ctlr);
    case 4:
        return MakeCreateAICharacter(relay, ctlr);
    case 5:
        return MakeLogOnCharacter(relay, ctlr);
    case 6:
        return MakeLogOffCharacter(relay, ctlr);
    case 7:
        return MakeGetCharacters(relay, ctlr);
    case 8:
        return MakeGetClientCharacter(relay, ctlr);
    case 9:
        return MakeGetCharactersForUpdate(relay, ctlr);
    case 10:
        return MakeUpdateCharacters(relay, ctlr);
    case 11:
        return MakeKillCharacters(relay, ctlr);
    case 12:
        return MakeGetLoggedOnAIForUpdate(relay, ctlr);
    case 13:
        return MakeAwardMedal(relay, ctlr);
    case 14:
        return MakeMoveToNearestBase(relay, ctlr);
    default:
        break;
    }
    // These seven ids share one maker, which is given the id to tell them apart; an id below 0 or
    // above 21 ends in the null return.
    if (id >= 15 && id <= 21)
        return MakeCharacterLookup(id, relay, ctlr);
    return {};
}

bool IsClientFacing(int16_t id)
{
    // Of the lookups 15 to 21, id 17 is left out. A new id stays closed to clients until it is
    // added here.
    return id == 2 || id == 3 || id == 8 || id == 15 || id == 16 || (id >= 18 && id <= 21);
}

}  // namespace nAsyncCharacterProcedures
