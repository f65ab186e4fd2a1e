/*
 * Checks the byte buffer directly and through the input and output streams over it. Most tests
 * write or lay out bytes, compare them with an exact expected sequence, then read them back; the
 * others force reads past the end and inspect the exception's bounds. Stream defaults are
 * process-wide switches, so the stream tests share a fixture that resets them around each test.
 * Expected byte lists state the wire format: low byte first, no padding, and a four-byte length
 * before strings and buffers.
 */
#include "common/DataStore/Buffer.h"

#include "common/DataStore/Encoding.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Debug/Exception.h"
#include "common/Log/LogTestSupport.h"
#include "common/ProcessSwitches.h"

#include <gtest/gtest.h>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace {

using nDataStore::tBuffer;
using nDataStore::tInput;
using nDataStore::tOutput;

// An empty buffer may return a null pointer; null plus zero is a valid empty range, so the result
// is an empty vector.
std::vector<uint8_t> Bytes(const tBuffer& buffer)
{
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

// An empty list appends nothing, which leaves a buffer of size 0 for the tests that read from
// nothing.
tBuffer BufferOf(const std::vector<uint8_t>& bytes)
{
    tBuffer buffer;
    buffer.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return buffer;
}

// Reset on both sides: before, so that a test does not inherit changed defaults, and after, so
// that its own changes do not reach later tests.
class StreamTest : public testing::Test {
protected:
    void SetUp() override { nCommon::ResetProcessSwitches(); }
    void TearDown() override { nCommon::ResetProcessSwitches(); }
};

TEST_F(StreamTest, ValuesAreLittleEndianWithoutPadding)
{
    tBuffer buffer;
    {
        tOutput out(&buffer);
        out.WriteU8(0x11)
            .WriteU16(uint16_t(0x2233))
            .WriteU32(uint32_t(0x44556677))
            .WriteU64(uint64_t(0x8899AABBCCDDEEFFull));
        // Floating-point and signed values go out as their raw bits: 1.0f is 0x3F800000, written
        // 00 00 80 3F, and int16_t -2 is 0xFFFE, written FE FF.
        out.WriteU32(1.0f).WriteU64(-2.0).WriteU8(true).WriteU16(int16_t(-2)).WriteU32(int32_t(-3));
    }
    // The widths 1 + 2 + 4 + 8 + 4 + 8 + 1 + 2 + 4 add up to these 34 bytes, so a single padding
    // byte would break the comparison.
    EXPECT_EQ(Bytes(buffer),
              (std::vector<uint8_t>{0x11, 0x33, 0x22, 0x77, 0x66, 0x55, 0x44, 0xFF, 0xEE, 0xDD, 0xCC, 0xBB,
                                    0xAA, 0x99, 0x88, 0x00, 0x00, 0x80, 0x3F, 0,    0,    0,    0,    0,
                                    0,    0,    0xC0, 0x01, 0xFE, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF}));
    tInput in(&buffer);
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    int16_t i16 = 0;
    int32_t i32 = 0;
    in.ReadU8(u8).ReadU16(u16).BufferTransfer32(u32).ReadU64(u64).BufferTransfer32(f).ReadU64(d).ReadBool(b);
    in.ReadU16(i16).BufferTransfer32(i32);
    EXPECT_EQ(u8, 0x11);
    EXPECT_EQ(u16, 0x2233);
    EXPECT_EQ(u32, 0x44556677u);
    EXPECT_EQ(u64, 0x8899AABBCCDDEEFFull);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(d, -2.0);
    EXPECT_TRUE(b);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(i32, -3);
    // Nothing left over shows that the reads together consumed as many bytes as the writes
    // produced.
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST_F(StreamTest, ReadingU32FromThreeBytesThrows)
{
    tBuffer buffer = BufferOf({1, 2, 3});
    tInput in(&buffer);
    uint32_t value = 0;
    // Caught by hand because EXPECT_THROW alone would not give access to the exception's fields.
    try {
        in.BufferTransfer32(value);
        FAIL() << "no exception";
    } catch (const nException::tOutOfBounds& e) {
        EXPECT_STREQ(e.GetContainer(), "tBuffer");
        EXPECT_EQ(e.GetLowerBound(), 0u);
        EXPECT_EQ(e.GetUpperBound(), 3u);
        // The value is where the read would end, 0 + 4, not the index of the first absent byte, 3.
        EXPECT_EQ(e.GetValue(), 4u);
    }
    EXPECT_EQ(in.GetPosition(), 0u);
}

TEST_F(StreamTest, StringsAndBuffersAreLengthPrefixed)
{
    tBuffer inner = BufferOf({9, 8});
    tBuffer buffer;
    {
        tOutput out(&buffer);
        out.WriteString("").WriteString("abc").WriteBuffer(inner);
    }
    // The empty string is just its four-byte zero length; no terminator is written after "abc".
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0, 0, 0, 0, 3, 0, 0, 0, 0x61, 0x62, 0x63, 2, 0, 0, 0, 9, 8}));
    tInput in(&buffer);
    std::string empty = "old";
    std::string abc;
    // Starts with a byte in it to show that ReadBuffer appends: 7 stays in front of 9, 8.
    // ReadString, by contrast, replaces the "old" text.
    tBuffer target = BufferOf({7});
    in.ReadString(empty).ReadString(abc).ReadBuffer(target);
    EXPECT_EQ(empty, "");
    EXPECT_EQ(abc, "abc");
    EXPECT_EQ(Bytes(target), (std::vector<uint8_t>{7, 9, 8}));
}

TEST_F(StreamTest, HugePrefixesInASmallBufferThrowWithoutAllocating)
{
    // 0xFFFFFFF0 followed by six bytes: ten bytes in all.
    const std::vector<uint8_t> bytes{0xF0, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6};
    // Takes any reader and gives each a fresh buffer and stream, so no case starts from a position
    // another one moved.
    auto expectThrow = [&](auto&& read) {
        tBuffer buffer = BufferOf(bytes);
        tInput in(&buffer);
        try {
            read(in);
            ADD_FAILURE() << "no exception";
        } catch (const nException::tOutOfBounds& e) {
            // The bound is the size of the whole buffer, prefix included, and not the six bytes
            // that follow the prefix.
            EXPECT_EQ(e.GetUpperBound(), 10u);
            // Only a lower limit is checked, so the cases may report different ends. For a byte
            // run after the prefix the end is 4 + 0xFFFFFFF0 = 0xFFFFFFF4, which still fits 32
            // bits.
            EXPECT_GT(e.GetValue(), 10u);
        }
    };
    expectThrow([](tInput& in) {
        std::string s;
        in.ReadString(s);
    });
    expectThrow([](tInput& in) {
        tBuffer b;
        in.ReadBuffer(b);
    });
    expectThrow([](tInput& in) {
        std::vector<uint32_t> v;
        in >> v;
    });
    expectThrow([](tInput& in) {
        std::vector<uint8_t> v;
        in >> v;
    });
    expectThrow([](tInput& in) {
        std::vector<std::string> v;
        in >> v;
    });
    expectThrow([](tInput& in) {
        std::list<uint16_t> v;
        in >> v;
    });
    expectThrow([](tInput& in) {
        std::map<uint32_t, std::string> m;
        in >> m;
    });
}

TEST_F(StreamTest, StreamsOverNoBufferAreInert)
{
    // The log must be captured before the stream is used, since the message looked for below comes
    // from the stream's null check.
    tTestLogFile log;
    tOutput out(static_cast<tBuffer*>(nullptr));
    out.WriteU32(uint32_t(5)).WriteString("dropped");
    EXPECT_NE(log.Messages().find("fBuffer failed the validate in"), std::string::npos);

    tInput in(nullptr);
    uint32_t value = 0;
    std::string text;
    // Reads without a buffer fail with the same exception type as reads past the end, so callers
    // need one handler for both.
    EXPECT_THROW(in.BufferTransfer32(value), nException::tOutOfBounds);
    EXPECT_THROW(in.ReadByte(), nException::tOutOfBounds);
    EXPECT_THROW(in.ReadString(text), nException::tOutOfBounds);
}

TEST_F(StreamTest, BoolsAndContainersRoundTrip)
{
    tBuffer buffer;
    const std::vector<std::string> names{"a", "", "long name"};
    const std::list<int16_t> numbers{-1, 2, 3};
    // The map sorts its keys, so iteration gives 1 before 2 whatever the order here; key 1 also
    // covers an empty nested container.
    const std::map<uint32_t, std::vector<uint8_t>> table{{2, {1, 2}}, {1, {}}};
    // An enum with an explicit 16-bit underlying type, to cover enums in the stream operators.
    enum class tColour : uint16_t { kRed = 7 };
    {
        tOutput out(&buffer);
        out << true << false << names << numbers << table << tColour::kRed << 2.5 << int64_t(-9);
    }
    tInput in(&buffer);
    bool yes = false;
    bool no = true;
    // The containers start with stale entries that must be gone afterwards: reading replaces their
    // contents.
    std::vector<std::string> namesRead{"stale"};
    std::list<int16_t> numbersRead{9, 9};
    std::map<uint32_t, std::vector<uint8_t>> tableRead{{5, {5}}};
    tColour colour{};
    double real = 0;
    int64_t wide = 0;
    in >> yes >> no >> namesRead >> numbersRead >> tableRead >> colour >> real >> wide;
    EXPECT_TRUE(yes);
    EXPECT_FALSE(no);
    EXPECT_EQ(namesRead, names);
    EXPECT_EQ(numbersRead, numbers);
    EXPECT_EQ(tableRead, table);
    EXPECT_EQ(colour, tColour::kRed);
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(wide, -9);

    // Any non-zero byte reads as true, not only the 1 that writing true produces.
    tBuffer twos = BufferOf({2, 0});
    tInput anyNonZero(&twos);
    bool flag = false;
    anyNonZero.ReadBool(flag);
    EXPECT_TRUE(flag);
    anyNonZero.ReadBool(flag);
    EXPECT_FALSE(flag);
}

TEST_F(StreamTest, FlagsAreSetReplacedAndTested)
{
    tBuffer buffer;
    tInput in(&buffer);
    EXPECT_EQ(in.GetFlags(), 7u);
    // The second argument chooses replacing or adding: 7 replaced by 8 is 8, then adding 4 gives
    // 12. Replacing with 4 below drops the 8 again.
    in.SetFlags(8, true);
    in.SetFlags(4, false);
    EXPECT_EQ(in.GetFlags(), 12u);
    in.SetFlags(4, true);
    EXPECT_EQ(in.GetFlags(), 4u);
    // One shared bit is enough: the flags are 4, so a mask of 5 passes although bit 1 is clear.
    EXPECT_TRUE(in.TestFlag(4 | 1));
    EXPECT_FALSE(in.TestFlag(1));

    // Input and output have separate defaults, which a stream picks up when it is constructed;
    // hence the new temporaries in each check.
    tOutput::SetDefaultFlags(0);
    tInput::SetDefaultFlags(8);
    EXPECT_EQ(tOutput(&buffer).GetFlags(), 0u);
    EXPECT_EQ(tInput(&buffer).GetFlags(), 8u);
    nCommon::ResetProcessSwitches();
    EXPECT_EQ(tOutput(&buffer).GetFlags(), 3u);
}

TEST_F(StreamTest, OwningOutputAndCopiedBuffers)
{
    // Given a number instead of a buffer, the output provides its own, reached through GetBuffer.
    tOutput out(16u);
    out.WriteU16(uint16_t(0xBEEF));
    const tBuffer copy(*out.GetBuffer());
    EXPECT_EQ(Bytes(copy), (std::vector<uint8_t>{0xEF, 0xBE}));
    std::vector<uint8_t> data(3);
    // Three bytes from position 0 end at 3, past the size of 2. The single-byte read below ends
    // exactly at the size and is allowed.
    EXPECT_THROW(copy.Read(data.data(), 3, 0), nException::tOutOfBounds);
    copy.Read(data.data(), 1, 1);
    EXPECT_EQ(data[0], 0xBE);
}

// Every typed read past the end throws the buffer's bounds failure (upper bound: the
// size; value: where the read would end) and leaves the read position alone.
TEST_F(StreamTest, EveryReadPastTheEndThrowsTheBoundsFailureAndKeepsThePosition)
{
    const struct {
        const char* fCase;
        std::vector<uint8_t> fBytes;
        uint32_t fSkip;  // bytes read first
        void (*fRead)(tInput& in);
        // The byte and bool rows report the index asked for, so reading from an empty buffer gives
        // 0. The wider rows report the end of the read: the u64 at position 4 gives 4 + 8 = 12.
        uint32_t fValue;
    } cases[] = {
        {"byte of none", {}, 0, [](tInput& in) { in.ReadByte(); }, 0},
        {"bool after the last",
         {1, 2},
         2,
         [](tInput& in) {
             bool b;
             in.ReadBool(b);
         },
         2},
        {"u16 of one",
         {1},
         0,
         [](tInput& in) {
             uint16_t v;
             in.ReadU16(v);
         },
         2},
        {"i16 at the last",
         {1, 2, 3},
         2,
         [](tInput& in) {
             int16_t v;
             in.ReadU16(v);
         },
         4},
        {"float of three",
         {1, 2, 3},
         0,
         [](tInput& in) {
             float v;
             in.BufferTransfer32(v);
         },
         4},
        {"i32 at one",
         {1, 2, 3, 4},
         1,
         [](tInput& in) {
             int32_t v;
             in.BufferTransfer32(v);
         },
         5},
        {"double of seven",
         {1, 2, 3, 4, 5, 6, 7},
         0,
         [](tInput& in) {
             double v;
             in.ReadU64(v);
         },
         8},
        {"u64 at four",
         {1, 2, 3, 4, 5, 6, 7, 8},
         4,
         [](tInput& in) {
             uint64_t v;
             in.ReadU64(v);
         },
         12},
        {"raw bytes",
         {1, 2, 3},
         1,
         [](tInput& in) {
             uint8_t v[3];
             in.Read(v, 3);
         },
         4},
        {"string longer than the rest",
         {2, 0, 0, 0, 'a'},
         0,
         [](tInput& in) {
             // The prefix itself is readable and moves on to position 4; the two bytes it promises
             // would end at 6, one past the five present.
             std::string t;
             in.ReadString(t);
         },
         6},
        {"string length cut",
         {2, 0, 0},
         0,
         [](tInput& in) {
             // Here the prefix is what fails: four bytes from position 0 in a buffer of three.
             std::string t;
             in.ReadString(t);
         },
         4},
    };
    for (const auto& c : cases) {
        // Adds the row's name to any failure message inside the loop.
        SCOPED_TRACE(c.fCase);
        tBuffer buffer = BufferOf(c.fBytes);
        tInput in(&buffer);
        for (uint32_t i = 0; i < c.fSkip; ++i)
            in.ReadByte();
        const uint32_t before = in.GetPosition();
        try {
            c.fRead(in);
            ADD_FAILURE() << "no exception";
        } catch (const nException::tOutOfBounds& e) {
            EXPECT_STREQ(e.what(), "Out of bounds");
            EXPECT_STREQ(e.GetContainer(), "tBuffer");
            EXPECT_EQ(e.GetLowerBound(), 0u);
            EXPECT_EQ(e.GetUpperBound(), c.fBytes.size());
            EXPECT_EQ(e.GetValue(), c.fValue);
        }
        // Rows whose name starts with "string" are exempt, because a string read may have consumed
        // its length before the characters fail. Renaming such a row would change what is checked.
        if (std::string(c.fCase).rfind("string", 0) != 0) {
            EXPECT_EQ(in.GetPosition(), before);
        }
    }
}

// Appends that make the buffer grow, including appends of the buffer's own bytes
// (which live in the block being replaced), keep every byte.
TEST_F(StreamTest, GrowingAppendsKeepEveryByteEvenFromTheBufferItself)
{
    tBuffer buffer;
    std::vector<uint8_t> expected;
    for (uint8_t i = 0; i < 5; ++i) {
        buffer.PushByte(i);
        expected.push_back(i);
    }
    for (int round = 0; round < 12; ++round) {
        const uint32_t size = buffer.Size();
        // The source is the buffer's own block. Sizes run 5, 18, 51, so the first rounds fit into
        // the 64-byte block; in round 2 doubling 51 needs 102 and the block is replaced while it
        // is being read.
        buffer.Append(buffer.Data(), size);
        expected.insert(expected.end(), expected.begin(), expected.begin() + size);
        tOutput out(&buffer);
        out.WriteU32(uint32_t(0xA0B0C0D0u + round)).WriteString(std::string(std::size_t(round) * 7, 'z'));
        // The number's bytes, low first. Adding the round, at most 11, takes 0xD0 to 0xDB at most,
        // so there is no carry and only the first byte varies.
        for (const uint8_t b : {0xD0, 0xC0, 0xB0, 0xA0})
            expected.push_back(uint8_t(b + (b == 0xD0 ? round : 0)));
        const uint32_t length = uint32_t(round) * 7;
        // The string's length prefix, low byte first: round 11 has 77 characters, giving 4D 00 00
        // 00.
        for (int i = 0; i < 4; ++i)
            expected.push_back(uint8_t(length >> (8 * i)));
        expected.insert(expected.end(), length, 'z');
    }
    EXPECT_EQ(Bytes(buffer), expected);
    tBuffer copy(buffer);
    EXPECT_EQ(Bytes(copy), expected);
    // A capacity of 3 is too small for the contents, so the assignment has to take a new block.
    tBuffer assigned(3);
    assigned = copy;
    EXPECT_EQ(Bytes(assigned), expected);
    tBuffer moved(std::move(copy));
    EXPECT_EQ(Bytes(moved), expected);

    tBuffer own = BufferOf({2, 0, 0, 0, 7, 8});
    tInput in(&own);
    // Source and target are the same buffer: the length 2 is read, then 7 and 8 are appended
    // behind the bytes they come from.
    in.ReadBuffer(own);
    EXPECT_EQ(Bytes(own), (std::vector<uint8_t>{2, 0, 0, 0, 7, 8, 7, 8}));
}

TEST(BufferTest, ClearEmptiesAndKeepsTheStorage)
{
    tBuffer buffer;
    buffer.Append("abcdef", 6);
    const uint8_t* storage = buffer.Data();
    buffer.Clear();
    EXPECT_EQ(buffer.Size(), 0u);
    // The old byte may still lie in the storage, but bounds follow the size, not the capacity.
    EXPECT_THROW(buffer.GetByte(0), nException::tOutOfBounds);
    buffer.Append("xyz", 3);
    // The same address shows that the second append reused the block and did not allocate another.
    EXPECT_EQ(buffer.Data(), storage);
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{'x', 'y', 'z'}));
}

}  // namespace
