#pragma once
// Pays a character the combat-damage prestige bonus: one-way, to the map server (22).
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tRequestAssignCombatDamagePrestige : public nDataStore::tStreamable {
    QV_CLASS_KEY(tRequestAssignCombatDamagePrestige,
                 ".?AVtRequestAssignCombatDamagePrestige@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    tRequestAssignCombatDamagePrestige() : nDataStore::tStreamable(kVersion) {}
    explicit tRequestAssignCombatDamagePrestige(const nDatabase::tID& characterID)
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
