#pragma once
// The versioned read of the campaign requests: the version the framing left in the
// record is taken and the record's current version put in its place.
#include "common/DataStore/Streamable.h"
#include "common/Debug/Validate.h"

#include <cstdint>

namespace nStoredProcedureArguments {

// The version the record was read with; the record holds current again.
inline uint8_t TakeVersion(nDataStore::tStreamable& record, uint8_t current)
{
    const uint8_t taken = record.GetVersion();
    record.SetVersion(current);
    return taken;
}

// Reports "0" at the source and line for a version the reader does not know.
inline void ReportUnknownVersion(const char* source, int line)
{
    QV_VALIDATE_TEXT_AT(false, "0", source, line);
}

// For a record with one layout: true when it was read with that version; otherwise the
// version is reported and its fields are not to be read.
inline bool IsOnlyVersion(nDataStore::tStreamable& record, uint8_t current, const char* source, int line)
{
    if (TakeVersion(record, current) == current)
        return true;
    ReportUnknownVersion(source, line);
    return false;
}

}  // namespace nStoredProcedureArguments
