#pragma once
// Test support of the transport's sessions: a callback that keeps every event and lets a
// test wait for one, a wait for what another thread changes, and transports connected
// over IP on loopback.
#include "network/transport/DirectPlay.h"
#include "platform/NetSocket.h"
#include "platform/testing/FolderTestSupport.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace nTransportTest {

struct tEvent {
    uint32_t fCode = 0;
    tPlayer fPlayer;
    iString fName;
    uint32_t fFlags = 0;
};

class tRecordedEvents final : public tNetCallback {
public:
    void mPlayerEvent(uint32_t code, const tPlayer& player) override { mAdd({code, player, {}, 0}); }
    void mSessionEvent(uint32_t code, const iString& name, uint32_t flags, const tNetGuid&) override
    {
        mAdd({code, {}, name, flags});
    }
    uint32_t mConnectionEvent(uint32_t code) override
    {
        mAdd({code, {}, {}, 0});
        return 0;
    }

    // Waits until the events as a whole pass the test; the bound is a safety net.
    bool mWaitUntil(const std::function<bool(const std::vector<tEvent>&)>& test,
                    std::chrono::seconds bound = std::chrono::seconds(30))
    {
        std::unique_lock lock(fMutex);
        return fChanged.wait_for(lock, bound, [&] { return test(fEvents); });
    }
    bool mWaitFor(uint32_t code, std::size_t count = 1, std::chrono::seconds bound = std::chrono::seconds(30))
    {
        return mWaitUntil([&](const std::vector<tEvent>& events) { return Count(events, code) >= count; }, bound);
    }
    std::size_t mCount(uint32_t code)
    {
        std::lock_guard lock(fMutex);
        return Count(fEvents, code);
    }
    std::vector<tEvent> mEvents()
    {
        std::lock_guard lock(fMutex);
        return fEvents;
    }
    static std::size_t Count(const std::vector<tEvent>& events, uint32_t code)
    {
        std::size_t count = 0;
        for (const tEvent& event : events)
            count += event.fCode == code ? 1 : 0;
        return count;
    }

private:
    void mAdd(tEvent event)
    {
        std::lock_guard lock(fMutex);
        fEvents.push_back(std::move(event));
        fChanged.notify_all();
    }

    std::mutex fMutex;
    std::condition_variable fChanged;
    std::vector<tEvent> fEvents;
};

// Waits, yielding, until the test passes (what other threads change); the bound is a
// safety net.
inline bool Eventually(const std::function<bool()>& test, std::chrono::seconds bound = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!test()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// A free datagram port on loopback.
inline uint16_t FreeSessionPort()
{
    nPlatform::tNetSocket probe;
    if (probe.Open(nPlatform::tNetSocket::eKind::kDatagram) != 0 || probe.Bind(0, false) != 0)
        return 0;
    return probe.LocalPort();
}

// Selects IP and connects to host (empty: to host a session) on port.
inline bool ConnectIp(direct_play::tDirectPlay& transport, const iString& host, uint16_t port)
{
    tNetBase::tNames names;
    return transport.mInitialise() == 0 && transport.mEnumConnections(names) == 0 &&
           transport.mSelectConnection("IP") == 0 && transport.mConnect("", host, port) == 0;
}

// The network control's ten parameter bytes, byte 8 the ship class of the session.
inline const uint8_t kSessionParameters[10] = {1, 2, 3, 4, 5, 6, 7, 8, 46, 10};

// Two transports in a folder of their own, connected over IP on a free loopback port:
// "Hosting" to host a session, "Joining" to find and join it (mJoin does both); each keeps
// its events.
class LoopbackTransports : public ::testing::Test {
protected:
    void SetUp() override
    {
        fWas = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("VQX.INI", fIni);
        fPort = FreeSessionPort();
        ASSERT_NE(fPort, 0);
        fHost.mSetCallback(&fHostEvents);
        fGuest.mSetCallback(&fGuestEvents);
        fHost.mSetPlayerNames("Hosting", "");
        fGuest.mSetPlayerNames("Joining", "");
        ASSERT_TRUE(ConnectIp(fHost, "", fPort));
        ASSERT_TRUE(ConnectIp(fGuest, "127.0.0.1", fPort));
    }
    void TearDown() override
    {
        fGuest.mShutdown();
        fHost.mShutdown();
        std::filesystem::current_path(fWas);
    }
    // The host hosts "Duel", the guest finds and joins it, and the host sees it come.
    void mJoin()
    {
        ASSERT_EQ(fHost.mCreateSession("Duel", 0, "", 6, kSessionParameters, sizeof kSessionParameters), 0u);
        tNetBase::tSessions sessions;
        ASSERT_EQ(fGuest.mEnumSessions(0, sessions, 1), 0u);
        ASSERT_EQ(sessions.size(), 1u);
        const tNetGuid guid = sessions.front()->fGuid;
        ASSERT_EQ(fGuest.mJoinSession(&guid, 0, ""), 0u);
        ASSERT_TRUE(fHostEvents.mWaitFor(kNetPlayerJoined, 2));
    }

    // The settings file of the folder; a derived fixture may change it before SetUp.
    std::string fIni = "[Network]\nLanBroadcast=0\n";
    nPlatform::tTestFolder fFolder;
    std::filesystem::path fWas;
    uint16_t fPort = 0;
    tRecordedEvents fHostEvents;
    tRecordedEvents fGuestEvents;
    direct_play::tDirectPlay fHost;
    direct_play::tDirectPlay fGuest;
};

}  // namespace nTransportTest
