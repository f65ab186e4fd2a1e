// Server requests against online_test_peer in another process.
#include "online/WONAPI/ServerRequest.h"

#include "QvTestPaths.h"
#include "online/WONAPI/WONAPICore.h"
#include "online/testing/OnlineTestSupport.h"
#include "online/testing/PeerTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>

namespace WONAPI {
namespace {

using nOnlineTest::AsCompletion;
using nOnlineTest::MakeCounting;

// Sends one small request and reads fNeed bytes of the reply (more than the reply holds:
// the read exception sends the request on to the next server).
class TestRequest : public ServerRequestOp {
public:
    explicit TestRequest(const SmartPtr<ServerContext>& context) : ServerRequestOp(context) {}

    // Atomic because a core with threads may build the request while the test reads the count.
    std::atomic<int> fBuilds{0};
    WONStatus fBuildStatus = WS_ServerReq_Recv;
    uint32_t fNeed = 8;
    NetAddress fShortOn;  // the server whose reply is read as too short
    WONStatus fAnswer = WS_Success;

protected:
    WONStatus BuildRequest() override
    {
        // Counted on every call, so a test can tell a run that stopped from one that built again.
        ++fBuilds;
        WriteBuffer request(4);
        request.AppendString("request", 1);
        request.ToByteBuffer(fRequest);
        return fBuildStatus;
    }
    WONStatus CheckResponse() override
    {
        ReadBuffer reply(fReply->data(), fReply->length());
        // Reading past the end throws before fAnswer is returned, so the server in fShortOn fails
        // however good its reply is.
        reply.ReadBytes(GetCurrentServer() == fShortOn ? fNeed + 100 : fNeed);
        return fAnswer;
    }
};

// Each test runs twice, the parameter being passed for both arguments of the core.
class ServerRequests : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // Set before any context is made, since a context reads the setting in its constructor.
        // The tests rely on servers being tried in the order they were added.
        ServerContext::SetShuffleForTests(false);
        fCore = std::make_unique<WONAPICore>(GetParam(), GetParam());
    }
    void TearDown() override { fCore.reset(); }
    WONAPICore* Core() { return fCore.get(); }

    // Runs asynchronously and waits for the end; the final status.
    WONStatus RunAndWait(const SmartPtr<TestRequest>& request, uint32_t timeout = OP_TIMEOUT_INFINITE)
    {
        auto done = MakeCounting();
        // Set before the run starts, so that even an immediate end is counted.
        request->SetCompletion(AsCompletion(done));
        request->RunAsync(timeout);
        EXPECT_TRUE(done->WaitForCount(1, Core()));
        // A run that did not end exactly once gives WS_Pending, which fails the caller's
        // comparison without reading a status that may not be there.
        return done->Count() == 1 ? done->Statuses()[0] : WS_Pending;
    }

    std::unique_ptr<WONAPICore> fCore;
};

TEST_P(ServerRequests, FailedServersAreSkippedAndMovedToTheBack)
{
    nOnlineTest::TestPeer peer(QV_ONLINE_TEST_PEER, {});
    ASSERT_TRUE(peer.Ready());
    SmartPtr<ServerContext> context(new ServerContext);
    ASSERT_TRUE(context->AddAddress(peer.Address("close")));
    ASSERT_TRUE(context->AddAddress(peer.Address("silent")));
    ASSERT_TRUE(context->AddAddress(peer.Address("answer")));
    // A duplicate and an invalid address are both refused, which keeps the list at three.
    EXPECT_FALSE(context->AddAddress(peer.Address("answer")));
    EXPECT_FALSE(context->AddAddress(NetAddress()));
    SmartPtr<TestRequest> request(new TestRequest(context));
    // Bounds the wait on the silent server, which would otherwise last the default 20000 ms.
    request->SetRecvTimeout(300);
    // A status of the test's own shows that the verdict of CheckResponse becomes the result of the
    // run unchanged.
    request->fAnswer = -1222;
    EXPECT_EQ(RunAndWait(request), -1222);
    std::vector<NetAddress> order;
    context->GetAddresses(order);
    ASSERT_EQ(order.size(), 3u);
    // The first failure gives silent, answer, close; the second gives answer, close, silent. The
    // server that answered is not moved.
    EXPECT_EQ(order[0], peer.Address("answer"));
    EXPECT_EQ(order[1], peer.Address("close"));
    EXPECT_EQ(order[2], peer.Address("silent"));

    // Blocking, the same way.
    SmartPtr<ServerContext> again(new ServerContext);
    // A new context is needed because the first one now has the answering server in front, and
    // nothing would be skipped.
    again->AddAddress(peer.Address("close"));
    again->AddAddress(peer.Address("silent"));
    again->AddAddress(peer.Address("answer"));
    SmartPtr<TestRequest> blocking(new TestRequest(again));
    blocking->SetRecvTimeout(300);
    EXPECT_TRUE(blocking->RunBlock(20000));
}

TEST_P(ServerRequests, NoServersAllFailingAndShortReplies)
{
    nOnlineTest::TestPeer peer(QV_ONLINE_TEST_PEER, {"--answer", "2"});
    ASSERT_TRUE(peer.Ready());
    // An empty context ends the run before any socket is made.
    SmartPtr<TestRequest> none(new TestRequest(SmartPtr<ServerContext>(new ServerContext)));
    EXPECT_EQ(RunAndWait(none), WS_ServerReq_NoServersSpecified);

    SmartPtr<ServerContext> failing(new ServerContext);
    failing->AddAddress(peer.Address("close"));
    // A connection that closes and a reply with a bad frame count alike as failures, and with both
    // used up no server is left.
    failing->AddAddress(peer.Address("badframe"));
    EXPECT_EQ(RunAndWait(SmartPtr<TestRequest>(new TestRequest(failing))), WS_ServerReq_FailedAllServers);

    SmartPtr<ServerContext> answers(new ServerContext);
    answers->AddAddress(peer.Address("answer", 0));
    answers->AddAddress(peer.Address("answer", 1));
    SmartPtr<TestRequest> request(new TestRequest(answers));
    // The first server's reply is read for 8 + 100 bytes and throws; the second one's is read for
    // 8 and passes.
    request->fShortOn = peer.Address("answer", 0);
    EXPECT_EQ(RunAndWait(request), WS_Success);
    EXPECT_EQ(request->GetCurrentServer(), peer.Address("answer", 1));
}

TEST_P(ServerRequests, TheCallersTimeOutEndsTheRunBeforeTheLastServers)
{
    nOnlineTest::TestPeer peer(QV_ONLINE_TEST_PEER, {"--silent", "5"});
    ASSERT_TRUE(peer.Ready());
    SmartPtr<ServerContext> context(new ServerContext);
    for (size_t i = 0; i < 5; ++i)
        context->AddAddress(peer.Address("silent", i));
    SmartPtr<TestRequest> request(new TestRequest(context));
    // At 200 ms a server, the first gives up at about 200 and the second at about 400, so the 500
    // ms of the run end during the third.
    request->SetRecvTimeout(200);
    EXPECT_EQ(RunAndWait(request, 500), WS_TimedOut);
    std::map<uint16_t, int> counts = peer.Counts();
    EXPECT_EQ(counts[peer.Port("silent", 0)], 1);
    // The last two servers must not have been reached. Those in between are left unchecked, as
    // their counts hang on timing.
    EXPECT_EQ(counts[peer.Port("silent", 3)], 0);
    EXPECT_EQ(counts[peer.Port("silent", 4)], 0);
}

TEST_P(ServerRequests, AnotherBuildStatusEndsTheRunWithIt)
{
    nOnlineTest::TestPeer peer(QV_ONLINE_TEST_PEER, {});
    ASSERT_TRUE(peer.Ready());
    SmartPtr<ServerContext> context(new ServerContext);
    context->AddAddress(peer.Address("answer"));
    SmartPtr<TestRequest> request(new TestRequest(context));
    // Neither of the two statuses that let a request go out, so SendRequests finishes the run with
    // it.
    request->fBuildStatus = -1500;
    EXPECT_EQ(RunAndWait(request), -1500);
    EXPECT_EQ(request->fBuilds.load(), 1);
    // An asynchronous run tracks its connect before the request is built, so 0 shows that the
    // clean-up let go of it.
    EXPECT_EQ(request->TrackedCount(), 0u);
}

// Gives the two runs readable names in the test output.
INSTANTIATE_TEST_SUITE_P(Core, ServerRequests, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithThreads" : "PumpedByTest";
                         });

TEST(ServerContexts, TheShuffleMixesOnceAndKeepsEveryAddress)
{
    SmartPtr<ServerContext> context(new ServerContext);
    // The addresses differ only in the port, which is enough to make them distinct entries.
    for (uint16_t port = 1; port <= 20; ++port)
        context->AddAddress(NetAddress(0x7F000001u, port));
    std::vector<NetAddress> first, second;
    context->GetAddresses(first);
    context->GetAddresses(second);
    // The first call mixes the list and clears fShuffle, so the second must return the same order.
    EXPECT_EQ(first, second);
    ASSERT_EQ(first.size(), 20u);
    // The set drops equal addresses, so 20 left means that the swaps neither lost nor doubled one.
    std::set<NetAddress> distinct(first.begin(), first.end());
    EXPECT_EQ(distinct.size(), 20u);
}

}  // namespace
}  // namespace WONAPI
