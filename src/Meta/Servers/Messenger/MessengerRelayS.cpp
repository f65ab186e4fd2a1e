/*
 * Passes a messenger message on to the client relay of its recipient, in an asynchronous procedure
 * that moves from state to state as the database replies. Recipient ID 0 means a broadcast to all
 * the characters the database returns. Any other ID is tried first as a character and, if none is
 * found, as a ship, whose owner is then looked up as a character. The message and the attempt
 * count are kept in the procedure between replies, and each way through it ends in Finish.
 */
#include "Meta/Servers/Messenger/MessengerRelayS.h"

#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/RelayMessageRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "switch/AsyncProcedure.h"

#include <ostream>

namespace nAsyncMessengerProcedures {

namespace {

using nStoredProcedureArguments::tGetCharactersRequest;
using nStoredProcedureArguments::tGetShipsRequest;

constexpr uint32_t kGetShips = 5;
constexpr uint32_t kGetLoggedOnCharacters = 20;

}  // namespace

class tRelayMessage : public nSwitch::tAsyncProcedure {
public:
    explicit tRelayMessage(tMessengerRelayS* relay) : fRelay(relay)
    {
        // The numbers are the message codes that lead into each state: 2 is the request itself, 3
        // to 5 are the database's replies. All states are added before Next sets the procedure
        // going.
        AddState(2, [this](const nDataStore::tBuffer* data) { OnRequest(data); });
        AddState(3, [this](const nDataStore::tBuffer* data) { OnCharacters(data); });
        AddState(4, [this](const nDataStore::tBuffer* data) { OnShips(data); });
        AddState(5, [this](const nDataStore::tBuffer* data) { OnBroadcast(data); });
        Next();
    }

private:
    void AskCharacters(int16_t code, const nDatabase::tID& id, bool broadcast)
    {
        // The same code names the next state and the reply's return code, so 3 brings the reply to
        // OnCharacters and 5 to OnBroadcast. The state is set before the request goes out, so the
        // reply can't come too early.
        GoToCode(code);
        tGetCharactersRequest request = broadcast ? tGetCharactersRequest(GetAddress(), MessageID(code), true)
                                                  : tGetCharactersRequest(GetAddress(), MessageID(code), id, false);
        fRelay->GetSwitchAccess().Send(*Database(), kGetLoggedOnCharacters, request);
    }
    tRefPtr<nSwitch::tAddress> Database() { return tAddressMgr::Instance()->GetDataBaseHandlerAddress(); }

    void OnRequest(const nDataStore::tBuffer* data)
    {
        nStoredProcedureArguments::tRelayMessageRequest request;
        ReadProcedureRecord(data, request);
        fMessage = request.GetMessage();
        const nDatabase::tID& recipient = fMessage.GetRecipientID();
        if (recipient.Get() == 0)
            AskCharacters(5, recipient, true);
        else
            AskCharacters(3, recipient, false);
    }

    void OnCharacters(const nDataStore::tBuffer* data)
    {
        tGetCharactersRequest::tGetCharactersResponse response;
        ReadProcedureRecord(data, response);
        const std::vector<tServCharacter>& characters = response.GetCharacters();
        if (!characters.empty()) {
            // The ID is compared only on the first attempt. For a message to ship 5012 owned by
            // character 7, the second attempt rightly returns 7 while the recipient is still 5012.
            if (fAttempt == 0 && characters.front().GetID().Get() != fMessage.GetRecipientID().Get())
                nLog::ErrorStream << "Tried to get a character from the dB but got the wrong one" << nLog::EndMessage;
            else
                Deliver(characters.front());
            Finish();
            return;
        }
        // Nothing was found for the ship's owner either. Stopping here keeps the procedure from
        // circling between the character and ship lookups.
        if (fAttempt == 1) {
            nLog::ErrorStream << "Tried to send a messenger message, but could not find recipient" << nLog::EndMessage;
            Finish();
            return;
        }
        // Must be set before the ship lookup, as OnCharacters will run again for the owner and
        // tells the two rounds apart by it.
        fAttempt = 1;
        GoToCode(4);
        tGetShipsRequest request(fMessage.GetRecipientID(), GetAddress(), MessageID(4));
        fRelay->GetSwitchAccess().Send(*Database(), kGetShips, request);
    }

    void OnShips(const nDataStore::tBuffer* data)
    {
        tGetShipsRequest::tGetShipsResponse response;
        ReadProcedureRecord(data, response);
        if (response.GetResult() != 0) {
            nLog::InfoStream << "Unable to send messenger message to ID: " << fMessage.GetRecipientID().Get()
                             << nLog::EndMessage;
            Finish();
            return;
        }
        QV_VALIDATE_TEXT(!response.GetShips().empty(), "response.GetShips().size() > 0");
        // Keeps front() below from being called on an empty list, whatever the check above does.
        if (response.GetShips().empty()) {
            Finish();
            return;
        }
        const tShip& ship = response.GetShips().front();
        if (ship.GetID().Get() != fMessage.GetRecipientID().Get()) {
            nLog::ErrorStream << "Tried to get a ship from the dB but got the wrong one" << nLog::EndMessage;
            Finish();
            return;
        }
        // Back to state 3, now with the owner's ID; fMessage keeps the ship's ID as recipient.
        AskCharacters(3, ship.GetOwner(), false);
    }

    void OnBroadcast(const nDataStore::tBuffer* data)
    {
        tGetCharactersRequest::tGetCharactersResponse response;
        ReadProcedureRecord(data, response);
        if (response.GetCharacters().empty())
            nLog::ErrorStream << "Tried to get all characters dB but got none" << nLog::EndMessage;
        for (const tServCharacter& character : response.GetCharacters())
            Deliver(character);
        Finish();
    }

    void Deliver(const tServCharacter& character)
    {
        // A client relay is found by the character's account together with the fixed relay name.
        // The address found is handed on unchecked, which leaves the case of an absent client to
        // SendIfAddressed.
        const nSwitch::tUniqueName name(character.GetWONLogon(), tMessengerRelayS::kClientRelayName);
        tRefPtr<nSwitch::tAddress> client = fRelay->GetSwitchAccess().FindAddress(name);
        fRelay->GetSwitchAccess().SendIfAddressed(client, 2, nStoredProcedureArguments::tRelayMessageRequest(fMessage));
    }

    // Not owned; the relay must outlive the procedure.
    tMessengerRelayS* fRelay;
    tMetaMessage fMessage;
    uint32_t fAttempt = 0;
};

}  // namespace nAsyncMessengerProcedures

bool tMessengerRelayS::IsReady()
{
    tOptexLock lock(&fLock);
    return true;
}

void tMessengerRelayS::RegisterCreators()
{
    tOptexLock lock(&fLock);
    // Each call makes a new procedure, so messages handled at the same time don't share fMessage
    // or fAttempt.
    AddCreator(
        2, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new nAsyncMessengerProcedures::tRelayMessage(this)); });
}
