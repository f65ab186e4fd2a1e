/*
 * Construction does the whole handshake on the calling thread: both sessions get the same port,
 * the host opens and makes its player, the guest finds the session and joins, and the reader
 * thread starts last. From then on the sending thread only sends and waits, while the reader
 * empties the host's queue. One mutex guards what links them: the wake callback sets fWake, the
 * reader clears it and adds to fReceived, and mSendAll waits for that count. Calls of mSendAll
 * must not overlap, because each one resets the count.
 */
#pragma once
// Benchmark support: two session-layer objects on loopback, a host and a guest in one
// session; mSendAll sends the messages of the given size as guaranteed sends from the
// guest's player to the host's and returns once a reader thread, woken by the host
// player's wake function, took them all.
#include "platform/NetSocket.h"
#include "platform/peer/EnetPeerSession.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace nBench {

using namespace nPlatform;

inline uint16_t FreePort()
{
    tNetSocket probe;
    probe.Open(tNetSocket::eKind::kDatagram);
    // Port 0 asks the system for an unused port, and LocalPort reads back the number it picked.
    probe.Bind(0, false);
    return probe.LocalPort();
}

class tPeerSessionPair {
public:
    tPeerSessionPair(uint32_t messages, uint32_t bytes) : fMessages(messages), fBytes(bytes)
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
        fHost.CreatePlayer(
            fHostPlayer, tPeerName{"Host", ""}, [this] { mWake(); }, nullptr, 0, 0);
        // A search may come back empty or a join may fail, so both are tried up to 50 times; the
        // first successful join ends the loop.
        for (int round = 0; round < 50; ++round) {
            std::vector<tPeerSessionDesc> found;
            fGuest.EnumSessions(
                desc, 100,
                [&](const tPeerSessionDesc* at, uint32_t&, uint32_t) {
                    if (at != nullptr)
                        found.push_back(*at);
                    return false;
                },
                kEnumSessionsAll);
            if (!found.empty() && fGuest.Open(found[0], kOpenJoin) == kDpOk)
                break;
        }
        fGuest.CreatePlayer(fGuestPlayer, tPeerName{"Guest", ""}, {}, nullptr, 0, 0);
        // Both player ids are set by now, so the reader can compare against fGuestPlayer without
        // the lock.
        fReader = std::thread([this] { mRead(); });
    }
    ~tPeerSessionPair()
    {
        {
            // Setting the flag under the mutex keeps the reader from missing it between its test
            // and its wait. The join then holds back the destruction of the members the reader
            // uses.
            std::lock_guard lock(fMutex);
            fStop = true;
        }
        fWoken.notify_all();
        fReader.join();
    }

    void mSendAll()
    {
        {
            // The reset comes before the first send; a count left from an earlier batch would end
            // the wait at once.
            std::lock_guard lock(fMutex);
            fReceived = 0;
        }
        const std::vector<uint8_t> message(fBytes, 0x5A);
        for (uint32_t i = 0; i < fMessages; ++i)
            fGuest.Send(fGuestPlayer, fHostPlayer, kSendGuaranteed, message.data(), fBytes);
        std::unique_lock lock(fMutex);
        fDone.wait(lock, [this] { return fReceived >= fMessages; });
    }

private:
    void mWake()
    {
        std::lock_guard lock(fMutex);
        // The flag remembers a wake that comes while the reader is busy and not waiting, when the
        // notify alone would be lost.
        fWake = true;
        fWoken.notify_one();
    }
    void mRead()
    {
        std::vector<uint8_t> buffer(fBytes);
        for (;;) {
            {
                std::unique_lock lock(fMutex);
                fWoken.wait(lock, [this] { return fWake || fStop; });
                if (fStop)
                    return;
                // Cleared before the queue is emptied, so that a message arriving during the loop
                // below sets it again and brings another pass.
                fWake = false;
            }
            uint32_t taken = 0;
            for (;;) {
                tDpid from = 0;
                tDpid to = 0;
                uint32_t size = fBytes;
                if (fHost.Receive(from, to, kReceiveAll, buffer.data(), size) != kDpOk)
                    break;
                // Messages from other senders are taken off the queue but not counted.
                taken += from == fGuestPlayer ? 1 : 0;
            }
            std::lock_guard lock(fMutex);
            fReceived += taken;
            if (fReceived >= fMessages)
                fDone.notify_all();
        }
    }

    uint32_t fMessages;
    uint32_t fBytes;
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

}  // namespace nBench
