/*
 * Reads the requested characters for changing and passes them to the sender together with their
 * holds.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterQueryProcedures.h"

namespace nAsyncDatabaseProcedure {

tGetCharactersForUpdate::~tGetCharactersForUpdate() = default;

void tGetCharactersForUpdate::Serve(nArgs::tGetCharactersRequest& request)
{
    nArgs::tGetCharactersRequest::tGetCharactersResponse response;
    fpAsyncDatabase->GetCharacters(request.GetCharacterIDs(), response.GetCharacters(), false);
    // The holds must be registered before AnswerHolding, which hands them over instead of
    // releasing them.
    HoldAll(response.GetCharacters());  // the sender's once answered
    response.SetResult(kSuccess);
    AnswerHolding(request, response);
}

}  // namespace nAsyncDatabaseProcedure
