// The character query and change records of the set "requests".
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/AwardMedal.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/ClearPreparedMissionsIDRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CreateAICharactersRequest.h"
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
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetLoggedOnCharacterIDsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetNearbyLoggedOnCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetNumLoggedOnCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/MoveToNearestBaseRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/SetMustPlayRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/SetPreparedMissionsIDRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "Meta/MetaDatabase/testing/RequestCaseSupport.h"
#include "Meta/MetaDatabase/testing/RequestCases.h"

#include <memory>
#include <vector>

namespace nRecordTest {

namespace nCharacterCases {

using namespace nStoredProcedureArguments;

// The character of the cases: id 7, its player "alice".
constexpr uint32_t kOwnCharacter = 7;

// Built once at the first call and shared by the cases as a constant, so each record that holds
// the character starts from the same values.
inline const tServCharacter& Character()
{
    static const std::unique_ptr<tServCharacter> character = [] {
        std::unique_ptr<nDatabase::tDatabaseObject> record = FilledServCharacter();
        // Gives the record the id that the lookups ask for, so questions and answers speak of the
        // same character.
        record->Attach(nDatabase::tID(kOwnCharacter));
        // The filled record comes as its base type, while the logon can be set only on the
        // character itself. Ownership leaves the first pointer here and is taken up again by the
        // one returned.
        auto* own = dynamic_cast<tServCharacter*>(record.release());
        own->SetWONLogon("alice");
        return std::unique_ptr<tServCharacter>(own);
    }();
    return *character;
}

inline const tMetaMapHex& MapHex()
{
    // The static pointer owns the hex for the rest of the run, which keeps the returned reference
    // valid. It stays a base pointer, and the cast to a reference throws if the record is of
    // another type.
    static const std::unique_ptr<nDatabase::tDatabaseObject> hex = FilledMapHex();
    return dynamic_cast<const tMetaMapHex&>(*hex);
}

// Two ids in falling order: a record that sorted its list would give 5, 12 and so other bytes.
inline std::vector<nDatabase::tID> IDs()
{
    return {nDatabase::tID(12), nDatabase::tID(5)};
}

// Makes a request that asks about one character by id. It fits the types whose constructor takes
// return address, message id and character id; seven of the cases below use it.
template <class T>
std::unique_ptr<T> Lookup()
{
    return std::make_unique<T>(CaseReturnAddress(), kCaseReturnMessageID, nDatabase::tID(kOwnCharacter));
}

// Makes an answer from a single value. The value comes from a function named in the template
// arguments, because a case takes the address of a factory without parameters and so has no other
// place to pass it.
template <class T, auto kValue>
std::unique_ptr<T> Answer()
{
    auto answer = std::make_unique<T>(kValue());
    // Set after construction, as the constructor is given only the value; 0 is the result of a
    // request that went well.
    answer->SetResult(0);
    return answer;
}

// A function and not a constant, since Answer calls its value. The rank, prestige, medals and
// count answers share it.
inline uint32_t Three()
{
    return 3;
}

// Written out because this answer is built from two values, where Answer passes one. The
// coordinates 6 and 2 differ, so an exchange of the two would show.
inline std::unique_ptr<tGetCharacterPositionRequest::tGetCharacterPositionResponse> Position()
{
    auto answer =
        std::make_unique<tGetCharacterPositionRequest::tGetCharacterPositionResponse>(MapHex(), tHexPoint(6, 2));
    answer->SetResult(0);
    return answer;
}

inline std::unique_ptr<tGetFleetDataRequest::tGetFleetDataResponse> Fleet()
{
    using tIcon = tGetFleetDataRequest::tGetFleetDataResponse::tFleetIconInfo;
    auto answer = std::make_unique<tGetFleetDataRequest::tGetFleetDataResponse>();
    // The two icons differ in each argument, and within an icon the ids and coordinates differ
    // too. A field that is left out, exchanged with its neighbour or taken from the wrong element
    // therefore changes the record.
    answer->GetIcons() = {tIcon(nDatabase::tID(7), nDatabase::tID(9), tHexPoint(4, 5), 6, true, 5),
                          tIcon(nDatabase::tID(8), nDatabase::tID(10), tHexPoint(1, 0), 14, false, 2)};
    answer->SetResult(0);
    return answer;
}

// Makes a request about several characters: the two ids and a flag that is true. It serves the
// full and the client form of the character query, which take the same arguments.
template <class T>
std::unique_ptr<T> ListRequest()
{
    return std::make_unique<T>(CaseReturnAddress(), kCaseReturnMessageID, IDs(), true);
}

// A default human with a fixed log-on time: a fresh one is stamped with the time it
// was made, which the other end of a link does not share.
inline tServCharacter StillCharacter()
{
    tServCharacter character;
    // Four different bytes, so a changed byte order or a lost byte can be seen.
    character.SetLastLoggedOn(0x01020304u);
    return character;
}

// A filled character followed by a default one, so a list is tried with elements of different
// content and the second has to be found at the right place after the first.
inline std::vector<tServCharacter> Characters()
{
    return {Character(), StillCharacter()};
}

// The same pairing for the client's form: one made from the filled character, one left at its
// defaults.
inline std::vector<tClientCharacter> ClientCharacters()
{
    return {tClientCharacter(Character()), tClientCharacter()};
}

// Takes no argument beyond the return address and message id, as it asks for the whole group and
// not for chosen characters.
inline std::unique_ptr<tGetAllLoggedOnAICharactersForUpdate> AllAI()
{
    return std::make_unique<tGetAllLoggedOnAICharactersForUpdate>(CaseReturnAddress(), kCaseReturnMessageID);
}

// Makes a request whose one argument after the return address and message id is a flag. It is
// true, so it cannot pass for a byte that was merely left at zero.
template <class T, class tFlag = bool>
std::unique_ptr<T> FlagRequest()
{
    return std::make_unique<T>(CaseReturnAddress(), kCaseReturnMessageID, true);
}

// Carries the whole character and not its id alone. The numbers 2 and 9 differ, so one cannot
// stand in for the other unnoticed.
inline std::unique_ptr<tGetNearbyLoggedOnCharactersRequest> Nearby()
{
    return std::make_unique<tGetNearbyLoggedOnCharactersRequest>(CaseReturnAddress(), kCaseReturnMessageID, Character(),
                                                                 2, false, 9);
}

inline std::unique_ptr<tGetNearbyLoggedOnCharactersRequest::tGetNearbyLoggedOnCharactersRequestResponse> NearbyAnswer()
{
    auto answer = std::make_unique<tGetNearbyLoggedOnCharactersRequest::tGetNearbyLoggedOnCharactersRequestResponse>(
        Characters());
    // The foreign count is a value of its own, not the length of the list: it is 1 here beside two
    // characters, so writing one for the other would show.
    answer->SetForeignCount(1);
    answer->SetResult(0);
    return answer;
}

// Four different texts, so an exchange of two would show. The third holds an apostrophe: a record
// that escaped its text for SQL would no longer carry the same characters.
inline std::unique_ptr<tCharacterRequest> Connect()
{
    return std::make_unique<tCharacterRequest>(CaseReturnAddress(), kCaseReturnMessageID, "alice", "Kiri", "s'cret",
                                               "10.0.0.7");
}

// Answers with the character whose logon is the first text of Connect, so the two cases form one
// exchange.
inline std::unique_ptr<tCharacterRequest::tCharacterResponse> Connected()
{
    auto answer = std::make_unique<tCharacterRequest::tCharacterResponse>(Character());
    answer->SetResult(0);
    return answer;
}

inline std::unique_ptr<tUpdateCharactersRequest> Update()
{
    auto request = std::make_unique<tUpdateCharactersRequest>(CaseReturnAddress(), kCaseReturnMessageID, Character());
    // The first character goes in through the constructor and this one through the list call, so
    // the case covers both ways of adding an update.
    request->AddDatabaseObjectUpdates({StillCharacter()});
    return request;
}

inline std::unique_ptr<tUpdateCharactersRequest::tUpdateCharactersResponse> Updated()
{
    auto answer = std::make_unique<tUpdateCharactersRequest::tUpdateCharactersResponse>();
    // The ids 12 and 5 are not those of the characters set next, the first of which has id 7. The
    // two lists are independent, and an answer that derived one from the other would differ.
    answer->SetCharacterIDs(IDs());
    answer->SetCharacters(Characters());
    answer->SetResult(0);
    return answer;
}

inline std::unique_ptr<tKillCharactersRequest> Kill()
{
    // This constructor takes only the return address and message id; without the setter the list
    // of ids would stay as the constructor left it.
    auto request = std::make_unique<tKillCharactersRequest>(CaseReturnAddress(), kCaseReturnMessageID);
    request->SetCharacterIDs(IDs());
    return request;
}

inline std::unique_ptr<tKillCharactersRequest::tKillCharactersResponse> Killed()
{
    auto answer = std::make_unique<tKillCharactersRequest::tKillCharactersResponse>();
    // The same ids in the same order as in Kill, as for a request in which each character was
    // found.
    answer->SetCharacterIDs(IDs());
    answer->SetResult(0);
    return answer;
}

// Character 7 and missions id 31 are of one type and differ, so the order of the two arguments
// shows in the record.
inline std::unique_ptr<tSetPreparedMissionsIDRequest> SetPrepared()
{
    return std::make_unique<tSetPreparedMissionsIDRequest>(CaseReturnAddress(), kCaseReturnMessageID, nDatabase::tID(7),
                                                           nDatabase::tID(31), true);
}

inline std::unique_ptr<tSetPreparedMissionsIDRequest::tSetPreparedMissionsIDResponse> PreparedSet()
{
    auto answer = std::make_unique<tSetPreparedMissionsIDRequest::tSetPreparedMissionsIDResponse>();
    // Gives back the id 31 that SetPrepared sends.
    answer->SetPreparedMissionsID(nDatabase::tID(31));
    answer->SetResult(0);
    return answer;
}

inline std::unique_ptr<tClearPreparedMissionsIDRequest> ClearPrepared()
{
    return std::make_unique<tClearPreparedMissionsIDRequest>(CaseReturnAddress(), kCaseReturnMessageID,
                                                             nDatabase::tID(7));
}

inline std::unique_ptr<tClearPreparedMissionsIDRequest::tClearPreparedMissionsIDResponse> PreparedCleared()
{
    auto answer = std::make_unique<tClearPreparedMissionsIDRequest::tClearPreparedMissionsIDResponse>();
    // The one answer here with a result other than 0. A record that lost its result or wrote a
    // fixed zero would pass the other cases but not this one.
    answer->SetResult(2);
    return answer;
}

inline std::unique_ptr<tCreateAICharactersRequest> CreateAI()
{
    // The first entry has ordinary values and the second goes to the edges: the largest 32-bit
    // number, zeros and both flags true. Together they give each flag both values.
    const std::vector<tAICharacterParameters> parameters = {
        tAICharacterParameters(2, tHexPoint(3, 4), 1, 1500, tStrength(), 1, 2, false, false),
        tAICharacterParameters(5, tHexPoint(0, 0), 0xFFFFFFFFu, 0, tStrength(), 0, 0, true, true)};
    return std::make_unique<tCreateAICharactersRequest>(CaseReturnAddress(), kCaseReturnMessageID, parameters);
}

inline std::unique_ptr<tCreateAICharactersRequest::tCreateAICharactersResponse> CreatedAI()
{
    auto answer = std::make_unique<tCreateAICharactersRequest::tCreateAICharactersResponse>();
    // Two characters for the two sets of parameters, though their fields are not taken from those
    // parameters.
    answer->SetCharacters(Characters());
    answer->SetResult(0);
    return answer;
}

inline std::unique_ptr<tAwardMedal> Medal()
{
    // Has the highest and the lowest bit set. The value is above the largest signed 32-bit number,
    // so a detour through a signed or narrower type can show. No return address is given, so there
    // is no answer case for it.
    return std::make_unique<tAwardMedal>(nDatabase::tID(7), 0x80000001u);
}

inline std::unique_ptr<tMoveToNearestBaseRequest> ToBase()
{
    // Needs the character's id alone; like the medal it is sent without a return address.
    return std::make_unique<tMoveToNearestBaseRequest>(nDatabase::tID(7));
}

inline std::unique_ptr<tSetMustPlayRequest> MustPlay()
{
    // The flag is true, so that it differs from a zero byte.
    return std::make_unique<tSetMustPlayRequest>(nDatabase::tID(7), true);
}

}  // namespace nCharacterCases

// Lists the cases of the character records for the tests that go through them. The aliases only
// shorten the nested answer types, whose full names would hide the pairing of type and factory.
std::vector<tValueCase> CharacterRequestCases()
{
    using namespace nCharacterCases;
    using tRank = tGetCharacterRankRequest::tGetCharacterRankResponse;
    using tPrestige = tGetCharacterPrestigeRequest::tGetCharacterPrestigeResponse;
    using tMedals = tGetCharacterMedalsRequest::tGetCharacterMedalsResponse;
    using tShipIDs = tGetCharacterShipIDsRequest::tGetCharacterShipIDsResponse;
    using tOpenBids = tGetCharacterOpenBidShipIDsRequest::tGetCharacterOpenBidShipIDsResponse;
    using tCharactersAnswer = tGetCharactersRequest::tGetCharactersResponse;
    using tClientAnswer = tGetClientCharacterRequest::tGetClientCharacterResponse;
    using tAllAIAnswer = tGetAllLoggedOnAICharactersForUpdate::tGetAllLoggedOnAICharactersForUpdateResponse;
    using tLoggedOnAnswer = tGetLoggedOnCharacterIDsRequest::tGetLoggedOnCharacterIDsRequestResponse;
    using tCountAnswer = tGetNumLoggedOnCharactersRequest::tGetNumLoggedOnCharactersRequestResponse;
    // Each entry binds a record type to the factory that makes it, under the type's name without
    // its leading t. Nineteen requests are each followed by their answer, and the three records
    // without a return address close the list. A new record needs a factory above and an entry
    // here; a factory alone is not tried by anything.
    return {
        WrittenCase<tGetCharacterRankRequest, &Lookup<tGetCharacterRankRequest>>("GetCharacterRankRequest"),
        WrittenCase<tRank, &Answer<tRank, &Three>>("GetCharacterRankResponse"),
        WrittenCase<tGetCharacterPrestigeRequest, &Lookup<tGetCharacterPrestigeRequest>>("GetCharacterPrestigeRequest"),
        WrittenCase<tPrestige, &Answer<tPrestige, &Three>>("GetCharacterPrestigeResponse"),
        WrittenCase<tGetCharacterMedalsRequest, &Lookup<tGetCharacterMedalsRequest>>("GetCharacterMedalsRequest"),
        WrittenCase<tMedals, &Answer<tMedals, &Three>>("GetCharacterMedalsResponse"),
        WrittenCase<tGetCharacterShipIDsRequest, &Lookup<tGetCharacterShipIDsRequest>>("GetCharacterShipIDsRequest"),
        WrittenCase<tShipIDs, &Answer<tShipIDs, &IDs>>("GetCharacterShipIDsResponse"),
        WrittenCase<tGetCharacterOpenBidShipIDsRequest, &Lookup<tGetCharacterOpenBidShipIDsRequest>>(
            "GetCharacterOpenBidShipIDsRequest"),
        WrittenCase<tOpenBids, &Answer<tOpenBids, &IDs>>("GetCharacterOpenBidShipIDsResponse"),
        WrittenCase<tGetCharacterPositionRequest, &Lookup<tGetCharacterPositionRequest>>("GetCharacterPositionRequest"),
        WrittenCase<tGetCharacterPositionRequest::tGetCharacterPositionResponse, &Position>(
            "GetCharacterPositionResponse"),
        WrittenCase<tGetFleetDataRequest, &Lookup<tGetFleetDataRequest>>("GetFleetDataRequest"),
        WrittenCase<tGetFleetDataRequest::tGetFleetDataResponse, &Fleet>("GetFleetDataResponse"),
        WrittenCase<tGetCharactersRequest, &ListRequest<tGetCharactersRequest>>("GetCharactersRequest"),
        WrittenCase<tCharactersAnswer, &Answer<tCharactersAnswer, &Characters>>("GetCharactersResponse"),
        WrittenCase<tGetClientCharacterRequest, &ListRequest<tGetClientCharacterRequest>>("GetClientCharacterRequest"),
        WrittenCase<tClientAnswer, &Answer<tClientAnswer, &ClientCharacters>>("GetClientCharacterResponse"),
        WrittenCase<tGetAllLoggedOnAICharactersForUpdate, &AllAI>("GetAllLoggedOnAICharactersForUpdate"),
        WrittenCase<tAllAIAnswer, &Answer<tAllAIAnswer, &Characters>>("GetAllLoggedOnAICharactersForUpdateResponse"),
        WrittenCase<tGetLoggedOnCharacterIDsRequest, &FlagRequest<tGetLoggedOnCharacterIDsRequest>>(
            "GetLoggedOnCharacterIDsRequest"),
        WrittenCase<tLoggedOnAnswer, &Answer<tLoggedOnAnswer, &IDs>>("GetLoggedOnCharacterIDsRequestResponse"),
        WrittenCase<tGetNumLoggedOnCharactersRequest, &FlagRequest<tGetNumLoggedOnCharactersRequest>>(
            "GetNumLoggedOnCharactersRequest"),
        WrittenCase<tCountAnswer, &Answer<tCountAnswer, &Three>>("GetNumLoggedOnCharactersRequestResponse"),
        WrittenCase<tGetNearbyLoggedOnCharactersRequest, &Nearby>("GetNearbyLoggedOnCharactersRequest"),
        WrittenCase<tGetNearbyLoggedOnCharactersRequest::tGetNearbyLoggedOnCharactersRequestResponse, &NearbyAnswer>(
            "GetNearbyLoggedOnCharactersRequestResponse"),
        WrittenCase<tCharacterRequest, &Connect>("CharacterRequest"),
        WrittenCase<tCharacterRequest::tCharacterResponse, &Connected>("CharacterResponse"),
        WrittenCase<tCreateAICharactersRequest, &CreateAI>("CreateAICharactersRequest"),
        WrittenCase<tCreateAICharactersRequest::tCreateAICharactersResponse, &CreatedAI>("CreateAICharactersResponse"),
        WrittenCase<tUpdateCharactersRequest, &Update>("UpdateCharactersRequest"),
        WrittenCase<tUpdateCharactersRequest::tUpdateCharactersResponse, &Updated>("UpdateCharactersResponse"),
        WrittenCase<tKillCharactersRequest, &Kill>("KillCharactersRequest"),
        WrittenCase<tKillCharactersRequest::tKillCharactersResponse, &Killed>("KillCharactersResponse"),
        WrittenCase<tSetPreparedMissionsIDRequest, &SetPrepared>("SetPreparedMissionsIDRequest"),
        WrittenCase<tSetPreparedMissionsIDRequest::tSetPreparedMissionsIDResponse, &PreparedSet>(
            "SetPreparedMissionsIDResponse"),
        WrittenCase<tClearPreparedMissionsIDRequest, &ClearPrepared>("ClearPreparedMissionsIDRequest"),
        WrittenCase<tClearPreparedMissionsIDRequest::tClearPreparedMissionsIDResponse, &PreparedCleared>(
            "ClearPreparedMissionsIDResponse"),
        WrittenCase<tAwardMedal, &Medal>("AwardMedal"),
        WrittenCase<tMoveToNearestBaseRequest, &ToBase>("MoveToNearestBaseRequest"),
        WrittenCase<tSetMustPlayRequest, &MustPlay>("SetMustPlayRequest"),
    };
}

}  // namespace nRecordTest
