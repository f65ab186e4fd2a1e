#include "common/DataStore/FieldCursors.h"

#include "common/DataStore/FieldStreamTest.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using namespace nFieldStreamTest;

// A record of every kind the cursors take, with more numbers than the writer gathers at
// once (120 five-byte varints) before a text, and a text between numbers.
struct tRecord {
    int32_t fFirst = 0;
    int8_t fByte = 0;
    float fFloat = 0.0f;
    char fShort[8] = {};
    int32_t fMany[160] = {};
    char fLong[300] = {};
    int32_t fLast = 0;

    template <class tCursor>
    void Fields(tCursor& cursor)
    {
        cursor.BeginBlock("Record:");
        cursor.IncreaseDepth();
        cursor.Field(fFirst, "fFirst");
        cursor.Field(fByte, "fByte");
        cursor.Field(fFloat, "fFloat");
        cursor.Field(fShort, "fShort");
        for (int32_t& value : fMany)
            cursor.Field(value, "fMany");
        cursor.Field(fLong, "fLong");
        cursor.Field(fLast, "fLast");
        cursor.DecreaseDepth();
    }
    // Through the cursor for the mode, as a record's Stream does.
    void Stream(tFieldStream& stream, uint32_t mode)
    {
        StreamThroughCursor(stream, mode, [this](auto& cursor) { Fields(cursor); });
    }
    // Through the field operations alone, each with the mode word.
    void StreamByFieldOperations(tFieldStream& stream, uint32_t mode)
    {
        tFieldModeCursor cursor(stream, mode);
        Fields(cursor);
    }
};

tRecord Filled()
{
    tRecord record;
    record.fFirst = -70;
    record.fByte = -5;
    record.fFloat = 2.75f;
    std::strcpy(record.fShort, "abc");
    for (int32_t i = 0; i < 160; ++i)
        record.fMany[i] = i % 4 == 0 ? INT_MIN + i : i % 4 == 3 ? i - 80 : INT_MAX - i;
    std::memset(record.fLong, 'x', 200);
    record.fLast = 8192;
    return record;
}

// Every value, floats as their bits and texts as all of their bytes.
std::vector<uint32_t> Values(const tRecord& record)
{
    std::vector<uint32_t> values = {static_cast<uint32_t>(record.fFirst), static_cast<uint32_t>(record.fByte),
                                    std::bit_cast<uint32_t>(record.fFloat), static_cast<uint32_t>(record.fLast)};
    values.insert(values.end(), std::begin(record.fMany), std::end(record.fMany));
    values.insert(values.end(), std::begin(record.fShort), std::end(record.fShort));
    values.insert(values.end(), std::begin(record.fLong), std::end(record.fLong));
    return values;
}

// A record unlike the written one, so that every field a read leaves alone shows.
tRecord Other()
{
    tRecord record;
    record.fFirst = 11;
    record.fByte = 12;
    record.fFloat = -1.0f;
    std::strcpy(record.fShort, "old");
    for (int32_t& value : record.fMany)
        value = 13;
    std::strcpy(record.fLong, "older");
    record.fLast = 14;
    return record;
}

std::vector<uint8_t> WrittenBinary(tRecord record)
{
    tFieldStream stream(8192);
    record.StreamByFieldOperations(stream, kWriteBinary);
    return Written(stream);
}

struct tWriteResult {
    std::vector<uint8_t> fBlock;
    uint32_t fLength;
    int32_t fDepth;
    bool operator==(const tWriteResult&) const = default;
};

// A write into a block of size bytes (with guard bytes after it) that already holds one
// byte; writesOff turns writes off first.
template <class tWrite>
tWriteResult WriteInto(uint32_t size, bool writesOff, tWrite write)
{
    std::vector<uint8_t> block(size + 16, 0xEE);
    tFieldStream stream(block.data(), size);
    stream.WriteU8(0x5A);
    stream.SetWritesOff(writesOff);
    tRecord record = Filled();
    write(record, stream);
    return {block, stream.GetWriteLength(), stream.GetDepth()};
}

struct tReadResult {
    std::vector<uint32_t> fValues;
    std::ptrdiff_t fReadAt;
    int32_t fDepth;
    bool operator==(const tReadResult&) const = default;
};

// A read of data after one byte already read; readsOff turns reads off first.
template <class tRead>
tReadResult ReadFrom(const std::vector<uint8_t>& data, bool readsOff, uint32_t mode, tRead read)
{
    std::vector<uint8_t> block(1, 0x5A);
    block.insert(block.end(), data.begin(), data.end());
    tFieldStream stream(block.data(), static_cast<uint32_t>(block.size()));
    stream.SetWriteLength(static_cast<uint32_t>(block.size()));
    uint8_t first = 0;
    stream.ReadU8(first);
    stream.SetReadsOff(readsOff);
    tRecord record = Other();
    read(record, stream, mode);
    return {Values(record), stream.GetReadPosition() - stream.GetBase(), stream.GetDepth()};
}

tReadResult ReadByCursor(const std::vector<uint8_t>& data, bool readsOff = false, uint32_t mode = kReadBinary)
{
    return ReadFrom(data, readsOff, mode, [](tRecord& r, tFieldStream& s, uint32_t m) { r.Stream(s, m); });
}

tReadResult ReadByFieldOperations(const std::vector<uint8_t>& data, bool readsOff = false, uint32_t mode = kReadBinary)
{
    return ReadFrom(data, readsOff, mode,
                    [](tRecord& r, tFieldStream& s, uint32_t m) { r.StreamByFieldOperations(s, m); });
}

}  // namespace

TEST(FieldCursors, TheBinaryWriterWritesTheBytesOfTheFieldOperations)
{
    const std::vector<uint8_t> bytes = WrittenBinary(Filled());
    ASSERT_GT(bytes.size(), 120u * 5 + 200u);
    // Every block size up to past the record: the same bytes kept, the same dropped.
    for (uint32_t size = 0; size <= bytes.size() + 3; ++size) {
        for (const bool off : {false, true}) {
            SCOPED_TRACE(testing::Message() << size << " " << off);
            const tWriteResult ours =
                WriteInto(size, off, [](tRecord& r, tFieldStream& s) { r.Stream(s, kWriteBinary); });
            const tWriteResult plain =
                WriteInto(size, off, [](tRecord& r, tFieldStream& s) { r.StreamByFieldOperations(s, kWriteBinary); });
            ASSERT_EQ(ours, plain);
        }
    }
    tFieldStream none(nullptr, 64);
    tRecord record = Filled();
    record.Stream(none, kWriteBinary);
    EXPECT_EQ(none.GetWriteLength(), 0u);
}

TEST(FieldCursors, TheBinaryReaderReadsWhatTheFieldOperationsRead)
{
    const std::vector<uint8_t> bytes = WrittenBinary(Filled());
    tRecord back = Other();
    {
        std::vector<uint8_t> block = bytes;
        tFieldStream stream(block.data(), static_cast<uint32_t>(block.size()));
        stream.SetWriteLength(static_cast<uint32_t>(block.size()));
        back.Stream(stream, kReadBinary);
        EXPECT_EQ(stream.GetReadPosition(), stream.GetWritePosition());
    }
    EXPECT_EQ(Values(back), Values(Filled()));
    // Cut anywhere, with a zero byte after, with reads off; the read mode's spare bit
    // changes nothing.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        std::vector<uint8_t> data(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        for (const bool zero : {false, true}) {
            if (zero)
                data.push_back(0);
            for (const bool off : {false, true}) {
                SCOPED_TRACE(testing::Message() << cut << " " << zero << " " << off);
                ASSERT_EQ(ReadByCursor(data, off, 1), ReadByFieldOperations(data, off, 1));
            }
        }
    }
    tFieldStream none(nullptr, 64);
    tRecord ours = Other();
    ours.Stream(none, kReadBinary);
    tRecord plain = Other();
    plain.StreamByFieldOperations(none, kReadBinary);
    EXPECT_EQ(Values(ours), Values(plain));
    EXPECT_EQ(ours.fFirst, 11);
}

// Bytes of any kind: varints of every length and past five bytes, texts with and
// without their zero.
TEST(FieldCursors, TheBinaryReaderReadsAnyBytesAsTheFieldOperationsDo)
{
    std::mt19937 random(73);
    for (int32_t n = 0; n < 400; ++n) {
        std::vector<uint8_t> data(random() % 1200);
        for (uint8_t& byte : data) {
            const uint32_t r = random();
            byte = static_cast<uint8_t>(n % 2 == 0 ? r : (r & 3) == 0 ? 0 : (r & 3) == 1 ? 0x80 | (r >> 8) : r >> 8);
        }
        SCOPED_TRACE(n);
        ASSERT_EQ(ReadByCursor(data), ReadByFieldOperations(data));
    }
}

// The text form goes through the field operations: names, indents and blocks.
TEST(FieldCursors, TheTextFormIsTheFieldOperations)
{
    tRecord record = Filled();
    tFieldStream ours(16384);
    record.Stream(ours, kWriteText);
    tFieldStream plain(16384);
    record.StreamByFieldOperations(plain, kWriteText);
    EXPECT_EQ(WrittenText(ours), WrittenText(plain));
    EXPECT_EQ(WrittenText(ours).rfind("Record:\n\tfFirst = -70\n\tfByte = -5\n", 0), 0u);
    tRecord back = Other();
    back.Stream(ours, kReadText);
    EXPECT_EQ(Values(back), Values(Filled()));
}
