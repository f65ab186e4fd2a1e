/*
 * Checks framing from both sides: hand-built wire bytes go through the splitter and the frame
 * reader, and messages go through the writer up to its size limits. The later tests give the
 * splitter frames whose length words are right but whose bodies are too short or announce too
 * much, so that the refusal has to come from the body's reading, through the handlers or through
 * mStreamIn directly.
 */
#include "network/msg/NetFrame.h"

#include "network/msg/NetMsgCatalogue.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgHandlers.h"
#include "network/msg/NetMsgSession.h"
#include "network/msg/testing/NetMsgTestSupport.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tBytes = std::vector<uint8_t>;

// A frame of id with the given length word and body bytes after the header.
tBytes Frame(uint16_t length, uint8_t id, const tBytes& body)
{
    // The length is taken as given and not worked out from body, so a test can announce a wrong
    // one. The low byte goes first: 1025 becomes 0x01, 0x04.
    tBytes bytes{static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
    // The time stamp is the double 1.0 (0x3FF0000000000000, low byte first), then come the id and
    // a target of -1.
    const tBytes header{0, 0, 0, 0, 0, 0, 0xF0, 0x3F, id, 0xFF, 0xFF, 0xFF, 0xFF};
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

struct tLengthCase {
    const char* fName;
    uint16_t fLength;
    std::size_t fPadding;  // bytes after the header that are really there
};

void PrintTo(const tLengthCase& c, std::ostream* out)
{
    *out << c.fName << " (L=" << c.fLength << ")";
}

class FrameLengthWord : public testing::TestWithParam<tLengthCase> {};

TEST_P(FrameLengthWord, OutOfRangeOrPastTheEndIsRefusedAndTheRestDropped)
{
    const tLengthCase& c = GetParam();
    // A good frame stands on each side of the bad one: the first shows that the splitter works up
    // to there, the last that it does not pick up again after a refusal.
    tBytes wire = Frame(13, 33, {});
    const tBytes bad = Frame(c.fLength, 33, tBytes(c.fPadding, 0));
    wire.insert(wire.end(), bad.begin(), bad.end());
    const tBytes after = Frame(13, 33, {});
    wire.insert(wire.end(), after.begin(), after.end());
    tNetFrameSplitter splitter(wire);
    tNetFrame frame;
    ASSERT_EQ(splitter.mNext(frame), tNetFrameSplitter::tNext::kFrame);
    EXPECT_EQ(frame.fHeader.mId(), 33);
    EXPECT_EQ(splitter.mNext(frame), tNetFrameSplitter::tNext::kRefused);
    // Asking again must not step over the bad length word and find the good frame behind it.
    EXPECT_EQ(splitter.mNext(frame), tNetFrameSplitter::tNext::kRefused);
}

// Above_1024 has all its 13 + 1012 = 1025 bytes, so only the upper limit can refuse it.
// Past_the_end announces an allowed 1024, but only 113 bytes of its own and the 15 of the frame
// after it are there.
INSTANTIATE_TEST_SUITE_P(NetFrame, FrameLengthWord,
                         testing::Values(tLengthCase{"Zero", 0, 0}, tLengthCase{"Twelve", 12, 0},
                                         tLengthCase{"Above_1024", 1025, 1012}, tLengthCase{"All_bits", 0xFFFF, 0},
                                         tLengthCase{"Past_the_end", 1024, 100}),
                         [](const testing::TestParamInfo<tLengthCase>& info) { return std::string(info.param.fName); });

TEST(NetFrame, SplitterTakesBackToBackFramesAndEndsCleanly)
{
    tBytes wire = Frame(13, 33, {});
    // 17 is the 13 header bytes and the four of the body.
    const tBytes second = Frame(17, 38, {0x10, 0x27, 0, 0});
    wire.insert(wire.end(), second.begin(), second.end());
    tNetFrameSplitter splitter(wire);
    tNetFrame frame;
    ASSERT_EQ(splitter.mNext(frame), tNetFrameSplitter::tNext::kFrame);
    EXPECT_TRUE(frame.fBody.empty());
    ASSERT_EQ(splitter.mNext(frame), tNetFrameSplitter::tNext::kFrame);
    EXPECT_EQ(frame.fHeader.mId(), 38);
    EXPECT_EQ(tBytes(frame.fBody.begin(), frame.fBody.end()), (tBytes{0x10, 0x27, 0, 0}));
    EXPECT_EQ(splitter.mNext(frame), tNetFrameSplitter::tNext::kEnd);
}

TEST(NetFrame, LoneByteOfALengthWordIsRefused)
{
    tBytes wire = Frame(13, 33, {});
    // Half a length word is a refusal and not a clean end, although every whole frame has been
    // taken.
    wire.push_back(13);
    tNetFrameSplitter splitter(wire);
    tNetFrame frame;
    ASSERT_EQ(splitter.mNext(frame), tNetFrameSplitter::tNext::kFrame);
    EXPECT_EQ(splitter.mNext(frame), tNetFrameSplitter::tNext::kRefused);
}

TEST(NetFrame, ReadFrameRefusesShortAndLongFrames)
{
    tNetFrame frame;
    EXPECT_FALSE(NetReadFrame(tBytes(12, 0), frame));
    EXPECT_FALSE(NetReadFrame(tBytes(1025, 0), frame));
    EXPECT_TRUE(NetReadFrame(tBytes(13, 0), frame));
    EXPECT_TRUE(NetReadFrame(tBytes(1024, 0), frame));
    // The longest frame leaves 1024 - 13 = 1011 bytes for the body.
    EXPECT_EQ(frame.fBody.size(), 1011u);
}

TEST(NetFrame, WriterRefusesABodyThatWouldPassTheLimit)
{
    // 600 characters take 2 + 2 * 600 = 1202 bytes on the wire, more than the 1011 a body may
    // have. The 4096 bytes of out would hold them, so it is the frame limit that refuses.
    tNetMsg_kSessionChat chat;
    for (int i = 0; i < 600; ++i)
        chat.fText += u'x';
    tNetMsg_Header header;
    header.fMessageId = 47;
    tBytes out(4096);
    EXPECT_EQ(NetWriteFrame(header, chat, out), kNetStreamRefused);
    // Ten bytes cannot hold even the bare header with its length word, which need 15.
    tBytes small(10);
    EXPECT_EQ(NetWriteFrame(header, nullptr, nullptr, small), kNetStreamRefused);
}

TEST(NetFrame, BodilessIdIsAThirteenByteFrame)
{
    for (int id = 0; id < kNetMessageIds; ++id) {
        if (NetCatalogue(id).fBody != tNetBody::kNone)
            continue;
        tNetMsg_Header header;
        header.fMessageId = static_cast<int8_t>(id);
        tBytes out(64);
        // The answer counts the length word (2 + 13 = 15), while the word itself holds 13.
        ASSERT_EQ(NetWriteFrame(header, nullptr, nullptr, out), 15) << id;
        EXPECT_EQ(out[0], 13);
        EXPECT_EQ(out[1], 0);
    }
}

// Counts that announce more than the frame holds: the reader stops at the frame's end.
TEST(NetFrame, CountsLargerThanTheFrameAreRefused)
{
    struct tCase {
        uint8_t fId;
        tBytes fBody;
    };
    // Each body goes into a frame of matching length, so the splitter accepts it. In the bodies of
    // id 37 four bytes precede the buffer's 32-bit size.
    const std::vector<tCase> cases = {
        {49, {0xFF, 0x7F, 'a', 0}},                           // tString of 32767 characters
        {49, {0x02, 0x00, 'a', 0}},                           // two characters, one there
        {37, {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}},  // byte buffer of 4 G bytes
        {37, {1, 0, 0, 0, 5, 0, 0, 0, 1, 2, 3}},              // five bytes, three there
    };
    // The handlers only count their runs: a refused body must never reach one, so ran stays 0.
    tNetMsgHandlers handlers;
    int ran = 0;
    ASSERT_TRUE(
        handlers.mRegister<tNetMsg_kRejectPlayer>(49, [&](const tNetMsg_Header&, tNetMsg_kRejectPlayer&) { ++ran; }));
    ASSERT_TRUE(handlers.mRegister<tNetMsg_kUpdateInternals>(
        37, [&](const tNetMsg_Header&, tNetMsg_kUpdateInternals&) { ++ran; }));
    for (const tCase& c : cases) {
        const tBytes wire = Frame(static_cast<uint16_t>(13 + c.fBody.size()), c.fId, c.fBody);
        tNetFrameSplitter splitter(wire);
        tNetFrame frame;
        ASSERT_EQ(splitter.mNext(frame), tNetFrameSplitter::tNext::kFrame);
        EXPECT_EQ(handlers.mDispatch(frame), tNetMsgHandlers::tDispatch::kRefused);
    }
    EXPECT_EQ(ran, 0);
}

// Every class's body cut at every byte, inside a frame whose length word says so:
// reading the frame's body into the id's class is refused.
TEST(NetFrame, EveryClassCutAnywhereInsideAFrameIsRefused)
{
    for (int id = 0; id < kNetMessageIds; ++id) {
        const tNetCatalogueEntry& entry = NetCatalogue(id);
        if (entry.fBody != tNetBody::kClass)
            continue;
        SCOPED_TRACE(id);
        nNetMsgTest::tMessageObject out(*entry.fOutClass);
        nNetMsgTest::Fill(out.mTable(), out.mGet(), 3, 4);
        tBytes body(1024);
        // The whole body's size; each cut below is a true beginning of these bytes.
        const int32_t written = tNetMsg::mStreamOut(out.mGet(), out.mTable(), body.data(), body.size());
        ASSERT_GT(written, 0);
        // The cut stays below written. Each field takes at least one byte, so a shortened body
        // always leaves some field without its bytes.
        for (int32_t cut = 0; cut < written; ++cut) {
            const tBytes wire = Frame(static_cast<uint16_t>(13 + cut), static_cast<uint8_t>(id),
                                      tBytes(body.begin(), body.begin() + cut));
            tNetFrameSplitter splitter(wire);
            tNetFrame frame;
            ASSERT_EQ(splitter.mNext(frame), tNetFrameSplitter::tNext::kFrame);
            // A fresh object for each cut, of the entry's receiving class, which the catalogue
            // names apart from the sending one.
            nNetMsgTest::tMessageObject in(*entry.fInClass);
            EXPECT_EQ(tNetMsg::mStreamIn(in.mGet(), in.mTable(), frame.fBody.data(), frame.fBody.size()),
                      kNetStreamRefused);
        }
    }
}

}  // namespace
