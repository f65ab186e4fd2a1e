/*
 * Checks the request header byte by byte, its reading back, and the answers sent through it, then
 * the plain result record. The byte tests write bodies straight into a buffer, while the answering
 * test uses a test switch whose deliveries wait in the thread pool until they are run.
 */
#include "switch/RequestWithResponse.h"

#include "common/DataStore/Output.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadPool.h"
#include "switch/Response.h"
#include "switch/testing/RecordTestSupport.h"
#include "switch/testing/SwitchTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace nSwitchTest;

// Calls WriteBody directly, so the request itself gets no frame; only the return address inside
// the body is streamed as a record. The inner block ends the output before the buffer is read.
tBytes BodyOf(const tRequestWithResponse& request, uint32_t flags)
{
    nDataStore::tBuffer buffer;
    {
        nDataStore::tOutput output(&buffer);
        output.SetFlags(flags, true);
        request.WriteBody(output);
    }
    return BytesOf(buffer);
}

// The value is 0x00030004, which appears in the little-endian bodies below as 04 00 03 00.
constexpr uint32_t kProcedure3Code4 = (3u << 16) | 4u;

TEST(RequestWithResponseTest, HeaderBytesWithoutFraming)
{
    EXPECT_EQ(BodyOf(tRequestWithResponse(), 0), tBytes{0x00});
    const tRequestWithResponse answering(tRefPtr<tAddress>(new tAddress(2, 5)), kProcedure3Code4);
    // Thirteen bytes: one for the flag, then four each for switch 2, object 5 and the message ID.
    EXPECT_EQ(BodyOf(answering, 0),
              (tBytes{0x01, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x04, 0x00, 0x03, 0x00}));
    const tRequestWithResponse invalidReturn(tRefPtr<tAddress>(new tAddress(-2, -1)), kProcedure3Code4);
    EXPECT_EQ(BodyOf(invalidReturn, 0), tBytes{0x00});
}

TEST(RequestWithResponseTest, FramedHeaderReadsBackEqual)
{
    const tRequestWithResponse answering(tRefPtr<tAddress>(new tAddress(2, 5)), kProcedure3Code4);
    // The plain header takes 13 bytes; the other 5 come from framing the return address under
    // these flags.
    EXPECT_EQ(BodyOf(answering, 3).size(), 18u);
    const tBytes framed = Framed(answering, 3);
    tRequestWithResponse back;
    // The returned count equals the input size, so nothing was left unread.
    EXPECT_EQ(ReadFramed(framed, 7, back), framed.size());
    EXPECT_TRUE(back.SameHeader(answering));
    EXPECT_TRUE(back.WantsResponse());
    EXPECT_EQ(back.GetReturnAddress()->GetObjectID(), 5);
    EXPECT_EQ(back.GetReturnMessageID(), kProcedure3Code4);
}

TEST(RequestWithResponseTest, AnyNonZeroByteWantsAResponse)
{
    tRequestWithResponse back;
    // The same body as the 13-byte one above, with 0x7F in place of the leading 1.
    ReadFramed(tBytes{0x7F, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x04, 0x00, 0x03, 0x00}, 8, back);
    EXPECT_TRUE(back.WantsResponse());
    EXPECT_EQ(back.GetReturnMessageID(), kProcedure3Code4);
}

TEST(RequestWithResponseTest, SetReturnWithAnEmptyHandleKeepsTheAddress)
{
    tRequestWithResponse request(tRefPtr<tAddress>(new tAddress(2, 5)), 1);
    request.SetReturn(tRefPtr<tAddress>(), 9);
    EXPECT_EQ(request.GetReturnMessageID(), 9u);
    ASSERT_TRUE(request.GetReturnAddress().IsValid());
    EXPECT_TRUE(*request.GetReturnAddress() == tAddress(2, 5));
}

TEST(RequestWithResponseTest, GetReturnAddressWithoutOneReports)
{
    tTestLogFile log;
    const tRequestWithResponse request;
    EXPECT_FALSE(request.GetReturnAddress().IsValid());
    // The text holds the failed condition and the fixed line number of the check, so changing
    // either breaks this test.
    EXPECT_NE(log.Messages().find("fReturnID.IsValid() failed the validate in RequestWithResponse(217)"),
              std::string::npos);
}

TEST(RequestWithResponseTest, RespondSendsOnlyWhenAnAnswerIsWanted)
{
    tThreadPool::Instance()->SetMaxThreadCount(1);
    nDataStore::tOutput::SetDefaultFlags(0);  // as every campaign process sets it
    tTestSwitch theSwitch;
    tRecordingHandler asker;
    const tRefPtr<tAddress> address = theSwitch.RegisterLocalObject(&asker);

    tRequestWithResponse oneWay;
    ReadFramed(tBytes{0x00}, 8, oneWay);
    tResponse response;
    response.SetResult(tResponse::kSuccess);
    oneWay.Respond(response);
    oneWay.RespondBuffer(nullptr);
    // Counted before the answering request is used, so a send by the one-way request would show
    // here.
    EXPECT_EQ(theSwitch.SendCount(), 0u);

    const tRequestWithResponse answering(address, 77);
    answering.Respond(response);
    answering.RespondBuffer(nullptr);
    // Deliveries to the handler are queued, so they must run before its messages are looked at.
    tThreadPool::Instance()->RunQueued(true);
    const std::vector<tReceived> received = asker.Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].fMessageID, 77u);
    // The length is given because the literal consists of null bytes, at which a plain string
    // constructor would stop.
    EXPECT_EQ(received[0].fBytes, std::string("\0\0\0\0", 4));  // the result under flags 0
    // A null buffer arrives as a message without data.
    EXPECT_FALSE(received[1].fHasData);
}

TEST(ResponseTest, NewResponseHasNoResultYet)
{
    tResponse response;
    EXPECT_EQ(response.GetResult(), 1u);
    response.SetResult(2);
    EXPECT_EQ(Framed(response, 0), (tBytes{0x02, 0x00, 0x00, 0x00}));
    tResponse back;
    // Reading replaces the initial 1 with the 0 from the body.
    ReadFramed(tBytes{0x00, 0x00, 0x00, 0x00}, 8, back);
    EXPECT_EQ(back.GetResult(), tResponse::kSuccess);
}

}  // namespace
