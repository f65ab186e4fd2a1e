// 10,000 guaranteed 300-byte messages from one session object to another on loopback,
// taken on a thread that the wake function wakes, against two bare ENet hosts sending
// the same packets from one loop; and the allocations a message costs the session layer.
#include "PeerSessionPair.h"
#include "Ratio.h"
#include "platform/testing/CountingNewTestSupport.h"

#include <enet/enet.h>
#include <vector>

namespace {

using namespace nPlatform;

constexpr uint32_t kMessages = 10000;
constexpr uint32_t kBytes = 300;

class tBareEnet {
public:
    tBareEnet()
    {
        ENetAddress any{};
        fReceiver = enet_host_create(&any, 1, 2, 0, 0);
        fSender = enet_host_create(&any, 1, 2, 0, 0);
        ENetAddress to{};
        enet_address_set_host(&to, "127.0.0.1");
        to.port = fReceiver->address.port;
        fPeer = enet_host_connect(fSender, &to, 2, 0);
        for (bool connected = false; !connected;) {
            ENetEvent event;
            while (enet_host_service(fReceiver, &event, 1) > 0) {}
            while (enet_host_service(fSender, &event, 1) > 0)
                connected = connected || event.type == ENET_EVENT_TYPE_CONNECT;
        }
    }
    ~tBareEnet()
    {
        enet_host_destroy(fSender);
        enet_host_destroy(fReceiver);
    }

    void mSendAll()
    {
        const std::vector<uint8_t> message(kBytes, 0x5A);
        uint32_t received = 0;
        uint32_t sent = 0;
        while (received < kMessages) {
            for (uint32_t burst = 0; burst < 256 && sent < kMessages; ++burst, ++sent)
                enet_peer_send(fPeer, 0, enet_packet_create(message.data(), kBytes, ENET_PACKET_FLAG_RELIABLE));
            ENetEvent event;
            while (enet_host_service(fSender, &event, 0) > 0) {}
            while (enet_host_service(fReceiver, &event, 1) > 0) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    ++received;
                    enet_packet_destroy(event.packet);
                }
            }
        }
    }

private:
    ENetHost* fReceiver = nullptr;
    ENetHost* fSender = nullptr;
    ENetPeer* fPeer = nullptr;
};

void BM_PeerSessionGuaranteed(benchmark::State& state)
{
    static nBench::tPeerSessionPair pair(kMessages, kBytes);
    static tBareEnet bare;
    nBench::Ratio(
        state, [&] { pair.mSendAll(); }, [&] { bare.mSendAll(); }, "ratio_to_bare_enet");
    // One more pass of ours alone, its allocations counted on every thread (goal: <= 3).
    const long before = nTesting::ProcessAllocationCount();
    pair.mSendAll();
    state.counters["allocations_per_message"] =
        static_cast<double>(nTesting::ProcessAllocationCount() - before) / static_cast<double>(kMessages);
}
BENCHMARK(BM_PeerSessionGuaranteed)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
