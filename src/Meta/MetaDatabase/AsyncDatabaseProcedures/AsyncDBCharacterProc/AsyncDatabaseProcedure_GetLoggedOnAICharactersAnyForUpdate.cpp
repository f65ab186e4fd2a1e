/*
 * Reads logged-on computer characters for changing and passes them to the sender together with
 * their holds. The request supplies no ids; the choice is left to the database.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterQueryProcedures.h"

namespace nAsyncDatabaseProcedure {

tGetLoggedOnAICharactersAnyForUpdate::~tGetLoggedOnAICharactersAnyForUpdate() = default;

void tGetLoggedOnAICharactersAnyForUpdate::Serve(nArgs::tGetAllLoggedOnAICharactersForUpdate& request)
{
    nArgs::tGetAllLoggedOnAICharactersForUpdate::tGetAllLoggedOnAICharactersForUpdateResponse response;
    fpAsyncDatabase->GetLoggedOnAICharactersAnyForUpdate(response.GetCharacters());
    // Must come before AnswerHolding, which hands over the registered holds.
    HoldAll(response.GetCharacters());  // the sender's once answered
    response.SetResult(kSuccess);
    AnswerHolding(request, response);
}

}  // namespace nAsyncDatabaseProcedure
