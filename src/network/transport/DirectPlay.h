#pragma once
// The transport over the peer session layer: its connections, their enumeration,
// selection and initialisation, the session-layer objects and its start-up and shut-down.
// One object lives for the whole program; the first one made is the instance.
// Sessions, players, sends, receives, the clock and the lobby come over the same objects.
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "network/transport/ConnectionInfo.h"
#include "network/transport/NetBase.h"
#include "platform/peer/PeerSession.h"

namespace direct_play {

// The application's identifier, {DB890CC0-8DFD-11D2-AD33-00A024D72E8F} as it lies in memory.
extern const uint8_t kApplicationId[16];

class tDirectPlay : public tNetBase {
public:
    using tDescriptions = std::map<uint32_t, std::unique_ptr<tConnectionDescription>>;

    tDirectPlay();
    ~tDirectPlay() override;
    tDirectPlay(const tDirectPlay&) = delete;
    tDirectPlay& operator=(const tDirectPlay&) = delete;

    // The recorded instance (the argument is not used; callers pass 1).
    static tDirectPlay* GetInstance(int unused);

    uint32_t mEnumConnections(tNames& names) override;
    uint32_t mSelectConnection(const iString& name) override;
    uint32_t mCloseConnection() override;
    uint32_t mEnumSessions(uint32_t unused, tSessions& sessions, uint8_t wait) override;
    uint32_t mCreateSession(const iString& name, uint32_t unused, const iString& password, uint16_t playerLimit,
                            const void* userData, uint32_t userDataSize) override;
    uint32_t mJoinSession(const tNetGuid* session, uint32_t unused, const iString& password) override;
    uint32_t mLeaveSession(uint32_t localPlayer) override;
    uint32_t mGetSessionGuid(uint32_t unused, const tNetGuid** guid) override;
    uint32_t mGetTime(const tNetGuid* unused, uint32_t& time) override;
    uint32_t mSetSessionProperties(uint32_t selector, const iString& unused, uint16_t playerLimit,
                                   const void* userData, uint32_t userDataSize) override;
    uint32_t mGetSessionInfo(const tNetGuid* session, tNetSessionBase& record) override;
    uint32_t mAbandonSession(uint32_t localPlayer) override;
    uint32_t mEnumPlayers(tPlayers& players, const tNetGuid* session, uint32_t unused) override;
    uint32_t mGetLocalPlayerId() override;
    uint8_t mIsHost() override;
    uint32_t mAddSpectator(const iString& shortName, uint32_t unused) override;
    uint32_t mRemovePlayer(uint32_t player) override;
    uint32_t mRenamePlayer(uint32_t player, const iString& shortName) override;
    uint32_t mFindPlayerByName(const tNetGuid* session, const iString& shortName) override;
    uint32_t mBecomeHost() override;
    uint32_t mReadLobbySettings(iString& sessionName, iString& password, iString& playerName, uint8_t& host,
                                uint16_t playerLimit) override;
    uint32_t mWaitForLobby() override;
    uint32_t mConnectFromLobby(uint8_t host) override;
    uint32_t mInitialise() override;
    uint32_t mShutdown() override;
    uint32_t mService(uint32_t milliseconds) override;
    uint32_t mSyncClock() override;
    uint32_t mSetPlayerNames(const iString& shortName, const iString& longName) override;
    uint32_t mSend(int32_t to, uint32_t from, const void* payload, uint32_t size, uint32_t suppress,
                   uint32_t reliability, uint32_t unused) override;
    uint32_t mReceive(uint32_t unused1, uint32_t unused2, int32_t& to, uint32_t& from, void* buffer,
                      uint32_t capacity, uint32_t& size) override;
    uint32_t mSetCallback(tNetCallback* callback) override;
    uint32_t mEnumDevices(tNames& devices, uint32_t unused) override;
    uint32_t mConnect(const iString& first, const iString& second, uint16_t port) override;
    uint32_t mHangUp() override;
    uint32_t mGetSendQueue(uint32_t& messages, uint32_t& bytes) override;
    uint32_t mGetReceiveQueue(uint32_t& messages, uint32_t& bytes) override;
    uint32_t mGetAverageRate(uint32_t& bytesPerSecond) override;

    // The layer over the session objects.
    void mDPCreateObject();
    void mDPReleaseObject();
    void mDPCreateLobby();
    void mDPReleaseLobby();
    void mDPRelease();
    uint32_t mDPEnumConnections(const tGuid& application, tDescriptions** descriptions);
    uint32_t mDPInitializeConnection(uint32_t kind);
    void mDPProbeModems();

    // One provider of the enumeration into the descriptions (the context).
    static bool EnumConnectionsCallback(const tGuid& provider, const void* data, uint32_t size, const iString& name,
                                        uint32_t flags, void* context);
    // The integer of the key in "VQX.INI" of the current folder, 0 when absent.
    static int32_t mReadIniInt(const char* section, const char* key);

    // What the fields hold, for the owner and the tests.
    uint32_t mCurrentConnection() const { return fCurrentConnection; }
    bool mHasObject() const { return fDirectPlayObject != nullptr; }
    bool mHasLobby() const { return fDirectPlayLobby != nullptr; }
    const tDescriptions& mDescriptions() const { return fConnectionDescriptions; }
    const nPlatform::tPeerOptions& mOptions() const { return fOptions; }
    bool mMulticastServer() const { return fMulticastServer != 0; }

private:
    tConnectionDescription* mDescription(uint32_t kind);

    std::unique_ptr<nPlatform::tPeerSession> fDirectPlayObject;
    std::unique_ptr<nPlatform::tPeerLobby> fDirectPlayLobby;
    uint32_t fCurrentConnection = kNoConnection;
    std::vector<iString> fModemNames;
    tDescriptions fConnectionDescriptions;
    tNetCallback* fCallback = nullptr;
    iString fPlayerShortName;
    iString fPlayerLongName;
    uint8_t fMulticastServer = 0;
    tNetGuid fCurrentSession;
    nPlatform::tPeerOptions fOptions;
    bool fStarted = false;
    // The three locks the receive path shares with the game thread, never held together.
    std::recursive_mutex fReceiveLock;
    std::recursive_mutex fPlayerLock;
    std::recursive_mutex fLatencyLock;
};

}  // namespace direct_play
