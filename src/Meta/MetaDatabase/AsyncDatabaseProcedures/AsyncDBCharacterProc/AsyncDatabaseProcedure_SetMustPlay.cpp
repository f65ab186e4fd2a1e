/*
 * Passes the requested must-play flag for one character straight to the database; no answer is
 * sent to the asker.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterLogOnProcedures.h"

namespace nAsyncDatabaseProcedure {

tSetMustPlay::~tSetMustPlay() = default;

void tSetMustPlay::Serve(nStoredProcedureArguments::tSetMustPlayRequest& request)
{
    fpAsyncDatabase->SetMustPlay(request.GetCharacterID(), request.GetMustPlay());
}

}  // namespace nAsyncDatabaseProcedure
