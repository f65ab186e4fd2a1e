#pragma once
// The procedures that answer questions about characters (18, 20-23, 26, 27, 29-35).
// Only 23 and 27 hold what they answer, for the sender to write back.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/OneStepProcedure.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetAllLoggedOnAICharactersForUpdate.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterMedalsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterOpenBidShipIDsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterPositionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterPrestigeRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterRankRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterShipIDsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetFleetDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetLoggedOnCharacterIDsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetNearbyLoggedOnCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetNumLoggedOnCharactersRequest.h"

namespace nAsyncDatabaseProcedure {

namespace nArgs = nStoredProcedureArguments;

#define QV_CHARACTER_QUERY(tName, kCode, tRequest)                                                                     \
    class tName : public tOneStepProcedure<kCode, nArgs::tRequest> {                                                   \
    public:                                                                                                            \
        using tOneStepProcedure::tOneStepProcedure;                                                                    \
        ~tName() override;                                                                                             \
                                                                                                                       \
    private:                                                                                                           \
        void Serve(nArgs::tRequest& request) override;                                                                 \
    }

// The listed characters (an empty list: the logged-on humans); 2 when a listed one is
// missing or, humans only, not human.
QV_CHARACTER_QUERY(tGetCharacters, 18, tGetCharactersRequest);
// The listed logged-on humans; result 1 (not set).
QV_CHARACTER_QUERY(tGetLoggedOnCharacters, 20, tGetCharactersRequest);
// Result 1 (not set).
QV_CHARACTER_QUERY(tGetLoggedOnCharacterIDs, 21, tGetLoggedOnCharacterIDsRequest);
// The candidates on the asker's hex or within range by the map's corner rule.
QV_CHARACTER_QUERY(tGetNearbyLoggedOnCharacters, 22, tGetNearbyLoggedOnCharactersRequest);
// Held for the sender.
QV_CHARACTER_QUERY(tGetCharactersForUpdate, 23, tGetCharactersRequest);
// The logged-on humans, whatever the flag.
QV_CHARACTER_QUERY(tGetNumLoggedOnCharacters, 26, tGetNumLoggedOnCharactersRequest);
// The free ones, held for the sender.
QV_CHARACTER_QUERY(tGetLoggedOnAICharactersAnyForUpdate, 27, tGetAllLoggedOnAICharactersForUpdate);
// The icons of the ships around the character; 2 for an unknown character.
QV_CHARACTER_QUERY(tGetFleetData, 29, tGetFleetDataRequest);
// 2 unknown character, 3 no hex at its location, 1 more than one of either.
QV_CHARACTER_QUERY(tGetCharacterPosition, 30, tGetCharacterPositionRequest);
// One value of the request's character: 0 with the value; 2, the value left as
// constructed, for an unknown character.
template <uint16_t kId, class tRequest, class tResponse>
class tCharacterValueQuery : public tOneStepProcedure<kId, tRequest> {
public:
    using tOneStepProcedure<kId, tRequest>::tOneStepProcedure;

protected:
    virtual void Fill(const tServCharacter& character, tResponse& response) = 0;

private:
    void Serve(tRequest& request) override
    {
        tResponse response;
        tServCharacter character;
        const bool found = this->GetOneCharacter(request.GetCharacterID(), character, true);
        if (found)
            Fill(character, response);
        response.SetResult(found ? kSuccess : 2);
        this->Answer(request, response);
    }
};

#define QV_CHARACTER_VALUE(tName, kCode)                                                                               \
    class tName : public tCharacterValueQuery<kCode, nArgs::tName##Request, nArgs::tName##Request::tName##Response> {  \
    public:                                                                                                            \
        using tResponse = nArgs::tName##Request::tName##Response;                                                      \
        using tCharacterValueQuery::tCharacterValueQuery;                                                              \
        ~tName() override;                                                                                             \
                                                                                                                       \
    private:                                                                                                           \
        void Fill(const tServCharacter& character, tResponse& response) override;                                      \
    }

QV_CHARACTER_VALUE(tGetCharacterShipIDs, 31);
QV_CHARACTER_VALUE(tGetCharacterPrestige, 32);
QV_CHARACTER_VALUE(tGetCharacterOpenBidShipIDs, 33);
QV_CHARACTER_VALUE(tGetCharacterRank, 34);
QV_CHARACTER_VALUE(tGetCharacterMedals, 35);

#undef QV_CHARACTER_VALUE
#undef QV_CHARACTER_QUERY

}  // namespace nAsyncDatabaseProcedure
