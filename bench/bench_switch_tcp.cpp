// Links on loopback TCP: 10^5 packets of 1 KiB sent by a connected switch's link to the
// central switch's, each socket thread of its own, until the central side has read them
// all; against raw socket writes and reads of the same framed bytes, timed back to back
// in every iteration ("link_over_raw" is the link's time over the raw one). Goal: 0.5 of
// the raw rate or more, a ratio of 2 or less. The link's send queue is bounded (64 MiB),
// so the sender keeps at most two blocks of 10^4 packets unread.
#include "Ratio.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "platform/Socket.h"
#include "switch/LinkDirectory.h"
#include "switch/SwitchThreadState.h"
#include "switch/TcpInterSwitchConnection.h"
#include "switch/testing/LinkTestSupport.h"

#include <benchmark/benchmark.h>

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

// The framed bytes of the same packets, as the link writes them.
std::vector<uint8_t> Stream()
{
    tRefPtr<nSwitchTest::tMemoryLink> writer(new nSwitchTest::tMemoryLink);
    const nDataStore::tBuffer payload = Payload();
    for (int i = 0; i < kPackets; ++i)
        writer->Send(tAddress(0, 2), 7, &payload);
    return writer->fSent;
}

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

// A connected switch's link to a central switch's, each on a socket thread of its own.
class tLinkRun {
public:
    tLinkRun()
    {
        tSwitchThreadState::Instance()->SetValue(0);
        if (!fCentralThread->Start() || !fConnectedThread->Start())
            return;
        const auto onAccept = [this](const tRefPtr<tTcpInterSwitchConnection>& link) {
            link->SetSwitchDirectory(fCentral, 1, tOrigin::Server(1));
        };
        const uint16_t port = fCentralThread->Listen("127.0.0.1", 0, onAccept);
        fLink = tRefPtr<tTcpInterSwitchConnection>(
            new tTcpInterSwitchConnection(fConnectedThread, "127.0.0.1", port, 10000));
        fLink->SetSwitchDirectory(tRefPtr<tLinkDirectory>(new tCountingDirectory), 0, tOrigin::Server(0));
        fOpen = port != 0 && fLink->Open();
    }
    ~tLinkRun()
    {
        fConnectedThread->Stop();
        fCentralThread->Stop();
    }
    bool IsOpen() const { return fOpen; }
    // Sends kPackets and waits until the central side has them all; false when the link was lost.
    bool Run()
    {
        for (int i = 0; i < kPackets; ++i) {
            if (i % kBlock == 0 && !fCentral->WaitFor(fSent - kBlock))
                return false;
            fLink->Send(tAddress(0, 2), 7, &fPayload);
            ++fSent;
        }
        return fCentral->WaitFor(fSent);
    }

private:
    tRefPtr<tTcpSocketThread> fCentralThread{new tTcpSocketThread};
    tRefPtr<tTcpSocketThread> fConnectedThread{new tTcpSocketThread};
    tRefPtr<tCountingDirectory> fCentral{new tCountingDirectory};
    tRefPtr<tTcpInterSwitchConnection> fLink;
    const nDataStore::tBuffer fPayload = Payload();
    int64_t fSent = 0;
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

void BM_TcpLinkOverRawRatio(benchmark::State& state)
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
    state.SetItemsProcessed(state.iterations() * kPackets);
    state.SetBytesProcessed(state.iterations() * kPackets * int64_t{kPacketBytes});
}
BENCHMARK(BM_TcpLinkOverRawRatio)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
