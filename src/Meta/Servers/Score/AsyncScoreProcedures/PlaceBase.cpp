// Procedure 4: a player's base ship becomes a base at the hex where the character
// stands: the character, held for update, loses the ship from its cache and is written
// back, the hex is fetched for update and takes the base type, a news story tells every
// player and the map server adjusts the victory points (transition 0).
//
// Safe form: every early end (no character, several, the wrong one, no location)
// writes what the database handed out back unchanged, so nothing stays held.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/BaseRequests.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/NotifierAgent.h"
#include "Meta/Servers/OneCharacterCheck.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "Meta/Servers/Score/AsyncScoreProcedures/BaseOnMap.h"
#include "Meta/Servers/Score/AsyncScoreProcedures/ScoreProcedures.h"
#include "Meta/Servers/Score/DataValidatorS.h"
#include "common/Log/LogStream.h"

#include <vector>

namespace nAsyncScoreProcedures {

namespace {

using namespace nStoredProcedureArguments;

// Places the base through a chain of requests, each step started by the answer to the one before.
// A step stores in the members what later steps need, since the fetched records do not outlive
// their handler. The character steps call Next before they send, so the procedure has already
// moved on when the answer arrives. The character is saved before the hex is requested, so a
// failed save ends the work with the map untouched. The last two steps leave the hex and the
// announcement to the helpers in nBaseOnMap.
constexpr int16_t kCharacterFetched = 5;
constexpr int16_t kCharacterWritten = 6;
constexpr int16_t kHexFetched = 7;
constexpr int16_t kHexWritten = 8;
constexpr uint32_t kBasePlaced = 0;

class tPlaceBase : public nSwitch::tAsyncProcedure {
public:
    explicit tPlaceBase(tDataValidatorS* relay) : fpDataValidatorS(relay)
    {
        AddState(kPlaceBase, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnRequest(data); }));
        // The same constant names the state here and goes into the request as its message id,
        // which is how an answer finds its handler. Changing it in one place alone would break the
        // chain.
        AddState(kCharacterFetched, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnCharacter(data); }));
        AddState(kCharacterWritten, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnWritten(data); }));
        AddState(kHexFetched, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnHex(data); }));
        AddState(kHexWritten, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnHexWritten(data); }));
        Next();
    }

private:
    nSwitch::tSwitchAccess& Switch() { return fpDataValidatorS->GetSwitchAccess(); }
    tAddressMgr& Addresses() { return *tAddressMgr::Instance(); }

    void OnRequest(const nDataStore::tBuffer* data)
    {
        tRequestPlaceBase request;
        ReadProcedureRecord(data, request);
        fCharacterID = request.GetCharacterID();
        fShipID = request.GetShipID();
        fBaseType = static_cast<int32_t>(request.GetBaseType());
        Next();
        // Fetched for update, so the character is held from here on: each way out of OnCharacter
        // has to write it back, either changed or through GiveBack.
        Switch().SendIfAddressed(
            Addresses().GetDataBaseHandlerAddress(), kDbGetCharactersForUpdate,
            tGetCharactersRequest(GetAddress(), MessageID(kCharacterFetched), fCharacterID, false));
    }

    // Writes what was handed out back unchanged and ends.
    void GiveBack(const std::vector<tServCharacter>& characters)
    {
        // An empty list means that nothing was handed out, so there is nothing to release and the
        // procedure just ends.
        if (!characters.empty()) {
            // The null address and message id 0 ask for no answer; the procedure finishes right
            // after sending and could not take one.
            tUpdateCharactersRequest update(tRefPtr<nSwitch::tAddress>(), 0);
            update.AddDatabaseObjectUpdates(characters);
            Switch().SendIfAddressed(Addresses().GetDataBaseHandlerAddress(), kDbUpdateCharacters, update);
        }
        Finish();
    }

    void OnCharacter(const nDataStore::tBuffer* data)
    {
        tGetCharactersRequest::tGetCharactersResponse response;
        ReadProcedureRecord(data, response);
        Next();
        const std::vector<tServCharacter>& characters = response.GetCharacters();
        // Null means that the list holds exactly the character asked for. This must come before
        // front(), which is undefined on an empty vector. On failure the whole list goes back,
        // including characters that were not wanted.
        const char* failure = OneCharacterFailure(characters, fCharacterID);
        if (failure != nullptr) {
            nLog::ErrorStream << failure << nLog::EndMessage;
            GiveBack(characters);
            return;
        }
        // A copy, so that the list stays as the database sent it and GiveBack can still return it
        // unchanged.
        tServCharacter character = characters.front();
        const tHexPoint location = character.GetLocation();
        // One coordinate of -1 is enough to stop: (-1, 7) ends here, while (12, 7) goes on. The
        // test stands before the ship is removed, so a character without a location keeps its
        // ship.
        if (location.GetColumn() == -1 || location.GetRow() == -1) {
            nLog::DebugStream << "Character was given base while they still did not have a location (-1,-1)"
                              << nLog::EndMessage;
            GiveBack(characters);
            return;
        }
        fLocation = location;
        character.RemoveShipFromCache(fShipID);
        fRace = character.GetPoliticalControl();
        // One write both saves the loss of the ship and returns the held character. Unlike
        // GiveBack it asks for an answer, because the map may only change once the save is known
        // to have worked.
        Switch().SendIfAddressed(Addresses().GetDataBaseHandlerAddress(), kDbUpdateCharacters,
                                 tUpdateCharactersRequest(GetAddress(), MessageID(kCharacterWritten), character));
    }

    void OnWritten(const nDataStore::tBuffer* data)
    {
        tUpdateCharactersRequest::tUpdateCharactersResponse response;
        ReadProcedureRecord(data, response);
        Next();
        // Zero is success. On failure no hex has been fetched yet, so the procedure can end with
        // nothing to return to the map server.
        if (response.GetResult() != 0) {
            nLog::ErrorStream << "Tried to update a character, but failed" << nLog::EndMessage;
            Finish();
            return;
        }
        // Sent only after the save has succeeded, so nobody is told of a removed ship that the
        // character still has.
        tNotifierAgent notifier;
        notifier.NotifyShipRemoved(fShipID);
        notifier.NotifyCharacterEvent6(fCharacterID);
        Switch().SendIfAddressed(Addresses().GetMapRelayAddress(), kMapGetHexForUpdate,
                                 tMetaMapHexRequest(GetAddress(), MessageID(kHexFetched), fLocation));
    }

    void OnHex(const nDataStore::tBuffer* data)
    {
        // Hands over the raw answer together with kHexWritten, the state that is to receive the
        // answer to the hex write. The base type comes from the request read in the first step.
        nBaseOnMap::WriteStarbaseType(*fpDataValidatorS, *this, data, static_cast<uint32_t>(fBaseType), kHexWritten);
    }

    void OnHexWritten(const nDataStore::tBuffer* data)
    {
        // The news text and the values for the map server are built from the stored race and
        // location, so both describe the same hex and empire even if the character has moved
        // since.
        nBaseOnMap::Announce(
            *fpDataValidatorS, *this, data,
            fpDataValidatorS->GetNews().BasePlacedNews(fpDataValidatorS->GetFullEmpireName(fRace), fLocation),
            fLocation, static_cast<uint32_t>(fBaseType), static_cast<uint32_t>(fRace), kBasePlaced);
    }

    tDataValidatorS* fpDataValidatorS;
    nDatabase::tID fCharacterID;
    nDatabase::tID fShipID;
    int32_t fBaseType = 0;
    // Race and location come from the fetched character, not from the request, so the sender
    // cannot choose the empire or the hex.
    int32_t fRace = 0;
    tHexPoint fLocation;
};

}  // namespace

tMade MakePlaceBase(tDataValidatorS* relay)
{
    return tMade(new tPlaceBase(relay));
}

}  // namespace nAsyncScoreProcedures
