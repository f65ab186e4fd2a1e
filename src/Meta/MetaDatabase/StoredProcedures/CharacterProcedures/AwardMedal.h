/*
 * Carries a character's id and a medal mask as one streamable record. The sender fills it by
 * constructor or setters, and the receiver builds an empty one and lets ReadBody fill it.
 * WriteBody and ReadBody must keep the same field order, id first and then mask.
 */
#pragma once
// A medal (bit mask) for a character, ORed into its medals word: one-way, to the
// character server (13).
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tAwardMedal : public nDataStore::tStreamable {
    QV_CLASS_KEY(tAwardMedal, ".?AVtAwardMedal@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    tAwardMedal() : nDataStore::tStreamable(kVersion) {}
    tAwardMedal(const nDatabase::tID& characterID, uint32_t medal)
        : nDataStore::tStreamable(kVersion),
          fCharacterID(characterID),
          fMedal(medal)
    {
    }

    void WriteBody(nDataStore::tOutput& output) const override { WriteFields(output, fCharacterID, fMedal); }
    void ReadBody(nDataStore::tInput& input) override { ReadFields(input, fCharacterID, fMedal); }

    const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
    nDatabase::tID& GetCharacterID() { return fCharacterID; }
    void SetCharacterID(const nDatabase::tID& characterID) { fCharacterID = characterID; }
    uint32_t GetMedal() const { return fMedal; }
    void SetMedal(uint32_t medal) { fMedal = medal; }

private:
    nDatabase::tID fCharacterID;
    // Zero has no bits set, so a record left at its default adds no medal when ORed in.
    uint32_t fMedal = 0;
};

}  // namespace nStoredProcedureArguments
