#pragma once
// Test support: another machine of a session, in the test process. A network control
// over the real transport on loopback, with a folder of its own whose settings name the
// test's session port and no LAN broadcast: it hosts a session with a name, a password,
// a settings record and a player limit (one host answers a session port, so a second
// game replaces the first), or joins one by name and password; it lists its players,
// enumerates the sessions an address answers, leaves as a player leaves, or is dropped
// (its links cut without a word, as a crash would). Main thread only. Not used by the
// programs.
#include "app/INIMgr.h"
#include "network/NetControl.h"
#include "network/transport/DirectPlay.h"
#include "platform/testing/FolderTestSupport.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace nNetTest {

// A settings record of the mission and version: map 0, speed 5, the middle era, 1,500
// fleet points.
tNetControl::tSessionParams SessionRecord(uint16_t mission, uint8_t version = tNetControl::kNetVersion);

class tScriptedPeer {
public:
    struct tListedPlayer {
        int32_t fId = 0;
        std::string fName;
        bool fHost = false;
    };

    // The peer plays as the player name on the session port.
    explicit tScriptedPeer(uint16_t sessionPort, const std::string& playerName = "Peer");
    ~tScriptedPeer();
    tScriptedPeer(const tScriptedPeer&) = delete;
    tScriptedPeer& operator=(const tScriptedPeer&) = delete;

    // Hosts the session on this machine, leaving any session entered before; true when
    // it is open with the record and the limit.
    bool mHost(const std::string& name, const std::string& password, const tNetControl::tSessionParams& record,
               uint16_t maxPlayers);
    // The sessions the address answers, by the synchronous enumeration.
    std::vector<tNetControl::tNetSessionInfo> mSessions(const std::string& address = "127.0.0.1");
    // Joins the session of that name that the address answers: 0 joined, 1 not joined, 2
    // refused (as the network control's join).
    int32_t mJoin(const std::string& name, const std::string& password, const std::string& address = "127.0.0.1");
    // The players of the session entered, as the transport lists them now.
    std::vector<tListedPlayer> mPlayers();
    // Waits until the session lists the count of players (the bound a safety net).
    bool mWaitForPlayers(std::size_t count, std::chrono::seconds bound = std::chrono::seconds(60));
    // Leaves the session and closes the connection, as a player does.
    void mLeave();
    // Cuts every link and the session without telling anyone, then closes the rest.
    void mDrop();

    bool mInSession() const { return fControl.mInSession(); }
    tNetControl& mControl() { return fControl; }
    uint16_t mSessionPort() const { return fSessionPort; }

private:
    // Connects the control and selects IP (the transport reads the peer's settings).
    bool mSelectIp();

    uint16_t fSessionPort;
    nPlatform::tTestFolder fFolder;
    tINIMgr fSettings;
    direct_play::tDirectPlay fTransport;
    tNetControl fControl;
};

}  // namespace nNetTest
