/*
 * Gathers changes to characters into one message and brings back what was stored. The request does
 * not hold characters but tDatabaseObjectUpdate entries, made from records by the one-record
 * constructor or by AddDatabaseObjectUpdates, or set as a ready list. The response holds two
 * parallel vectors, ids and characters, matched by position. As elsewhere in these records, the
 * base class's part is streamed first and both directions name the same fields in the same order.
 */
#pragma once
// Changed characters written back, one update per held record (which releases it):
// database 24; character server 10 passes it on. The answer lists the updated ids and
// their stored state in the same order.
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/Database/DatabaseObject.h"
#include "common/Database/DatabaseObjectUpdate.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tUpdateCharactersRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tUpdateCharactersRequest, ".?AVtUpdateCharactersRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    // Entry i of the ids belongs to entry i of the characters. The two vectors are set and
    // streamed separately, so code that fills, sorts or filters one must do the same to the other.
    class tUpdateCharactersResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tUpdateCharactersResponse,
                     ".?AVtUpdateCharactersResponse@tUpdateCharactersRequest@nStoredProcedureArguments@@")

        static constexpr uint8_t kVersion = 0;

        tUpdateCharactersResponse() = default;

        void WriteBody(nDataStore::tOutput& output) const override
        {
            WriteAfter<nSwitch::tResponse>(output, *this, fCharacterIDs, fCharacters);
        }
        void ReadBody(nDataStore::tInput& input) override
        {
            ReadAfter<nSwitch::tResponse>(input, *this, fCharacterIDs, fCharacters);
        }

        const std::vector<nDatabase::tID>& GetCharacterIDs() const { return fCharacterIDs; }
        std::vector<nDatabase::tID>& GetCharacterIDs() { return fCharacterIDs; }
        void SetCharacterIDs(const std::vector<nDatabase::tID>& characterIDs) { fCharacterIDs = characterIDs; }
        const std::vector<tServCharacter>& GetCharacters() const { return fCharacters; }
        std::vector<tServCharacter>& GetCharacters() { return fCharacters; }
        void SetCharacters(const std::vector<tServCharacter>& characters) { fCharacters = characters; }

    private:
        std::vector<nDatabase::tID> fCharacterIDs;
        std::vector<tServCharacter> fCharacters;
    };

    tUpdateCharactersRequest() = default;
    // Starts without updates; add them before sending, for instance with AddDatabaseObjectUpdates.
    explicit tUpdateCharactersRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID)
    {
    }
    tUpdateCharactersRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                             const nDatabase::tDatabaseObject& record)
        : nSwitch::tRequestWithResponse(returnAddress, returnMessageID)
    {
        // The update is built from the record's address, so the argument has to be a live object,
        // never a null one.
        fUpdates.emplace_back(&record);
    }

    void WriteBody(nDataStore::tOutput& output) const override
    {
        WriteAfter<nSwitch::tRequestWithResponse>(output, *this, fUpdates);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        ReadAfter<nSwitch::tRequestWithResponse>(input, *this, fUpdates);
    }

    const std::vector<nDatabase::tDatabaseObjectUpdate>& GetUpdates() const { return fUpdates; }
    std::vector<nDatabase::tDatabaseObjectUpdate>& GetUpdates() { return fUpdates; }
    // Replaces the updates gathered so far, where AddDatabaseObjectUpdates adds to them.
    void SetUpdates(const std::vector<nDatabase::tDatabaseObjectUpdate>& updates) { fUpdates = updates; }

    // One update per character.
    void AddDatabaseObjectUpdates(const std::vector<tServCharacter>& characters)
    {
        // Appends in the order of the input and keeps what is already there: a request built
        // around one record and then given three characters holds four updates. A character listed
        // twice gets two updates, and an empty vector adds none. Looping by reference matters,
        // since the address taken is that of the vector's own element and not of a temporary copy.
        for (const tServCharacter& character : characters)
            fUpdates.emplace_back(&character);
    }

private:
    std::vector<nDatabase::tDatabaseObjectUpdate> fUpdates;
};

}  // namespace nStoredProcedureArguments
