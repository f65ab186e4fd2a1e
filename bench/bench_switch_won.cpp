// Links over the online library's sockets on loopback: 10^5 packets of 1 KiB sent by a
// connected switch's link to the central switch's (admitted), until the central side has
// read them all; against raw socket writes and reads of the same length-prefixed kind-0
// messages, timed back to back in every iteration ("link_over_raw" is the link's time
// over the raw one). Goal: 0.5 of the raw rate or more, a ratio of 2 or less, and at most
// 6 allocations per packet on the sending thread ("allocations_per_packet"). The link's
// send queue is bounded (64 MiB), so the sender keeps at most two blocks of 10^4 packets
// unread.
#include "Meta/WON/WONInterSwitchConnection.h"
#include "Ratio.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "online/WONAPI/WONAPICore.h"
#include "platform/Socket.h"
#include "platform/testing/CountingNewTestSupport.h"
#include "switch/LinkDirectory.h"
#include "switch/SwitchThreadState.h"
#include "switch/testing/LinkTestSupport.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace nSwitch;

constexpr uint32_t kPacketBytes = 1024;
constexpr int kPackets = 100000;
constexpr int kBlock = 10000;

class tCountingDirectory : public tLinkDirectory {
public:
    // Wakes the waiter only when its count is reached: a wake per packet would time
    // the waiter's thread switches, not the link.
    void PacketReceived(const tPacketAddress&, uint32_t, const nDataStore::tBuffer&, const tOrigin&) override
    {
        std::scoped_lock lock(fLock);
        if (++fPackets == fWanted)
            fChanged.notify_all();
    }
    void ConnectionClosed(int32_t) override
    {
        std::scoped_lock lock(fLock);
        fLost = true;
        fChanged.notify_all();
    }
    // False when the link was lost first.
    bool WaitFor(int64_t packets)
    {
        std::unique_lock lock(fLock);
        fWanted = packets;
        fChanged.wait(lock, [&] { return fPackets >= packets || fLost; });
        return fPackets >= packets;
    }

    std::mutex fLock;
    std::condition_variable fChanged;
    int64_t fPackets = 0;
    int64_t fWanted = -1;
    bool fLost = false;
};

nDataStore::tBuffer Payload()
{
    nDataStore::tBuffer payload;
    const std::vector<uint8_t> bytes(kPacketBytes, 0x5A);
    payload.Append(bytes.data(), kPacketBytes);
    return payload;
}

// The same packets as the link's messages: each a u32 length, kind 0 and the framed packet.
std::vector<uint8_t> Stream()
{
    tRefPtr<nSwitchTest::tMemoryLink> writer(new nSwitchTest::tMemoryLink);
    const nDataStore::tBuffer payload = Payload();
    writer->Send(tAddress(0, 2), 7, &payload);
    const std::vector<uint8_t>& packet = writer->fSent;
    const auto length = static_cast<uint32_t>(packet.size() + 5);
    std::vector<uint8_t> message{static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                 static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24), 0};
    message.insert(message.end(), packet.begin(), packet.end());
    std::vector<uint8_t> stream;
    stream.reserve(message.size() * kPackets);
    for (int i = 0; i < kPackets; ++i)
        stream.insert(stream.end(), message.begin(), message.end());
    return stream;
}

// A listener that admits by hand: the bench attaches the accepted link itself.
class tBenchServer : public tInterSwitchServer {
public:
    tBenchServer() : tInterSwitchServer(tRefPtr<tLinkAdmission>()) {}
    bool IsListening() const override { return true; }
    void Close() override {}
    bool IsClosed() const override { return true; }
    bool Listen() override { return true; }
};

// Writes everything to the socket, waiting on a poller while it is full.
bool WriteAll(nPlatform::tSocketStream& stream, const std::vector<uint8_t>& bytes)
{
    nPlatform::tSocketPoller poller;
    std::vector<nPlatform::tSocketPoller::tEntry> entries(1);
    size_t at = 0;
    while (at < bytes.size()) {
        size_t sent = 0;
        const nPlatform::eSocketResult result = stream.Send(bytes.data() + at, bytes.size() - at, sent);
        at += sent;
        if (result == nPlatform::eSocketResult::kWouldBlock) {
            entries[0] = {stream.Handle(), false, true};
            poller.Wait(entries, 1000);
        } else if (result != nPlatform::eSocketResult::kOk) {
            return false;
        }
    }
    return true;
}

// Reads count bytes, in chunks as large as the link's socket thread reads.
bool ReadAll(nPlatform::tSocketStream& stream, size_t count)
{
    std::vector<uint8_t> chunk(64 * 1024);
    size_t read = 0;
    while (read < count) {
        size_t received = 0;
        const nPlatform::eSocketResult result = stream.Receive(chunk.data(), chunk.size(), received);
        read += received;
        if (result == nPlatform::eSocketResult::kWouldBlock)
            stream.WaitReadable(1000);
        else if (result != nPlatform::eSocketResult::kOk)
            return false;
    }
    return true;
}

// A connected switch's link to a central switch's, over the online library's sockets.
class tLinkRun {
public:
    tLinkRun()
    {
        tSwitchThreadState::Instance()->SetValue(0);
        WONAPI::SmartPtr<WONAPI::QueueSocket> listener(new WONAPI::QueueSocket(WONAPI::AsyncSocket::TCP));
        if (listener->Bind(0, true) != WONAPI::WS_Success || listener->Listen(5) != WONAPI::WS_Success)
            return;
        fLink = tRefPtr<tWONInterSwitchConnection>(new tWONInterSwitchConnection(
            WONAPI::NetAddress(0x7F000001, listener->GetLocalPort()), tLinkCredentials::Server({})));
        fLink->SetSwitchDirectory(tRefPtr<tLinkDirectory>(new tCountingDirectory), 0, tOrigin::Server(0));
        if (!fLink->Open() || listener->WaitForRead(10000) != WONAPI::WS_Success)
            return;
        WONAPI::AsyncSocketPtr accepted;
        if (listener->Accept(accepted) != WONAPI::WS_Success)
            return;
        WONAPI::SmartPtr<WONAPI::QueueSocket> socket(dynamic_cast<WONAPI::QueueSocket*>(accepted.Get()));
        if (!socket)
            return;
        fAccepted = tRefPtr<tWONInterSwitchConnection>(
            new tWONInterSwitchConnection(socket, tRefPtr<tInterSwitchServer>(new tBenchServer), false));
        fAccepted->SendChallenge();
        // Attached (and so admitted) once its request came; the acceptance then goes out.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fAccepted->IsAccepted() && std::chrono::steady_clock::now() < end) {
            fAccepted->SetSwitchDirectory(fCentral, 1, tOrigin::Server(1));
            std::this_thread::yield();
        }
        while (!fLink->IsConnected() && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
        fOpen = fLink->IsConnected();
    }
    ~tLinkRun()
    {
        if (fLink)
            fLink->Close();
        if (fAccepted)
            fAccepted->Close();
    }
    bool IsOpen() const { return fOpen; }
    // Sends kPackets and waits until the central side has them all; false when the link was lost.
    bool Run()
    {
        for (int i = 0; i < kPackets; ++i) {
            if (i % kBlock == 0 && !fCentral->WaitFor(fSent - kBlock))
                return false;
            const nTesting::tCountAllocations count;
            fLink->Send(fDestination, 7, &fPayload);
            fAllocations += count.Count();
            ++fSent;
        }
        return fCentral->WaitFor(fSent);
    }
    double AllocationsPerPacket() const
    {
        return fSent > 0 ? static_cast<double>(fAllocations) / static_cast<double>(fSent) : 0.0;
    }

private:
    WONAPI::WONAPICore fCore{true, true};
    tRefPtr<tCountingDirectory> fCentral{new tCountingDirectory};
    tRefPtr<tWONInterSwitchConnection> fLink;
    tRefPtr<tWONInterSwitchConnection> fAccepted;
    const nDataStore::tBuffer fPayload = Payload();
    const tAddress fDestination{0, 2};
    int64_t fSent = 0;
    long fAllocations = 0;
    bool fOpen = false;
};

// The same framed bytes written to a plain loopback socket and read by another thread.
class tRawRun {
public:
    tRawRun() : fBytes(Stream())
    {
        if (fListener.Listen("127.0.0.1", 0) != nPlatform::eSocketResult::kOk ||
            fWriter.Connect("127.0.0.1", fListener.LocalPort(), 10000) != nPlatform::eSocketResult::kOk)
            return;
        while (fListener.Accept(fReader) == nPlatform::eSocketResult::kWouldBlock)
            std::this_thread::yield();
        fOpen = true;
    }
    bool IsOpen() const { return fOpen; }
    bool Run()
    {
        bool readAll = false;
        std::thread readerThread([&] { readAll = ReadAll(fReader, fBytes.size()); });
        const bool wroteAll = WriteAll(fWriter, fBytes);
        readerThread.join();
        return wroteAll && readAll;
    }

private:
    const std::vector<uint8_t> fBytes;
    nPlatform::tSocketListener fListener;
    nPlatform::tSocketStream fWriter;
    nPlatform::tSocketStream fReader;
    bool fOpen = false;
};

void BM_WonLinkOverRawRatio(benchmark::State& state)
{
    nDataStore::tOutput::SetDefaultFlags(0);
    nDataStore::tInput::SetDefaultFlags(8);
    tLinkRun link;
    tRawRun raw;
    if (!link.IsOpen() || !raw.IsOpen()) {
        state.SkipWithError("no loopback link");
        return;
    }
    bool ok = true;
    nBench::Ratio(
        state, [&] { ok = ok && link.Run(); }, [&] { ok = ok && raw.Run(); }, "link_over_raw");
    if (!ok)
        state.SkipWithError("link or socket lost");
    state.counters["allocations_per_packet"] = link.AllocationsPerPacket();
    state.SetItemsProcessed(state.iterations() * kPackets);
    state.SetBytesProcessed(state.iterations() * kPackets * int64_t{kPacketBytes});
}
BENCHMARK(BM_WonLinkOverRawRatio)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
