/*
 * Answers with those of the requested characters that are logged on, read without holds, so the
 * sender gets copies to look at.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterQueryProcedures.h"

namespace nAsyncDatabaseProcedure {

tGetLoggedOnCharacters::~tGetLoggedOnCharacters() = default;

void tGetLoggedOnCharacters::Serve(nArgs::tGetCharactersRequest& request)
{
    nArgs::tGetCharactersRequest::tGetCharactersResponse response;
    fpAsyncDatabase->GetLoggedOnCharacters(request.GetCharacterIDs(), response.GetCharacters(), true);
    Answer(request, response);
}

}  // namespace nAsyncDatabaseProcedure
