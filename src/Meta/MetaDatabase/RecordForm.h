#pragma once
// The pieces every campaign record is made of:
// - the versioned read: the version the framing left is the layout to read, and the
//   record holds its current version from then on; a version the record does not
//   know reads nothing more, keeps the fields and is reported (left unreported, the
//   rest of an enclosing message would be misread);
// - SQL-like text without the stream's locale or formatting: integers in decimal,
//   8-bit fields as numbers, booleans 1 or 0, reals in six significant digits, texts
//   quoted with their quotes doubled;
// - a blob: a member streamed into a fresh buffer under the default output flags.
#include "CORE/vxr3d/math/SaturatedTruncation.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Streamable.h"
#include "common/Database/DatabaseObject.h"

#include <cstdint>
#include <ios>
#include <locale>
#include <ostream>
#include <string>

namespace nRecordForm {

// The version to read the record's own fields in; the record then holds current.
uint8_t TakeReadVersion(nDataStore::tStreamable& record, uint8_t current);
// Reports that the record's class does not know the version it was given.
void ReportUnknownVersion(const nDataStore::tStreamable& record, uint8_t version);

// For the length of an SQL-like write: the classic locale and the default formatting
// on the stream, the caller's put back afterwards.
class tSQLStreamGuard {
public:
    explicit tSQLStreamGuard(std::ostream& stream);
    ~tSQLStreamGuard();

    tSQLStreamGuard(const tSQLStreamGuard&) = delete;
    tSQLStreamGuard& operator=(const tSQLStreamGuard&) = delete;

private:
    std::ostream& fStream;
    std::locale fLocale;
    std::ios_base::fmtflags fFlags;
    std::streamsize fPrecision;
    std::streamsize fWidth;
    char fFill;
};

// Under a guard, `<<` of these is locale-free; these spell the SQL forms outright.
inline std::string Number(uint32_t value)
{
    return std::to_string(value);
}
inline std::string Number(int32_t value)
{
    return std::to_string(value);
}
inline std::string Number(uint8_t value)
{
    return std::to_string(unsigned(value));
}
inline const char* Bool(bool value)
{
    return value ? "1" : "0";
}
// Six significant digits, as the default stream format.
std::string Real(double value);
// "'" + the text with every "'" doubled + "'".
std::string Text(const std::string& text);

// The record's base values ("Values( id, '1969-12-31 19:00:00', 0, ") under a guard.
void WriteBaseValues(const nDatabase::tDatabaseObject& record, std::ostream& stream);

// The fewest body bytes of a value with versions, for counts read from peers: its
// known layouts' least, or, where the stream carries version bytes, what a version it
// does not know reads (a version byte may name any version).
inline uint32_t LeastVersionedBody(const nDataStore::tInput& input, uint32_t known, uint32_t unknown)
{
    return input.TestFlag(nDataStore::tInput::kReadVersion) ? unknown : known;
}

// The value framed under the process's default output flags, in a fresh buffer.
nDataStore::tBuffer StreamBlob(const nDataStore::tStreamable& value);

// A real truncated toward zero into the integer's range: beyond it the nearest end,
// NaN 0. Values from stored records and peers never make the conversion undefined.
inline int32_t TruncToInt32(double value)
{
    return SaturatedDoubleTruncation(value);
}
uint32_t TruncToUInt32(double value);
// The sum held at the ends of the range.
int32_t SaturatedAdd(int32_t a, int64_t b);
uint32_t SaturatedAdd(uint32_t a, uint64_t b);

}  // namespace nRecordForm
