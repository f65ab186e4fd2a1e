#include "Meta/MetaDatabase/RecordForm.h"

#include "common/DataStore/Output.h"
#include "common/Debug/Validate.h"

#include <charconv>

namespace nRecordForm {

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

tSQLStreamGuard::tSQLStreamGuard(std::ostream& stream)
    : fStream(stream), fLocale(stream.imbue(std::locale::classic())), fFlags(stream.flags(std::ios_base::dec)),
      fPrecision(stream.precision(6)), fWidth(stream.width(0)), fFill(stream.fill(' '))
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
    record.nDatabase::tDatabaseObject::WriteSQLValues(stream, false);
}

nDataStore::tBuffer StreamBlob(const nDataStore::tStreamable& value)
{
    nDataStore::tBuffer buffer;
    nDataStore::tOutput output(&buffer);
    nDataStore::WriteStreamable(output, value);
    return buffer;
}

}  // namespace nRecordForm
