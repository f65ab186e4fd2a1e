/*
 * Runs the stream formats over two back ends: a byte vector for layouts and damaged lengths, and
 * tFileStream for round trips through files and for error texts. In the memory stream writes
 * append at the end while reads move their own position, so a test can write and then read from
 * the start without seeking.
 */
#include "Vantor/UI/Stream.h"

#include "Vantor/Base/FileInterface/FileInterfaceTestSupport.h"
#include "Vantor/Base/String/String.h"
#include "Vantor/Base/String/ThrownText.h"
#include "Vantor/UI/FileStream.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Bytes in memory; reading past the end throws as a file stream does.
class tMemoryStream : public tStream {
public:
    int32_t mTell() override { return fAt; }
    void mSeek(int32_t position) override { fAt = position; }
    tStream& mRead(void* buffer, int32_t count) override
    {
        // The check comes before the copy, so a failed read changes neither the buffer nor the
        // position.
        if (fAt + count > static_cast<int32_t>(fBytes.size()))
            throw "file read error";
        std::memcpy(buffer, fBytes.data() + fAt, static_cast<size_t>(count));
        fAt += count;
        return *this;
    }
    tStream& mWrite(const void* buffer, int32_t count) override
    {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        fBytes.insert(fBytes.end(), bytes, bytes + count);
        return *this;
    }

    std::vector<uint8_t> fBytes;
    int32_t fAt = 0;
};

TEST(Stream, NumbersAndRecordsAreLeastSignificantByteFirst)
{
    tMemoryStream stream;
    // The flag follows the host, so this expectation holds on a little-endian one.
    EXPECT_FALSE(stream.mSwapsBytes());
    stream << uint8_t{0x01} << uint16_t{0x0302} << uint32_t{0x07060504};
    stream.WriteQuad16({0x0908, 0x0B0A, 0x0D0C, 0x0F0E});
    stream.WriteBytes({0xAA, 0xBB});
    // The numbers are chosen so that their bytes count up from 1 to 15 in stream order. The 2, 0,
    // 0, 0 after them is the count WriteBytes puts before its two bytes.
    const std::vector<uint8_t> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 2, 0, 0, 0, 0xAA, 0xBB};
    EXPECT_EQ(stream.fBytes, expected);

    uint8_t byte = 0;
    uint16_t half = 0;
    uint32_t word = 0;
    tQuad16 quad;
    std::vector<uint8_t> bytes;
    stream >> byte >> half >> word;
    stream.ReadQuad16(quad).ReadBytes(bytes);
    EXPECT_EQ(byte, 1);
    EXPECT_EQ(half, 0x0302);
    EXPECT_EQ(word, 0x07060504u);
    EXPECT_EQ(quad.fA, 0x0908);
    EXPECT_EQ(quad.fD, 0x0F0E);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0xAA, 0xBB}));
}

TEST(Stream, APointTravelsAsXThenYLeastSignificantByteFirst)
{
    tMemoryStream stream;
    // As 16 bits -2 is 0xFFFE, hence FE before FF.
    stream << tPoint16{0x0102, -2};
    EXPECT_EQ(stream.fBytes, (std::vector<uint8_t>{0x02, 0x01, 0xFE, 0xFF}));
    tPoint16 point;
    stream >> point;
    EXPECT_EQ(point, (tPoint16{0x0102, -2}));
}

TEST(Stream, CStringsKeepWhatFitsAndNewCStringsOwnTheirText)
{
    tMemoryStream stream;
    stream << uint32_t{5};
    stream.mWrite("hello", 5);
    stream << uint32_t{2};
    stream.mWrite("ok", 2);

    char small[4] = {'x', 'x', 'x', 'x'};
    // Three characters and the closing zero fill the buffer. The unread "lo" must be skipped too,
    // or the next call would take it for part of its length.
    stream.ReadCString(small, 4);
    EXPECT_STREQ(small, "hel");
    // Allocated with new[] because ReadNewCString frees it with delete[]; the block it returns is
    // freed below.
    char* text = new char[3]{'o', 'l', '\0'};
    stream.ReadNewCString(&text);
    EXPECT_STREQ(text, "ok");
    delete[] text;
}

TEST(Stream, ADamagedLengthMeetsTheEndInsteadOfClaimingMemory)
{
    tMemoryStream stream;
    // The length claims almost 4 GB while three bytes follow, so the first step of 4096 bytes
    // already throws.
    stream << uint32_t{0xFFFFFFF0u};
    stream.mWrite("abc", 3);
    std::vector<uint8_t> bytes;
    EXPECT_THROW(stream.ReadBytes(bytes), const char*);
    // The failed read had consumed the four length bytes; going back to 0 presents the same
    // damaged length again.
    stream.mSeek(0);
    char* text = nullptr;
    EXPECT_THROW(stream.ReadNewCString(&text), const char*);
    EXPECT_EQ(text, nullptr);
    stream.mSeek(0);
    tString string("kept?");
    EXPECT_THROW(stream >> string, const char*);
}

class FileStreamTest : public nFileInterfaceTest::FileTest {};

TEST_F(FileStreamTest, TextsSerialiseAsLengthAndBytesAndReadBack)
{
    tFile file;
    ASSERT_TRUE(file.mCreate("text.bin", false));
    tFileStream out(&file);
    out << tString("abc");
    file.mClose();
    // The explicit size 7 keeps the embedded zeros. The literal is split because "abc" are hex
    // digits and would otherwise join the \x00 escape.
    EXPECT_EQ(ReadFile("work/text.bin"), std::string("\x03\x00\x00\x00"
                                                     "abc",
                                                     7));

    // Appends a second text of length 1 whose byte 0xE9 lies outside ASCII, to check that it is
    // not sign-extended.
    MakeFile("prog/text.bin", ReadFile("work/text.bin") + std::string("\x01\x00\x00\x00\xE9", 5));
    tFile in;
    ASSERT_TRUE(in.mOpen("text.bin", false));
    tFileStream stream(&in);
    tString first, second;
    stream >> first >> second;
    EXPECT_EQ(first.mCompare("abc"), 0);
    ASSERT_EQ(second.mLength(), 1);
    EXPECT_EQ(second[0], u'\u00E9') << "a byte becomes the character of the same value";
}

TEST_F(FileStreamTest, FailuresAreThrownAsTexts)
{
    MakeFile("prog/two.bin", "ab");
    tFile file;
    ASSERT_TRUE(file.mOpen("two.bin", false));
    tFileStream stream(&file);
    uint16_t half = 0;
    stream >> half;
    // 'a' is 0x61 and comes first, so it is the low byte.
    EXPECT_EQ(half, 0x6261);
    EXPECT_EQ(stream.mTell(), 2);
    // The position is now at the end of the file, where reading 0 bytes must still succeed.
    EXPECT_NO_THROW(stream.mRead(&half, 0));
    EXPECT_EQ(ThrownText([&] { stream >> half; }), "file read error");
    // Position 3 lies beyond the two bytes of the file.
    EXPECT_EQ(ThrownText([&] { stream.mSeek(3); }), "file seek error");
    EXPECT_NO_THROW(stream.mWrite("x", 0));
    EXPECT_NO_THROW(stream.mWrite("x", 1)) << "-1 from a read-only file is not reported";
}

}  // namespace
