// Procedures 5 and 6: the log-on and log-off the relay sends itself when a client's
// log-on relay name gains or loses its object. The database decides; the controller
// answers the player and keeps the registry, the events and "PlayerCount". Each tells the
// controller when it ends, on every way out, so that the name's next one goes.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/Servers/Character/AsyncCharacterProcedures/CharacterProcedure.h"
#include "Meta/Servers/Character/AsyncCharacterProcedures/ProcedureMakers.h"

namespace nAsyncCharacterProcedures {

namespace {

using namespace nStoredProcedureArguments;

// The controller's next log-on or log-off of the name goes (none read: nothing was sent).
void EndTurn(tCharacterCtlrS* ctlr, const std::string& logOnName)
{
    if (!logOnName.empty())
        ctlr->TurnEnded(logOnName);
}

// State 5 sends the log-on to the database, state 6 reads the verdict, and state 7 hands the full
// records to the controller.
class tLogOnCharacter : public tCharacterProcedure {
public:
    tLogOnCharacter(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
        : tCharacterProcedure(relay, ctlr, "AsyncCharacterProcedures_LogOnCharacter", 35, 36)
    {
        AddState(5, [this](const nDataStore::tBuffer* data) {
            // This returns before fLogOnName is set, so a message from elsewhere cannot end the
            // turn of a name it merely mentions.
            if (!FromRelayItself())
                return;
            ReadProcedureRecord(data, fRequest);
            // Noted before anything is sent, so that OnEnd can release the name however the later
            // steps turn out.
            fLogOnName = fRequest.GetCharacter().GetLogonName();
            Next();
            const tClientCharacter& character = fRequest.GetCharacter();
            Send(Database(), kDbLogOn,
                 tCharacterRequest(GetAddress(), MessageID(6), character.GetLogonName(), character.GetCharacterName(),
                                   fRequest.GetPassword(), character.GetIPAddress()));
        });
        AddState(6, [this](const nDataStore::tBuffer* data) {
            ReadProcedureRecord(data, fResponse);
            Next();
            // The controller still has to hear of a refusal. It gets the character as the request
            // gave it, with the database's result, and state 7 is skipped.
            if (fResponse.GetResult() != 0) {
                Finish();
                fCtlr->CharacterLoggedOn(fRequest.GetCharacter(), fResponse.GetResult());
                return;
            }
            // The log-on answer supplies only the ID here. The controller's next call takes full
            // records, which this query fetches.
            Send(Database(), kDbGetCharacters,
                 tGetCharactersRequest(GetAddress(), MessageID(7), fResponse.GetCharacter().GetID(), false));
        });
        AddState(7, [this](const nDataStore::tBuffer* data) {
            tGetCharactersRequest::tGetCharactersResponse response;
            ReadProcedureRecord(data, response);
            Next();
            // With no record found, CharactersLoggedOn is not called, but the name's turn still
            // ends through OnEnd.
            if (!response.GetCharacters().empty())
                fCtlr->CharactersLoggedOn(response.GetCharacters(), response.GetResult());
        });
        Next();
    }

    void OnEnd() override { EndTurn(fCtlr, fLogOnName); }

private:
    // Kept beyond state 5 because a refusal in state 6 reports this character.
    tCharacterRequest fRequest;
    tCharacterRequest::tCharacterResponse fResponse;
    // Stays empty until a request of the relay's own has been read, which is how EndTurn knows
    // whether there is a turn to end.
    std::string fLogOnName;
};

// State 6 sends the log-off to the database, state 7 asks for the character's record, and state 8
// informs the controller and then the matcher.
class tLogOffCharacter : public tCharacterProcedure {
public:
    tLogOffCharacter(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
        : tCharacterProcedure(relay, ctlr, "AsyncCharacterProcedures_LogOffCharacter", 39, 40)
    {
        AddState(6, [this](const nDataStore::tBuffer* data) {
            // As with the log-on, the name is still unset here, so a foreign message leaves the
            // controller's queue alone.
            if (!FromRelayItself())
                return;
            // A local is enough: after this state only the log-on name is needed, and that is
            // copied into the member.
            tCharacterRequest request;
            ReadProcedureRecord(data, request);
            fLogOnName = request.GetCharacter().GetLogonName();
            Next();
            const tClientCharacter& character = request.GetCharacter();
            Send(Database(), kDbLogOff,
                 tCharacterRequest(GetAddress(), MessageID(7), character.GetLogonName(), character.GetCharacterName(),
                                   request.GetPassword(), static_cast<uint32_t>(character.GetRace()), false));
        });
        AddState(7, [this](const nDataStore::tBuffer* data) {
            tCharacterRequest::tCharacterResponse response;
            ReadProcedureRecord(data, response);
            Next();
            // The result is not tested here. What decides the rest is whether state 8 receives a
            // record.
            Send(Database(), kDbGetCharacters,
                 tGetCharactersRequest(GetAddress(), MessageID(8), response.GetCharacter().GetID(), false));
        });
        AddState(8, [this](const nDataStore::tBuffer* data) {
            tGetCharactersRequest::tGetCharactersResponse response;
            ReadProcedureRecord(data, response);
            Next();
            // Without a record there is nobody to report, so neither the controller nor the
            // matcher is told.
            if (response.GetCharacters().empty())
                return;
            fCtlr->CharactersLoggedOff(response.GetCharacters());
            // The query asked for a single ID, so the first record is the character whose mission
            // is cleared.
            Send(Matcher(), kMatcherClearMission, tClearMissionEvent(response.GetCharacters().front().GetID()));
        });
        Next();
    }

    // The turn must end for a log-off too, or the name's next log-on would keep waiting.
    void OnEnd() override { EndTurn(fCtlr, fLogOnName); }

private:
    std::string fLogOnName;
};

}  // namespace

tMade MakeLogOnCharacter(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
{
    return tMade(new tLogOnCharacter(relay, ctlr));
}

tMade MakeLogOffCharacter(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
{
    return tMade(new tLogOffCharacter(relay, ctlr));
}

}  // namespace nAsyncCharacterProcedures
