// The queries and the medal award. Ids 7, 9, 12 and 15 to 21 stand in front of one
// database procedure each: the request asked again with the procedure as the return
// address, the database's answer passed back as it came. 8 gives the client form of
// logged-on characters with each one's current hex from the map server; 13 ORs medal
// bits into a character through the server's own 9 and 10.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/AwardMedal.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetAllLoggedOnAICharactersForUpdate.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterMedalsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterOpenBidShipIDsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterPositionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterPrestigeRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterRankRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterShipIDsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetFleetDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/Servers/Character/AsyncCharacterProcedures/CharacterProcedure.h"
#include "Meta/Servers/Character/AsyncCharacterProcedures/ProcedureMakers.h"
#include "Meta/Servers/NotifierAgent.h"
#include "common/Debug/Exception.h"
#include "common/Log/LogStream.h"

#include <functional>

namespace nAsyncCharacterProcedures {

namespace {

using namespace nStoredProcedureArguments;

// The result taken for a hex answer that does not read: any but 0 leaves the hex unset.
constexpr uint32_t kUnreadHex = 2;

// One request of class tRequest asked again of the database; facing says whether a
// client may ask it (for its own character).
template <class tRequest>
class tDatabaseRelay : public tCharacterProcedure {
public:
    using tForward =
        std::function<tRequest(const tRequest& received, const tRefPtr<nSwitch::tAddress>& own, uint32_t returnID)>;

    // Sets up two states: id takes the asker's request and sends it on, id + 1 takes the
    // database's answer. For id 7 the database is asked to answer under 8, which here is a state
    // of this procedure and not the client query that a fresh message 8 starts.
    tDatabaseRelay(tCharacterRelayS* relay, tCharacterCtlrS* ctlr, uint16_t id, uint32_t databaseID, tForward forward,
                   nSwitch::eFacing facing, tRefPtr<nSwitch::tAddress> database = {})
        : tCharacterProcedure(relay, ctlr, "AsyncCharacterProcedures_Queries", 0, 0),
          fDatabase(std::move(database))
    {
        // The handler holds its own copies of the codes and of forward, since it runs after the
        // constructor's arguments are gone.
        AddState(
            id,
            [this, id, databaseID, forward](const nDataStore::tBuffer* data) {
                // Read into the member and not a local: the answer comes in a later call, and the
                // request is what carries the way back to the asker.
                ReadProcedureRecord(data, fRequest);
                // On a no from AdmitOwn the handler stops before Next, so it sends the database
                // nothing.
                if (!AdmitOwn(fRequest, data))
                    return;
                // The step to state id + 1 comes before the send, so the procedure already stands
                // in the state that takes the answer.
                Next();
                // An address given at construction wins; otherwise Database() is looked up at the
                // moment of sending. Of the makers below, the get-for-update is the one that gives
                // an address. The forwarded request names this procedure as its return address, so
                // the answer comes here and not to the asker.
                Send(fDatabase.IsValid() ? fDatabase : Database(), databaseID,
                     forward(fRequest, GetAddress(), MessageID(static_cast<int16_t>(id + 1))));
            },
            facing);
        AddState(static_cast<uint16_t>(id + 1), [this](const nDataStore::tBuffer* data) {
            // The bytes go back without being read as a record, so a failure result from the
            // database reaches the asker just as a success does, and this class needs no knowledge
            // of the response's type.
            Next();
            fRequest.RespondBuffer(data);
        });
        // Comes after both AddState calls, so that there is a first state to step into.
        Next();
    }

private:
    // Left empty by most makers, which is why it is tested with IsValid before use.
    tRefPtr<nSwitch::tAddress> fDatabase;
    tRequest fRequest;
};

// Builds the forwarded request for the lookups that carry a single character ID. A request class
// fits if it has GetCharacterID and a constructor taking address, return ID and character ID; one
// with further arguments needs its own lambda, as the list queries have.
template <class tRequest>
tRequest SameCharacter(const tRequest& received, const tRefPtr<nSwitch::tAddress>& own, uint32_t returnID)
{
    return tRequest(own, returnID, received.GetCharacterID());
}

// Runs through states 8, 9 and 10: take the request, take the logged-on characters from the
// database, then take one hex answer at a time from the map. State 10 repeats until the last
// character is done, and Answer then replies once for the whole list.
class tGetClientCharacter : public tCharacterProcedure {
public:
    tGetClientCharacter(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
        : tCharacterProcedure(relay, ctlr, "AsyncCharacterProcedures_GetClientCharacter", 0, 0),
          fMapAddress(Map())
    {
        AddState(
            8,
            [this](const nDataStore::tBuffer* data) {
                ReadProcedureRecord(data, fRequest);
                // Clients and servers take different paths here. A client is limited in number,
                // must pass AdmitOwn and gets private fields hidden; for another server
                // HoldForServer decides whether the request goes on now.
                const nSwitch::tOrigin origin = GetMessageOrigin();
                if (origin.fKind == nSwitch::tOrigin::kClient) {
                    // The size is checked before admission, so an oversized list is turned away
                    // without its IDs being looked at. A list of exactly kMaxClientIDs passes.
                    if (fRequest.GetCharacterIDs().size() > tCharacterRelayS::kMaxClientIDs) {
                        Refuse("asks for " + std::to_string(fRequest.GetCharacterIDs().size()) +
                               " characters, more than " + std::to_string(tCharacterRelayS::kMaxClientIDs));
                        return;
                    }
                    if (!AdmitOwn(fRequest, data))
                        return;
                    // The viewer is taken from the account the message came from and not from the
                    // request, so a client cannot name somebody else as the one who is looking.
                    fViewer = fCtlr->GetOwnCharacter(origin.fAccount);
                    fHide = true;
                } else if (HoldForServer(fRequest.GetCharacterIDs(), data)) {
                    return;
                }
                Next();
                // The database gets the IDs and the humans-only flag as asked, and its answer
                // comes back as 9.
                Send(Database(), kDbLoggedOnCharacters,
                     tGetCharactersRequest(GetAddress(), MessageID(9), fRequest.GetCharacterIDs(),
                                           fRequest.GetHumansOnly()));
            },
            nSwitch::kClientFacing);
        AddState(9, [this](const nDataStore::tBuffer* data) {
            tGetCharactersRequest::tGetCharactersResponse response;
            ReadProcedureRecord(data, response);
            Next();
            // An empty list is answered at once with result 2. This return also keeps AskHex from
            // indexing an empty vector.
            fResult = 2;
            if (response.GetCharacters().empty()) {
                Answer();
                return;
            }
            fResult = 0;
            // The client forms keep the order of the database's list, and the answer goes out in
            // that same order.
            for (const tServCharacter& character : response.GetCharacters())
                fClientCharacters.emplace_back(character);
            // Hexes are asked one after another, so fCurrent is enough to tell which character an
            // answer belongs to. Sending several requests at once would break that link.
            fCurrent = 0;
            AskHex();
        });
        AddState(10, [this](const nDataStore::tBuffer* data) {
            // A hex answer that does not read leaves the character without its hex: the
            // asker is still answered.
            tMetaMapHexRequest::tMetaMapHexResponse response;
            // The read throws on a bad record. Caught here, it costs one character its hex; let
            // through, it would leave the asker without the rest of the list.
            try {
                ReadProcedureRecord(data, response);
            } catch (const nException::tBaseException&) {
                nLog::GeneralStream << nLog::Warning << "The map's hex answer for character "
                                    << fClientCharacters[fCurrent].GetID().Get() << " does not read"
                                    << nLog::EndMessage;
                response.SetResult(kUnreadHex);
            }
            // A result other than 0 skips this character's hex and the walk goes on; fResult stays
            // 0.
            if (response.GetResult() == 0)
                fClientCharacters[fCurrent].SetCurrentHex(response.GetHex());
            // No Next while characters remain: the procedure stays in state 10 for the following
            // answer. With two characters, the first answer moves fCurrent to 1 and asks again,
            // the second moves it to 2 and replies.
            if (++fCurrent >= fClientCharacters.size())
                Answer();
            else
                AskHex();
        });
        Next();
    }

private:
    // Needs fCurrent to be a valid index, which the empty check in state 9 and the size check in
    // state 10 ensure.
    void AskHex()
    {
        Send(fMapAddress, kMapHex,
             tMetaMapHexRequest(GetAddress(), MessageID(10), fClientCharacters[fCurrent].GetLocation()));
    }
    void Answer()
    {
        // Answer is reached from state 9 with no characters and from state 10 after the last one.
        // Going to 10 first makes the Next that follows lead past the last state in both cases.
        GoToCode(10);
        Next();
        tGetClientCharacterRequest::tGetClientCharacterResponse response(fClientCharacters);
        response.SetResult(fResult);
        // The hiding works on the finished response, just before it is sent; requests from other
        // servers keep the private fields.
        if (fHide)
            response.HidePrivateFields(fViewer);
        fRequest.Respond(response);
    }

    tRefPtr<nSwitch::tAddress> fMapAddress;
    tGetClientCharacterRequest fRequest;
    // 2 means no character was found logged on, 0 that at least one was. A missing hex does not
    // change it.
    uint32_t fResult = 2;
    std::vector<tClientCharacter> fClientCharacters;
    size_t fCurrent = 0;
    bool fHide = false;
    nDatabase::tID fViewer;
};

// Reads the character with the server's get-for-update, ORs the bits in and writes it back through
// the server's update. Between states 14 and 15 the record is held, so each way out of 14 that
// received characters must send them back through an update.
class tAwardMedal : public tCharacterProcedure {
public:
    tAwardMedal(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
        : tCharacterProcedure(relay, ctlr, "AsyncCharacterProcedures_AwardMedal", 0, 0)
    {
        AddState(13, [this](const nDataStore::tBuffer* data) {
            // Written with its namespace because inside this class the bare name means the
            // procedure itself.
            nStoredProcedureArguments::tAwardMedal award;
            ReadProcedureRecord(data, award);
            Next();
            // ID and bits are kept as members: state 14 checks the returned character against the
            // ID and adds the bits, and state 15 names the ID in the event.
            fCharacterID = award.GetCharacterID();
            fMedals = award.GetMedal();
            Send(Self(), kGetCharactersForUpdate,
                 tGetCharactersRequest(GetAddress(), MessageID(14), fCharacterID, false));
        });
        AddState(14, [this](const nDataStore::tBuffer* data) {
            tGetCharactersRequest::tGetCharactersResponse response;
            ReadProcedureRecord(data, response);
            Next();
            std::vector<tServCharacter>& characters = response.GetCharacters();
            const char* failure = nullptr;
            // Nothing came back, so nothing is held and the award can end without a release. An
            // unknown ID is logged as information, not as an error.
            if (characters.empty()) {
                nLog::InfoStream << "Tried to get a character for update, but got none back" << nLog::EndMessage;
                Finish();
                return;
            }
            if (characters.size() > 1)
                failure = "Tried to get one character for update, but got back many";
            else if (characters.front().GetID() != fCharacterID)
                failure = "Tried to get a particular character for update, but got back the wrong one";
            if (failure != nullptr) {
                nLog::ErrorStream << failure << nLog::EndMessage;
                // What the get-for-update holds goes back unchanged.
                tUpdateCharactersRequest release;
                release.AddDatabaseObjectUpdates(characters);
                Send(Self(), kUpdateCharacters, release);
                Finish();
                return;
            }
            // OR keeps the medals already held: 5 with award 2 gives 7, and 5 with award 1 stays
            // 5. Even an unchanged value is written, because the update is also what gives the
            // record back.
            characters.front().SetMedals(characters.front().GetMedals() | fMedals);
            tUpdateCharactersRequest update(GetAddress(), MessageID(15));
            update.AddDatabaseObjectUpdates(characters);
            Send(Self(), kUpdateCharacters, update);
        });
        AddState(15, [this](const nDataStore::tBuffer* data) {
            tUpdateCharactersRequest::tUpdateCharactersResponse response;
            ReadProcedureRecord(data, response);
            Next();
            if (response.GetResult() != 0) {
                nLog::ErrorStream << "Tried to update a character, but failed" << nLog::EndMessage;
                return;
            }
            // Published after the update has succeeded, so a listener that reads the character on
            // this event finds the new medals.
            tNotifierAgent().NotifyCharacterEvent12(fCharacterID);
        });
        Next();
    }

private:
    nDatabase::tID fCharacterID;
    uint32_t fMedals = 0;
};

}  // namespace

tMade MakeGetCharacters(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
{
    return tMade(new tDatabaseRelay<tGetCharactersRequest>(
        relay, ctlr, kGetCharacters, kDbGetCharacters,
        [](const tGetCharactersRequest& received, const tRefPtr<nSwitch::tAddress>& own, uint32_t returnID) {
            // The asker's humans-only flag is passed on as it came, unlike in the get-for-update
            // below.
            return tGetCharactersRequest(own, returnID, received.GetCharacterIDs(), received.GetHumansOnly());
        },
        nSwitch::kServerFacing));
}

tMade MakeGetCharactersForUpdate(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
{
    // Checked here so that a null pointer is reported under this procedure's own name; the shared
    // relay class reports under the common name of the queries.
    QV_VALIDATE_TEXT_AT(relay != nullptr, "fMyRelay", "AsyncCharacterProcedures_GetCharactersForUpdate", 0);
    QV_VALIDATE_TEXT_AT(ctlr != nullptr, "fMyCtlr", "AsyncCharacterProcedures_GetCharactersForUpdate", 0);
    return tMade(new tDatabaseRelay<tGetCharactersRequest>(
        relay, ctlr, kGetCharactersForUpdate, kDbCharactersForUpdate,
        [](const tGetCharactersRequest& received, const tRefPtr<nSwitch::tAddress>& own, uint32_t returnID) {
            // The flag is always false here, whatever the asker set, so a request by ID is not
            // narrowed to humans.
            return tGetCharactersRequest(own, returnID, received.GetCharacterIDs(), false);
        },
        nSwitch::kServerFacing, tAddressMgr::Instance()->GetDataBaseHandlerAddress()));
}

tMade MakeGetLoggedOnAIForUpdate(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
{
    return tMade(new tDatabaseRelay<tGetAllLoggedOnAICharactersForUpdate>(
        relay, ctlr, 12, kDbLoggedOnAIForUpdate,
        [](const tGetAllLoggedOnAICharactersForUpdate&, const tRefPtr<nSwitch::tAddress>& own, uint32_t returnID) {
            // The received request has nothing to carry over; the new one holds just the return
            // address and ID.
            return tGetAllLoggedOnAICharactersForUpdate(own, returnID);
        },
        nSwitch::kServerFacing));
}

tMade MakeGetClientCharacter(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
{
    return tMade(new tGetClientCharacter(relay, ctlr));
}

tMade MakeAwardMedal(tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
{
    return tMade(new tAwardMedal(relay, ctlr));
}

tMade MakeCharacterLookup(int16_t id, tCharacterRelayS* relay, tCharacterCtlrS* ctlr)
{
    // The switch tests the signed id, so a negative one falls to the default even though this cast
    // would wrap it.
    const auto code = static_cast<uint16_t>(id);
    // The database procedure of each: 29 to 35 for 15 to 21.
    const uint32_t database = 14u + code;
    switch (id) {
    case 15:
        return tMade(new tDatabaseRelay<tGetFleetDataRequest>(
            relay, ctlr, code, database, &SameCharacter<tGetFleetDataRequest>, nSwitch::kClientFacing));
    case 16:
        return tMade(new tDatabaseRelay<tGetCharacterPositionRequest>(
            relay, ctlr, code, database, &SameCharacter<tGetCharacterPositionRequest>, nSwitch::kClientFacing));
    // The ship IDs are the one lookup here that is open to servers alone; the other six also take
    // a client's request.
    case 17:
        return tMade(new tDatabaseRelay<tGetCharacterShipIDsRequest>(
            relay, ctlr, code, database, &SameCharacter<tGetCharacterShipIDsRequest>, nSwitch::kServerFacing));
    case 18:
        return tMade(new tDatabaseRelay<tGetCharacterPrestigeRequest>(
            relay, ctlr, code, database, &SameCharacter<tGetCharacterPrestigeRequest>, nSwitch::kClientFacing));
    case 19:
        return tMade(new tDatabaseRelay<tGetCharacterOpenBidShipIDsRequest>(
            relay, ctlr, code, database, &SameCharacter<tGetCharacterOpenBidShipIDsRequest>, nSwitch::kClientFacing));
    case 20:
        return tMade(new tDatabaseRelay<tGetCharacterRankRequest>(
            relay, ctlr, code, database, &SameCharacter<tGetCharacterRankRequest>, nSwitch::kClientFacing));
    case 21:
        return tMade(new tDatabaseRelay<tGetCharacterMedalsRequest>(
            relay, ctlr, code, database, &SameCharacter<tGetCharacterMedalsRequest>, nSwitch::kClientFacing));
    default:
        // An id outside 15 to 21 gives an empty pointer, so a caller must check before use.
        return {};
    }
}

}  // namespace nAsyncCharacterProcedures
