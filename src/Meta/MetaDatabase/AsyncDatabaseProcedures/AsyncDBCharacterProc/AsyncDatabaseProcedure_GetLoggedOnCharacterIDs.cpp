/*
 * Answers with the ids of the logged-on characters, written by the database straight into the
 * response; the request decides whether computer characters are among them.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterQueryProcedures.h"

namespace nAsyncDatabaseProcedure {

tGetLoggedOnCharacterIDs::~tGetLoggedOnCharacterIDs() = default;

void tGetLoggedOnCharacterIDs::Serve(nArgs::tGetLoggedOnCharacterIDsRequest& request)
{
    nArgs::tGetLoggedOnCharacterIDsRequest::tGetLoggedOnCharacterIDsRequestResponse response;
    fpAsyncDatabase->GetLoggedOnCharacterIDs(response.GetCharacterIDs(), request.GetIncludeAI());
    Answer(request, response);
}

}  // namespace nAsyncDatabaseProcedure
