// Procedures on stored characters: 1 the turn break (the database drops characters idle
// too long, then the acknowledgement), 10 and 11 the updates and removals passed to the
// database and its answer passed back unchanged, 14 the move to the nearest base.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/MoveToNearestBaseRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetNearestBaseRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/Character/AsyncCharacterProcedures/CharacterProcedure.h"
#include "Meta/Servers/Character/AsyncCharacterProcedures/ProcedureMakers.h"
#include "Meta/Servers/NotifierAgent.h"
#include "common/Log/LogStream.h"

namespace nAsyncCharacterProcedures {

namespace {

using namespace nStoredProcedureArguments;

// A single state does the work, and the acknowledgement waits for the end of the procedure. The
// removal of old characters is sent without a return address, so no database answer is waited for.
class tTurnBreak : public tCharacterProcedure {
public:
    tTurnBreak(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
        : tCharacterProcedure(relay, ctlr, "AsyncCharacterProcedures_TurnBreak", 37, 38)
    {
        AddState(1, [this](const nDataStore::tBuffer* data) {
            ReadProcedureRecord(data, fAnnouncement);
            Next();
            // The database is told first, then the controller gets the new turn number from the
            // announcement.
            SendEmpty(Database(), kDbKillOldCharacters);
            fCtlr->TurnBreak(static_cast<uint32_t>(fAnnouncement.GetTime().GetTurn()));
        });
        Next();
    }
    // Uses the announcement read in state 1, which is why that is a member: it must outlive the
    // handler.
    void OnEnd() override { fAnnouncement.Acknowledge(); }

private:
    tTurnAnnouncement fAnnouncement;
};

// Takes the asker's updates, sends them to the database under its own return address and hands the
// answer back. Other procedures of this server come through here too: the medal award and the base
// move send their writes and their releases as message 10.
class tUpdateCharacters : public tCharacterProcedure {
public:
    tUpdateCharacters(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
        : tCharacterProcedure(relay, ctlr, "AsyncCharacterProcedures_UpdateCharacters", 39, 40),
          fDatabaseAddress(Database())
    {
        // A new request is built rather than the received one sent on, because the answer must
        // come to this procedure. The updates themselves are copied over unchanged.
        AddState(10, [this](const nDataStore::tBuffer* data) {
            ReadProcedureRecord(data, fRequest);
            Next();
            tUpdateCharactersRequest update(GetAddress(), MessageID(11));
            update.SetUpdates(fRequest.GetUpdates());
            Send(fDatabaseAddress, kDbUpdateCharacters, update);
        });
        // 11 is this procedure's state for the database's answer; the removal procedure that a
        // fresh message 11 starts is a separate one.
        AddState(11, [this](const nDataStore::tBuffer* data) {
            tUpdateCharactersRequest::tUpdateCharactersResponse response;
            ReadProcedureRecord(data, response);
            Next();
            // The releases of the award and the base move are built without a return address, so
            // there may be nobody to answer. The check comes after the read, so the database's
            // answer is taken in either case.
            if (fRequest.WantsResponse())
                fRequest.Respond(response);
        });
        Next();
    }

private:
    tRefPtr<nSwitch::tAddress> fDatabaseAddress;
    tUpdateCharactersRequest fRequest;
};

// Works like the update above, with 11 for the request and 12 for the answer, and carries
// character IDs in place of records.
class tKillCharacters : public tCharacterProcedure {
public:
    tKillCharacters(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
        : tCharacterProcedure(relay, ctlr, "AsyncCharacterProcedures_KillCharacters", 37, 38)
    {
        AddState(11, [this](const nDataStore::tBuffer* data) {
            ReadProcedureRecord(data, fRequest);
            Next();
            tKillCharactersRequest kill(GetAddress(), MessageID(12));
            kill.SetCharacterIDs(fRequest.GetCharacterIDs());
            Send(Database(), kDbKillCharacters, kill);
        });
        AddState(12, [this](const nDataStore::tBuffer* data) {
            tKillCharactersRequest::tKillCharactersResponse response;
            ReadProcedureRecord(data, response);
            Next();
            // A failure result is not handled here; it goes to the asker inside the response, if
            // one is wanted.
            if (fRequest.WantsResponse())
                fRequest.Respond(response);
        });
        Next();
    }

private:
    tKillCharactersRequest fRequest;
};

// Every failure ends the procedure (Finish) and releases what it holds.
class tMoveToNearestBase : public tCharacterProcedure {
public:
    // Shared by the constructor and the validations below, so that all of them report under the
    // same name.
    static constexpr const char* kSource = "AsyncCharacterProcedures_MoveToNearestBase";

    // The states form a chain: 14 reads the character, 15 asks the map for the nearest base, 16
    // gets the character for update, 17 writes the new location and 18 announces it.
    tMoveToNearestBase(tCharacterRelayS* relay, tCharacterCtlrS* ctlr) : tCharacterProcedure(relay, ctlr, kSource, 0, 0)
    {
        AddState(14, [this](const nDataStore::tBuffer* data) {
            ReadProcedureRecord(data, fRequest);
            Info("MTB: OnMoveToNearestBase()");
            Next();
            // A plain get, which holds nothing: the character is needed here just for its side and
            // location. The get-for-update waits until a base is known, so no record is held while
            // the map is asked.
            Send(Self(), kGetCharacters,
                 tGetCharactersRequest(GetAddress(), MessageID(15), fRequest.GetCharacterID(), false));
        });
        AddState(15, [this](const nDataStore::tBuffer* data) {
            tGetCharactersRequest::tGetCharactersResponse response;
            ReadProcedureRecord(data, response);
            Info("MTB: OnReceiveCharacter()");
            // Nothing is held yet, so the failures in this state and the next end the procedure
            // without a release.
            if (response.GetResult() != 0) {
                Error("Tried to get info on character, but the character object is not included in the message");
                Finish();
                return;
            }
            if (response.GetCharacters().empty()) {
                QV_VALIDATE_TEXT_AT(false, "aCharacter", kSource, 96);
                // Ends the procedure in case the validation returns, and the return keeps front()
                // from being called on an empty list.
                Finish();
                return;
            }
            // A reference into the local response, so all that is needed from it must go into the
            // map request before the handler returns.
            const tServCharacter& character = response.GetCharacters().front();
            Next();
            Send(Map(), kMapNearestBase,
                 tGetNearestBaseRequest(GetAddress(), MessageID(16),
                                        static_cast<uint32_t>(character.GetPoliticalControl()),
                                        character.GetLocation()));
        });
        AddState(16, [this](const nDataStore::tBuffer* data) {
            tGetNearestBaseRequest::tGetNearestBaseResponse response;
            ReadProcedureRecord(data, response);
            // Stored before the check because state 17 needs it after the next round trip. Column
            // 0 and row 0 are valid; a negative value in either one means no hex, so (-1, 4) ends
            // the move and (0, 0) goes on.
            fBaseLocation = response.GetPosition();
            // No base, or no hex: nothing to move to.
            if (response.GetResult() != 0 || fBaseLocation.GetColumn() < 0 || fBaseLocation.GetRow() < 0) {
                Finish();
                return;
            }
            Next();
            // The character is read afresh instead of reusing the copy from state 15, which may
            // have gone stale while the map was asked.
            Send(Self(), kGetCharactersForUpdate,
                 tGetCharactersRequest(GetAddress(), MessageID(17), fRequest.GetCharacterID(), false));
        });
        AddState(17, [this](const nDataStore::tBuffer* data) {
            tGetCharactersRequest::tGetCharactersResponse response;
            ReadProcedureRecord(data, response);
            Info("MTB: OnGetCharacterForUpdate()");
            if (response.GetResult() != 0) {
                Error("Tried to move a character, but the character object is not included in the message");
                // A failed result can still come with characters in it, so they are given back
                // before the end. Release calls Finish itself.
                Release(response.GetCharacters());
                return;
            }
            if (response.GetCharacters().empty()) {
                QV_VALIDATE_TEXT_AT(false, "aCharacter", kSource, 147);
                Finish();
                return;
            }
            tServCharacter& character = response.GetCharacters().front();
            // Both changes must be made before the update is built, because the braces below copy
            // the character into a new list.
            character.SetLocation(fBaseLocation);
            character.SetMustPlay(false);
            Next();
            tUpdateCharactersRequest update(GetAddress(), MessageID(18));
            update.AddDatabaseObjectUpdates({character});
            // This write also gives back what the get-for-update held, so the successful path
            // needs no release.
            Send(Self(), kUpdateCharacters, update);
        });
        AddState(18, [this](const nDataStore::tBuffer* data) {
            tUpdateCharactersRequest::tUpdateCharactersResponse response;
            ReadProcedureRecord(data, response);
            Info("MTB: OnCharacterUpdated()");
            // The notices are skipped on failure, since the stored location has not changed.
            if (response.GetResult() != 0) {
                Error("Tried to update a character (move), but the character object is not included in the message");
                Finish();
                return;
            }
            tNotifierAgent notifier;
            // Two notices: one names the character that moved, the other tells that the list as a
            // whole has changed.
            notifier.NotifyCharacterUpdated(fRequest.GetCharacterID());
            notifier.NotifyCharacterListChanged();
            Next();
        });
        Next();
    }

private:
    static void Info(const char* line) { nLog::InfoStream << line << nLog::EndMessage; }
    static void Error(const char* line) { nLog::ErrorStream << line << nLog::EndMessage; }
    // Writes back what a failed get-for-update held, unanswered, and ends.
    void Release(const std::vector<tServCharacter>& held)
    {
        if (!held.empty()) {
            tUpdateCharactersRequest update;
            update.AddDatabaseObjectUpdates(held);
            Send(Self(), kUpdateCharacters, update);
        }
        Finish();
    }

    tMoveToNearestBaseRequest fRequest;
    // Starts as no hex, the same form that state 16 rejects, until the map's answer replaces it.
    tHexPoint fBaseLocation{-1, -1};
};

}  // namespace

// The new procedure goes straight into a counted pointer, so the caller holds the first reference
// and nothing needs deleting by hand. The makers below do the same.
tMade MakeTurnBreak(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
{
    return tMade(new tTurnBreak(relay, ctlr));
}

tMade MakeUpdateCharacters(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
{
    return tMade(new tUpdateCharacters(relay, ctlr));
}

tMade MakeKillCharacters(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
{
    return tMade(new tKillCharacters(relay, ctlr));
}

tMade MakeMoveToNearestBase(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
{
    // The procedure comes back with its states already added and the first one, 14, entered by its
    // constructor.
    return tMade(new tMoveToNearestBase(relay, ctlr));
}

}  // namespace nAsyncCharacterProcedures
