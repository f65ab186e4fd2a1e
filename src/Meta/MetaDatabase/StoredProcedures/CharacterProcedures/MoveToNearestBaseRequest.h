#pragma once
// Sends a character back to its empire's nearest base: one-way, to the character server
// (14), from the score server's team update.
#include "Meta/MetaDatabase/StoredProcedures/OneFieldRecord.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tMoveToNearestBaseRequest : public tOneFieldRecord<nDatabase::tID> {
    QV_CLASS_KEY(tMoveToNearestBaseRequest, ".?AVtMoveToNearestBaseRequest@nStoredProcedureArguments@@")

    static constexpr uint8_t kVersion = 0;

    using tOneFieldRecord::tOneFieldRecord;

    const nDatabase::tID& GetCharacterID() const { return fField; }
    nDatabase::tID& GetCharacterID() { return fField; }
    void SetCharacterID(const nDatabase::tID& characterID) { fField = characterID; }
};

}  // namespace nStoredProcedureArguments
