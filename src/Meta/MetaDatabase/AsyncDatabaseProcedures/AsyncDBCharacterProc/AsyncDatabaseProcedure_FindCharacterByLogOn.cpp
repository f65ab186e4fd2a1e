/*
 * Looks up a character by its log-on name and hands it over only if it is the single match and not
 * logged on; otherwise the answer has just a result code.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterCreationProcedures.h"

namespace nAsyncDatabaseProcedure {

tFindCharacterByLogOn::~tFindCharacterByLogOn() = default;

void tFindCharacterByLogOn::Serve(nStoredProcedureArguments::tCharacterRequest& request)
{
    tCharacterList found;
    fpAsyncDatabase->FindCharacterByLogOn(request.GetCharacter().GetLogonName(), found);
    nStoredProcedureArguments::tCharacterRequest::tCharacterResponse response;
    // Below this test front() is certain to exist.
    if (found.size() != 1) {
        response.SetResult(8);
    } else if (found.front().IsLoggedOn()) {
        response.SetResult(10);
    } else {
        response.SetCharacter(found.front());
        response.SetResult(kSuccess);
    }
    Answer(request, response);
}

}  // namespace nAsyncDatabaseProcedure
