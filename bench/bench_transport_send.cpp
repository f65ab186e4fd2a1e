// 10,000 mSend calls of 300-byte batches from one transport to another on loopback, each
// taken by mReceive after the receiver's thread queued it, against the session layer's
// own guaranteed sends and receives of the same 312-byte messages in the same run. Goal:
// ratio <= 1.5. Counted besides: the allocations a message costs each path, and the
// growths of the receiver's receive buffer after the first message (goal: 0).
#include "PeerSessionPair.h"
#include "Ratio.h"
#include "network/transport/DirectPlay.h"
#include "network/transport/TransportRecords.h"
#include "platform/testing/CountingNewTestSupport.h"

#include <benchmark/benchmark.h>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kMessages = 10000;
constexpr uint32_t kBytes = 300;

class tTransportPair {
public:
    tTransportPair()
    {
        const uint16_t port = nBench::FreePort();
        fHost.mSetPlayerNames("Host", "");
        fGuest.mSetPlayerNames("Guest", "");
        for (direct_play::tDirectPlay* transport : {&fHost, &fGuest}) {
            tNetBase::tNames names;
            transport->mInitialise();
            transport->mEnumConnections(names);
            transport->mSelectConnection("IP");
        }
        fHost.mConnect("", "", port);
        fGuest.mConnect("", "127.0.0.1", port);
        fHost.mCreateSession("Bench", 0, "", 6, nullptr, 0);
        tNetBase::tSessions sessions;
        fGuest.mEnumSessions(0, sessions, 1);
        if (!sessions.empty())
            fGuest.mJoinSession(&sessions.front()->fGuid, 0, "");
        // The first message sizes the host's receive buffer.
        mSendAll(1);
        fGrowths = fHost.mReceiveBufferGrowths();
    }
    ~tTransportPair()
    {
        fGuest.mShutdown();
        fHost.mShutdown();
    }

    void mSendAll(uint32_t messages = kMessages)
    {
        const std::vector<uint8_t> batch(kBytes, 0x5A);
        std::vector<uint8_t> buffer(kBytes);
        uint32_t taken = 0;
        for (uint32_t i = 0; i < messages; ++i) {
            fGuest.mSend(1, 2, batch.data(), kBytes, 0, 1, 0);
            taken += mTake(buffer);
        }
        while (taken < messages) {
            const uint32_t got = mTake(buffer);
            if (got == 0)
                std::this_thread::yield();
            taken += got;
        }
    }
    uint32_t mGrowthsSinceFirst() const { return fHost.mReceiveBufferGrowths() - fGrowths; }

private:
    uint32_t mTake(std::vector<uint8_t>& buffer)
    {
        int32_t to = 0;
        uint32_t from = 0;
        uint32_t size = 0;
        fHost.mReceive(0, 0, to, from, buffer.data(), kBytes, size);
        return size != 0 ? 1 : 0;
    }

    direct_play::tDirectPlay fHost;
    direct_play::tDirectPlay fGuest;
    uint32_t fGrowths = 0;
};

void BM_TransportSend(benchmark::State& state)
{
    static tTransportPair transports;
    static nBench::tPeerSessionPair layer(kMessages, kBytes + direct_play::kTransportOverhead);
    nBench::Ratio(
        state, [&] { transports.mSendAll(); }, [&] { layer.mSendAll(); }, "ratio_to_layer");
    long before = nTesting::ProcessAllocationCount();
    transports.mSendAll();
    state.counters["allocations_per_message"] =
        static_cast<double>(nTesting::ProcessAllocationCount() - before) / static_cast<double>(kMessages);
    before = nTesting::ProcessAllocationCount();
    layer.mSendAll();
    state.counters["layer_allocations_per_message"] =
        static_cast<double>(nTesting::ProcessAllocationCount() - before) / static_cast<double>(kMessages);
    state.counters["receive_buffer_growths"] = static_cast<double>(transports.mGrowthsSinceFirst());
}
BENCHMARK(BM_TransportSend)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
