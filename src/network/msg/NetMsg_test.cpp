/*
 * Checks how messages turn into bytes and back through their field tables, and how a header and
 * body are framed. Small local structs carry tables of their own, so that each kind of field code
 * is tried apart from the game's messages. Most cases compare exact bytes or read hand-made ones;
 * the rest cover what happens at the limits: empty fields, input longer than its storage, a size
 * field that is too large and a code that cannot be streamed.
 */
#include "network/msg/NetMsg.h"

#include "Vantor/Base/File/ErrInfo.h"
#include "network/msg/NetFrame.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nNetMsgTest {

namespace {

using tBytes = std::vector<uint8_t>;

// Streams into 2048 bytes and cuts the result to what was written. A refusal is reported here, and
// its negative count becomes an empty body, since as a size it would be enormous.
template <class T>
tBytes Out(const T& message)
{
    tBytes bytes(2048);
    const int32_t written = tNetMsg::mStreamOut(message, bytes.data(), bytes.size());
    EXPECT_NE(written, kNetStreamRefused);
    bytes.resize(written < 0 ? 0 : static_cast<std::size_t>(written));
    return bytes;
}

// The table holds nothing but the default entry that ends every table.
struct tEmpty {
    static const tNetField* mGetFieldTable()
    {
        static const tNetField kTable[] = {{}};
        return kTable;
    }
};

// One field of each kind that carries its own length, then a plain word. The word comes out right
// only if the reader stopped exactly at the end of each field before it.
struct tTexts {
    tString fString;
    char fText[32] = {};
    tNetByteBuffer<8> fBuffer;
    int32_t fAfter = 0;
    static const tNetField* mGetFieldTable()
    {
        using tSelf = tTexts;
        // The table is static because callers keep only a pointer to its data.
        static const auto kTable =
            NetFieldTable<tSelf>(NetField<kNetCodeString>(&tSelf::fString), NetField<kNetCodeText>(&tSelf::fText),
                                 NetField<kNetCodeBuffer>(&tSelf::fBuffer), NetField<kNetCodeLong>(&tSelf::fAfter));
        return kTable.data();
    }
};

// A raw block's code is its byte count negated: -6 moves six bytes and -4 moves four.
struct tRaw {
    uint8_t fBlock[6] = {1, 2, 3, 4, 5, 6};
    uint8_t fFour[4] = {7, 8, 9, 10};
    static const tNetField* mGetFieldTable()
    {
        using tSelf = tRaw;
        static const auto kTable = NetFieldTable<tSelf>(NetField<-6>(&tSelf::fBlock), NetField<-4>(&tSelf::fFour));
        return kTable.data();
    }
};

// Holds the same three values twice, once as a vector and once as separate words, so that the two
// halves of the body can be compared.
struct tVectorAndWords {
    tVector3 fVector{1.5f, -2.0f, 1e9f};
    float fX = 1.5f, fY = -2.0f, fZ = 1e9f;
    static const tNetField* mGetFieldTable()
    {
        using tSelf = tVectorAndWords;
        static const auto kTable =
            NetFieldTable<tSelf>(NetField<kNetCodeVector>(&tSelf::fVector), NetField<kNetCodeLong>(&tSelf::fX),
                                 NetField<kNetCodeLong>(&tSelf::fY), NetField<kNetCodeLong>(&tSelf::fZ));
        return kTable.data();
    }
};

// Eight bytes of time stamp, one of id and four of target. The double 1.0 ends in F0 3F, and the
// target -1 is four bytes of FF.
TEST(NetMsgHeader, StreamsToThirteenBytes)
{
    tNetMsg_Header header;
    header.fTimeStamp = 1.0;
    header.fMessageId = 39;
    header.fTarget = -1;
    EXPECT_EQ(Out(header), (tBytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 39, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// The target bytes 10 27 00 00 are 0x2710, which is 10000. The return value is the number of bytes
// read.
TEST(NetMsgHeader, IdByte0x65ReadsAs101)
{
    const tBytes bytes{0, 0, 0, 0, 0, 0, 0x59, 0x40, 0x65, 0x10, 0x27, 0, 0};
    tNetMsg_Header header;
    ASSERT_EQ(tNetMsg::mStreamIn(header, bytes.data(), bytes.size()), 13);
    EXPECT_EQ(header.fTimeStamp, 100.0);
    EXPECT_EQ(header.mId(), 101);
    EXPECT_EQ(header.fTarget, 10000);
}

// A frame starts with a two-byte size that counts the header and body but not itself: with no body
// it says 13, low byte first, and the whole frame is 15 bytes.
TEST(NetMsgStream, OnlyTheTerminatorStreamsNothingAndFramesToThirteen)
{
    tEmpty empty;
    uint8_t byte = 0xAA;
    EXPECT_EQ(tNetMsg::mStreamOut(empty, &byte, 0), 0);
    EXPECT_EQ(tNetMsg::mStreamIn(empty, &byte, 0), 0);

    tNetMsg_Header header;
    header.fMessageId = 17;
    tBytes frame(64);
    ASSERT_EQ(NetWriteFrame(header, empty, frame), 15);
    EXPECT_EQ(frame[0], 13);
    EXPECT_EQ(frame[1], 0);
    ASSERT_EQ(NetWriteFrame(header, nullptr, nullptr, frame), 15);
    EXPECT_EQ(frame[0], 13);
}

// Twelve zero bytes: two for each text count, four for the buffer size and four for the last word.
// The target's texts are filled beforehand to show that empty input clears them.
TEST(NetMsgStream, EmptyTextsAndBuffer)
{
    tTexts texts;
    EXPECT_EQ(Out(texts), (tBytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    tTexts back;
    back.fString = "x";
    back.fText[0] = 'y';
    const tBytes bytes = Out(texts);
    ASSERT_EQ(tNetMsg::mStreamIn(back, bytes.data(), bytes.size()), 12);
    EXPECT_EQ(back.fString.mLength(), 0);
    EXPECT_STREQ(back.fText, "");
    EXPECT_EQ(back.fBuffer.fSize, 0u);
}

// The blocks follow each other with no count in front.
TEST(NetMsgStream, RawBlockMovesExactlyItsBytes)
{
    tRaw raw;
    EXPECT_EQ(Out(raw), (tBytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // A 3-byte block cannot be written as code -3: that is the byte buffer.
    static_assert(kNetCodeBuffer == -3);
}

TEST(NetMsgStream, VectorEqualsThreeWords)
{
    const tBytes bytes = Out(tVectorAndWords{});
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ(tBytes(bytes.begin(), bytes.begin() + 12), tBytes(bytes.begin() + 12, bytes.end()));
    EXPECT_EQ(tBytes(bytes.begin(), bytes.begin() + 4), (tBytes{0, 0, 0xC0, 0x3F}));
}

// The string is empty and the text claims 40 characters. The array keeps 31 and a terminator, the
// other 9 are passed over, and the word behind them still reads correctly.
TEST(NetMsgStream, LongCTextKeepsWhatFitsAndSkipsTheRest)
{
    tBytes bytes{0, 0, 40, 0};
    for (int i = 0; i < 40; ++i)
        bytes.push_back(static_cast<uint8_t>('a' + i % 26));
    bytes.insert(bytes.end(), {0, 0, 0, 0});  // empty buffer
    bytes.insert(bytes.end(), {0x78, 0x56, 0x34, 0x12});
    tTexts texts;
    ASSERT_EQ(tNetMsg::mStreamIn(texts, bytes.data(), bytes.size()), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(std::strlen(texts.fText), 31u);
    EXPECT_EQ(std::string(texts.fText), std::string("abcdefghijklmnopqrstuvwxyzabcde"));
    EXPECT_EQ(texts.fAfter, 0x12345678);
}

// The buffer claims 12 bytes and has room for 8, so bytes 9 to 12 are skipped, yet all 24 bytes
// count as read.
TEST(NetMsgStream, LongByteBufferKeepsWhatFitsAndSkipsTheRest)
{
    tBytes bytes{0, 0, 0, 0, 12, 0, 0, 0};
    for (uint8_t i = 1; i <= 12; ++i)
        bytes.push_back(i);
    bytes.insert(bytes.end(), {1, 0, 0, 0});
    tTexts texts;
    ASSERT_EQ(tNetMsg::mStreamIn(texts, bytes.data(), bytes.size()), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(texts.fBuffer.fSize, 8u);
    EXPECT_EQ(texts.fBuffer.fBytes[7], 8);
    EXPECT_EQ(texts.fAfter, 1);
}

// A size of 1000 on an 8-byte store is written as 8, followed by 8 bytes, so nothing past the
// storage is read.
TEST(NetMsgStream, BufferSizeBeyondItsStorageIsNotBelievedWhenWriting)
{
    tTexts texts;
    texts.fBuffer.fSize = 1000;
    const tBytes bytes = Out(texts);
    ASSERT_EQ(bytes.size(), 4u + 4u + 8u + 4u);
    EXPECT_EQ(bytes[4], 8);
}

// A good entry, one with the unsupported code 3, and another good one that must never be reached.
struct tUnstreamable {
    int32_t fBefore = 7;
    int32_t fAfter = 9;
    static const tNetField* mGetFieldTable()
    {
        static const tNetField kTable[] = {{4, 0, 0}, {3, 4, 0}, {4, 4, 0}, {}};
        return kTable;
    }
};

// Fields ahead of the bad entry have already moved when the error is raised and are not put back:
// reading leaves 1 in the first field, while writing leaves its 7 alone.
TEST(NetMsgStream, CodeThreeRaisesTheLocatedErrorBothWays)
{
    for (const int32_t direction : {tNetMsg::kDirectionOut, tNetMsg::kDirectionIn}) {
        SCOPED_TRACE(direction);
        tUnstreamable message;
        tBytes bytes{1, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 2, 0, 0, 0};
        try {
            tNetMsg::mStream(bytes.data(), bytes.size(), direction, &message, tUnstreamable::mGetFieldTable());
            FAIL() << "no error raised";
        } catch (const tErrInfo& info) {
            // Both texts are compared whole, line number included, so changing either one breaks
            // this test.
            EXPECT_STREQ(info.fLocation, "Line:   212, Module: network\\NetMsgClass\n");
            EXPECT_STREQ(info.fMessage, "tNetMsg::mStream(): Don't know how to stream this!\n");
        }
        // Nothing after the bad entry moved.
        EXPECT_EQ(message.fAfter, 9);
        EXPECT_EQ(bytes[4], 0xEE);
        EXPECT_EQ(message.fBefore, direction == tNetMsg::kDirectionIn ? 1 : 7);
    }
}

// The count is in 16-bit units, not bytes: three characters give 3 and then six bytes, with 0x263A
// sent as 3A 26.
TEST(NetMsgStream, StringCountIsItsLength)
{
    tTexts texts;
    texts.fString = "Hi";
    texts.fString += u'\x263A';
    const tBytes bytes = Out(texts);
    EXPECT_EQ(tBytes(bytes.begin(), bytes.begin() + 8), (tBytes{3, 0, 'H', 0, 'i', 0, 0x3A, 0x26}));
}

}  // namespace

}  // namespace nNetMsgTest
