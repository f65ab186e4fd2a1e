// Procedure 4: a forfeited mission is charged. The character is fetched for update from
// the character server, put into the host state and written back, its ships are fetched
// for update and written back unchanged, and the score server gets a one-way report of
// a mission the character hosted alone with the forfeit's victory level and prestige; a
// news story tells every player.
//
// A client may forfeit only its own character: the event passes the client record
// rules (its hex becomes (-1, -1), the character's own location) and the own-character
// check before anything is fetched, so a forger holds nothing.
//
// Safe form: every failure (a failed query or update, an empty answer, no updated id)
// writes the Error text and ends the procedure; ships a failed query still returned
// are written back unchanged, so nothing stays held and nothing is reported.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/UpdateShipsRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/MissionProcedures.h"
#include "Meta/Servers/Mission/MissionMatcherCtlrS.h"
#include "Meta/Servers/Mission/MissionMatcherRelayS.h"
#include "Meta/Servers/OwnCharacter.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "Meta/Servers/ReportNewsStory.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

#include <string>
#include <vector>

namespace nAsynchMissionProcedures {

namespace {

using namespace nStoredProcedureArguments;

constexpr uint32_t kDbGetShipsForUpdate = 6;
constexpr uint32_t kDbUpdateShips = 7;
constexpr uint32_t kScoreMissionComplete = 2;
// The state that takes the answer to the own-character question. It stands beside the chain of
// states 5 to 8, and Begin jumps from it to 5.
constexpr int16_t kForfeitOwnCheck = 9;
using nNews::kDefaultColour;
using nNews::kMediumUrgency;
using nNews::kNewsPersistence;
using nNews::kSystemNews;
constexpr int32_t kNoNextMissionScore = -1;

// The forfeit as a chain of states. Each request carries the message ID of the state that must
// take its answer: 5 gets the character, 6 the result of its update, 7 the ships, 8 the result of
// their update. The ID given to a request and the state moved to beforehand must therefore be
// changed together. The report and the news come only at the end of state 8, so an earlier failure
// sends neither.
class tForfeitCharacter : public nSwitch::tAsyncProcedure {
public:
    tForfeitCharacter(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay)
        : fController(controller),
          fRelay(relay)
    {
        QV_VALIDATE_TEXT(controller != nullptr, "ctlr");
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        // Of the states added here only this one is marked client-facing; the later ones take
        // answers to requests this procedure sent itself.
        AddState(
            kForfeitCharacter, [this](const nDataStore::tBuffer* data) { OnEvent(data); }, nSwitch::kClientFacing);
        AddState(5, [this](const nDataStore::tBuffer* data) { OnCharacter(data); });
        AddState(6, [this](const nDataStore::tBuffer* data) { OnCharacterUpdated(data); });
        AddState(7, [this](const nDataStore::tBuffer* data) { OnShips(data); });
        AddState(8, [this](const nDataStore::tBuffer* data) { OnShipsUpdated(data); });
        AddState(kForfeitOwnCheck, [this](const nDataStore::tBuffer* data) {
            // The answer is checked against the origin and character ID kept from the event, and
            // only a confirmed owner gets on to the first fetch.
            if (!nOwnCharacter::ConfirmOwnCharacter(*fRelay, data, fOrigin, fEvent.GetCharID())) {
                Finish();
                return;
            }
            Begin();
        });
        Next();
    }

private:
    void OnEvent(const nDataStore::tBuffer* data)
    {
        ReadProcedureRecord(data, fEvent);
        // Kept in a member because the own-character answer arrives in a later message, where the
        // asker's origin is needed again.
        fOrigin = GetMessageOrigin();
        switch (nOwnCharacter::AskOwnCharacter(*fRelay, *this, fEvent, fOrigin, fEvent.GetCharID(), kForfeitOwnCheck)) {
        case nOwnCharacter::kNotNeeded:
            Begin();
            break;
        // Nothing more to do in this state: the answer to the question goes to state 9, which
        // begins or ends the procedure.
        case nOwnCharacter::kAsked:
            break;
        case nOwnCharacter::kRefused:
            Finish();
            break;
        }
    }

    void Begin()
    {
        nLog::InfoStream << "FFC (" << fEvent.GetCharID().Get() << ") Forfeiting..." << nLog::EndMessage;
        // Begin is reached from the first state as well as from state 9, so the next state is
        // named outright; a plain step would depend on which of the two is current.
        GoToCode(5);
        fRelay->GetSwitchAccess().SendIfAddressed(
            tAddressMgr::Instance()->GetCharacterRelayAddress(), kCharacterGetForUpdate,
            tGetCharactersRequest(GetAddress(), MessageID(5), fEvent.GetCharID(), false));
    }

    // The Error text; the procedure ends.
    void GiveUp(const char* text)
    {
        // The prefix is still empty when the character query fails, as it is built from the
        // fetched record; such a line holds the text alone.
        nLog::ErrorStream << fLogPrefix << text << nLog::EndMessage;
        Finish();
    }

    void OnCharacter(const nDataStore::tBuffer* data)
    {
        tGetCharactersRequest::tGetCharactersResponse response;
        ReadProcedureRecord(data, response);
        if (response.GetResult() != 0) {
            GiveUp("Tried to change a character to host, but the character object is not included in the message");
            return;
        }
        QV_VALIDATE_TEXT(!response.GetCharacters().empty(), "aCharacter");
        // Tested apart from the validation above, since a result of 0 does not promise a record
        // and front() on an empty vector is undefined.
        if (response.GetCharacters().empty()) {
            GiveUp("Tried to change a character to host, but the character object is not included in the message");
            return;
        }
        // A copy, so the host state set below goes into the record that the update request carries
        // and the response stays as received.
        tServCharacter character = response.GetCharacters().front();
        fCharacterName = character.GetCharacterName();
        fLogPrefix = "FFC (" + std::to_string(character.GetID().Get()) + ":" + fCharacterName + "): ";
        nLog::InfoStream << fLogPrefix << "Got character for update" << nLog::EndMessage;
        // (-1, -1) stands for no hex given. A character at (3, 4) then has its forfeit reported at
        // (3, 4), while an event with (5, 6) keeps its hex. It is settled here because this is
        // where the location is at hand; the report sent in state 8 reads it from the event.
        if (fEvent.GetHex().GetColumn() == -1 && fEvent.GetHex().GetRow() == -1)
            fEvent.SetHex(character.GetLocation());
        character.SetHostingMission();
        // The state moves on before the request leaves, so state 6 is already current when the
        // answer with its ID comes in.
        Next();
        fRelay->GetSwitchAccess().SendIfAddressed(tAddressMgr::Instance()->GetCharacterRelayAddress(), kCharacterUpdate,
                                                  tUpdateCharactersRequest(GetAddress(), MessageID(6), character));
    }

    void OnCharacterUpdated(const nDataStore::tBuffer* data)
    {
        tUpdateCharactersRequest::tUpdateCharactersResponse response;
        ReadProcedureRecord(data, response);
        nLog::InfoStream << fLogPrefix << "Character updated" << nLog::EndMessage;
        if (response.GetResult() != 0) {
            GiveUp("Tried to update a character to host, but the character object is not included in the message");
            return;
        }
        const std::vector<nDatabase::tID>& updated = response.GetCharacterIDs();
        QV_VALIDATE_TEXT(!updated.empty() && updated.front() == fEvent.GetCharID(), "charID == fForfeitEvent.fCharID");
        // A result of 0 with no updated ID counts as a failure too: nothing shows that the host
        // state was stored, so no ships are fetched.
        if (updated.empty()) {
            GiveUp("Tried to update a character to host, but no character was updated");
            return;
        }
        QV_VALIDATE_TEXT(!response.GetCharacters().empty(), "pCharacter != response.GetCharacterVector().end()");
        // The ships to fetch are read from this returned record, so without it the chain cannot go
        // on.
        if (response.GetCharacters().empty()) {
            GiveUp("Tried to update a character to host, but the character object is not included in the message");
            return;
        }
        // The cache gives the IDs only; the full ship records needed for the write-back and the
        // report come from the database in the next state.
        std::vector<nDatabase::tID> shipIDs;
        for (const tServCharacter::tShipCache& ship : *response.GetCharacters().front().GetShipCache())
            shipIDs.push_back(ship.GetID());
        Next();
        fRelay->GetSwitchAccess().SendIfAddressed(tAddressMgr::Instance()->GetDataBaseHandlerAddress(),
                                                  kDbGetShipsForUpdate,
                                                  tGetShipsRequest(GetAddress(), MessageID(7), shipIDs));
    }

    void OnShips(const nDataStore::tBuffer* data)
    {
        tGetShipsRequest::tGetShipsResponse response;
        ReadProcedureRecord(data, response);
        nLog::InfoStream << fLogPrefix << "Got ships for update" << nLog::EndMessage;
        const tRefPtr<nSwitch::tAddress> database = tAddressMgr::Instance()->GetDataBaseHandlerAddress();
        if (response.GetResult() != 0) {
            // Ships that came with a failed query are still written back. The empty address and
            // message ID 0 ask for no answer, as the procedure ends right after and could not take
            // one.
            if (!response.GetShips().empty())
                fRelay->GetSwitchAccess().SendIfAddressed(
                    database, kDbUpdateShips,
                    tUpdateShipsRequest(tRefPtr<nSwitch::tAddress>(), 0, response.GetShips()));
            GiveUp("Tried to get ships for update, but the ship objects are not included in the message");
            return;
        }
        Next();
        // The ships go back just as they came, which ends the hold from the fetch for update. This
        // time an answer is asked for, because the report is built from the ships it returns.
        fRelay->GetSwitchAccess().SendIfAddressed(database, kDbUpdateShips,
                                                  tUpdateShipsRequest(GetAddress(), MessageID(8), response.GetShips()));
    }

    void OnShipsUpdated(const nDataStore::tBuffer* data)
    {
        tUpdateShipsRequest::tUpdateShipsResponse response;
        ReadProcedureRecord(data, response);
        nLog::InfoStream << fLogPrefix << "Updated ships" << nLog::EndMessage;
        if (response.GetResult() != 0) {
            GiveUp("Tried to update ships, but the ship objects are not included in the message");
            return;
        }
        const tMissionMatcherSettings& settings = fController->GetSettings();
        // The report has a single team, number 0, holding the forfeiting character and its ships.
        // Victory level and prestige are read from the controller's settings at this point, so a
        // configured prestige of 0 still produces a report, only without a loss.
        tTeamMissionCompleteResults team;
        team.fTeam = 0;
        team.fCharacter = fEvent.GetCharID();
        team.fShips = response.GetShips();
        team.fVictoryLevel = settings.GetForfeitModifyVictoryLevel();
        team.fPrestige = settings.GetForfeitModifyRegularPrestige();
        team.fNextMissionScore = kNoNextMissionScore;
        tMissionCompleteResults results;
        results.fHex = fEvent.GetHex();
        results.fTeamMissionCompleteResults.push_back(team);
        // Nothing is awaited after this point: the score report and the news story are both
        // one-way.
        Finish();
        // The report uses the response record of the ready-to-play request; the final true marks
        // the character as the host of the mission.
        fRelay->GetSwitchAccess().SendIfAddressed(
            tAddressMgr::Instance()->GetDataValidatorAddress(), kScoreMissionComplete,
            tReadyToPlayRequest::tResponse(results, fEvent.GetCharID(), fCharacterName, true));
        ReportNewsStory(fCharacterName + " has forfeited a mission.", kSystemNews, kMediumUrgency, kNewsPersistence,
                        kDefaultColour);
    }

    tMissionMatcherCtlrS* fController;
    tMissionMatcherRelayS* fRelay;
    // Its hex may be replaced by the character's location in state 5, so read it for the report
    // only after that state.
    tForfeitEvent fEvent;
    nSwitch::tOrigin fOrigin;
    // Kept from state 5 on, since the report and the news need the name when the fetched record is
    // no longer at hand.
    std::string fCharacterName;
    std::string fLogPrefix;
};

}  // namespace

tMade MakeForfeitCharacter(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay)
{
    return tMade(new tForfeitCharacter(controller, relay));
}

}  // namespace nAsynchMissionProcedures
