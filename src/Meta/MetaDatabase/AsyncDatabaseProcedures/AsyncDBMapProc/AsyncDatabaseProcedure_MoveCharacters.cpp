/*
 * Tells the map server again about each character whose move is still under way, by sending it the
 * same response that an accepted move request gets. It reads the moving characters and writes
 * nothing to the database.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBMapProc/MoveProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/CommitGate.h"
#include "Meta/Servers/AddressMgr.h"
#include "switch/SwitchAccess.h"

namespace nAsyncDatabaseProcedure {

using namespace nStoredProcedureArguments;

tMoveCharacters::tMoveCharacters(tAsyncDatabase* database) : tAsyncDatabaseProcedure(database)
{
    // The message carries nothing that is read.
    AddStep(kCode, [this](const nDataStore::tBuffer*) {
        // Called before the work, so that the early returns below leave the procedure moved on as
        // well.
        Next();
        tCharacterList moving;
        fpAsyncDatabase->GetMovingCharacters(moving);
        if (moving.empty())
            return;
        const tRefPtr<nSwitch::tAddress> map = tAddressMgr::Instance()->GetMapRelayAddress();
        // Without a map server address nothing is sent; the moves stay stored for a later run.
        if (!map.IsValid())
            return;
        for (const tServCharacter& character : moving) {
            tMetaMapMoveRequest::tMetaMapMoveResponse response(character.GetID(), character.GetMoveDestination(),
                                                               character.GetMoveCompletes(), character.GetWONLogon());
            response.SetResult(kMoveAccepted);
            tCommitGate::SendThrough(map, kMapWaitID, response);
        }
    });
    Next();
}

tMoveCharacters::~tMoveCharacters() = default;

}  // namespace nAsyncDatabaseProcedure
