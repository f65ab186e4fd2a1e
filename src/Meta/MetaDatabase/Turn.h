#pragma once
// A campaign record of one turn number (-1: none). One layout: the turn as a u32
// whatever the version, and the record keeps the version its stream carried. Table
// "TurnDescription".
#include "common/Database/DatabaseObject.h"

#include <cstdint>
#include <ostream>

class tTurn : public nDatabase::tDatabaseObject {
    QV_CLASS_KEY(tTurn, ".?AVtTurn@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr int32_t kNoTurn = -1;
    static constexpr const char* kTableName = "TurnDescription";
    static constexpr const char* kFieldNames = " ( ID, Locked, LockID, Turn ) ";

    tTurn();
    tTurn(const tTurn& other) = default;
    tTurn& operator=(const tTurn& other) = default;
    ~tTurn() override;

    int32_t GetTurn() const { return fTurn; }
    void SetTurn(int32_t turn) { fTurn = turn; }

    // The base's values, then Turn and " )", whatever last.
    void WriteSQLValues(std::ostream& stream, bool last) const override;
    // "Turn=t".
    void WriteSQLAssignments(std::ostream* stream, bool last) const override;
    const char* GetSQLTableName() const override { return kTableName; }
    const char* GetSQLFieldNames() const override { return kFieldNames; }

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

private:
    int32_t fTurn = kNoTurn;
};
