#pragma once
// The tension between every pair of empires, with the two ratios that divide it into
// allied (below AllyRatio), neutral (below NeutralRatio) and hostile relations.
//
// Current version 1, compact: N, then for every row and entry the value as a u16 and
// the ratio x 100 as a byte, then both ratios x 100 as bytes; races follow from the
// positions (row i is empire i, entry j empire j). Values are clamped to -32768 ...
// 32767 and ratio bytes to -128 ... 127 when written, so that a large tension stays
// hostile instead of wrapping. Ratios are truncated to hundredths, but the ratio a
// byte reads back as writes that byte again (0.456 is written as 45, and so is the
// 0.45 that 45 reads back as), so a record read and written again keeps its bytes. A
// row of another length than N is written with N entries (empty ones added, extra ones
// left out) so that the stream stays readable. Version 0 is the full form: the rows as
// a list of nested rows, then both ratios' 32 bits. Another version reads nothing
// after the base part. Counts are checked against the bytes left before anything is
// reserved. Table "PoliticalTensionMatrix"; the rows are a blob in their full form.
#include "common/DataStore/Streamable.h"
#include "common/Database/DatabaseObject.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class tPoliticalTensionMatrix : public nDatabase::tDatabaseObject {
    QV_CLASS_KEY(tPoliticalTensionMatrix, ".?AVtPoliticalTensionMatrix@@")

    // One row: the tensions of one empire towards the others, in race order.
    class tPoliticalTensionVector : public nDataStore::tStreamable {
        QV_CLASS_KEY(tPoliticalTensionVector, ".?AVtPoliticalTensionVector@tPoliticalTensionMatrix@@")

        // One entry: the other empire, the accumulated tension and its ratio to the
        // largest of the row. Body: race, value and the ratio's bits as three u32.
        class tPoliticalTension : public nDataStore::tStreamable {
            QV_CLASS_KEY(tPoliticalTension, ".?AVtPoliticalTension@tPoliticalTensionVector@tPoliticalTensionMatrix@@")

            static constexpr uint8_t kVersion = 0;
            static constexpr uint32_t kBodySize = 12;

            tPoliticalTension() : tStreamable(kVersion) {}
            tPoliticalTension(int32_t race, int32_t value, float ratio)
                : tStreamable(kVersion),
                  fRace(race),
                  fValue(value),
                  fRatio(ratio)
            {
            }

            bool operator==(const tPoliticalTension& other) const;

            int32_t GetRace() const { return fRace; }
            void SetRace(int32_t race) { fRace = race; }
            int32_t GetValue() const { return fValue; }
            void SetValue(int32_t value) { fValue = value; }
            float GetRatio() const { return fRatio; }
            void SetRatio(float ratio) { fRatio = ratio; }

            void WriteBody(nDataStore::tOutput& output) const override;
            void ReadBody(nDataStore::tInput& input) override;

        private:
            int32_t fRace = -1;
            int32_t fValue = 0;
            float fRatio = 0.0f;
        };

        static constexpr uint8_t kVersion = 0;
        // The race and the entry count.
        static constexpr uint32_t kMinBodySize = 8;

        tPoliticalTensionVector() : tStreamable(kVersion) {}
        explicit tPoliticalTensionVector(int32_t race) : tStreamable(kVersion), fRace(race) {}

        bool operator==(const tPoliticalTensionVector& other) const;

        int32_t GetRace() const { return fRace; }
        void SetRace(int32_t race) { fRace = race; }
        const std::vector<tPoliticalTension>& GetEntries() const { return fEntries; }
        std::vector<tPoliticalTension>& GetEntries() { return fEntries; }

        // Race, then the entries as a u32 count and nested entries.
        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

    private:
        int32_t fRace = -1;
        std::vector<tPoliticalTension> fEntries;
    };

    using tPoliticalTension = tPoliticalTensionVector::tPoliticalTension;
    using tRows = std::vector<tPoliticalTensionVector>;

    static constexpr uint8_t kVersion = 1;
    static constexpr const char* kTableName = "PoliticalTensionMatrix";
    static constexpr const char* kFieldNames = " ( ID, Locked, LockID, MatrixSize, Matrix, AllyRatio, NeutralRatio) ";
    static constexpr const char* kFullNamesKey = "RaceNames/FullEmpireNames";
    static constexpr const char* kUnknownName = "???";
    static constexpr int kBandCount = 14;

    tPoliticalTensionMatrix();
    tPoliticalTensionMatrix(const tPoliticalTensionMatrix& other) = default;
    tPoliticalTensionMatrix& operator=(const tPoliticalTensionMatrix& other) = default;
    ~tPoliticalTensionMatrix() override;

    const tRows& GetRows() const { return fRows; }
    tRows& GetRows() { return fRows; }
    float GetAllyRatio() const { return fAllyRatio; }
    void SetAllyRatio(float ratio) { fAllyRatio = ratio; }
    float GetNeutralRatio() const { return fNeutralRatio; }
    void SetNeutralRatio(float ratio) { fNeutralRatio = ratio; }

    // The first entry of the other race in any row of the race, copied out; false,
    // the entry untouched, when there is none.
    bool GetTension(int32_t race, int32_t otherRace, tPoliticalTension* entry) const;

    // The English sentence; returns the text it was given.
    std::string& DescribeTension(std::string& text, const tPoliticalTension& entry, bool firstPerson) const;
    // The phrase of the entry's band, " " and the full name of its race from the
    // common settings (read at every call), or "???" for a race outside the list.
    // Third person leaves the subject to the caller. German is in Windows-1252.
    void DescribeTensionEnglish(std::string& text, const tPoliticalTension& entry, bool firstPerson) const;
    void DescribeTensionGerman(std::string& text, const tPoliticalTension& entry, bool firstPerson) const;

    // 1 to kBandCount: the first of the thirteen thresholds, computed in single
    // precision from the two ratios, that the ratio lies below (14: none).
    static int TensionBand(float allyRatio, float neutralRatio, float ratio);

    // The base's values, the rows as the last blob, ", ally x 100, neutral x 100)".
    void WriteSQLValues(std::ostream& stream, bool last) const override;
    // " MatrixSize=n, Matrix='hex', AllyRatio = a, NeutralRatio = n ".
    void WriteSQLAssignments(std::ostream* stream, bool last) const override;
    const char* GetSQLTableName() const override { return kTableName; }
    const char* GetSQLFieldNames() const override { return kFieldNames; }

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

private:
    void Describe(std::string& text, const tPoliticalTension& entry, bool firstPerson, bool german) const;

    tRows fRows;
    float fAllyRatio = 0.0f;
    float fNeutralRatio = 0.0f;
};
