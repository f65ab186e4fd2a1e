/*
 * Drives a real transport against a script that the fixture and the session layer share. SetUp
 * prepares folder, script, session factory and clock before it builds and initialises the
 * transport; a test then calls mJoin or mHost once to open a session. After that mDeliver feeds
 * messages in, and mRequests reads what was sent back out of the script. TearDown undoes the
 * process-wide changes, the session factory and the current folder.
 */
#pragma once
// Test support: a transport over a scripted session layer, in a folder of its own, on a
// stepping clock. It joins a session whose host is DPID 7 (player 1) beside DPID 8
// (player 3), or hosts one itself (over IP, or over the modem connection); messages are
// handed to its drain as the layer would queue them.
#include "network/transport/DirectPlay.h"
#include "network/transport/NetClock.h"
#include "network/transport/ScriptedSessionPlayers.h"
#include "network/transport/TransportTestSupport.h"
#include "platform/peer/PeerAddress.h"
#include "platform/peer/testing/ScriptedPeerSession.h"
#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nTransportTest {

inline const nPlatform::tPeerGuid kOpen{{3, 3, 3, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
// The first DPID the layer hands this transport's players.
inline constexpr nPlatform::tDpid kFirstOwnDpid = 20;

class ScriptedTransport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The current folder belongs to the whole process, so the old one is kept for TearDown to
        // restore.
        fWas = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("VQX.INI", "[Network]\nLanBroadcast=0\n");
        fScript.fProviders = {{nPlatform::kTcpIpProvider, {'t', 'c', 'p'}, "TCP/IP"},
                              {direct_play::kProviderModem, {'m'}, "Modem"}};
        // The modem connection's one modem.
        const std::string modems("Hayes\0\0", 7);
        // The explicit length 7 above keeps both terminating NULs, five letters plus two; without
        // it the string would end at the first NUL and hold only "Hayes".
        const std::vector<nPlatform::tPeerAddressElement> address{
            {nPlatform::kAddressModem, std::vector<uint8_t>(modems.begin(), modems.end())}};
        uint32_t size = 0;
        // The call without a buffer only yields the size needed; the second one, after the resize,
        // writes the address.
        nPlatform::JoinCompoundAddress(address.data(), 1, nullptr, size);
        fScript.fPlayerAddress.resize(size);
        nPlatform::JoinCompoundAddress(address.data(), 1, fScript.fPlayerAddress.data(), size);
        // The lambda captures this fixture, so the factory must be cleared before the fixture
        // goes, which TearDown does.
        nPlatform::SetPeerSessionFactory([this] { return std::make_unique<nPlatform::tScriptedPeerSession>(fScript); });
        fClock.mSet(100000);
        fTransport = std::make_unique<direct_play::tDirectPlay>(&fClock);
        fTransport->mSetPlayerNames("Kirra", "");
        ASSERT_EQ(fTransport->mInitialise(), 0u);
        tNetBase::tNames names;
        ASSERT_EQ(fTransport->mEnumConnections(names), 0u);
    }
    // A failed ASSERT leaves only this helper, not the test calling it; the test would then go on
    // with fSelf still 0.
    void mJoin(bool callback = true)
    {
        if (callback)
            fTransport->mSetCallback(&fEvents);
        ASSERT_EQ(fTransport->mSelectConnection("IP"), 0u);
        ASSERT_EQ(fTransport->mConnect("", "127.0.0.1", 2300), 0u);
        // The instance, the players and the next DPID must be in the script before mJoinSession,
        // which works from them. The GUID asked for below carries the same 16 bytes as this
        // instance.
        fScript.fDesc.fInstance = kOpen;
        SetScriptedSessionPlayers(fScript);
        fScript.fNextDpid = kFirstOwnDpid;
        const tNetGuid guid{kOpen.fBytes};
        ASSERT_EQ(fTransport->mJoinSession(&guid, 0, ""), 0u);
        fSelf = fTransport->mLocalPlayer().fDpid;
    }
    // Hosts alone (player 1, DPID 20) over IP or "Modem".
    void mHost(const char* connection = "IP", bool callback = true)
    {
        if (callback)
            fTransport->mSetCallback(&fEvents);
        ASSERT_EQ(fTransport->mSelectConnection(connection), 0u);
        // "Hayes" has to match the modem name that SetUp put into the scripted address.
        if (std::string(connection) == "Modem")
            ASSERT_EQ(fTransport->mConnect("Hayes", "HOST", 0), 0u);
        else
            ASSERT_EQ(fTransport->mConnect("", "127.0.0.1", 2300), 0u);
        fScript.fDesc.fInstance = kOpen;
        fScript.fNextDpid = kFirstOwnDpid;
        ASSERT_EQ(fTransport->mCreateSession("Duel", 0, "", 6, nullptr, 0), 0u);
        fSelf = fTransport->mLocalPlayer().fDpid;
    }
    // Queues one message and has the transport receive at once, so its effects can be checked on
    // return. A zero addressee means the transport's own player, so mJoin or mHost must have set
    // fSelf first.
    void mDeliver(nPlatform::tDpid from, std::vector<uint8_t> bytes, nPlatform::tDpid to = 0)
    {
        fScript.fQueued.push_back({from, to != 0 ? to : fSelf, std::move(bytes)});
        fTransport->mReceiveMessages();
    }
    // The requests sent: rounds by addressee, in order.
    std::vector<std::pair<nPlatform::tDpid, int32_t>> mRequests() const
    {
        std::vector<std::pair<nPlatform::tDpid, int32_t>> requests;
        for (const auto& sent : fScript.fSent) {
            direct_play::tTransportView view;
            direct_play::tTimeProbe probe;
            // The order of the tests matters: the view is filled only once the message has parsed,
            // and its payload points into sent.fBytes. Game data, replies and id assignments are
            // passed over; a request needs at least 24 bytes, 12 of overhead and 12 of probe.
            if (direct_play::ReadTransportMessage(sent.fBytes.data(), static_cast<uint32_t>(sent.fBytes.size()),
                                                  view) &&
                view.fKind == direct_play::kTimeRequest &&
                direct_play::tTimeProbe::Read(view.fPayload, view.fPayloadSize, probe))
                requests.emplace_back(sent.fTo, probe.fRoundsLeft);
        }
        return requests;
    }
    // The transport shuts down and is destroyed while the factory, the clock, the callback object
    // and its folder still exist. The old folder is restored before fFolder is destroyed.
    void TearDown() override
    {
        fTransport->mShutdown();
        fTransport.reset();
        nPlatform::SetPeerSessionFactory({});
        std::filesystem::current_path(fWas);
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fWas;
    nPlatform::tScriptedPeerSession::tScript fScript;
    tSteppingNetClock fClock;
    tRecordedEvents fEvents;
    // Declared after the clock and the events it holds pointers to, so it would also be destroyed
    // before them.
    std::unique_ptr<direct_play::tDirectPlay> fTransport;
    nPlatform::tDpid fSelf = 0;
};

}  // namespace nTransportTest
