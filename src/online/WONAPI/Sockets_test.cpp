// Sockets, socket operations and the framing, over loopback in this process: the far end
// is a plain platform socket the test drives.
#include "online/WONAPI/AsyncOpContainer.h"
#include "online/WONAPI/QueueSocket.h"
#include "online/WONAPI/SocketThread.h"
#include "online/WONAPI/WONAPICore.h"
#include "online/testing/OnlineTestSupport.h"
#include "platform/FileAccess.h"
#include "platform/NetSocket.h"
#include "platform/testing/FolderTestSupport.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace WONAPI {
namespace {

using nOnlineTest::AsCompletion;
using nOnlineTest::MakeCounting;
using nPlatform::tNetSocket;

constexpr uint32_t kLoopback = 0x7F000001;

// A library socket connected to a plain socket of the test.
struct Link {
    // Stays open after Connect, so a test can connect to the same port a second time.
    tNetSocket fListener;
    tNetSocket fPeer;
    SmartPtr<BlockingSocket> fSocket{new BlockingSocket(AsyncSocket::TCP)};

    void Connect(uint8_t fieldSize = 4)
    {
        ASSERT_EQ(fListener.Open(tNetSocket::eKind::kStream), 0);
        // Port 0 lets the system pick a free port, which LocalPort then gives to the connect.
        ASSERT_EQ(fListener.Bind(0, true), 0);
        ASSERT_EQ(fListener.Listen(5), 0);
        fSocket->SetLengthFieldSize(fieldSize);
        // The connect completes before Accept is called, as the listening backlog takes it; one
        // thread can play both ends.
        ASSERT_EQ(fSocket->ConnectBlock(NetAddress(kLoopback, fListener.LocalPort()), 10000), WS_Success);
        ASSERT_EQ(fListener.WaitReadable(10000), tNetSocket::eWait::kReady);
        uint32_t ip = 0;
        uint16_t port = 0;
        ASSERT_EQ(fListener.Accept(fPeer, ip, port), 0);
    }

    // Writes all bytes from the test's end, waiting when the socket is full.
    void Write(const std::vector<uint8_t>& bytes)
    {
        size_t done = 0;
        // Send may take only part of the bytes; sent says how many, and the rest go in the next
        // round.
        while (done < bytes.size()) {
            size_t sent = 0;
            const int result = fPeer.Send(bytes.data() + done, bytes.size() - done, sent);
            if (result == nPlatform::kWsaWouldBlock) {
                fPeer.WaitWritable(1000);
                continue;
            }
            ASSERT_EQ(result, 0);
            done += sent;
        }
    }
};

// Builds a frame with the length in fieldSize bytes, lowest byte first, and a body of i * 7 cut to
// a byte. Frame(7, 4, 3) is 7, 0, 0, 0 followed by 0, 7, 14. The length is written as given and
// need not match the body, so tests can send wrong ones; fieldSize 0 gives the body alone.
std::vector<uint8_t> Frame(uint32_t length, int fieldSize, size_t bodyBytes)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < fieldSize; ++i)
        bytes.push_back(static_cast<uint8_t>(length >> (8 * i)));
    for (size_t i = 0; i < bodyBytes; ++i)
        bytes.push_back(static_cast<uint8_t>(i * 7));
    return bytes;
}

// A null buffer gives an empty vector, so a missing message compares as empty instead of crashing
// the test.
std::vector<uint8_t> Bytes(const SmartPtr<ByteBuffer>& buffer)
{
    return buffer ? std::vector<uint8_t>(buffer->data(), buffer->data() + buffer->length()) : std::vector<uint8_t>{};
}

// An operation whose start holds the thread that starts it until it is released.
class HoldingOp : public AsyncOp {
public:
    Event fEntered{true, false};
    Event fRelease{true, false};

protected:
    void RunHook() override
    {
        fEntered.Set();
        // Bounded, so a test that fails before the release does not hang the pump thread for good.
        fRelease.WaitFor(20000);
        Finish(WS_Success);
    }
};

// Each test runs twice, once with a core that has threads of its own and once with one that the
// test pumps; the waits are handed Core() for the second case.
class Sockets : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { fCore = std::make_unique<WONAPICore>(GetParam(), GetParam()); }
    void TearDown() override { fCore.reset(); }
    WONAPICore* Core() { return fCore.get(); }

    std::unique_ptr<WONAPICore> fCore;
};

TEST_P(Sockets, ARepeatingReceiveGivesEachMessageInOrder)
{
    Link link;
    link.Connect();
    auto received = MakeCounting();
    std::vector<std::vector<uint8_t>> messages;
    received->fOnComplete = [&](const AsyncOpPtr& op) {
        messages.push_back(Bytes(static_cast<RecvMsgOp*>(op.Get())->GetMessage()));
    };
    link.fSocket->SetRecvCompletion(AsCompletion(received));
    link.fSocket->SetRecvOp(SocketOpPtr(new RecvMsgOp));
    // Two messages in one segment, then one written a byte at a time, then five more.
    std::vector<uint8_t> two = Frame(7, 4, 3);
    const std::vector<uint8_t> second = Frame(6, 4, 2);
    two.insert(two.end(), second.begin(), second.end());
    link.Write(two);
    const std::vector<uint8_t> split = Frame(4 + 300, 4, 300);
    // Single bytes let both the length field and the body arrive in pieces, so the receive must go
    // on from what it kept.
    for (uint8_t byte : split)
        link.Write({byte});
    for (int i = 0; i < 5; ++i)
        link.Write(Frame(static_cast<uint32_t>(4 + 1 + i), 4, static_cast<size_t>(1 + i)));
    ASSERT_TRUE(received->WaitForCount(8, Core()));
    const std::vector<size_t> sizes = {3, 2, 300, 1, 2, 3, 4, 5};
    ASSERT_EQ(messages.size(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(messages[i].size(), sizes[i]) << i;
    const std::vector<WONStatus> statuses = received->Statuses();
    for (size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(statuses[i], WS_Success);
    link.fSocket->Close();
    // The kill of the outstanding receive reaches the completion before the messages go.
    fCore.reset();
}

TEST_P(Sockets, ALengthFieldIsCheckedBeforeTheBodyIsRead)
{
    struct Case {
        uint8_t fFieldSize;
        uint32_t fLength;
        size_t fBody;
        WONStatus fStatus;
    };
    // The length counts its own field, so the body is the length less the field size: 40000 - 2 =
    // 39998. 255999 is the largest length taken, 256000 the first refused. A length equal to the
    // field size would mean an empty body and is refused too.
    const Case cases[] = {
        {4, 255999, 255995, WS_Success},
        {4, 256000, 0, WS_RecvMsg_InvalidMessageLength},
        {2, 40000, 39998, WS_Success},
        {1, 200, 199, WS_Success},
        {4, 4, 0, WS_RecvMsg_InvalidMessageLength},
        {2, 2, 0, WS_RecvMsg_InvalidMessageLength},
        {1, 0, 0, WS_RecvMsg_InvalidMessageLength},
        {3, 10, 0, WS_RecvMsg_InvalidLengthFieldSize},
    };
    for (const Case& entry : cases) {
        Link link;
        link.Connect(entry.fFieldSize);
        // Writes from a second thread, because a body of 255995 bytes may fill the socket buffers
        // and hold the writer up until RecvMsg takes some. Field size 3 fails before anything is
        // read, so what is sent for it does not matter.
        std::thread writer(
            [&] { link.Write(Frame(entry.fLength, entry.fFieldSize == 3 ? 4 : entry.fFieldSize, entry.fBody)); });
        SmartPtr<ByteBuffer> message;
        EXPECT_EQ(link.fSocket->RecvMsg(message, 20000), entry.fStatus) << entry.fLength;
        if (entry.fStatus == WS_Success) {
            EXPECT_EQ(Bytes(message), std::vector<uint8_t>(Frame(0, 0, entry.fBody)));
        }
        // The lambda refers to link and entry, so the thread has to end before this round does.
        writer.join();
        link.fSocket->Close();
    }
}

TEST_P(Sockets, AConnectToAClosedPortIsRefused)
{
    // A port that was just bound and closed again is one with no listener behind it.
    tNetSocket closed;
    ASSERT_EQ(closed.Open(tNetSocket::eKind::kStream), 0);
    ASSERT_EQ(closed.Bind(0, false), 0);
    const NetAddress address(kLoopback, closed.LocalPort());
    closed.Close();
    SmartPtr<QueueSocket> socket(new QueueSocket);
    auto done = MakeCounting();
    // Made without a socket; QueueOp supplies it, or RunHook would finish with
    // WS_SocketOp_InvalidSocket and not 10061.
    SocketOpPtr connect(new ConnectOp(AsyncSocketPtr(), address));
    connect->SetCompletion(AsCompletion(done));
    socket->QueueOp(connect, 10000);
    ASSERT_TRUE(done->WaitForCount(1, Core()));
    EXPECT_EQ(done->Statuses()[0], 10061);
    SmartPtr<BlockingSocket> blocking(new BlockingSocket);
    EXPECT_EQ(blocking->ConnectBlock(address, 10000), 10061);
}

TEST_P(Sockets, ConnectingAConnectedStreamSocketClosesTheOldLinkFirst)
{
    Link link;
    link.Connect();
    // Nobody accepts this second connect; the listener's backlog completes it. fPeer still belongs
    // to the first link.
    ASSERT_EQ(link.fSocket->ConnectBlock(NetAddress(kLoopback, link.fListener.LocalPort()), 10000), WS_Success);
    ASSERT_EQ(link.fPeer.WaitReadable(10000), tNetSocket::eWait::kReady);
    char byte = 0;
    size_t count = 1;
    EXPECT_EQ(link.fPeer.Receive(&byte, 1, count), 0);
    EXPECT_EQ(count, 0u);  // the old link's orderly end
    link.fSocket->Close();
}

TEST_P(Sockets, AFailedQueuedSendClosesTheSocketAndKillsTheRest)
{
    Link link;
    link.Connect();
    auto closed = MakeCounting();
    link.fSocket->SetCloseCompletion(AsCompletion(closed));
    link.fPeer.Abort();
    // Waits for the abort to arrive; a send before that could still succeed.
    ASSERT_EQ(link.fSocket->WaitForRead(10000), WS_Success);
    WriteBuffer chunk(4);
    chunk.AppendBytes(std::vector<uint8_t>(1000, 1).data(), 1000);
    SmartPtr<ByteBuffer> message;
    chunk.ToByteBuffer(message);
    // The pump thread is held until all three are queued: the first fails while the
    // others wait behind it (a send queued after the close would fail on its own).
    SmartPtr<HoldingOp> hold(new HoldingOp);
    // Without threads nothing is sent until the test pumps the core, so there is no need to hold
    // anything.
    if (Core()->HasThreads()) {
        hold->RunAsync();
        ASSERT_TRUE(hold->fEntered.WaitFor(10000));
    }
    std::vector<nOnlineTest::CountingPtr> sends;
    for (int i = 0; i < 3; ++i) {
        sends.push_back(MakeCounting());
        SocketOpPtr send(new SendMsgOp(message));
        send->SetCompletion(AsCompletion(sends.back()));
        link.fSocket->QueueOp(send);
    }
    hold->fRelease.Set();
    for (auto& send : sends)
        ASSERT_TRUE(send->WaitForCount(1, Core()));
    ASSERT_TRUE(closed->WaitForCount(1, Core()));
    const WONStatus first = sends[0]->Statuses()[0];
    EXPECT_TRUE(first == 10054 || first == 10058) << first;
    EXPECT_EQ(sends[1]->Statuses()[0], WS_Killed);
    EXPECT_EQ(sends[2]->Statuses()[0], WS_Killed);
    EXPECT_EQ(closed->Statuses()[0], first);
    EXPECT_FALSE(link.fSocket->IsValid());
}

TEST_P(Sockets, LineReceiveAndCountedReceive)
{
    Link link;
    link.Connect();
    // RecvCRMsg must take the line and its CR LF and leave "rest" for the counted receive.
    const char* text = "HTTP/1.1 200 OK\r\nrest";
    link.Write(std::vector<uint8_t>(text, text + std::strlen(text)));
    SmartPtr<ByteBuffer> line;
    ASSERT_EQ(link.fSocket->RecvCRMsg(line, 10000), WS_Success);
    const char expected[] = "HTTP/1.1 200 OK";
    // sizeof takes in the closing 0 of the literal, which matches the 0 put in place of the CR: 15
    // characters and the 0 make 16 bytes.
    EXPECT_EQ(Bytes(line), std::vector<uint8_t>(expected, expected + sizeof expected));

    // "rest" and then the peer's close, during a receive of ten bytes.
    link.fPeer.Close();
    SmartPtr<RecvBytesOp> counted(new RecvBytesOp(AsyncSocketPtr(link.fSocket.Get()), 10));
    EXPECT_FALSE(counted->RunBlock(10000));
    EXPECT_EQ(counted->GetStatus(), WS_AsyncSocket_Shutdown);
    EXPECT_EQ(counted->GetBytesReceived(), 4u);
    EXPECT_EQ(link.fSocket->WaitForRead(0), WS_Success);
}

// Many frames, a line and loose bytes written at once, then the peer's close: a socket
// takes what waits in large reads, and every receive kind still gets its own bytes in
// order, the close only after the last of them.
TEST_P(Sockets, ReceivesOfEveryKindShareWhatArrivedInOrder)
{
    Link link;
    link.Connect(2);
    std::vector<uint8_t> stream;
    for (uint32_t i = 0; i < 200; ++i) {
        // Bodies run from 1 to 50 bytes over and over, so frame ends fall at uneven offsets within
        // a large read.
        const std::vector<uint8_t> frame = Frame(2 + 1 + i % 50, 2, 1 + i % 50);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    const std::vector<uint8_t> large = Frame(2 + 9000, 2, 9000);
    stream.insert(stream.end(), large.begin(), large.end());
    const char* line = "a line\r\n";
    stream.insert(stream.end(), line, line + std::strlen(line));
    stream.insert(stream.end(), {1, 2, 3});
    std::thread writer([&] {
        link.Write(stream);
        link.fPeer.Close();
    });
    for (uint32_t i = 0; i < 200; ++i) {
        SmartPtr<ByteBuffer> message;
        ASSERT_EQ(link.fSocket->RecvMsg(message, 20000), WS_Success) << i;
        ASSERT_EQ(Bytes(message), Frame(0, 0, 1 + i % 50)) << i;
    }
    SmartPtr<ByteBuffer> message;
    ASSERT_EQ(link.fSocket->RecvMsg(message, 20000), WS_Success);
    EXPECT_EQ(Bytes(message), Frame(0, 0, 9000));
    SmartPtr<ByteBuffer> text;
    ASSERT_EQ(link.fSocket->RecvCRMsg(text, 20000), WS_Success);
    const char expected[] = "a line";
    EXPECT_EQ(Bytes(text), std::vector<uint8_t>(expected, expected + sizeof expected));
    // Wanted 0 ends with success at the peer's close, while the RecvMsg after it gets
    // WS_AsyncSocket_Shutdown for the same close.
    SmartPtr<RecvBytesOp> rest(new RecvBytesOp(AsyncSocketPtr(link.fSocket.Get()), 0));
    EXPECT_TRUE(rest->RunBlock(20000));
    EXPECT_EQ(Bytes(rest->GetBytes()), std::vector<uint8_t>({1, 2, 3}));
    writer.join();
    EXPECT_EQ(link.fSocket->RecvMsg(message, 20000), WS_AsyncSocket_Shutdown);
    link.fSocket->Close();
}

// A receive into a file, by path and into the caller's stream: with a file time the
// file's access and write times are that time once the receive ends the file.
TEST_P(Sockets, AFileReceiveSetsTheFileTime)
{
    nPlatform::tTestFolder folder;
    constexpr std::time_t kTime = 1000000000;  // 2001-09-09 01:46:40 UTC
    struct Case {
        bool fByPath;
        uint32_t fWanted;
    };
    // By path with a count, by path until the close, and into a stream of the test's own with a
    // count. 5000 bytes take at least five chunks, as one holds up to 1024.
    for (const Case entry : {Case{true, 5000}, Case{true, 0}, Case{false, 5000}}) {
        Link link;
        link.Connect();
        const std::string path = folder / (entry.fByPath ? "by-path.bin" : "stream.bin");
        const std::vector<uint8_t> bytes = Frame(0, 0, 5000);
        std::thread writer([&] {
            link.Write(bytes);
            // A receive with wanted 0 ends only at the peer's close; the counted ones end while
            // the link is open.
            if (entry.fWanted == 0)
                link.fPeer.Close();
        });
        SmartPtr<RecvBytesOp> receive(new RecvBytesOp(AsyncSocketPtr(link.fSocket.Get()), entry.fWanted));
        std::FILE* stream = nullptr;
        if (entry.fByPath) {
            receive->SetPath(path, false);
        } else {
            stream = nPlatform::OpenStream(path, "wb");
            ASSERT_NE(stream, nullptr);
            receive->SetFile(stream);
        }
        receive->SetFileTime(kTime);
        EXPECT_TRUE(receive->RunBlock(20000)) << receive->GetStatus();
        writer.join();
        // Closed by the test, since the receive does not close a stream it did not open. The time
        // it set must survive this close.
        if (stream != nullptr)
            std::fclose(stream);
        // The times before the bytes are read back (a read may touch the access time).
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec, kTime) << path;
        EXPECT_EQ(st.st_atim.tv_sec, kTime) << path;
        EXPECT_EQ(nPlatform::ReadFileAsBytes(path), bytes) << path;
        link.fSocket->Close();
    }
}

TEST_P(Sockets, ALongLineAndAnUnboundedReceiveStopAtTheirLimits)
{
    Link link;
    link.Connect();
    // 9000 bytes with no line end pass the 8192 limit: the 8193rd byte is read and refused, and
    // 807 stay unread.
    std::thread writer([&] { link.Write(std::vector<uint8_t>(9000, 'a')); });
    SmartPtr<ByteBuffer> line;
    EXPECT_EQ(link.fSocket->RecvCRMsg(line, 20000), WS_RecvMsg_InvalidMessageLength);
    writer.join();
    SmartPtr<RecvBytesOp> all(new RecvBytesOp(AsyncSocketPtr(link.fSocket.Get()), 0));
    // The receive finds those 807 left-over bytes first, so it is over its limit of 100 whether or
    // not the new 300 have arrived.
    all->SetLimit(100);
    link.Write(std::vector<uint8_t>(300, 'b'));
    EXPECT_FALSE(all->RunBlock(20000));
    EXPECT_EQ(all->GetStatus(), WS_RecvMsg_InvalidMessageLength);
}

TEST_P(Sockets, TwoLiveListenersOnOnePortAreRefused)
{
    SmartPtr<QueueSocket> first(new QueueSocket);
    ASSERT_EQ(first->Bind(0, false), WS_Success);
    ASSERT_EQ(first->Listen(5), WS_Success);
    SmartPtr<QueueSocket> second(new QueueSocket);
    // The port is held by a live listener, so the bind itself fails, before any Listen.
    EXPECT_EQ(second->Bind(first->GetLocalPort(), false), 10048);
    SmartPtr<QueueSocket> datagram(new QueueSocket(AsyncSocket::UDP));
    EXPECT_EQ(datagram->Bind(0, true), WS_Success);
    EXPECT_EQ(datagram->Listen(5), WS_AsyncSocket_DatagramNotAllowed);
    EXPECT_EQ(SmartPtr<QueueSocket>(new QueueSocket)->Listen(5), WS_AsyncSocket_InvalidSocket);
}

INSTANTIATE_TEST_SUITE_P(Core, Sockets, testing::Values(true, false), [](const testing::TestParamInfo<bool>& info) {
    return info.param ? "WithThreads" : "PumpedByTest";
});

TEST(SocketThreads, ASecondReceiveKillsTheFirstAndAWakeAloneProcessesNothing)
{
    // No core here: the test owns the container and the socket thread and pumps both by hand, so
    // each step happens at a known point.
    auto container = std::make_unique<AsyncOpContainer>();
    SetOpContainer(container.get());
    SocketThreadEx thread;
    Link link;
    link.Connect();
    SmartPtr<RecvMsgOp> first(new RecvMsgOp(AsyncSocketPtr(link.fSocket.Get())));
    SmartPtr<RecvMsgOp> second(new RecvMsgOp(AsyncSocketPtr(link.fSocket.Get())));
    SetSocketThread(&thread);
    first->RunAsync();
    container->Pump(0);  // nothing to read: the start hands it to the socket thread
    EXPECT_TRUE(first->fInThread);
    second->RunAsync();
    // The start of the second receive also gives WS_TimedOut, and AddOp then finds the first under
    // the same handle in the read set and kills it.
    container->Pump(0);
    EXPECT_EQ(first->GetStatus(), WS_Killed);
    EXPECT_FALSE(first->fInThread);
    EXPECT_TRUE(second->fInThread);
    thread.Signal();
    thread.Pump(1000);
    // The wake ends the poll early, but no socket was ready, so Pump counts no pass.
    EXPECT_EQ(thread.ProcessingPasses(), 0u);
    EXPECT_TRUE(second->IsPending());
    link.Write(Frame(6, 4, 2));
    // The frame may need a moment to arrive, or arrive in parts, so the thread is pumped until the
    // receive is done.
    ASSERT_TRUE(nOnlineTest::WaitUntil([&] {
        thread.Pump(50);
        return !second->IsPending();
    }));
    EXPECT_EQ(second->GetStatus(), WS_Success);
    // Taken back before the local thread is destroyed, because GetSocketThread would go on handing
    // out its address.
    SetSocketThread(nullptr);
    container->Pump(0);
    link.fSocket->Close();
    container.reset();
    SetOpContainer(nullptr);
}

}  // namespace
}  // namespace WONAPI
