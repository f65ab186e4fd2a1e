// Links and the switch. ReceiveBytes: 100 MB of 1 KiB packets read by a link in chunks
// of 1, 1,460 and 32,767 bytes, against memcpy of the same bytes in the same chunks;
// goal 100 MB/s or more at 32,767. SendBuffer: 10^6 messages of 64 bytes through the
// process's switch to a local handler (one-thread pool pumped every 1,000); goal 10^6
// messages a second, against the deque hand-off of bench_switch_deliver.
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Thread/ThreadPool.h"
#include "switch/LinkDirectory.h"
#include "switch/Switch.h"
#include "switch/SwitchThreadState.h"
#include "switch/testing/LinkTestSupport.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace nSwitch;

// An in-memory link writes one pass of packets, and the bytes it produced become the input for a
// second link, which parses them chunk by chunk and reports packets to a counting directory. The
// memcpy baseline walks the same stream with the same chunk boundaries. The send benchmark is
// separate: it sets up the process-wide switch, sends to a local handler and takes the switch down
// again before returning.
constexpr uint32_t kPacketBytes = 1024;
constexpr int kPacketsPerPass = 1000;
constexpr int kPasses = 100;  // 100 passes of ~1 MB
constexpr int kMessages = 1000000;
constexpr int kBlock = 1000;

class tCountingDirectory : public tLinkDirectory {
public:
    void PacketReceived(const tPacketAddress&, uint32_t, const nDataStore::tBuffer& data, const tOrigin&) override
    {
        // Counts payload bytes only, without the framing around them, which is what the check
        // after the receive loop expects.
        fBytes += data.Size();
    }
    void ConnectionClosed(int32_t) override {}
    uint64_t fBytes = 0;
};

// The framed stream of one pass, as a link writes it.
std::vector<uint8_t> Stream()
{
    // These are static defaults, so they are set before the link is made and remain in force for
    // the reading that follows.
    nDataStore::tOutput::SetDefaultFlags(0);
    nDataStore::tInput::SetDefaultFlags(8);
    tRefPtr<nSwitchTest::tMemoryLink> writer(new nSwitchTest::tMemoryLink);
    nDataStore::tBuffer payload;
    const std::vector<uint8_t> bytes(kPacketBytes, 0x5A);
    payload.Append(bytes.data(), kPacketBytes);
    for (int i = 0; i < kPacketsPerPass; ++i)
        writer->Send(tAddress(0, 2), 7, &payload);
    // Returns a copy of the bytes, since the writer is released on return.
    return writer->fSent;
}

void BM_ReceiveBytes(benchmark::State& state)
{
    tSwitchThreadState::Instance()->SetValue(0);
    // Must be above zero, or the loop over the stream would never advance.
    const auto chunk = static_cast<uint32_t>(state.range(0));
    const std::vector<uint8_t> stream = Stream();
    tRefPtr<tCountingDirectory> directory(new tCountingDirectory);
    tRefPtr<nSwitchTest::tMemoryLink> reader(new nSwitchTest::tMemoryLink);
    // The directory has to be in place before the first bytes arrive, because it receives the
    // finished packets.
    reader->SetSwitchDirectory(directory, 1, tOrigin::Server(1));
    for (auto _ : state) {
        // Every pass replays the stream from its start, which works because the stream ends on a
        // packet boundary. Chunks ignore packet boundaries: with a chunk of 1, a packet is spread
        // over more than 1,024 calls, so the reader must carry partial packets between calls. The
        // last chunk is cut to what remains.
        for (int pass = 0; pass < kPasses; ++pass)
            for (size_t at = 0; at < stream.size(); at += chunk)
                reader->ReceiveBytes(static_cast<uint32_t>(std::min<size_t>(chunk, stream.size() - at)),
                                     stream.data() + at);
    }
    // One iteration should deliver 1024 * 1000 * 100 = 102,400,000 payload bytes. Starting the
    // product in 64 bits matters, as 21 iterations already pass the signed 32-bit range. The byte
    // rate below uses the stream's size instead, framing included.
    if (directory->fBytes != uint64_t{kPacketBytes} * kPacketsPerPass * kPasses * state.iterations())
        state.SkipWithError("packets lost");
    state.SetBytesProcessed(static_cast<int64_t>(stream.size()) * kPasses * state.iterations());
    reader->Close();
}
BENCHMARK(BM_ReceiveBytes)->Arg(1)->Arg(1460)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_MemcpyBaseline(benchmark::State& state)
{
    const auto chunk = static_cast<uint32_t>(state.range(0));
    const std::vector<uint8_t> stream = Stream();
    std::vector<uint8_t> target(stream.size());
    for (auto _ : state) {
        for (int pass = 0; pass < kPasses; ++pass)
            for (size_t at = 0; at < stream.size(); at += chunk)
                std::memcpy(target.data() + at, stream.data() + at, std::min<size_t>(chunk, stream.size() - at));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(stream.size()) * kPasses * state.iterations());
}
// The arguments match those of BM_ReceiveBytes, so each chunk size has its own baseline.
BENCHMARK(BM_MemcpyBaseline)->Arg(1)->Arg(1460)->Arg(32767)->Unit(benchmark::kMillisecond);

class tCountingHandler : public tDataHandler {
public:
    void HandleMessage(uint32_t, const nDataStore::tBuffer* data, const tOrigin&) override
    {
        fBytes += data != nullptr ? data->Size() : 0;
    }
    uint64_t fBytes = 0;
};

void BM_SwitchSendBuffer(benchmark::State& state)
{
    tSwitchThreadState::Instance()->SetValue(0);
    tThreadPool::Instance()->SetMaxThreadCount(1);
    tSwitch::SetupLocal();
    // Valid only after SetupLocal, since the instance is dereferenced at once.
    tSwitch& theSwitch = *tSwitch::Instance();
    tCountingHandler handler;
    const tRefPtr<tAddress> address = theSwitch.RegisterLocalObject(&handler);
    nDataStore::tBuffer payload;
    const std::vector<uint8_t> bytes(64, 0x33);
    payload.Append(bytes.data(), 64);
    for (auto _ : state) {
        for (int i = 0; i < kMessages; ++i) {
            // The mask keeps message numbers within 0 to 32,767, so i = 32,768 starts again at 0.
            theSwitch.SendBuffer(*address, static_cast<uint32_t>(i & 0x7FFF), &payload);
            if ((i + 1) % kBlock == 0)
                tThreadPool::Instance()->RunQueued(true);
        }
        benchmark::DoNotOptimize(handler.fBytes);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    // The handler lives on this stack frame, so it is closed while both it and the switch still
    // exist.
    theSwitch.ObjectClosed(&handler);
    tSwitch::BeginShutdown();
    // Shutdown is retried until it reports completion, and the pool is run between attempts so
    // that queued work can finish. The function may be called several times to settle the
    // iteration count, so each call has to take down the switch it set up.
    while (!tSwitch::Shutdown())
        tThreadPool::Instance()->RunQueued(true);
}
BENCHMARK(BM_SwitchSendBuffer)->Unit(benchmark::kMillisecond);

}  // namespace
