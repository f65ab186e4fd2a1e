#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterLogOnProcedures.h"

namespace nAsyncDatabaseProcedure {

tSetPreparedMissionsID::~tSetPreparedMissionsID() = default;

void tSetPreparedMissionsID::Serve(nStoredProcedureArguments::tSetPreparedMissionsIDRequest& request)
{
    nStoredProcedureArguments::tSetPreparedMissionsIDRequest::tSetPreparedMissionsIDResponse response;
    tServCharacter character;
    if (!GetOneCharacter(request.GetCharacterID(), character, false)) {
        response.SetResult(2);
    } else if (character.IsHuman() && !character.IsLoggedOn()) {
        // A match still running when its player logged off: the log-off has cleared the
        // player's prepared missions already, and nothing would clear these.
        Release(character);
        response.SetResult(2);
    } else if (character.GetPreparedMissionsID().IsValid() && !request.GetOverwrite()) {
        response.SetPreparedMissionsID(character.GetPreparedMissionsID());
        Release(character);
        response.SetResult(3);
    } else {
        character.SetPreparedMissionsID(request.GetPreparedMissionsID());
        response.SetPreparedMissionsID(request.GetPreparedMissionsID());
        WriteBack(character);
        response.SetResult(kSuccess);
    }
    Answer(request, response);
}

}  // namespace nAsyncDatabaseProcedure
