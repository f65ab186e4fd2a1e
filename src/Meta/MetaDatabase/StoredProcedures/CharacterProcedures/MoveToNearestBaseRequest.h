#pragma once
// Sends a character back to its empire's nearest base: one-way, to the character server
// (14), from the score server's team update.
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tMoveToNearestBaseRequest : public nDataStore::tStreamable {
    QV_CLASS_KEY(tMoveToNearestBaseRequest, ".?AVtMoveToNearestBaseRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    tMoveToNearestBaseRequest() : nDataStore::tStreamable(kVersion) {}
    explicit tMoveToNearestBaseRequest(const nDatabase::tID& characterID)
        : nDataStore::tStreamable(kVersion), fCharacterID(characterID)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override { WriteFields(output, fCharacterID); }
    void ReadBody(nDataStore::tInput& input) override { ReadFields(input, fCharacterID); }

    const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
    nDatabase::tID& GetCharacterID() { return fCharacterID; }
    void SetCharacterID(const nDatabase::tID& characterID) { fCharacterID = characterID; }

private:
    nDatabase::tID fCharacterID;
};

}  // namespace nStoredProcedureArguments
