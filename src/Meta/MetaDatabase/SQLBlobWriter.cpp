/*
 * Turns bytes into a decimal count and a quoted run of hexadecimal digits for SQL texts. The
 * buffer overloads hand their data and size to the pointer overloads, which get the digits from
 * ToHex.
 */
#include "Meta/MetaDatabase/SQLBlobWriter.h"

#include <string>

tSQLBlobWriter* tSQLBlobWriter::Instance()
{
    static tSQLBlobWriter writer;
    return &writer;
}

std::string tSQLBlobWriter::ToHex(const uint8_t* bytes, uint32_t count)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // The count is widened before doubling, so 0x80000000 bytes do not wrap to 0 where std::size_t
    // has 64 bits.
    text.reserve(std::size_t(count) * 2);
    for (uint32_t i = 0; i < count; ++i) {
        // The high half goes first: 0xAB gives index 10, 'A', then index 11, 'B'.
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

void tSQLBlobWriter::WriteBlobValue(std::ostream& stream, const nDataStore::tBuffer& buffer, bool last) const
{
    WriteBlobValue(stream, buffer.Data(), buffer.Size(), last);
}

void tSQLBlobWriter::WriteBlobValue(std::ostream& stream, const uint8_t* bytes, uint32_t count, bool last) const
{
    stream << std::to_string(count) << ", '" << ToHex(bytes, count) << "'" << (last ? "" : ", ");
}

void tSQLBlobWriter::WriteBlobAssignment(std::ostream& stream, const char* sizeColumn, const char* blobColumn,
                                         const nDataStore::tBuffer& buffer, bool last) const
{
    WriteBlobAssignment(stream, sizeColumn, blobColumn, buffer.Data(), buffer.Size(), last);
}

void tSQLBlobWriter::WriteBlobAssignment(std::ostream& stream, const char* sizeColumn, const char* blobColumn,
                                         const uint8_t* bytes, uint32_t count, bool last) const
{
    stream << " " << sizeColumn << "=" << std::to_string(count) << ", " << blobColumn << "='" << ToHex(bytes, count)
           << "'" << (last ? "" : ", ");
}
