/*
 * Implements the helpers the campaign records share for versioned reading, SQL-like text, blobs
 * and number conversion. The text helpers either avoid the stream's formatting, as Real does, or
 * run under tSQLStreamGuard, as WriteBaseValues does.
 */
#include "Meta/MetaDatabase/RecordForm.h"

#include "common/DataStore/Output.h"
#include "common/Debug/Validate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace nRecordForm {

// The framing's version survives only in the result, so the caller has to keep it.
uint8_t TakeReadVersion(nDataStore::tStreamable& record, uint8_t current)
{
    const uint8_t version = record.GetVersion();
    record.SetVersion(current);
    return version;
}

void ReportUnknownVersion(const nDataStore::tStreamable& record, uint8_t version)
{
    const std::string text =
        "a version known to " + record.GetClassName() + " (read " + std::to_string(unsigned(version)) + ")";
    ::nException::ReportFailedValidation(text.c_str(), QV_SOURCE_FILE, __LINE__);
}

// Each stream setter returns the old value, so one call both saves the caller's setting and
// replaces it.
tSQLStreamGuard::tSQLStreamGuard(std::ostream& stream)
    : fStream(stream),
      fLocale(stream.imbue(std::locale::classic())),
      fFlags(stream.flags(std::ios_base::dec)),
      fPrecision(stream.precision(6)),
      fWidth(stream.width(0)),
      fFill(stream.fill(' '))
{
}

tSQLStreamGuard::~tSQLStreamGuard()
{
    fStream.imbue(fLocale);
    fStream.flags(fFlags);
    fStream.precision(fPrecision);
    fStream.width(fWidth);
    fStream.fill(fFill);
}

// to_chars ignores locales. Six digits need at most 13 characters, as in -1.23457e-308, so the
// buffer always suffices.
std::string Real(double value)
{
    char text[32];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

std::string Text(const std::string& text)
{
    return "'" + nDatabase::tDatabaseObject::EscapeSQLText(text) + "'";
}

void WriteBaseValues(const nDatabase::tDatabaseObject& record, std::ostream& stream)
{
    const tSQLStreamGuard guard(stream);
    // The qualified name bypasses virtual dispatch; a virtual call would re-enter the record's own
    // WriteSQLValues, which calls this function.
    record.nDatabase::tDatabaseObject::WriteSQLValues(stream, false);
}

nDataStore::tBuffer StreamBlob(const nDataStore::tStreamable& value)
{
    nDataStore::tBuffer buffer;
    nDataStore::tOutput output(&buffer);
    nDataStore::WriteStreamable(output, value);
    return buffer;
}

uint32_t TruncToUInt32(double value)
{
    // NaN fails every comparison below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    if (truncated <= 0.0)
        return 0;
    if (truncated >= double(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(truncated);
}

int32_t SaturatedAdd(int32_t a, int64_t b)
{
    constexpr int64_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int64_t kHigh = std::numeric_limits<int32_t>::max();
    // b beyond the int32 range leaves the sum beyond it too: clamp b first.
    const int64_t sum = int64_t(a) + std::clamp<int64_t>(b, 2 * kLow, 2 * kHigh);
    return static_cast<int32_t>(std::clamp(sum, kLow, kHigh));
}

uint32_t SaturatedAdd(uint32_t a, uint64_t b)
{
    // Comparing with the room left avoids computing a sum that could wrap: for a = 0xFFFFFFFE the
    // room is 1, so b = 5 gives the maximum.
    const uint64_t room = std::numeric_limits<uint32_t>::max() - a;
    return b >= room ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(a + b);
}

}  // namespace nRecordForm
