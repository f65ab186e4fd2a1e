// Procedures 6, 7 and 22: a character's move. 6 has the database check and start it
// (47) and refuses it to the client (message 4 with the database's code) or hands the
// acceptance to 7. 7 tells the player's view-port handler the travel time, waits it
// without holding a thread (a delayed message to itself), has the database complete
// the move (48), records the reached hex and tells the handler the arrival. 22, which
// the database starts for an arriving character with a pending combat-damage bonus,
// pays it on an own hex with a planet or a starbase.
//
// Who sent it: a client's 6 passes the own-character check and must want its refusal
// on its own switch; nothing else here takes a client's message.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestAssignCombatDamagePrestige.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapProcedures.h"
#include "Meta/Servers/Map/MapCtlrS.h"
#include "Meta/Servers/Map/MapRelayS.h"
#include "Meta/Servers/NotifierAgent.h"
#include "Meta/Servers/OneCharacterCheck.h"
#include "Meta/Servers/OwnCharacter.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

#include <ctime>

namespace nAsyncMapProcedures {

namespace {

using namespace nStoredProcedureArguments;
using tMoveResponse = tMetaMapMoveRequest::tMetaMapMoveResponse;

// The one result that means the move may start. tMoveRequest treats every other result as a
// refusal and passes its code on to the client unchanged.
constexpr uint32_t kAccepted = 2;
// These codes name the states that wait for an answer. The same code goes into the outgoing
// request as its MessageID, so the reply comes back to the state added under it. Within one
// procedure each code must stay distinct.
constexpr int16_t kOwnCheck = 8;
constexpr int16_t kWaited = 9;
constexpr int16_t kCompleted = 10;
constexpr int16_t kCharacterFetched = 23;
constexpr int16_t kCharacterWritten = 24;
constexpr const char* kCombatDamageBonusKey = "Score/Misc/CombatDamageBonus";

// Whole seconds since the epoch, cut to 32 bits. AskDatabase sends it as the starting time and
// OnAccepted subtracts it from the arrival time, so both must keep using this same scale.
uint32_t Now()
{
    return static_cast<uint32_t>(std::time(nullptr));
}

nSwitch::tSwitchAccess& Switch()
{
    return nSwitch::tSwitchAccess::Get();
}

// Lives from the client's request to the database's verdict. OnRequest checks the sender,
// AskDatabase asks for the move, and OnAnswer either refuses to the client or posts the acceptance
// to the map's own relay, where tMoveAccepted takes it up. No travel time is spent here.
class tMoveRequest : public nSwitch::tAsyncProcedure {
public:
    explicit tMoveRequest(tMapRelayS* relay) : fRelay(relay)
    {
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        AddState(kMoveRequest, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnRequest(data); }),
                 nSwitch::kClientFacing);
        AddState(kMoveAccepted, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnAnswer(data); }));
        // Entered only when AskOwnCharacter had to ask first. The database is not troubled until
        // the answer confirms that the sender owns the character; otherwise the procedure ends
        // without a move.
        AddState(kOwnCheck, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     if (!nOwnCharacter::ConfirmOwnCharacter(*fRelay, data, fOrigin, fRequest.GetCharacterID())) {
                         Finish();
                         return;
                     }
                     AskDatabase();
                 }));
        Next();
    }

private:
    void OnRequest(const nDataStore::tBuffer* data)
    {
        ReadProcedureRecord(data, fRequest);
        // Kept in a member because the ownership answer arrives as a later message, and
        // ConfirmOwnCharacter still needs the sender of this first one.
        fOrigin = GetMessageOrigin();
        if (!fRelay->AnswersOnClientSwitch(fRequest, fOrigin)) {
            Finish();
            return;
        }
        // kNotNeeded goes straight to the database. kAsked does nothing more here, because the
        // kOwnCheck state carries on when the answer comes. kRefused ends the procedure.
        switch (
            nOwnCharacter::AskOwnCharacter(*fRelay, *this, fRequest, fOrigin, fRequest.GetCharacterID(), kOwnCheck)) {
        case nOwnCharacter::kNotNeeded:
            AskDatabase();
            break;
        case nOwnCharacter::kAsked:
            break;
        case nOwnCharacter::kRefused:
            Finish();
            break;
        }
    }

    void AskDatabase()
    {
        // Both OnRequest and the ownership state arrive here, so the next state is named by its
        // code instead of being reached by stepping. It is set before the request goes out, so
        // that the procedure is already waiting for the reply.
        GoToCode(kMoveAccepted);
        Switch().SendIfAddressed(tAddressMgr::Instance()->GetDataBaseHandlerAddress(), kDbMoveRequest,
                                 tMetaMapMoveRequest(GetAddress(), MessageID(kMoveAccepted), fRequest.GetCharacterID(),
                                                     fRequest.GetDestination(), Now()));
    }

    void OnAnswer(const nDataStore::tBuffer* data)
    {
        tMoveResponse answer;
        ReadProcedureRecord(data, answer);
        Next();
        if (answer.GetResult() == kAccepted) {
            // The whole answer is forwarded, since tMoveAccepted needs its logon, hex and arrival
            // time. The client gets no message from this procedure when the move is accepted.
            Switch().Send(*fRelay->GetAddress(), kMoveAccepted, answer);
            return;
        }
        // The refusal is built afresh with time 0 and an empty logon, so only the character, the
        // hex and the database's code reach the client.
        tMoveResponse refusal(answer.GetCharacterID(), answer.GetHex(), 0, "");
        refusal.SetResult(answer.GetResult());
        const tRefPtr<nSwitch::tAddress> client = fRequest.GetReturnAddress();
        if (client.IsValid())
            Switch().Send(*client, kClientMoveResponse, refusal);
    }

    tMapRelayS* fRelay;
    tMetaMapMoveRequest fRequest;
    nSwitch::tOrigin fOrigin;
};

// Carries an accepted move through its journey: departure notice, wait, completion in the
// database, arrival notice. fAccepted and fViewPortName are filled by the first message and must
// last until the end, because the later states receive either nothing of use or only the
// completion.
class tMoveAccepted : public nSwitch::tAsyncProcedure {
public:
    explicit tMoveAccepted(tMapCtlrS* controller) : fpMapCtlrS(controller)
    {
        QV_VALIDATE_TEXT(controller != nullptr, "ctlr");
        AddState(kMoveAccepted, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnAccepted(data); }));
        AddState(kWaited, EndOnThrow(*this, [this](const nDataStore::tBuffer*) { CompleteMove(); }));
        AddState(kCompleted, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnCompleted(data); }));
        Next();
    }

private:
    void OnAccepted(const nDataStore::tBuffer* data)
    {
        ReadProcedureRecord(data, fAccepted);
        Next();
        fViewPortName = nSwitch::tUniqueName(fAccepted.GetLogon(), kViewPortHandlerName);
        // The subtraction is done in double because both times are unsigned. An arrival 10 seconds
        // ago gives -10 and then 0, where unsigned arithmetic would give 4294967286 seconds of
        // travel.
        const double travel = static_cast<double>(fAccepted.GetTime()) - static_cast<double>(Now());
        const double seconds = travel < 0.0 ? 0.0 : travel;
        // The notice carries the seconds left, not the arrival time that the database sent, so the
        // receiver needs no clock in step with the server's.
        tMoveResponse departure(fAccepted.GetCharacterID(), fAccepted.GetHex(), static_cast<uint32_t>(seconds), "");
        departure.SetResult(fAccepted.GetResult());
        Notify(departure);
        const auto milliseconds = static_cast<uint32_t>(seconds * 1000.0);
        // With nothing to wait for, the move completes within this same call. CompleteMove sets
        // its state by code, so the unused kWaited state is passed over.
        if (milliseconds == 0) {
            CompleteMove();
            return;
        }
        ResumeAfter(milliseconds, kWaited);
    }

    void CompleteMove()
    {
        GoToCode(kCompleted);
        // Only the character identifies the move to be completed. The point (-1, -1) and time 0
        // are fillers; the hex reached is read from the database's answer.
        Switch().SendIfAddressed(
            tAddressMgr::Instance()->GetDataBaseHandlerAddress(), kDbMoveCompleted,
            tMetaMapMoveRequest(GetAddress(), MessageID(kCompleted), fAccepted.GetCharacterID(), tHexPoint(-1, -1), 0));
    }

    void OnCompleted(const nDataStore::tBuffer* data)
    {
        tMoveResponse completion;
        ReadProcedureRecord(data, completion);
        Next();
        // The map records the hex the database reports, not the destination first asked for. This
        // comes before the arrival notice, so whoever reacts to the notice finds the new location
        // already in place.
        fpMapCtlrS->SetCharacterLocation(completion.GetCharacterID(), completion.GetHex().GetColumn(),
                                         completion.GetHex().GetRow());
        tMoveResponse arrival(completion.GetCharacterID(), completion.GetHex(), 0, "");
        arrival.SetResult(completion.GetResult());
        Notify(arrival);
    }

    void Notify(const tMoveResponse& notice)
    {
        // The handler's address is looked up for each notice and not stored, because a whole
        // journey can lie between the two.
        Switch().SendIfAddressed(Switch().FindAddress(fViewPortName), kClientMoveResponse, notice);
    }

    tMapCtlrS* fpMapCtlrS;
    tMoveResponse fAccepted;
    nSwitch::tUniqueName fViewPortName;
};

// Fetches the character for update, pays the bonus if it is due, writes the character back and
// announces the new prestige once the write has succeeded. The character's ID is kept because the
// fetch is checked against it and the notification needs it.
class tAssignCombatDamagePrestige : public nSwitch::tAsyncProcedure {
public:
    explicit tAssignCombatDamagePrestige(tMapCtlrS* controller) : fpMapCtlrS(controller)
    {
        AddState(kAssignCombatDamagePrestige, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     tRequestAssignCombatDamagePrestige request;
                     ReadProcedureRecord(data, request);
                     fCharacterID = request.GetCharacterID();
                     Next();
                     Switch().SendIfAddressed(
                         tAddressMgr::Instance()->GetCharacterRelayAddress(), kCharacterGetForUpdate,
                         tGetCharactersRequest(GetAddress(), MessageID(kCharacterFetched), fCharacterID, false));
                 }));
        AddState(kCharacterFetched, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnCharacter(data); }));
        AddState(kCharacterWritten, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     tUpdateCharactersRequest::tUpdateCharactersResponse response;
                     ReadProcedureRecord(data, response);
                     Next();
                     if (response.GetResult() == 0)
                         tNotifierAgent().NotifyCharacterPrestigeChanged(fCharacterID);
                     else
                         nLog::ErrorStream << "Tried to update a character, but failed" << nLog::EndMessage;
                 }));
        Next();
    }

private:
    void OnCharacter(const nDataStore::tBuffer* data)
    {
        tGetCharactersRequest::tGetCharactersResponse response;
        ReadProcedureRecord(data, response);
        Next();
        const std::vector<tServCharacter>& characters = response.GetCharacters();
        const char* failure = OneCharacterFailure(characters, fCharacterID);
        // The location is read only if OneCharacterFailure found nothing wrong, since front() on
        // an empty list is undefined. The location must be valid before it is used to look up the
        // hex.
        if (failure == nullptr && characters.front().GetLocation() == tHexPoint(-1, -1))
            failure = "Character has an invalid (-1,-1) location";
        if (failure != nullptr) {
            nLog::ErrorStream << failure << nLog::EndMessage;
            Finish();
            return;
        }
        // The response gives out a const list, so the changes are made to a copy, and that copy is
        // what is sent back.
        tServCharacter character = characters.front();
        const tMetaMapHex hex = fpMapCtlrS->GetHexAtPoint(character.GetLocation());
        const bool applies = static_cast<int64_t>(hex.GetPoliticalControl()) == character.GetPoliticalControl() &&
                             (hex.GetPlanetType() != 0 || hex.GetStarbaseType() != 0);
        // The flag marks a bonus still owed, and clearing it together with the payment keeps a
        // second request from paying again. With prestige 100, a bonus of 25 and flags 0x280, the
        // character ends with 125 and 0x80.
        if (applies && (character.GetFlags() & tServCharacter::kFlagBit9) != 0) {
            int32_t bonus = 0;
            tServerSettings::Instance()->GetInt(kCombatDamageBonusKey, &bonus);
            character.SetCurrentPrestige(character.GetCurrentPrestige() + bonus);
            character.SetFlags(character.GetFlags() & ~tServCharacter::kFlagBit9);
        } else if (applies) {
            nLog::InfoStream << "PERFORMANCE WARNING: combat prestige reward asked for, but was not needed"
                             << nLog::EndMessage;
        }
        // Sent whether or not anything was paid, because the character was fetched for update. An
        // unpaid character goes back with its prestige and flags as they were.
        Switch().SendIfAddressed(tAddressMgr::Instance()->GetCharacterRelayAddress(), kCharacterUpdate,
                                 tUpdateCharactersRequest(GetAddress(), MessageID(kCharacterWritten), character));
    }

    tMapCtlrS* fpMapCtlrS;
    nDatabase::tID fCharacterID;
};

}  // namespace

tMade MakeMoveRequest(tMapRelayS* relay)
{
    return tMade(new tMoveRequest(relay));
}

tMade MakeMoveAccepted(tMapRelayS*, tMapCtlrS* controller)
{
    return tMade(new tMoveAccepted(controller));
}

tMade MakeAssignCombatDamagePrestige(tMapRelayS*, tMapCtlrS* controller)
{
    return tMade(new tAssignCombatDamagePrestige(controller));
}

}  // namespace nAsyncMapProcedures
