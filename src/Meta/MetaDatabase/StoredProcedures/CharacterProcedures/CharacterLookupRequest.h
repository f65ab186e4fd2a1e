#pragma once
// The base of the requests that name one character and ask for one of its values
// (rank, prestige, medals, ship ids, open bids, position, fleet icons): the header,
// then the character's id. Each request class gives its own class key and answer.
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tCharacterLookupRequest : public nSwitch::tRequestWithResponse {
public:
    static constexpr uint8_t kVersion = 0;

    tCharacterLookupRequest() = default;
    tCharacterLookupRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                            const nDatabase::tID& characterID)
        : tRequestWithResponse(returnAddress, returnMessageID),
          fCharacterID(characterID)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fCharacterID);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fCharacterID);
    }

    const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
    void SetCharacterID(const nDatabase::tID& characterID) { fCharacterID = characterID; }

private:
    nDatabase::tID fCharacterID;
};

}  // namespace nStoredProcedureArguments
