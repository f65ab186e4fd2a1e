/*
 * Carries a list of character ids out and a list of ids back, both as plain vectors of the same
 * type. The request can be built empty and filled later, or built around one id; the setters
 * replace the whole list, and the mutable getter lets a caller append to it. The two lists are
 * separate: a caller that needs to know what happened reads the response's ids and does not assume
 * they equal the requested ones.
 */
#pragma once
// Characters to remove: character server 11 passes it to database 25, which the score
// server also asks directly. The answer lists the removed ones.
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tKillCharactersRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tKillCharactersRequest, ".?AVtKillCharactersRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    class tKillCharactersResponse : public tOneFieldResponse<std::vector<nDatabase::tID>> {
        QV_CLASS_KEY(tKillCharactersResponse,
                     ".?AVtKillCharactersResponse@tKillCharactersRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        using tOneFieldResponse::tOneFieldResponse;

        const std::vector<nDatabase::tID>& GetCharacterIDs() const { return fField; }
        std::vector<nDatabase::tID>& GetCharacterIDs() { return fField; }
        void SetCharacterIDs(const std::vector<nDatabase::tID>& characterIDs) { fField = characterIDs; }
    };

    tKillCharactersRequest() = default;
    // Starts with an empty list, to be filled through a setter or the mutable getter before
    // sending.
    explicit tKillCharactersRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID)
    {
    }
    // The braces make a list of exactly one element, the given id.
    tKillCharactersRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                           const nDatabase::tID& characterID)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID),
          fCharacterIDs{characterID}
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fCharacterIDs);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fCharacterIDs);
    }

    const std::vector<nDatabase::tID>& GetCharacterIDs() const { return fCharacterIDs; }
    std::vector<nDatabase::tID>& GetCharacterIDs() { return fCharacterIDs; }
    void SetCharacterIDs(const std::vector<nDatabase::tID>& characterIDs) { fCharacterIDs = characterIDs; }

    // Takes ids from any iterator range, so the source need not be a vector. The old contents are
    // replaced, and an empty range leaves an empty list. The iterators must not point into
    // fCharacterIDs itself, which assign does not allow.
    template <class tIterator>
    void SetCharacterIDs(tIterator first, tIterator last)
    {
        fCharacterIDs.assign(first, last);
    }

private:
    std::vector<nDatabase::tID> fCharacterIDs;
};

}  // namespace nStoredProcedureArguments
