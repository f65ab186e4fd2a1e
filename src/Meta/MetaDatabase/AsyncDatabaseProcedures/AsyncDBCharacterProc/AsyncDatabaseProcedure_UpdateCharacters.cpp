/*
 * Applies a list of character updates in order and reads each character back, so the answer shows
 * what is now stored, not what was sent.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterLogOnProcedures.h"

namespace nAsyncDatabaseProcedure {

tUpdateCharacters::~tUpdateCharacters() = default;

void tUpdateCharacters::Serve(nStoredProcedureArguments::tUpdateCharactersRequest& request)
{
    nStoredProcedureArguments::tUpdateCharactersRequest::tUpdateCharactersResponse response;
    for (const nDatabase::tDatabaseObjectUpdate& update : request.GetUpdates()) {
        fpAsyncDatabase->ApplyCharacterUpdate(update);
        tServCharacter stored;
        fpAsyncDatabase->GetCharacter(update.GetDatabaseID(), &stored, true);
        // Both lists grow together, so equal positions belong together; an id updated twice
        // appears twice.
        response.GetCharacters().push_back(stored);
        response.GetCharacterIDs().push_back(update.GetDatabaseID());
    }
    response.SetResult(kSuccess);
    Answer(request, response);
}

}  // namespace nAsyncDatabaseProcedure
