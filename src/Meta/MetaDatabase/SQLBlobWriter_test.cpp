/*
 * Checks the exact texts of the blob writer, for values and assignments, from raw bytes and from a
 * buffer, and that the stream's number format leaves the count alone.
 */
#include "Meta/MetaDatabase/SQLBlobWriter.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

TEST(SQLBlobWriterTest, ValuesAndAssignments)
{
    const tSQLBlobWriter* writer = tSQLBlobWriter::Instance();
    EXPECT_EQ(tSQLBlobWriter::Instance(), writer);

    std::ostringstream empty;
    writer->WriteBlobValue(empty, nDataStore::tBuffer(), true);
    EXPECT_EQ(empty.str(), "0, ''");

    const uint8_t bytes[] = {0x01, 0xAB};
    std::ostringstream assignment;
    writer->WriteBlobAssignment(assignment, "S", "D", bytes, 2, false);
    EXPECT_EQ(assignment.str(), " S=2, D='01AB', ");

    nDataStore::tBuffer buffer;
    buffer.Append(bytes, 2);
    std::ostringstream value;
    writer->WriteBlobValue(value, buffer, false);
    writer->WriteBlobAssignment(value, "S", "D", buffer, true);
    // Two spaces meet here: one ends the value's separator, the other begins the assignment.
    EXPECT_EQ(value.str(), "2, '01AB',  S=2, D='01AB'");

    EXPECT_EQ(tSQLBlobWriter::ToHex(nullptr, 0), "");
    const uint8_t all[] = {0x00, 0x0F, 0xF0, 0xFF, 0x5A};
    EXPECT_EQ(tSQLBlobWriter::ToHex(all, 5), "000FF0FF5A");
}

TEST(SQLBlobWriterTest, TheCountIgnoresTheStreamsFormatting)
{
    std::ostringstream stream;
    // Streamed as a number under std::hex, 1000 would appear as 3e8; the expected text needs the
    // count turned into a string first.
    stream << std::hex;
    stream.imbue(std::locale::classic());
    std::vector<uint8_t> bytes(1000, 0x11);
    tSQLBlobWriter::Instance()->WriteBlobValue(stream, bytes.data(), 1000, true);
    EXPECT_EQ(stream.str().substr(0, 7), "1000, '");
}

}  // namespace
