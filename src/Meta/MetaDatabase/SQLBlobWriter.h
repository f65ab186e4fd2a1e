#pragma once
// Writes byte-valued record members into the records' SQL-like texts: as a value, the
// byte count in decimal, ", '", the bytes as upper-case hexadecimal pairs and "'"; as
// an assignment, " size=count, data='hex'". Either adds ", " unless it is the last
// item. The count is written without the stream's locale. One stateless instance per
// process, safe to share between threads.
#include "common/DataStore/Buffer.h"

#include <cstdint>
#include <ostream>
#include <string>

class tSQLBlobWriter {
public:
    static tSQLBlobWriter* Instance();

    void WriteBlobValue(std::ostream& stream, const nDataStore::tBuffer& buffer, bool last) const;
    void WriteBlobValue(std::ostream& stream, const uint8_t* bytes, uint32_t count, bool last) const;
    void WriteBlobAssignment(std::ostream& stream, const char* sizeColumn, const char* blobColumn,
                             const nDataStore::tBuffer& buffer, bool last) const;
    void WriteBlobAssignment(std::ostream& stream, const char* sizeColumn, const char* blobColumn, const uint8_t* bytes,
                             uint32_t count, bool last) const;

    // Two upper-case hexadecimal digits per byte, in order; "" for none.
    static std::string ToHex(const uint8_t* bytes, uint32_t count);
};
