// The online library's message path on loopback: messages of 64 bytes (10^5) and of
// 32 KiB (10^3) queued on one queue socket and taken by a repeating message receive on
// the other end, through the core's pump and socket threads; against a plain poll loop
// on one thread writing and reading the same frames (length, then body) over a pair of
// platform sockets, timed back to back in every iteration ("pump_over_poll"). Goals: 3
// or less for 64 bytes, 1.5 or less for 32 KiB. "allocs_per_message" counts the heap
// allocations of every thread of the process per message sent and received
// (CountingNewTestSupport.h).
#include "Ratio.h"
#include "online/WONAPI/QueueSocket.h"
#include "online/WONAPI/WONAPICore.h"
#include "platform/NetSocket.h"
#include "platform/testing/CountingNewTestSupport.h"

#include <benchmark/benchmark.h>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

using namespace WONAPI;
using nPlatform::tNetSocket;

constexpr uint32_t kLoopback = 0x7F000001;

class Counter : public OpCompletionBase {
public:
    void Complete(AsyncOpPtr op) override
    {
        std::lock_guard<std::mutex> lock(fLock);
        if (!op->Succeeded())
            fFailed = true;
        if (++fCount == fWanted || fFailed)
            fChanged.notify_all();
    }
    bool WaitFor(long count)
    {
        std::unique_lock<std::mutex> lock(fLock);
        fWanted = count;
        fChanged.wait(lock, [&] { return fCount >= count || fFailed; });
        return !fFailed;
    }

    std::mutex fLock;
    std::condition_variable fChanged;
    long fCount = 0;
    long fWanted = -1;
    bool fFailed = false;
};

// One connected pair of queue sockets, the receiving end with a repeating receive.
struct PumpLink {
    WONAPICore fCore{true, true};
    SmartPtr<BlockingSocket> fSender{new BlockingSocket};
    SmartPtr<QueueSocket> fReceiver;
    SmartPtr<Counter> fReceived{new Counter};

    PumpLink()
    {
        SmartPtr<BlockingSocket> listener(new BlockingSocket);
        listener->Bind(0, true);
        listener->Listen(5);
        SmartPtr<AcceptOp> accept(new AcceptOp(AsyncSocketPtr(listener.Get())));
        fSender->ConnectBlock(NetAddress(kLoopback, listener->GetLocalPort()), 10000);
        accept->RunBlock(10000);
        fReceiver.Reset(static_cast<QueueSocket*>(accept->GetAcceptedSocket().Get()));
        fReceiver->SetRecvCompletion(OpCompletionPtr(fReceived.Get()));
        fReceiver->SetRecvOp(SocketOpPtr(new RecvMsgOp));
        listener->Close();
    }
    ~PumpLink()
    {
        fReceiver->Close();
        fSender->Close();
    }

    void Send(const SmartPtr<ByteBuffer>& message, int count)
    {
        const long target = fReceived->fCount + count;
        for (int i = 0; i < count; ++i)
            fSender->QueueOp(SocketOpPtr(new SendMsgOp(message)));
        if (!fReceived->WaitFor(target))
            std::abort();
    }
};

// The same frames through one thread's poll loop.
struct PollLink {
    tNetSocket fListener, fWriter, fReader;

    PollLink()
    {
        fListener.Open(tNetSocket::eKind::kStream);
        fListener.Bind(0, true);
        fListener.Listen(5);
        fWriter.Open(tNetSocket::eKind::kStream);
        int error = fWriter.Connect(kLoopback, fListener.LocalPort());
        if (error == nPlatform::kWsaInProgress)
            fWriter.WaitConnected(10000, error);
        fListener.WaitReadable(10000);
        uint32_t ip = 0;
        uint16_t port = 0;
        fListener.Accept(fReader, ip, port);
    }

    void Send(const SmartPtr<ByteBuffer>& message, int count)
    {
        const uint32_t frame = message->length();
        std::vector<uint8_t> body(frame);
        size_t written = 0;  // bytes of all frames written
        const size_t total = static_cast<size_t>(frame) * static_cast<size_t>(count);
        int read = 0;
        uint32_t at = 0;  // bytes of the current frame read
        uint32_t length = 0;
        while (read < count) {
            bool moved = false;
            if (written < total) {
                const size_t inFrame = written % frame;
                size_t sent = 0;
                if (fWriter.Send(message->data() + inFrame, frame - inFrame, sent) == 0 && sent > 0) {
                    written += sent;
                    moved = true;
                }
            }
            size_t got = 0;
            uint8_t* into = at < 4 ? body.data() + at : body.data() + at;
            const uint32_t wanted = at < 4 ? 4 - at : length - at;
            if (fReader.Receive(into, wanted, got) == 0 && got > 0) {
                at += static_cast<uint32_t>(got);
                moved = true;
                if (at == 4)
                    length = uint32_t{body[0]} | (uint32_t{body[1]} << 8) | (uint32_t{body[2]} << 16) |
                             (uint32_t{body[3]} << 24);
                if (at >= 4 && at == length) {
                    ++read;
                    at = 0;
                }
            }
            if (!moved)
                fReader.WaitReadable(1);
        }
    }
};

SmartPtr<ByteBuffer> Message(uint32_t bodyBytes)
{
    WriteBuffer buffer(4);
    std::vector<uint8_t> body(bodyBytes, 0x5A);
    buffer.AppendBytes(body.data(), bodyBytes);
    SmartPtr<ByteBuffer> message;
    buffer.ToByteBuffer(message);
    return message;
}

void Run(benchmark::State& state, uint32_t bodyBytes, int count)
{
    PumpLink pump;
    PollLink poll;
    const SmartPtr<ByteBuffer> message = Message(bodyBytes);
    int64_t allocations = 0;
    int64_t messages = 0;
    nBench::Ratio(
        state,
        [&] {
            const int64_t before = nTesting::ProcessAllocationCount();
            pump.Send(message, count);
            allocations += nTesting::ProcessAllocationCount() - before;
            messages += count;
        },
        [&] { poll.Send(message, count); }, "pump_over_poll");
    state.counters["allocs_per_message"] = messages > 0 ? static_cast<double>(allocations) / messages : 0.0;
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_OnlinePump64(benchmark::State& state)
{
    Run(state, 60, 100000);
}
void BM_OnlinePump32K(benchmark::State& state)
{
    Run(state, 32 * 1024 - 4, 1000);
}

BENCHMARK(BM_OnlinePump64)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OnlinePump32K)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
