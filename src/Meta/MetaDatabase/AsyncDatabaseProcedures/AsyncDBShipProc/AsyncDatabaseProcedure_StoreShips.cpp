/*
 * Adds the request's ships to the database under their owner and enters them in the owner's cached
 * ship list. Store does the work and then sends the owner to the character server, or writes it
 * back itself when there is no valid address. The answer is sent from OnEnd and not from the
 * steps, so both routes share it.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/ShipProcedures.h"
#include "Meta/Servers/NotifierAgent.h"

namespace nAsyncDatabaseProcedure {

namespace {
constexpr uint16_t kStore = 8;
constexpr uint16_t kStored = 9;
}  // namespace

tStoreShips::tStoreShips(tAsyncDatabase* database) : tCharacterServerProcedure(database)
{
    AddStep(kStore, [this](const nDataStore::tBuffer* data) { Store(data); });
    AddStep(kStored, [this](const nDataStore::tBuffer*) {
        if (fOwnerID.IsValid())
            tNotifierAgent().NotifyCharacterEvent5(fOwnerID);
        Next();
    });
    Next();
}

tStoreShips::~tStoreShips() = default;

void tStoreShips::Store(const nDataStore::tBuffer* data)
{
    ReadRequest(data, fRequest);
    fResponse = std::make_unique<nShipArgs::tStoreShipsRequest::tStoreShipsResponse>(fRequest);
    fOwnerID = fRequest.GetOwnerID();

    tServCharacter owner;
    // Ships are added even without a valid or known owner; only the cache, the owner's write and
    // the event are then left out.
    const bool found = fOwnerID.IsValid() && GetOneCharacter(fOwnerID, owner, false);
    for (const tShip& ship : fRequest.GetShips()) {
        // The copy takes the new owner, and it enters the cache and the answer after AddShip, in
        // whatever state AddShip leaves it.
        tShip copy = ship;
        copy.SetOwner(fOwnerID);
        fpAsyncDatabase->AddShip(&copy);
        if (found)
            owner.AddShipToCache(copy);
        fResponse->GetShips().push_back(copy);
    }
    if (found) {
        Next();
        if (SendCharacterBack(owner, kStored))
            return;
        WriteBack(owner);  // no character server: written back here, the event still due
        tNotifierAgent().NotifyCharacterEvent5(fOwnerID);
    }
    Finish();
}

void tStoreShips::OnEnd()
{
    if (fResponse) {
        fResponse->SetResult(kSuccess);
        Answer(fRequest, *fResponse);
        // Dropping the response keeps a second OnEnd from answering again.
        fResponse.reset();
    }
    tCharacterServerProcedure::OnEnd();
}

}  // namespace nAsyncDatabaseProcedure
