/*
 * Carries a character id and a flag in one message that expects no answer. The record therefore
 * derives straight from tStreamable and has no return address or message id, unlike the requests
 * that wait for a response.
 */
#pragma once
// Sets or clears a character's must-play mark: one-way, to the database (28).
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tSetMustPlayRequest : public nDataStore::tStreamable {
    QV_CLASS_KEY(tSetMustPlayRequest, ".?AVtSetMustPlayRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    // The version goes to the base class here because no request base stands between.
    tSetMustPlayRequest() : nDataStore::tStreamable(kVersion) {}
    tSetMustPlayRequest(const nDatabase::tID& characterID, bool mustPlay)
        : nDataStore::tStreamable(kVersion),
          fCharacterID(characterID),
          fMustPlay(mustPlay)
    {
    }

    // With no base fields to precede them, the id and the flag are the whole body, in this order.
    void WriteBody(nDataStore::tOutput& output) const override { WriteFields(output, fCharacterID, fMustPlay); }
    void ReadBody(nDataStore::tInput& input) override { ReadFields(input, fCharacterID, fMustPlay); }

    const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
    nDatabase::tID& GetCharacterID() { return fCharacterID; }
    void SetCharacterID(const nDatabase::tID& characterID) { fCharacterID = characterID; }
    bool GetMustPlay() const { return fMustPlay; }
    void SetMustPlay(bool mustPlay) { fMustPlay = mustPlay; }

private:
    nDatabase::tID fCharacterID;
    bool fMustPlay = false;
};

}  // namespace nStoredProcedureArguments
