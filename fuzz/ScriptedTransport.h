/*
 * Builds one joined network transport over a scripted peer session and hands the same object to
 * every caller. The first call installs the session factory, connects, fills in the session's
 * players and joins; later calls only return the result. Clock, script and event count therefore
 * carry over from one fuzz input to the next.
 */
#pragma once
// A transport of the fuzz targets: joined to a session of a scripted layer as player 2,
// the session's host DPID 7 (player 1) and another player DPID 8 (player 3), on a
// stepping clock; the callback counts what is raised. One per process.
#include "network/transport/DirectPlay.h"
#include "network/transport/NetClock.h"
#include "network/transport/ScriptedSessionPlayers.h"
#include "platform/peer/testing/ScriptedPeerSession.h"

#include <memory>

namespace nFuzz {

constexpr nPlatform::tDpid kScriptedHost = nTransportTest::kHostDpid;
constexpr nPlatform::tDpid kScriptedOther = nTransportTest::kOtherDpid;
// Serves both as the script's instance and as the id joined, so the two agree.
inline const nPlatform::tPeerGuid kScriptedSession{{3, 3, 3, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};

class tCountingEvents final : public tNetCallback {
public:
    void mPlayerEvent(uint32_t, const tPlayer&) override { ++fEvents; }
    void mSessionEvent(uint32_t, const iString&, uint32_t, const tNetGuid&) override { ++fEvents; }
    uint32_t mConnectionEvent(uint32_t) override
    {
        ++fEvents;
        return 0;
    }
    // Not reset after set-up, so compare against an earlier reading instead of assuming zero.
    uint64_t fEvents = 0;
};

struct tScriptedTransport {
    nPlatform::tScriptedPeerSession::tScript fScript;
    tSteppingNetClock fClock;
    tCountingEvents fEvents;
    std::unique_ptr<direct_play::tDirectPlay> fTransport;
    nPlatform::tDpid fSelf = 0;
};

inline tScriptedTransport& ScriptedTransport()
{
    static tScriptedTransport* made = [] {
        using namespace nPlatform;
        // Never freed: the factory lambda keeps this pointer and may be called later.
        auto* at = new tScriptedTransport;
        at->fScript.fProviders = {{kTcpIpProvider, {'t', 'c', 'p'}, "TCP/IP"}};
        // Installed before the transport is made and initialised, so that sessions it asks for
        // come from the script.
        SetPeerSessionFactory([at] { return std::make_unique<tScriptedPeerSession>(at->fScript); });
        at->fClock.mSet(100000);
        at->fTransport = std::make_unique<direct_play::tDirectPlay>(&at->fClock);
        at->fTransport->mSetCallback(&at->fEvents);
        at->fTransport->mSetPlayerNames("Fuzzer", "");
        at->fTransport->mInitialise();
        tNetBase::tNames names;
        at->fTransport->mEnumConnections(names);
        at->fTransport->mSelectConnection("IP");
        at->fTransport->mConnect("", "127.0.0.1", 2300);
        at->fScript.fDesc.fInstance = kScriptedSession;
        // The host and the other player must be in the script before the join below.
        nTransportTest::SetScriptedSessionPlayers(at->fScript);
        at->fScript.fNextDpid = 20;
        const tNetGuid guid{kScriptedSession.fBytes};
        at->fTransport->mJoinSession(&guid, 0, "");
        // Read back after the join instead of assuming the 20 set above.
        at->fSelf = at->fTransport->mLocalPlayer().fDpid;
        return at;
    }();
    return *made;
}

}  // namespace nFuzz
