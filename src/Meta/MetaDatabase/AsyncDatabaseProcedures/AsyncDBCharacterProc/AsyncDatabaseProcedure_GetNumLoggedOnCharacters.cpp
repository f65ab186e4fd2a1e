/*
 * Answers with the number of logged-on characters by reading them and taking the size of the list.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterQueryProcedures.h"

namespace nAsyncDatabaseProcedure {

tGetNumLoggedOnCharacters::~tGetNumLoggedOnCharacters() = default;

void tGetNumLoggedOnCharacters::Serve(nArgs::tGetNumLoggedOnCharactersRequest& request)
{
    tCharacterList characters;
    // The empty id list stands for no restriction; computer characters are not filtered out here.
    fpAsyncDatabase->GetLoggedOnCharacters(tIDList(), characters, true);
    nArgs::tGetNumLoggedOnCharactersRequest::tGetNumLoggedOnCharactersRequestResponse response;
    response.SetCount(static_cast<uint32_t>(characters.size()));
    response.SetResult(kSuccess);
    Answer(request, response);
}

}  // namespace nAsyncDatabaseProcedure
