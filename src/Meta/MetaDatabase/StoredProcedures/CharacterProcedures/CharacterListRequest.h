#pragma once
// The base of the requests for a list of characters by id (an empty list asks for
// every one) with one flag (humans only, or as the receiving procedure reads it): the
// header, the ids, the flag. Each request class gives its own class key and answer.
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tCharacterListRequest : public nSwitch::tRequestWithResponse {
public:
    static constexpr uint8_t kVersion = 0;

    tCharacterListRequest() = default;
    tCharacterListRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID, bool humansOnly)
        : tRequestWithResponse(returnAddress, returnMessageID),
          fHumansOnly(humansOnly)
    {
    }
    tCharacterListRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                          const nDatabase::tID& characterID, bool humansOnly)
        : tRequestWithResponse(returnAddress, returnMessageID),
          fCharacterIDs{characterID},
          fHumansOnly(humansOnly)
    {
    }
    tCharacterListRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                          const std::vector<nDatabase::tID>& characterIDs, bool humansOnly)
        : tRequestWithResponse(returnAddress, returnMessageID),
          fCharacterIDs(characterIDs),
          fHumansOnly(humansOnly)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fCharacterIDs, fHumansOnly);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fCharacterIDs, fHumansOnly);
    }

    const std::vector<nDatabase::tID>& GetCharacterIDs() const { return fCharacterIDs; }
    std::vector<nDatabase::tID>& GetCharacterIDs() { return fCharacterIDs; }
    template <class tIterator>
    void SetCharacterIDs(tIterator first, tIterator last)
    {
        fCharacterIDs.assign(first, last);
    }
    bool GetHumansOnly() const { return fHumansOnly; }
    void SetHumansOnly(bool humansOnly) { fHumansOnly = humansOnly; }

private:
    std::vector<nDatabase::tID> fCharacterIDs;
    bool fHumansOnly = false;
};

}  // namespace nStoredProcedureArguments
