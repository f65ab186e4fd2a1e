// Procedures 2 and 3: a player's connection (the account's character found by the
// database; an idle one has its mission setting cleared) and the creation of a
// player's character (the database makes the record, the map gives the start hex, the
// ship server the first ship). A creation that fails after the record exists deletes
// it and answers 1; a ship grant unanswered for kShipGrantWaitMs takes that path too.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/AwardMedal.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetStartLocationRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RequestAssignShip.h"
#include "Meta/Servers/Character/AsyncCharacterProcedures/CharacterProcedure.h"
#include "Meta/Servers/Character/AsyncCharacterProcedures/EmpireNames.h"
#include "Meta/Servers/Character/AsyncCharacterProcedures/ProcedureMakers.h"
#include "common/Log/LogStream.h"

#include <cstdlib>

namespace nAsyncCharacterProcedures {

namespace {

using namespace nStoredProcedureArguments;

// This is the message code of the answer to the player. kHasCharacter below has the same number
// but is a result carried inside that answer.
constexpr uint32_t kConnectAnswer = 2;
constexpr uint32_t kHasCharacter = 2;
constexpr uint32_t kSetUpFailed = 1;
constexpr uint32_t kBadName = 6;
constexpr size_t kMaxNameBytes = 32;
constexpr uint32_t kShipGrantWaitMs = 30000;

// Accepts 1 to 32 bytes with no control character below 0x20. The length is in bytes, so a name in
// a multi-byte encoding may hold fewer characters.
bool IsAcceptableName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxNameBytes)
        return false;
    // Without the cast, a platform with signed char would see bytes from 0x80 up as negative and
    // refuse accented letters.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

// State 2 passes the player's request to the database and state 3 turns the database's answer into
// the player's. The number given to MessageID is that of the state which takes the reply.
class tConnectPlayer : public tCharacterProcedure {
public:
    tConnectPlayer(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
        : tCharacterProcedure(relay, ctlr, "AsyncCharacterProcedures_ConnectPlayer", 0, 0)
    {
        AddState(
            2,
            [this](const nDataStore::tBuffer* data) {
                ReadProcedureRecord(data, fRequest);
                // A request that is not admitted stops here, before anything reaches the database.
                if (!AdmitOwn(fRequest, data))
                    return;
                // The state moves on before the send, so that the reply finds state 3 waiting.
                Next();
                const tClientCharacter& character = fRequest.GetCharacter();
                Send(Database(), kDbFindCharacter,
                     tCharacterRequest(GetAddress(), MessageID(3), character.GetLogonName(),
                                       character.GetCharacterName(), fRequest.GetPassword(), character.GetIPAddress()));
            },
            nSwitch::kClientFacing);
        AddState(3, [this](const nDataStore::tBuffer* data) {
            try {
                tCharacterRequest::tCharacterResponse response;
                ReadProcedureRecord(data, response);
                Next();
                // Only a result of 0 is rewritten to kHasCharacter and clears the mission. Other
                // results reach the player as the database gave them.
                if (response.GetResult() == 0) {
                    response.SetResult(kHasCharacter);
                    Send(Matcher(), kMatcherClearMission, tClearMissionEvent(response.GetCharacter().GetID()));
                }
                // The mission is cleared above even when the sender wants no answer.
                if (fRequest.WantsResponse())
                    Send(fRequest.GetReturnAddress(), kConnectAnswer, response);
            } catch (...) {
                nLog::ErrorStream << "CS:ConnectPlayer: Failed with sending kCharacterLoggedOn" << nLog::EndMessage;
                // The exception goes on to the caller after the log line, so the failure is not
                // swallowed here.
                throw;
            }
        });
        Next();
    }

private:
    // Kept from state 2, because state 3 needs its return address and its wish for a response.
    tCharacterRequest fRequest;
};

// The normal path runs through states 3 to 8: request, new record, record read for update, start
// hex, record written, ship. States 9 and 10 serve only the undoing: Release goes through 9 to
// Delete, and Delete waits in 10. Failures before the record exists are answered directly.
class tCreateCharacter : public tCharacterProcedure {
public:
    tCreateCharacter(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
        : tCharacterProcedure(relay, ctlr, "AsyncCharacterProcedures_CreateCharacter", 0, 0),
          fDataBaseAddress(Database()),
          fMapAddress(Map()),
          fShipAddress(Ship())
    {
        AddState(
            3,
            [this](const nDataStore::tBuffer* data) {
                ReadProcedureRecord(data, fRequest);
                if (!AdmitOwn(fRequest, data))
                    return;
                const tClientCharacter& character = fRequest.GetCharacter();
                // The name is checked before the database is asked, so a refusal leaves nothing to
                // undo.
                if (!IsAcceptableName(character.GetCharacterName())) {
                    Finish();
                    tCharacterRequest::tCharacterResponse refused;
                    refused.SetResult(kBadName);
                    refused.SetCharacter(character);
                    fRequest.Respond(refused);
                    return;
                }
                Next();
                Send(fDataBaseAddress, kDbCreateCharacter,
                     tCharacterRequest(GetAddress(), MessageID(4), character.GetLogonName(),
                                       character.GetCharacterName(), fRequest.GetPassword(),
                                       static_cast<uint32_t>(character.GetRace()), false));
            },
            nSwitch::kClientFacing);
        AddState(4, [this](const nDataStore::tBuffer* data) {
            ReadProcedureRecord(data, fResponse);
            Next();
            // No record was made, so there is nothing to delete, and the player gets the
            // database's own result.
            if (fResponse.GetResult() != 0) {
                Finish();
                fRequest.Respond(fResponse);
                return;
            }
            Send(fDataBaseAddress, kDbCharactersForUpdate,
                 tGetCharactersRequest(GetAddress(), MessageID(5), fResponse.GetCharacter().GetID(), false));
        });
        AddState(5, [this](const nDataStore::tBuffer* data) {
            tGetCharactersRequest::tGetCharactersResponse response;
            ReadProcedureRecord(data, response);
            Next();
            // Delete is used and not Release, because fCharacter has not been filled yet and there
            // is no record to write back.
            if (response.GetResult() != 0 || response.GetCharacters().empty()) {
                Delete();
                return;
            }
            fCharacter = response.GetCharacters().front();
            Send(fMapAddress, kMapStartLocation,
                 tGetStartLocationRequest(GetAddress(), MessageID(6),
                                          static_cast<uint32_t>(fCharacter.GetPoliticalControl())));
        });
        AddState(6, [this](const nDataStore::tBuffer* data) {
            tGetStartLocationRequest::tGetStartLocationResponse response;
            ReadProcedureRecord(data, response);
            Next();
            // From state 5 on the record is held for update, so a failure here has to write it
            // back before deleting it.
            if (response.GetResult() != 0) {
                Release();
                return;
            }
            tCharacterSettings& settings = *fCtlr->GetSettings();
            fCharacter.SetLocation(response.GetPosition());
            fCharacter.SetHomeWorldLocation(response.GetPosition());
            fCharacter.SetRank(2);
            // The absolute value makes a modifier of either sign raise the prestige: a rank value
            // of 100 with a modifier of -20 or 20 gives 120.
            fCharacter.SetLifetimePrestige(settings.GetLieutenantCommanderRank() +
                                           std::abs(settings.GetPrestigeModiferOnShipGrant()));
            tUpdateCharactersRequest update(GetAddress(), MessageID(7));
            update.AddDatabaseObjectUpdates({fCharacter});
            Send(fDataBaseAddress, kDbUpdateCharacters, update);
        });
        AddState(7, [this](const nDataStore::tBuffer* data) {
            tUpdateCharactersRequest::tUpdateCharactersResponse response;
            ReadProcedureRecord(data, response);
            // There is no Next in this state. Each way out picks its own course: Release, Finish
            // or state 8.
            if (response.GetResult() != 0 || response.GetCharacters().empty()) {
                Release();
                return;
            }
            // The database's copy replaces the local one, so the steps below work on what was
            // stored.
            fCharacter = response.GetCharacters().front();
            // The medal is requested from the relay itself, and no state here waits for an answer.
            Send(Self(), kAwardMedal, nStoredProcedureArguments::tAwardMedal(fCharacter.GetID(), 1));
            // A computer character ends here, without a ship request.
            if (fCharacter.IsAI()) {
                Finish();
                return;
            }
            tCharacterSettings& settings = *fCtlr->GetSettings();
            // The empire's delta moves both ends of the value range and keeps its width: 50 to 100
            // with a delta of -3 becomes 47 to 97.
            const int32_t delta = EmpireDelta(settings.GetEmpireDeltaNames(), settings.GetEmpireDeltas(),
                                              fCharacter.GetPoliticalControl());
            const auto lowest = static_cast<uint32_t>(settings.GetStartingShipMinBPV() + delta);
            const auto highest = static_cast<uint32_t>(settings.GetStartingShipMaxBPV() + delta);
            // The setting is reduced to a flag, so its size does not matter, only whether it is 0.
            const uint8_t bonus = settings.GetStartingShipEmpireEconomicBonus() != 0 ? 1 : 0;
            // State and timer are both set before the request goes out. State 8 then takes
            // whichever comes first, the grant's answer or the timer's empty message.
            GoToCode(8);
            ResumeAfter(kShipGrantWaitMs, 8);
            Send(fShipAddress, kShipAssignShip,
                 tRequestAssignShip(GetAddress(), MessageID(8), fCharacter.GetID(), lowest, highest,
                                    static_cast<uint32_t>(fCharacter.GetPoliticalControl()), bonus));
        });
        AddState(8, [this](const nDataStore::tBuffer* data) {
            // An empty message is the grant's time-out.
            if (data == nullptr) {
                nLog::GeneralStream << nLog::Warning << "CS:CreateCharacter: no ship granted to character "
                                    << fCharacter.GetID().Get() << " in time; deleting it" << nLog::EndMessage;
                // The ship server has not answered, so the creation is undone as if it had
                // refused.
                Delete();
                return;
            }
            // The timer must stop once an answer is in. Otherwise its empty message could still
            // arrive and delete a character that has its ship.
            StopResume();
            tRequestAssignShip::tRequestAssignShipResponse response;
            ReadProcedureRecord(data, response);
            // The record already went back with the update answered in state 7, so it is deleted
            // without another write.
            if (response.GetResult() != 0) {
                Delete();
                return;
            }
            Next();
            // The controller learns of the character only now that it has a ship. The player's
            // answer is the one kept from state 4, whose result is still 0.
            fCtlr->CharactersCreated({fCharacter});
            Finish();
            fRequest.Respond(fResponse);
        });
        // Takes the answer to Release's write. Its result is not looked at, since the record is to
        // be deleted either way.
        AddState(9, [this](const nDataStore::tBuffer*) { Delete(); });
        // Takes the answer to the delete. The player has been answered by then, so the procedure
        // only has to end.
        AddState(10, [this](const nDataStore::tBuffer*) { Next(); });
        Next();
    }

private:
    // Writes the held record back, then deletes it.
    void Release()
    {
        // A jump and not Next, because Release is called from states 6 and 7.
        GoToCode(9);
        tUpdateCharactersRequest update(GetAddress(), MessageID(9));
        update.AddDatabaseObjectUpdates({fCharacter});
        Send(fDataBaseAddress, kDbUpdateCharacters, update);
    }
    // Undoes the creation and tells the player. It is called from states 5, 8 and 9, so it jumps
    // to state 10 whatever the current state is.
    void Delete()
    {
        // One of the callers is state 8, where the grant's timer may have been set.
        StopResume();
        GoToCode(10);
        // The ID comes from the creation's answer and not from fCharacter, which is still empty
        // when state 5 fails.
        Send(fDataBaseAddress, kDbKillCharacters,
             tKillCharactersRequest(GetAddress(), MessageID(10), fResponse.GetCharacter().GetID()));
        // The stored result is 0 from the successful creation, so it has to be overwritten before
        // the answer goes out. The player does not wait for the delete to be confirmed.
        fResponse.SetResult(kSetUpFailed);
        fRequest.Respond(fResponse);
    }

    // The three addresses are taken once, in the constructor, and serve all the later steps.
    tRefPtr<nSwitch::tAddress> fDataBaseAddress;
    tRefPtr<nSwitch::tAddress> fMapAddress;
    tRefPtr<nSwitch::tAddress> fShipAddress;
    tCharacterRequest fRequest;
    // The database's answer from state 4. It supplies the new character's ID and later becomes the
    // player's answer, for success and for failure.
    tCharacterRequest::tCharacterResponse fResponse;
    // The full record, filled in state 5, changed in state 6 and replaced by the stored copy in
    // state 7.
    tServCharacter fCharacter;
};

}  // namespace

// The class is local to this file, so callers can create the procedure only through this function.
tMade MakeConnectPlayer(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
{
    return tMade(new tConnectPlayer(relay, ctlr));
}

tMade MakeCreateCharacter(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
{
    return tMade(new tCreateCharacter(relay, ctlr));
}

}  // namespace nAsyncCharacterProcedures
