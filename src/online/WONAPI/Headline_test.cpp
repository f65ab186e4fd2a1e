// The library's core and online_test_peer in two processes on loopback: a switch-style
// outgoing link streams packets through the echo server and back; a listening queue
// socket accepts links the peer opens and stops through its close operation; then the
// peer is killed in the middle of a stream, and every operation ends with its status.
#include "QvTestPaths.h"
#include "online/WONAPI/AsyncOpContainer.h"
#include "online/WONAPI/QueueSocket.h"
#include "online/WONAPI/ServerRequest.h"
#include "online/WONAPI/WONAPICore.h"
#include "online/testing/OnlineTestSupport.h"
#include "online/testing/PeerTestSupport.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <mutex>
#include <random>

namespace WONAPI {
namespace {

using nOnlineTest::AsCompletion;
using nOnlineTest::CountingPtr;
using nOnlineTest::MakeCounting;

constexpr uint32_t kChunkData = 32767;

// The switch's outgoing link as it uses the library: a stream queue socket with a 4-byte
// length field, a close completion, a repeating message receive, one connect and then
// one send per chunk (kind byte 0 and at most 32,767 packet bytes), no time-outs.
class SwitchStyleLink {
public:
    SwitchStyleLink() : fSocket(new QueueSocket(AsyncSocket::TCP))
    {
        fSocket->SetLengthFieldSize(4);
        fSocket->SetCloseCompletion(AsCompletion(fClosed));
        fReceived->fOnComplete = [this](const AsyncOpPtr& op) {
            if (!op->Succeeded())
                return;
            const SmartPtr<ByteBuffer> chunk = static_cast<RecvMsgOp*>(op.Get())->GetMessage();
            std::lock_guard<std::mutex> lock(fLock);
            if (chunk->length() < 1 || chunk->data()[0] != 0) {
                fBadChunks = true;
                return;
            }
            fBytes.insert(fBytes.end(), chunk->data() + 1, chunk->data() + chunk->length());
        };
        fSocket->SetRecvCompletion(AsCompletion(fReceived));
    }

    void Connect(const NetAddress& address)
    {
        fSocket->QueueOp(SocketOpPtr(new ConnectOp(AsyncSocketPtr(), address)), OP_TIMEOUT_INFINITE);
        fSocket->SetRecvOp(SocketOpPtr(new RecvMsgOp));
    }

    // Queues the packet as chunks; the sends' completions count on sent.
    void SendPacket(const std::vector<uint8_t>& packet, const CountingPtr& sent)
    {
        size_t at = 0;
        do {
            const uint32_t count = static_cast<uint32_t>(std::min<size_t>(kChunkData, packet.size() - at));
            WriteBuffer chunk(4);
            chunk.AppendByte(0);
            chunk.AppendBytes(packet.data() + at, count);
            SmartPtr<ByteBuffer> message;
            chunk.ToByteBuffer(message);
            SocketOpPtr send(new SendMsgOp(message));
            send->SetCompletion(AsCompletion(sent));
            fSocket->QueueOp(send, OP_TIMEOUT_INFINITE);
            at += count;
        } while (at < packet.size());
    }

    size_t ReceivedBytes()
    {
        std::lock_guard<std::mutex> lock(fLock);
        return fBytes.size();
    }
    std::vector<uint8_t> TakeBytes()
    {
        std::lock_guard<std::mutex> lock(fLock);
        return std::move(fBytes);
    }

    SmartPtr<QueueSocket> fSocket;
    CountingPtr fClosed = MakeCounting();
    CountingPtr fReceived = MakeCounting();
    bool fBadChunks = false;

private:
    std::mutex fLock;
    std::vector<uint8_t> fBytes;
};

// Chunks a packet is sent as.
size_t ChunksOf(size_t bytes)
{
    return bytes == 0 ? 1 : (bytes + kChunkData - 1) / kChunkData;
}

class SilentRequest : public ServerRequestOp {
public:
    using ServerRequestOp::ServerRequestOp;

protected:
    WONStatus BuildRequest() override
    {
        WriteBuffer request(4);
        request.AppendLong(1);
        request.ToByteBuffer(fRequest);
        return WS_ServerReq_Recv;
    }
};

TEST(TwoProcesses, LinksAcceptsAndAPeerKilledMidStream)
{
    ServerContext::SetShuffleForTests(false);
    auto core = std::make_unique<WONAPICore>(true, true);
    nOnlineTest::TestPeer peer(QV_ONLINE_TEST_PEER, {"--field", "4"});
    ASSERT_TRUE(peer.Ready());

    // 1,000 packets of 1 to 100,000 bytes (sizes spread evenly over the orders of
    // magnitude), echoed back chunk by chunk.
    SwitchStyleLink link;
    link.Connect(peer.Address("echo"));
    std::mt19937 sizes(117);
    std::uniform_real_distribution<double> exponent(0.0, 5.0);
    std::vector<uint8_t> all;
    size_t chunks = 0;
    CountingPtr sent = MakeCounting();
    for (int i = 0; i < 1000; ++i) {
        const size_t size = i == 0 ? 1 : i == 1 ? 100000 : static_cast<size_t>(std::pow(10.0, exponent(sizes)));
        std::vector<uint8_t> packet(size);
        for (size_t b = 0; b < size; ++b)
            packet[b] = static_cast<uint8_t>(b * 31 + static_cast<size_t>(i));
        all.insert(all.end(), packet.begin(), packet.end());
        chunks += ChunksOf(size);
        link.SendPacket(packet, sent);
    }
    ASSERT_TRUE(sent->WaitForCount(chunks, nullptr, 60000));
    for (WONStatus status : sent->Statuses())
        ASSERT_EQ(status, WS_Success);
    ASSERT_TRUE(nOnlineTest::WaitUntil([&] { return link.ReceivedBytes() >= all.size(); }, nullptr, 60000));
    EXPECT_FALSE(link.fBadChunks);
    EXPECT_TRUE(link.TakeBytes() == all);

    // A listening end: backlog 5, a repeating accept, stopped by a close operation.
    SmartPtr<QueueSocket> listener(new QueueSocket(AsyncSocket::TCP));
    ASSERT_EQ(listener->Bind(0, false), WS_Success);
    ASSERT_EQ(listener->Listen(5), WS_Success);
    CountingPtr accepted = MakeCounting();
    std::vector<AsyncSocketPtr> links;
    std::mutex linksLock;
    accepted->fOnComplete = [&](const AsyncOpPtr& op) {
        if (op->Succeeded()) {
            std::lock_guard<std::mutex> lock(linksLock);
            links.push_back(static_cast<AcceptOp*>(op.Get())->GetAcceptedSocket());
        }
    };
    listener->SetRecvCompletion(AsCompletion(accepted));
    listener->SetRecvOp(SocketOpPtr(new AcceptOp));
    EXPECT_EQ(peer.ConnectTo(listener->GetLocalPort(), 3), 3);
    ASSERT_TRUE(accepted->WaitForCount(3));
    SmartPtr<CloseOp> stop(new CloseOp(AsyncSocketPtr(listener.Get())));
    CountingPtr stopped = MakeCounting();
    stop->SetCompletion(AsCompletion(stopped));
    stop->RunAsync(5000);
    ASSERT_TRUE(stopped->WaitForCount(1));
    EXPECT_EQ(stopped->Statuses()[0], WS_Success);
    ASSERT_TRUE(accepted->WaitForCount(4));
    EXPECT_EQ(accepted->Statuses()[3], WS_Killed);
    EXPECT_FALSE(listener->IsValid());
    {
        std::lock_guard<std::mutex> lock(linksLock);
        ASSERT_EQ(links.size(), 3u);
        for (const AsyncSocketPtr& accept : links) {
            EXPECT_TRUE(accept->IsConnected());
            EXPECT_EQ(accept->GetDestAddr().GetHostString(), "127.0.0.1");
            accept->Close();
        }
    }

    // A request waiting on the silent server, the next server on the same peer.
    SmartPtr<ServerContext> context(new ServerContext);
    context->AddAddress(peer.Address("silent"));
    context->AddAddress(peer.Address("answer"));
    SmartPtr<SilentRequest> request(new SilentRequest(context));
    CountingPtr requestEnd = MakeCounting();
    request->SetCompletion(AsCompletion(requestEnd));
    request->RunAsync();
    ASSERT_TRUE(nOnlineTest::WaitUntil([&] { return peer.Counts()[peer.Port("silent")] == 1; }));

    // The peer is killed in the middle of a stream of large packets. The stream goes on
    // while the link is open (each chunk sent queues one more), so however slowly the
    // kill comes, it lands in the middle of it.
    CountingPtr late = MakeCounting();
    std::atomic<size_t> lateChunks{0};
    late->fOnComplete = [&](const AsyncOpPtr& op) {
        // On the pump thread, which also closes the link: nothing is queued after it.
        if (op->Succeeded() && link.fSocket->IsValid()) {
            lateChunks += 1;
            link.SendPacket(std::vector<uint8_t>(kChunkData, 0x33), late);
        }
    };
    lateChunks += 200 * ChunksOf(100000);
    for (int i = 0; i < 200; ++i)
        link.SendPacket(std::vector<uint8_t>(100000, static_cast<uint8_t>(i)), late);
    ASSERT_TRUE(nOnlineTest::WaitUntil([&] { return link.ReceivedBytes() > 0; }));
    ASSERT_TRUE(peer.Program().mKill());
    peer.Program().mWait();

    ASSERT_TRUE(link.fClosed->WaitForCount(1));
    const WONStatus reason = link.fClosed->Statuses()[0];
    EXPECT_TRUE(reason == 10054 || reason == WS_AsyncSocket_Shutdown) << WONStatusToString(reason);
    ASSERT_TRUE(late->WaitForCount(lateChunks.load()));
    const std::vector<WONStatus> lateStatuses = late->Statuses();
    const auto firstFailure =
        std::find_if(lateStatuses.begin(), lateStatuses.end(), [](WONStatus s) { return s != WS_Success; });
    ASSERT_NE(firstFailure, lateStatuses.end());
    // The first send that did not go is the one that failed (with the close's reason)
    // or, when the receive failed first, already killed; every later one is killed.
    EXPECT_TRUE(*firstFailure == WS_Killed || *firstFailure == reason) << *firstFailure;
    for (auto it = firstFailure + 1; it != lateStatuses.end(); ++it)
        EXPECT_EQ(*it, WS_Killed) << (it - lateStatuses.begin());
    ASSERT_TRUE(requestEnd->WaitForCount(1));
    EXPECT_EQ(requestEnd->Statuses()[0], WS_ServerReq_FailedAllServers);

    // Shutdown leaves nothing pending.
    core.reset();
    EXPECT_EQ(GetOpContainer(), nullptr);
    EXPECT_FALSE(request->IsPending());
    EXPECT_FALSE(link.fSocket->IsValid());
}

}  // namespace
}  // namespace WONAPI
