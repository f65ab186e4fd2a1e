/*
 * Drives a complete network control over the real transport so that a test can play a second
 * machine. The constructor writes a settings file into the peer's own folder and starts the
 * control from it; hosting and joining then leave any earlier session, select IP and set the name
 * and password before entering. Waiting works by listing the players again and again. The current
 * folder is switched for the whole process while the transport starts or connects, so no other
 * thread may rely on it meanwhile.
 */
#include "network/testing/ScriptedPeer.h"

#include "platform/peer/EnetPeerSession.h"

#include <filesystem>
#include <thread>

namespace nNetTest {

namespace {

// The transport reads its settings from the current folder when it starts: the peer's
// folder is current for that while.
class tInFolder {
public:
    // The old folder is saved in the initialiser, before the body changes it, so the destructor
    // has the right one to return to.
    explicit tInFolder(const std::string& folder) : fWas(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~tInFolder() { std::filesystem::current_path(fWas); }
    tInFolder(const tInFolder&) = delete;
    tInFolder& operator=(const tInFolder&) = delete;

private:
    std::filesystem::path fWas;
};

}  // namespace

tNetControl::tSessionParams SessionRecord(uint16_t mission, uint8_t version)
{
    tNetControl::tSessionParams record;
    record.fScenarioId = mission;
    record.fMapIndex = 0;
    record.fGameSpeed = 5;
    record.fEra = 1;
    record.fPointLimit = 1500;
    record.fVersion = version;
    return record;
}

// The order matters: the file must exist before it is opened, and the control needs its settings
// and transport before mInit. The folder guard lasts to the end of the constructor, so mInit runs
// inside the peer's folder.
tScriptedPeer::tScriptedPeer(uint16_t sessionPort, const std::string& playerName) : fSessionPort(sessionPort)
{
    fFolder.Write("VQX.INI", "[Network]\r\nLanBroadcast=0\r\nSessionPort=" + std::to_string(sessionPort) +
                                 "\r\nPlayerName=" + playerName + "\r\n");
    fSettings.mOpen((fFolder / "VQX.INI").c_str());
    fControl.mSetSettings(&fSettings);
    fControl.mSetTransport(&fTransport);
    const tInFolder here(fFolder.Path());
    fControl.mInit();
}

tScriptedPeer::~tScriptedPeer()
{
    // Runs in the body, while the transport, settings and folder still exist; members are
    // destroyed only afterwards.
    fControl.mShutdown();
}

bool tScriptedPeer::mSelectIp()
{
    const tInFolder here(fFolder.Path());
    fControl.mConnect();
    fControl.GetConnectionNames();
    return fControl.mSelectConnection(tNetControl::kConnectionIP);
}

bool tScriptedPeer::mHost(const std::string& name, const std::string& password,
                          const tNetControl::tSessionParams& record, uint16_t maxPlayers)
{
    mLeave();
    fControl.SetSessionNameAndPassword(name, password);
    // The chain stops at the first failure, so the record and limit are set only on a session that
    // opened.
    return mSelectIp() && fControl.mOpenSession() && fControl.SetSessionParams(record, maxPlayers);
}

// An empty list means either that no session answered or that selecting or connecting failed. A
// peer already in a session enumerates without connecting to the address.
std::vector<tNetControl::tNetSessionInfo> tScriptedPeer::mSessions(const std::string& address)
{
    if (!fControl.IsConnectionSelected() && !mSelectIp())
        return {};
    if (!fControl.IsConnectedToSession() && !fControl.mConnectDirectIP(address))
        return {};
    bool found = false;
    return fControl.EnumerateSessions(found, 1);
}

int32_t tScriptedPeer::mJoin(const std::string& name, const std::string& password, const std::string& address)
{
    mLeave();
    // Called for its effect, selecting IP and connecting to the address; the list is dropped, and
    // a failure here shows in the result of mJoinSession.
    mSessions(address);
    fControl.SetSessionNameAndPassword(name, password);
    return fControl.mJoinSession();
}

std::vector<tScriptedPeer::tListedPlayer> tScriptedPeer::mPlayers()
{
    std::vector<tListedPlayer> players;
    if (!fControl.mInSession())
        return players;
    fControl.mRefreshPlayers();
    for (const tNetPlayerEntry* entry = fControl.GetPlayerListHead()->get(); entry != nullptr; entry = entry->mNext())
        players.push_back({entry->fPlayerId, entry->fName, entry->fHost != 0});
    return players;
}

// The count must match exactly: waiting for 2 goes on while 3 are listed. The players are checked
// before the clock, so a count already met returns true even with a bound of zero.
bool tScriptedPeer::mWaitForPlayers(std::size_t count, std::chrono::seconds bound)
{
    const auto end = std::chrono::steady_clock::now() + bound;
    while (mPlayers().size() != count) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

void tScriptedPeer::mLeave()
{
    if (fControl.IsConnectionSelected() || fControl.mInSession())
        fControl.mCloseSession();
}

void tScriptedPeer::mDrop()
{
    // The links are cut before mLeave, whose orderly close would otherwise tell the others. If the
    // transport holds no session of this type, the drop is an ordinary leave.
    if (auto* session = dynamic_cast<nPlatform::tEnetPeerSession*>(fTransport.mObject()))
        session->Abandon();
    mLeave();
}

}  // namespace nNetTest
