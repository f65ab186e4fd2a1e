#pragma once
// The campaign map as a whole: its width and height in hexes and whether the map
// server's one-time repair of the bases' computer characters has run. Current version
// 1 (width, height, flag byte); version 0 has no flag, which then reads false; another
// version reads nothing after the base part, keeps the fields and is reported. Table
// "MapDescription".
#include "common/Database/DatabaseObject.h"

#include <cstdint>
#include <ostream>

class tMetaMapDesc : public nDatabase::tDatabaseObject {
    QV_CLASS_KEY(tMetaMapDesc, ".?AVtMetaMapDesc@@")

    static constexpr uint8_t kVersion = 1;
    static constexpr const char* kTableName = "MapDescription";
    static constexpr const char* kFieldNames = " ( ID, Locked, LockID, Width, Height, CorrectedBaseAIs ) ";

    tMetaMapDesc();
    tMetaMapDesc(uint32_t width, uint32_t height, bool correctedBaseAIs);
    tMetaMapDesc(const tMetaMapDesc& other) = default;
    tMetaMapDesc& operator=(const tMetaMapDesc& other) = default;
    ~tMetaMapDesc() override;

    uint32_t GetWidth() const { return fWidth; }
    uint32_t GetHeight() const { return fHeight; }
    bool GetCorrectedBaseAIs() const { return fCorrectedBaseAIs; }
    void SetWidth(uint32_t width) { fWidth = width; }
    void SetHeight(uint32_t height) { fHeight = height; }
    void SetCorrectedBaseAIs(bool corrected) { fCorrectedBaseAIs = corrected; }

    // The base's values, then Width, Height, CorrectedBaseAIs and " )", whatever last.
    void WriteSQLValues(std::ostream& stream, bool last) const override;
    // "Width=w, Height=h, CorrectedBaseAIs=f".
    void WriteSQLAssignments(std::ostream* stream, bool last) const override;
    const char* GetSQLTableName() const override { return kTableName; }
    const char* GetSQLFieldNames() const override { return kFieldNames; }

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

private:
    uint32_t fWidth = 0;
    uint32_t fHeight = 0;
    bool fCorrectedBaseAIs = false;
};
