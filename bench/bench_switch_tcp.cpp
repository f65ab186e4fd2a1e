// Links on loopback TCP: 10^5 packets of 1 KiB sent by a connected switch's link to the
// central switch's, each socket thread of its own, until the central side has read them
// all; against raw socket writes and reads of the same framed bytes in the same run.
// Goal: 0.5 of the raw rate or more. The link's send queue is bounded (64 MiB), so the
// sender keeps at most two blocks of 10^4 packets unread.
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
    void PacketReceived(const tPacketAddress&, uint32_t, const nDataStore::tBuffer&, const tOrigin&) override
    {
        std::scoped_lock lock(fLock);
        ++fPackets;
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
        fChanged.wait(lock, [&] { return fPackets >= packets || fLost; });
        return fPackets >= packets;
    }

    std::mutex fLock;
    std::condition_variable fChanged;
    int64_t fPackets = 0;
    bool fLost = false;
};

nDataStore::tBuffer Payload()
{
    nDataStore::tBuffer payload;
    const std::vector<uint8_t> bytes(kPacketBytes, 0x5A);
    payload.Append(bytes.data(), kPacketBytes);
    return payload;
}

void BM_TcpLinkPackets(benchmark::State& state)
{
    tSwitchThreadState::Instance()->SetValue(0);
    nDataStore::tOutput::SetDefaultFlags(0);
    nDataStore::tInput::SetDefaultFlags(8);
    tRefPtr<tTcpSocketThread> centralThread(new tTcpSocketThread);
    tRefPtr<tTcpSocketThread> connectedThread(new tTcpSocketThread);
    if (!centralThread->Start() || !connectedThread->Start()) {
        state.SkipWithError("no socket thread");
        return;
    }
    tRefPtr<tCountingDirectory> central(new tCountingDirectory);
    const uint16_t port = centralThread->Listen("127.0.0.1", 0, [&](const tRefPtr<tTcpInterSwitchConnection>& link) {
        link->SetSwitchDirectory(central, 1, tOrigin::Server(1));
    });
    tRefPtr<tTcpInterSwitchConnection> link(new tTcpInterSwitchConnection(connectedThread, "127.0.0.1", port, 10000));
    link->SetSwitchDirectory(tRefPtr<tLinkDirectory>(new tCountingDirectory), 0, tOrigin::Server(0));
    if (port == 0 || !link->Open()) {
        state.SkipWithError("no loopback link");
        connectedThread->Stop();
        centralThread->Stop();
        return;
    }
    const nDataStore::tBuffer payload = Payload();
    int64_t sent = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPackets; ++i) {
            if (i % kBlock == 0 && !central->WaitFor(sent - kBlock)) {
                state.SkipWithError("link lost");
                break;
            }
            link->Send(tAddress(0, 2), 7, &payload);
            ++sent;
        }
        if (!central->WaitFor(sent)) {
            state.SkipWithError("link lost");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
    state.SetBytesProcessed(state.iterations() * kPackets * int64_t{kPacketBytes});
    connectedThread->Stop();
    centralThread->Stop();
}
BENCHMARK(BM_TcpLinkPackets)->Unit(benchmark::kMillisecond)->UseRealTime();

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

void BM_RawSocketBaseline(benchmark::State& state)
{
    nDataStore::tOutput::SetDefaultFlags(0);
    const std::vector<uint8_t> bytes = Stream();
    nPlatform::tSocketListener listener;
    nPlatform::tSocketStream writer;
    nPlatform::tSocketStream reader;
    if (listener.Listen("127.0.0.1", 0) != nPlatform::eSocketResult::kOk ||
        writer.Connect("127.0.0.1", listener.LocalPort(), 10000) != nPlatform::eSocketResult::kOk) {
        state.SkipWithError("no loopback socket");
        return;
    }
    while (listener.Accept(reader) == nPlatform::eSocketResult::kWouldBlock)
        std::this_thread::yield();
    for (auto _ : state) {
        bool readAll = false;
        std::thread readerThread([&] { readAll = ReadAll(reader, bytes.size()); });
        const bool wroteAll = WriteAll(writer, bytes);
        readerThread.join();
        if (!wroteAll || !readAll) {
            state.SkipWithError("socket failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kPackets);
    state.SetBytesProcessed(state.iterations() * kPackets * int64_t{kPacketBytes});
}
BENCHMARK(BM_RawSocketBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
