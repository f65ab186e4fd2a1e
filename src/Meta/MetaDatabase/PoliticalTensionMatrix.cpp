/*
 * Stores the tensions between empires and looks them up. The same rows take two forms: WriteBody
 * and version 1 of ReadBody use three bytes an entry with races implied by position, while the SQL
 * blob and version 0 use nested rows that keep race numbers and exact ratio bits. CompactValue,
 * CompactRatio and FromCompactRatio convert single fields for the compact form. That form
 * therefore keeps races right only when rows and entries stand in race order from 0.
 */
#include "Meta/MetaDatabase/PoliticalTensionMatrix.h"

#include "Meta/MetaDatabase/RecordAllocators.h"
#include "Meta/MetaDatabase/RecordForm.h"
#include "Meta/MetaDatabase/SQLBlobWriter.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

#include <algorithm>
#include <bit>
#include <cmath>

tClassAllocator<tPoliticalTensionMatrix> gPoliticalTensionMatrixAllocator;

namespace {

using tPoliticalTension = tPoliticalTensionMatrix::tPoliticalTension;
using tPoliticalTensionVector = tPoliticalTensionMatrix::tPoliticalTensionVector;

// Each compact entry: the value's u16 and the ratio's byte.
constexpr uint32_t kCompactEntrySize = 3;

// 70000 becomes 32767, where a bare cast would give 4464 and turn a large tension into a small
// one.
int16_t CompactValue(int32_t value)
{
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// Divides in double and narrows once. CompactRatio compares against this very result, so reading
// and writing must both go through here, or a byte may stop reproducing itself.
float RatioOf(int hundredths)
{
    return static_cast<float>(hundredths / 100.0);
}

// The byte is signed: 0xCE is 206 unsigned but -50 here, so it reads as -0.5.
float FromCompactRatio(uint8_t byte)
{
    return RatioOf(static_cast<int8_t>(byte));
}

// ratio x 100 truncated towards zero, clamped in floating point first: NaN and huge
// products have no integer value. A ratio at or beyond what the next byte out reads
// back as takes that byte: a byte reads back as the float nearest its hundredths, often
// just below them (0.45 as 0.449999988), and plain truncation would then write one
// hundredth less at every save.
uint8_t CompactRatio(float ratio)
{
    const double hundredths = double(ratio) * 100.0;
    // std::clamp would pass NaN through, and converting NaN to int is undefined, so this test has
    // to come before the clamp.
    if (std::isnan(hundredths))
        return 0;
    int hundredth = static_cast<int>(std::clamp(hundredths, -128.0, 127.0));
    // For 0.45f the product is about 44.9999988, truncated to 44; RatioOf(45) equals the ratio, so
    // 45 is written. For 0.456f, 45 stays because RatioOf(46) is larger. The limits stop a step
    // from 127 to 128, which would wrap to -128. Zero is tried in both directions, so that -0.01f,
    // truncated to 0, still reaches -1.
    if (hundredth >= 0 && hundredth < INT8_MAX && RatioOf(hundredth + 1) <= ratio)
        ++hundredth;
    else if (hundredth <= 0 && hundredth > INT8_MIN && RatioOf(hundredth - 1) >= ratio)
        --hundredth;
    return static_cast<uint8_t>(static_cast<int8_t>(hundredth));
}

// The rows as a u32 count and nested rows: the full form of version 0.
void WriteFullRows(nDataStore::tOutput& output, const tPoliticalTensionMatrix::tRows& rows)
{
    output.WriteU32(static_cast<uint32_t>(rows.size()));
    for (const tPoliticalTensionVector& row : rows)
        nDataStore::WriteStreamable(output, row);
}

// Both SQL writers take their blob from here, so inserted and updated records hold the same bytes.
// An empty matrix gives four zero bytes, the count alone.
nDataStore::tBuffer FullRowsBlob(const tPoliticalTensionMatrix::tRows& rows)
{
    nDataStore::tBuffer buffer;
    nDataStore::tOutput output(&buffer);
    WriteFullRows(output, rows);
    return buffer;
}

}  // namespace

// Ratios are compared by their bits: a NaN equals the same NaN, and 0.0 differs from -0.0. Entries
// are thus equal exactly when they would write the same body.
bool tPoliticalTension::operator==(const tPoliticalTension& other) const
{
    return fRace == other.fRace && fValue == other.fValue &&
           std::bit_cast<uint32_t>(fRatio) == std::bit_cast<uint32_t>(other.fRatio);
}

void tPoliticalTension::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(fRace).WriteU32(fValue).WriteU32(fRatio);
}

void tPoliticalTension::ReadBody(nDataStore::tInput& input)
{
    input.BufferTransfer32(fRace).BufferTransfer32(fValue).BufferTransfer32(fRatio);
}

bool tPoliticalTensionVector::operator==(const tPoliticalTensionVector& other) const
{
    return fRace == other.fRace && fEntries == other.fEntries;
}

void tPoliticalTensionVector::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(fRace).WriteU32(static_cast<uint32_t>(fEntries.size()));
    for (const tPoliticalTension& entry : fEntries)
        nDataStore::WriteStreamable(output, entry);
}

void tPoliticalTensionVector::ReadBody(nDataStore::tInput& input)
{
    input.BufferTransfer32(fRace);
    fEntries.clear();
    uint32_t count = 0;
    input.BufferTransfer32(count);
    // An entry takes at least these 12 bytes, and one more when nested records carry a version
    // byte. Checking with the smaller size rejects no readable count.
    input.CheckCount(count, tPoliticalTension::kBodySize);
    fEntries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        tPoliticalTension entry;
        nDataStore::ReadStreamable(input, entry);
        fEntries.push_back(entry);
    }
}

tPoliticalTensionMatrix::tPoliticalTensionMatrix() : tDatabaseObject(kVersion) {}

tPoliticalTensionMatrix::~tPoliticalTensionMatrix() = default;

// A row of the race without otherRace doesn't end the search; later rows of the same race are
// tried too. Stored race numbers are matched, not positions, so the rows may stand in any order
// here.
bool tPoliticalTensionMatrix::GetTension(int32_t race, int32_t otherRace, tPoliticalTension* entry) const
{
    for (const tPoliticalTensionVector& row : fRows) {
        if (row.GetRace() != race)
            continue;
        for (const tPoliticalTension& candidate : row.GetEntries()) {
            if (candidate.GetRace() == otherRace) {
                *entry = candidate;
                return true;
            }
        }
    }
    return false;
}

void tPoliticalTensionMatrix::WriteSQLValues(std::ostream& stream, bool) const
{
    // The order must follow kFieldNames: the base's values, blob size and blob, then the ally and
    // neutral ratios in hundredths. This method also closes the parenthesis of the list.
    nRecordForm::WriteBaseValues(*this, stream);
    tSQLBlobWriter::Instance()->WriteBlobValue(stream, FullRowsBlob(fRows), true);
    stream << ", " << nRecordForm::Real(double(fAllyRatio) * 100.0) << ", "
           << nRecordForm::Real(double(fNeutralRatio) * 100.0) << ")";
}

void tPoliticalTensionMatrix::WriteSQLAssignments(std::ostream* stream, bool last) const
{
    // The base is called even for a null stream; only the additions below are skipped then.
    tDatabaseObject::WriteSQLAssignments(stream, last);
    if (stream == nullptr)
        return;
    tSQLBlobWriter::Instance()->WriteBlobAssignment(*stream, "MatrixSize", "Matrix", FullRowsBlob(fRows), true);
    *stream << ", AllyRatio = " << nRecordForm::Real(double(fAllyRatio) * 100.0)
            << ", NeutralRatio = " << nRecordForm::Real(double(fNeutralRatio) * 100.0) << " ";
}

void tPoliticalTensionMatrix::WriteBody(nDataStore::tOutput& output) const
{
    tDatabaseObject::WriteBody(output);
    // Exactly N entries per row, as the reader takes them: a row with fewer is filled
    // with empty entries and one with more cut, where writing it as it stands would
    // make every later entry land in the wrong place.
    const std::size_t count = fRows.size();
    output.WriteU32(static_cast<uint32_t>(count));
    // Its race never reaches the stream, so a filled-in entry is three zero bytes.
    const tPoliticalTension none(-1, 0, 0.0f);
    for (const tPoliticalTensionVector& row : fRows) {
        const std::vector<tPoliticalTension>& entries = row.GetEntries();
        for (std::size_t j = 0; j < count; ++j) {
            const tPoliticalTension& entry = j < entries.size() ? entries[j] : none;
            output.WriteU16(CompactValue(entry.GetValue())).WriteU8(CompactRatio(entry.GetRatio()));
        }
    }
    output.WriteU8(CompactRatio(fAllyRatio)).WriteU8(CompactRatio(fNeutralRatio));
}

void tPoliticalTensionMatrix::ReadBody(nDataStore::tInput& input)
{
    tDatabaseObject::ReadBody(input);
    const uint8_t version = nRecordForm::TakeReadVersion(*this, kVersion);
    if (version == 1) {
        uint32_t count = 0;
        input.BufferTransfer32(count);
        // Every row holds count entries: count x count x 3 bytes, then the two ratios.
        input.CheckCount(count, kCompactEntrySize);
        // A count of 2 needs 2 x 2 x 3 + 2 = 14 bytes. The product is taken in 64 bits because
        // 65536 squared is already 2^32, which 32 bits would wrap to 0.
        input.CheckCount(uint64_t(count) * count * kCompactEntrySize + 2, 1);
        // Built aside and moved in after the last byte is read, so a read that throws on the way
        // leaves the old rows and ratios in place.
        tRows rows;
        rows.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            tPoliticalTensionVector row(static_cast<int32_t>(i));
            row.GetEntries().reserve(count);
            for (uint32_t j = 0; j < count; ++j) {
                int16_t value = 0;
                uint8_t ratio = 0;
                input.ReadU16(value).ReadU8(ratio);
                row.GetEntries().emplace_back(static_cast<int32_t>(j), value, FromCompactRatio(ratio));
            }
            rows.push_back(std::move(row));
        }
        uint8_t ally = 0;
        uint8_t neutral = 0;
        input.ReadU8(ally).ReadU8(neutral);
        fRows = std::move(rows);
        fAllyRatio = FromCompactRatio(ally);
        fNeutralRatio = FromCompactRatio(neutral);
    } else if (version == 0) {
        fRows.clear();
        uint32_t count = 0;
        input.BufferTransfer32(count);
        input.CheckCount(count, tPoliticalTensionVector::kMinBodySize);
        fRows.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            tPoliticalTensionVector row;
            nDataStore::ReadStreamable(input, row);
            fRows.push_back(std::move(row));
        }
        // The ratios arrive as full floats here, so they lose precision only when the matrix is
        // next written in the compact form.
        input.BufferTransfer32(fAllyRatio).BufferTransfer32(fNeutralRatio);
    } else {
        nRecordForm::ReportUnknownVersion(*this, version);
    }
}
