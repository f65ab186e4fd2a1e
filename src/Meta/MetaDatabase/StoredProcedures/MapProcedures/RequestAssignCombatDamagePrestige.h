/*
 * Wraps a single database id as a message of its own. Storage and streaming come from
 * tOneFieldRecord, while this class adds the class key and named access to the shared field.
 */
#pragma once
// Pays a character the combat-damage prestige bonus: one-way, to the map server (22).
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tRequestAssignCombatDamagePrestige : public tOneFieldRecord<nDatabase::tID> {
    QV_CLASS_KEY(tRequestAssignCombatDamagePrestige,
                 ".?AVtRequestAssignCombatDamagePrestige@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    using tOneFieldRecord::tOneFieldRecord;

    // fField belongs to the base, so these accessors and the inherited constructor work on the
    // same id.
    const nDatabase::tID& GetCharacterID() const { return fField; }
    nDatabase::tID& GetCharacterID() { return fField; }
    void SetCharacterID(const nDatabase::tID& characterID) { fField = characterID; }
};

}  // namespace nStoredProcedureArguments
