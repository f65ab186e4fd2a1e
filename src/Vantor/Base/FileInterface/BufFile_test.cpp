/*
 * Tests that a buffered file behaves like a plain one while reading the disk less often. The
 * fixture writes patterned files, and the tests compare reads, moves and writes with the pattern
 * or with a plain tFile. Buffer sizes are chosen so that the accesses cross, stay inside or leave
 * the buffered range.
 */
#include "Vantor/Base/FileInterface/BufFile.h"

#include "Vantor/Base/FileInterface/FileInterfaceTestSupport.h"
#include "Vantor/Base/Part/GenericException.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

using nFileInterfaceTest::N;
using nFileInterfaceTest::T;

class BufFileTest : public nFileInterfaceTest::FileTest {
protected:
    // 40000 bytes that differ from their neighbours.
    static std::string Pattern(char salt = 0)
    {
        // Neighbours differ by 7 or 8 (mod 256), and the i / 251 term shifts the sequence so that
        // it does not simply repeat every 256 bytes. A salt of 1 changes every byte, which lets a
        // test tell old content from new.
        std::string bytes(40000, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 7 + i / 251 + static_cast<size_t>(salt)) & 0xFF);
        return bytes;
    }
};

TEST_F(BufFileTest, ByteByByteAcrossBufferBoundariesEqualsAPlainRead)
{
    MakeFile("prog/cast.bin", Pattern());
    tFile plain;
    ASSERT_TRUE(plain.mOpen("cast.bin", false));
    std::string expected(40000, '\0');
    ASSERT_EQ(plain.mRead(expected.data(), 40000), 40000);

    tBufFile buffered(16384);
    ASSERT_TRUE(buffered.mOpen("cast.bin"));
    EXPECT_EQ(buffered.mGetSize(), 40000);
    std::string read;
    uint8_t byte = 0;
    // One-byte reads over a 16384-byte buffer refill at 0, 16384 and 32768, the last time with
    // only 7232 bytes. The loop ends at the first read that finds nothing.
    while (buffered.mReadU8(byte))
        read += static_cast<char>(byte);
    EXPECT_EQ(read, expected);
    EXPECT_TRUE(buffered.mIsEOF());
    EXPECT_EQ(buffered.mTell(), 40000);
    EXPECT_EQ(buffered.mRead(&byte, 1), 0);
}

TEST_F(BufFileTest, LargeReadsSeeksAndTypedReadsFollowTheLogicalPosition)
{
    const std::string bytes = Pattern();
    MakeFile("prog/cast.bin", bytes);
    tBufFile file(1000);
    // The base open reaches the inner file through the buffered locate.
    ASSERT_TRUE(file.mOpen(T("cast.bin"), false));
    std::string chunk(2500, '\0');
    // Ends in the middle of the third block: the buffer then covers 2000 to 2999 and its index is
    // 500.
    ASSERT_EQ(file.mRead(chunk.data(), 2500), 2500);
    EXPECT_EQ(chunk, bytes.substr(0, 2500));

    struct tMove {
        const char* fName;
        bool (*fMove)(tBufFile&);
        int32_t fPosition;
    };
    // Each row starts where the previous one stopped after its 4-byte read, so the order matters:
    // 2100 + 4 + 5000 gives 7104.
    const tMove moves[] = {
        {"back inside the buffer", [](tBufFile& f) { return f.mSeek(2100); }, 2100},
        {"forward past the buffer", [](tBufFile& f) { return f.mSkip(5000); }, 7104},
        {"back before the buffer", [](tBufFile& f) { return f.mSeek(10); }, 10},
        {"from the end", [](tBufFile& f) { return f.mSeekFromEnd(-4); }, 39996},
    };
    for (const tMove& move : moves) {
        ASSERT_TRUE(move.fMove(file)) << move.fName;
        EXPECT_EQ(file.mTell(), move.fPosition) << move.fName;
        uint32_t word = 0;
        ASSERT_TRUE(file.mReadU32(&word)) << move.fName;
        uint32_t expected = 0;
        std::memcpy(&expected, bytes.data() + move.fPosition, 4);
        EXPECT_EQ(word, expected) << move.fName;
    }
    // The end itself, 40000, is a valid position; one past it is refused.
    EXPECT_FALSE(file.mSeek(40001));
    EXPECT_EQ(file.mTell(), 40000) << "a failed move keeps the position";
}

TEST_F(BufFileTest, ASeekInsideTheBufferDoesNotReadTheFileAgain)
{
    MakeFile("prog/cast.bin", Pattern());
    tBufFile file(16384);
    ASSERT_TRUE(file.mOpen("cast.bin"));
    char first[100];
    ASSERT_EQ(file.mRead(first, 100), 100);
    const int32_t fill = file.mGetBufferFill();
    // Replaces the file behind the open object's back. Equal size keeps the inner file's stored
    // size right, and the changed bytes show whether a read came from the buffer or from the disk.
    MakeFile("prog/cast.bin", Pattern(1));  // same size, other bytes

    ASSERT_TRUE(file.mSeek(20));
    EXPECT_EQ(file.mGetBufferFill(), fill);
    EXPECT_EQ(file.mGetBufferIndex(), 20);
    char again[50];
    ASSERT_EQ(file.mRead(again, 50), 50);
    EXPECT_EQ(std::string(again, 50), std::string(first + 20, 50)) << "served from the buffer";

    // The buffer covers 0 to 16383, so this position forces a refill.
    ASSERT_TRUE(file.mSeek(20000));
    char changed = 0;
    ASSERT_EQ(file.mRead(&changed, 1), 1);
    EXPECT_EQ(changed, Pattern(1)[20000]) << "outside the buffer the file is read";
}

TEST_F(BufFileTest, WritesGoThroughTheInnerFileAndEmptyTheBuffer)
{
    tBufFile file(64);
    ASSERT_TRUE(file.mCreate("log.bin"));
    EXPECT_EQ(file.mWrite("abcdef", 6), 6);
    EXPECT_EQ(file.mTell(), 6);
    ASSERT_TRUE(file.mSeek(1));
    char two[2];
    // The refill takes the five bytes from position 1 to the end, so the inner file now stands at
    // 6 while the logical position is 3.
    ASSERT_EQ(file.mRead(two, 2), 2);
    EXPECT_EQ(std::string(two, 2), "bc");
    // Must land at 3 and replace "de"; written at the inner position it would be appended after
    // "f".
    EXPECT_EQ(file.mWrite("XY", 2), 2);
    EXPECT_EQ(file.mGetBufferIndex(), file.mGetBufferFill());
    ASSERT_TRUE(file.mSeek(0));
    char all[6];
    // Would still show "de" if the write had kept the old buffer.
    ASSERT_EQ(file.mRead(all, 6), 6);
    EXPECT_EQ(std::string(all, 6), "abcXYf");
    file.mClose();
    EXPECT_EQ(ReadFile("work/log.bin"), "abcXYf");
}

TEST_F(BufFileTest, ABufferMustHoldAtLeastOneByte)
{
    // With no room in the buffer a refill could never deliver a byte, so the constructor refuses
    // such sizes.
    EXPECT_THROW(tBufFile(0), GenericException);
    EXPECT_THROW(tBufFile(-5), GenericException);
}

}  // namespace
