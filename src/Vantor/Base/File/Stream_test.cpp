/*
 * Checks the byte layout of typed values, texts and chunks, both outcomes of a short transfer, and
 * two helpers: the located error message and the memory allocator. The fixture roots the C runtime
 * file system in a temporary folder, and OpenWrite and OpenRead hand the test a file it owns while
 * the stream adapters only borrow it. Tests that compare written bytes close the file first and
 * then read it back from disk.
 */
#include "Vantor/Base/File/Stream.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/ErrInfo.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "Vantor/Base/File/MemAlloc.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

class StreamTest : public ::testing::Test {
protected:
    void SetUp() override { SetCRTFileRootForTesting(fTemp.Path()); }

    // A failed open marks the test as failed but still returns the file, since the ASSERT macros
    // cannot be used in a function that returns a value.
    std::unique_ptr<tBasicFile> OpenWrite(const char* name)
    {
        std::unique_ptr<tBasicFile> file(GetCrtFileSystem());
        EXPECT_TRUE(file->mOpenWrite(name));
        return file;
    }

    std::unique_ptr<tBasicFile> OpenRead(const char* name, const std::vector<uint8_t>& bytes)
    {
        nTestFiles::WriteBytes(fTemp / name, bytes);
        std::unique_ptr<tBasicFile> file(GetCrtFileSystem());
        EXPECT_TRUE(file->mOpenRead(name));
        return file;
    }

    nPlatform::tTestFolder fTemp;
};

TEST_F(StreamTest, ValuesAreLittleEndian)
{
    // The fifteen bytes split into 4, 2, 1, 4 and 4, so both values of the pair are complete and
    // the position ends at 15.
    auto file = OpenRead("in.bin", {0x01, 0x02, 0x03, 0x04, 0xAA, 0xBB, 0xCC, 0x10, 0, 0, 0, 0x20, 0, 0, 0});
    tStream_BasicFile stream(file.get(), false);
    uint32_t v32 = 0;
    uint16_t v16 = 0;
    uint8_t v8 = 0;
    stream.mReadU32(v32).mReadU16(v16).mReadU8(v8);
    EXPECT_EQ(v32, 0x04030201u);
    EXPECT_EQ(v16, 0xBBAA);
    EXPECT_EQ(v8, 0xCC);
    uint32_t first = 0, second = 0;
    stream.mReadPair(first, second);
    EXPECT_EQ(first, 0x10u);
    EXPECT_EQ(second, 0x20u);  // only three of its bytes are there: they stay
    EXPECT_EQ(stream.mTell(), 15u);

    auto out = OpenWrite("out.bin");
    tStream_BasicFile writer(out.get(), true);
    writer.mWriteU32(0x04030201u).mWriteU8(0x7F).mWritePair(1, 0xFFFFFFFEu);
    out->mClose();
    EXPECT_EQ(nPlatform::ReadFileAsBytes(fTemp / "out.bin"),
              (std::vector<uint8_t>{1, 2, 3, 4, 0x7F, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST_F(StreamTest, TextsCarryTheirLength)
{
    auto out = OpenWrite("text.bin");
    tStream_BasicFile writer(out.get(), true);
    writer.mWriteText("abc").mWriteText("").mWriteText(nullptr);
    out->mClose();
    EXPECT_EQ(nPlatform::ReadFileAsBytes(fTemp / "text.bin"),
              (std::vector<uint8_t>{3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0, 0}));

    std::vector<uint8_t> bytes = nPlatform::ReadFileAsBytes(fTemp / "text.bin");
    // A length that runs past the end of the stream gives no text.
    bytes.insert(bytes.end(), {100, 0, 0, 0, 'x', 'y'});
    auto in = OpenRead("text.bin", bytes);
    tStream_BasicFile reader(in.get(), false);
    char* text = nullptr;
    reader.mReadText(text);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "abc");
    delete[] text;
    // The rounds meet the empty text, the null text and the one cut short. Before the first round
    // the pointer still holds the deleted address, so each read has to reset it.
    for (int i = 0; i < 3; ++i) {
        reader.mReadText(text);
        EXPECT_EQ(text, nullptr);
    }
}

TEST_F(StreamTest, ChunksArePaddedToFourBytes)
{
    auto out = OpenWrite("chunk.bin");
    tStream_BasicFile writer(out.get(), true);
    tStreamChunk chunk;
    // The low byte 0x43 goes out first, which makes the tag read C, H, N, K in the file.
    chunk.mOpen(writer, 0x4B4E4843u);
    EXPECT_EQ(chunk.mGetSize(), tStreamChunk::kOpenSize);
    writer.mPut("12345", 5);
    chunk.mClose(writer);
    EXPECT_EQ(chunk.mGetSize(), 5u);
    // 8 header bytes, 5 of payload and 3 of padding make 16.
    EXPECT_EQ(writer.mTell(), 16u);
    chunk.mClose(writer);  // a second close changes nothing
    EXPECT_EQ(writer.mTell(), 16u);

    // This chunk starts at 16 and ends at 16 + 8 + 4 = 28, already a multiple of 4, so no padding
    // follows.
    tStreamChunk aligned;
    aligned.mOpen(writer, 7);
    writer.mWriteU32(9);
    aligned.mClose(writer);
    out->mClose();
    EXPECT_EQ(nPlatform::ReadFileAsBytes(fTemp / "chunk.bin"),
              (std::vector<uint8_t>{'C', 'H', 'N', 'K', 5, 0, 0, 0, '1', '2', '3', '4', '5', 0, 0, 0,  //
                                    7,   0,   0,   0,   4, 0, 0, 0, 9,   0,   0,   0}));
}

TEST_F(StreamTest, ShortTransfersThrowOrAnswerFalse)
{
    std::vector<uint8_t> bytes(20, 1);
    auto file = OpenRead("short.bin", bytes);
    char buffer[10];
    tStream_BasicFile quiet(file.get(), false);
    // Four of the twenty bytes are left here, so a request for ten falls short.
    quiet.mSeek(16);
    EXPECT_FALSE(quiet.mGet(buffer, 10));

    // Both adapters share one file and therefore one position, which is why this one seeks again
    // before reading.
    tStream_BasicFile loud(file.get(), true);
    loud.mSeek(16);
    try {
        loud.mGet(buffer, 10);
        FAIL() << "no throw";
    } catch (const char* text) {
        EXPECT_STREQ(text, "tStream_BasicFile::mGet(): Read error\n");
    }
    // A short read must not spoil the file: after a seek back, a full read works again.
    loud.mSeek(0);
    EXPECT_TRUE(loud.mGet(buffer, 10));
    // The file is open for reading only: every write falls short.
    try {
        loud.mPut(buffer, 1);
        FAIL() << "no throw";
    } catch (const char* text) {
        EXPECT_STREQ(text, "tStream_BasicFile::mPut(): Write error\n");
    }
    EXPECT_FALSE(quiet.mPut(buffer, 1));
}

TEST(ErrInfo, LocationAndMessageAreFormattedAndCut)
{
    tErrInfo info;
    FormatLocatedMessage(info, "Vantor/App.cpp", 42, "Could not %s", "initialize file system");
    EXPECT_STREQ(info.fLocation, "Line:    42, Module: Vantor/App.cpp\n");
    EXPECT_STREQ(info.fMessage, "Could not initialize file system");

    // Longer than either limit, so location and message are both cut, and they must still end in a
    // NUL for strlen to give these lengths.
    const std::string longText(3000, 'm');
    FormatLocatedMessage(info, longText.c_str(), 1, "%s", longText.c_str());
    EXPECT_EQ(std::strlen(info.fLocation), 511u);
    EXPECT_EQ(std::strlen(info.fMessage), 1023u);
}

TEST(MemAlloc, ZeroedBlocksAreZero)
{
    auto* block = static_cast<unsigned char*>(tMemAllocZeroed(64));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(block[i], 0);
    tMemFree(block);
    // Only the pointer is checked here, as the content of a block that was not zeroed is not
    // defined.
    void* plain = tMemAlloc(16);
    EXPECT_NE(plain, nullptr);
    tMemFree(plain);
}

}  // namespace
