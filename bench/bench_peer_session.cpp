// 10,000 guaranteed 300-byte messages from one session object to another on loopback,
// taken on a thread that the wake function wakes, against two bare ENet hosts sending
// the same packets from one loop; and the allocations a message costs the session layer.
#include <enet/enet.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Ratio.h"
#include "platform/NetSocket.h"
#include "platform/peer/EnetPeerSession.h"
#include "platform/testing/CountingNewTestSupport.h"

namespace {

using namespace nPlatform;

constexpr uint32_t kMessages = 10000;
constexpr uint32_t kBytes = 300;

uint16_t FreePort()
{
    tNetSocket probe;
    probe.Open(tNetSocket::eKind::kDatagram);
    probe.Bind(0, false);
    return probe.LocalPort();
}

class tSessionPair {
public:
    tSessionPair()
    {
        PeerStartUp();
        const uint16_t port = FreePort();
        for (tEnetPeerSession* session : {&fHost, &fGuest}) {
            tPeerOptions options;
            options.fSessionPort = port;
            session->SetOptions(options);
            session->InitializeConnection(kTcpIpProvider.fBytes.data(), 16, 0);
        }
        tPeerSessionDesc desc;
        desc.fName = "Bench";
        fHost.Open(desc, kOpenCreate);
        fHost.CreatePlayer(fHostPlayer, tPeerName{"Host", ""}, [this] { mWake(); }, nullptr, 0, 0);
        for (int round = 0; round < 50; ++round) {
            std::vector<tPeerSessionDesc> found;
            fGuest.EnumSessions(desc, 100, [&](const tPeerSessionDesc* at, uint32_t&, uint32_t) {
                if (at != nullptr)
                    found.push_back(*at);
                return false;
            }, kEnumSessionsAll);
            if (!found.empty() && fGuest.Open(found[0], kOpenJoin) == kDpOk)
                break;
        }
        fGuest.CreatePlayer(fGuestPlayer, tPeerName{"Guest", ""}, {}, nullptr, 0, 0);
        fReader = std::thread([this] { mRead(); });
    }
    ~tSessionPair()
    {
        {
            std::lock_guard lock(fMutex);
            fStop = true;
        }
        fWoken.notify_all();
        fReader.join();
    }

    void mSendAll()
    {
        {
            std::lock_guard lock(fMutex);
            fReceived = 0;
        }
        const std::vector<uint8_t> message(kBytes, 0x5A);
        for (uint32_t i = 0; i < kMessages; ++i)
            fGuest.Send(fGuestPlayer, fHostPlayer, kSendGuaranteed, message.data(), kBytes);
        std::unique_lock lock(fMutex);
        fDone.wait(lock, [this] { return fReceived >= kMessages; });
    }

private:
    void mWake()
    {
        std::lock_guard lock(fMutex);
        fWake = true;
        fWoken.notify_one();
    }
    void mRead()
    {
        std::vector<uint8_t> buffer(kBytes);
        for (;;) {
            {
                std::unique_lock lock(fMutex);
                fWoken.wait(lock, [this] { return fWake || fStop; });
                if (fStop)
                    return;
                fWake = false;
            }
            uint32_t taken = 0;
            for (;;) {
                tDpid from = 0;
                tDpid to = 0;
                uint32_t size = kBytes;
                if (fHost.Receive(from, to, kReceiveAll, buffer.data(), size) != kDpOk)
                    break;
                taken += from == fGuestPlayer ? 1 : 0;
            }
            std::lock_guard lock(fMutex);
            fReceived += taken;
            if (fReceived >= kMessages)
                fDone.notify_all();
        }
    }

    tEnetPeerSession fHost;
    tEnetPeerSession fGuest;
    tDpid fHostPlayer = 0;
    tDpid fGuestPlayer = 0;
    std::mutex fMutex;
    std::condition_variable fWoken;
    std::condition_variable fDone;
    bool fWake = false;
    bool fStop = false;
    uint32_t fReceived = 0;
    std::thread fReader;
};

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
            while (enet_host_service(fReceiver, &event, 1) > 0) {
            }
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
            while (enet_host_service(fSender, &event, 0) > 0) {
            }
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
    static tSessionPair pair;
    static tBareEnet bare;
    nBench::Ratio(state, [&] { pair.mSendAll(); }, [&] { bare.mSendAll(); }, "ratio_to_bare_enet");
    // One more pass of ours alone, its allocations counted on every thread (goal: <= 3).
    const long before = nTesting::ProcessAllocationCount();
    pair.mSendAll();
    state.counters["allocations_per_message"] =
        static_cast<double>(nTesting::ProcessAllocationCount() - before) / static_cast<double>(kMessages);
}
BENCHMARK(BM_PeerSessionGuaranteed)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
