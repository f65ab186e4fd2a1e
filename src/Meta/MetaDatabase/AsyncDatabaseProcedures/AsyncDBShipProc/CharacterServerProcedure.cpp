/*
 * Lets a procedure borrow a character from the character server and return it changed.
 * AskForCharacter and SendCharacterBack send through the commit gate and name the step that is to
 * receive the reply; ReadCharacter unpacks the reply to the first. Both senders return false when
 * the server's address is not valid, and the caller must then finish the work itself. The address
 * is fetched once, at construction, but its validity is tested before each send.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/ShipProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/CommitGate.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "common/Debug/Validate.h"
#include "switch/SwitchAccess.h"

namespace nAsyncDatabaseProcedure {

tCharacterServerProcedure::tCharacterServerProcedure(tAsyncDatabase* database)
    : tCharacterProcedure(database),
      fCharacterServer(tAddressMgr::Instance()->GetCharacterRelayAddress())
{
}

bool tCharacterServerProcedure::AskForCharacter(const nDatabase::tID& id, int16_t answerState)
{
    if (!fCharacterServer.IsValid())
        return false;
    // GetAddress and MessageID(answerState) direct the reply to that step of this same procedure.
    const nStoredProcedureArguments::tGetCharactersRequest ask(GetAddress(), MessageID(answerState), id, false);
    tCommitGate::SendThrough(fCharacterServer, kGetCharactersForUpdate, ask);
    return true;
}

bool tCharacterServerProcedure::SendCharacterBack(const tServCharacter& character, int16_t answerState)
{
    if (!fCharacterServer.IsValid())
        return false;
    const nStoredProcedureArguments::tUpdateCharactersRequest update(GetAddress(), MessageID(answerState), character);
    tCommitGate::SendThrough(fCharacterServer, kUpdateCharacters, update);
    // Struck off only after the send: if sending throws, the character is still listed and gets
    // unlocked.
    Handed(character.GetID());
    return true;
}

bool tCharacterServerProcedure::ReadCharacter(const nDataStore::tBuffer* data, tServCharacter& character)
{
    nStoredProcedureArguments::tGetCharactersRequest::tGetCharactersResponse answer;
    ReadRequest(data, answer);
    // Every character read was locked for this procedure: listed, so that none stays so.
    HoldAll(answer.GetCharacters());
    const auto& characters = answer.GetCharacters();
    QV_VALIDATE(characters.size() == 1);
    // Only the first character is kept; of three in a reply, the second and third are released
    // here.
    for (size_t i = 1; i < characters.size(); ++i) {
        tServCharacter extra = characters[i];
        Release(extra);
    }
    if (characters.empty())
        return false;
    character = characters.front();
    return true;
}

}  // namespace nAsyncDatabaseProcedure
