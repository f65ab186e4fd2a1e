/*
 * Removes ships and takes them out of their owner's cached ship list, in up to three steps. Ask
 * requests the owner from the character server, Kill removes the ships and sends the changed owner
 * back, and Confirmed answers once that server has replied. fRequest and fResponse carry the
 * request and the removed IDs from step to step. If the server's address is no longer valid in
 * Kill, the owner is written there and the answer goes out at once.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/ShipProcedures.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/Servers/NotifierAgent.h"

namespace nAsyncDatabaseProcedure {

namespace {
constexpr uint16_t kAsk = 11;
constexpr uint16_t kKill = 12;
constexpr uint16_t kConfirmed = 13;
constexpr uint32_t kNoCharacter = 2;
}  // namespace

tKillShips::tKillShips(tAsyncDatabase* database) : tCharacterServerProcedure(database)
{
    AddStep(kAsk, [this](const nDataStore::tBuffer* data) { Ask(data); });
    AddStep(kKill, [this](const nDataStore::tBuffer* data) { Kill(data); });
    AddStep(kConfirmed, [this](const nDataStore::tBuffer* data) { Confirmed(data); });
    Next();
}

tKillShips::~tKillShips() = default;

void tKillShips::Ask(const nDataStore::tBuffer* data)
{
    ReadRequest(data, fRequest);
    Next();
    // An empty list would name every ship to the backend: nothing is removed.
    if (fRequest.GetShipIDs().empty()) {
        Finish();
        fResponse.SetResult(kSuccess);
        Answer(fRequest, fResponse);
        return;
    }
    // False means that there is no valid character server address, so no kKill message will come
    // and the failure must be answered here.
    if (!AskForCharacter(fRequest.GetOwnerID(), kKill))
        AnswerFailure();
}

void tKillShips::Kill(const nDataStore::tBuffer* data)
{
    tServCharacter character;
    const bool found = ReadCharacter(data, character);
    Next();
    if (!found) {
        AnswerFailure();
        return;
    }
    tShipList ships;
    GetShipsHeld(fRequest.GetShipIDs(), ships);
    fResponse.SetResult(kSuccess);
    tNotifierAgent notifier;
    for (tShip& ship : ships) {
        // The ID is copied first because the notification still needs it after the ship has been
        // removed.
        const nDatabase::tID id = ship.GetID();
        character.RemoveShipFromCache(id);
        fResponse.GetShipIDs().push_back(id);
        RemoveShip(ship);
        notifier.NotifyShipRemoved(id);
    }
    // From here the kConfirmed step answers; answering here too would send the response twice.
    if (SendCharacterBack(character, kConfirmed))
        return;
    Finish();
    WriteBack(character);  // no character server since the read: written back here
    tNotifierAgent().NotifyCharacterEvent6(fRequest.GetOwnerID());
    Answer(fRequest, fResponse);
}

void tKillShips::Confirmed(const nDataStore::tBuffer* data)
{
    nStoredProcedureArguments::tUpdateCharactersRequest::tUpdateCharactersResponse confirmation;
    ReadRequest(data, confirmation);
    Next();
    if (confirmation.GetResult() != kSuccess) {
        // The ships are gone all the same: the sender hears which.
        AnswerFailure();
        return;
    }
    tNotifierAgent().NotifyCharacterEvent6(fRequest.GetOwnerID());
    Answer(fRequest, fResponse);
}

// Only the result is replaced. IDs already in fResponse stay, so a failed confirmation after two
// removals still names both ships, while a failure before the removals sends an empty list.
void tKillShips::AnswerFailure()
{
    Finish();
    fResponse.SetResult(kNoCharacter);
    Answer(fRequest, fResponse);
}

}  // namespace nAsyncDatabaseProcedure
