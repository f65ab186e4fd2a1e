#pragma once
// The transport over the peer session layer: its connections, their enumeration,
// selection and initialisation, the session-layer objects and its start-up and shut-down.
// One object lives for the whole program; the first one made is the instance.
// Sessions, players, sends, receives, the clock and the lobby come over the same objects.
#include "common/Thread/ThreadEvent.h"
#include "network/transport/ConnectionInfo.h"
#include "network/transport/NetBase.h"
#include "network/transport/NetTime.h"
#include "network/transport/SessionDesc.h"
#include "network/transport/TransportRecords.h"
#include "platform/peer/PeerSession.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace direct_play {

// The application's identifier, {DB890CC0-8DFD-11D2-AD33-00A024D72E8F} as it lies in memory.
extern const uint8_t kApplicationId[16];
tGuid ApplicationGuid();

class tDirectPlay : public tNetBase {
public:
    using tDescriptions = std::map<uint32_t, std::unique_ptr<tConnectionDescription>>;

    using tPlayerTable = std::map<uint32_t, std::unique_ptr<tPlayerEntry>>;
    using tGroupTable = std::map<uint32_t, std::unique_ptr<tGroupEntry>>;
    using tSessionList = std::vector<std::unique_ptr<tSessionDesc>>;

    // The clock source replaces the monotonic clock (a stepping one in tests).
    explicit tDirectPlay(tNetClockSource* clock = nullptr);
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
    uint32_t mGetClockState(uint32_t& lastReading, uint32_t& clockBase) override;
    uint32_t mSetSessionProperties(uint32_t selector, const iString& unused, uint16_t playerLimit, const void* userData,
                                   uint32_t userDataSize) override;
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
    uint32_t mReceive(uint32_t unused1, uint32_t unused2, int32_t& to, uint32_t& from, void* buffer, uint32_t capacity,
                      uint32_t& size) override;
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

    // Sessions.
    uint32_t mDPEnumSessions(tSessions* sessions, uint32_t flags, const tGuid& application, const iString& password);
    uint32_t mEnumSessionsWithStatus();
    uint32_t mDPOpen(const nPlatform::tPeerSessionDesc* desc, uint32_t flags);
    uint32_t mDPCreateSession(const iString& name, const iString& password, const tGuid& application,
                              uint32_t playerLimit, const void* userData, uint32_t userDataSize);
    uint32_t mDPJoinSession(const tNetGuid& session, const iString& password);
    uint32_t mDPGetSessionDesc(tSessionDesc& desc);
    uint32_t mDPSetSessionDesc(const tSessionDesc& desc);
    void mDPCloseSession(uint32_t destroy);
    static bool EnumSessionsCallback(const nPlatform::tPeerSessionDesc* desc, uint32_t& timeout, uint32_t flags,
                                     void* context);

    // The lobby.
    uint32_t mLobbyConnect(uint32_t flags);
    uint32_t mLobbyGetConnectionSettings(uint32_t application, std::vector<uint8_t>& settings);
    uint32_t mLobbySetConnectionSettings(uint32_t application, const std::vector<uint8_t>& settings);
    uint32_t mLobbyWaitForConnectionSettings(bool wait);
    uint32_t mLobbyRegisterApplication(const tGuid& application, const iString& name);
    uint32_t mLobbyUnregisterApplication(const tGuid& application);

    // Players and groups.
    uint32_t mDPCreatePlayer(const iString& shortName, const iString& secondName, uint8_t host, uint32_t flags);
    uint32_t mDPDestroyPlayer(uint32_t dpid);
    uint32_t mDPEnumPlayers(const tNetGuid& session, uint32_t flags, tPlayerTable* into = nullptr);
    uint32_t mDPGetPlayerData(uint32_t dpid, tPlayerData& data);
    uint32_t mDPSetPlayerData(uint32_t dpid, const tPlayerData& data);
    uint32_t mDPEnumGroups(const tNetGuid& session, uint32_t flags);
    uint32_t mDPCreateGroup(const iString& name, uint32_t flags, uint32_t& group);
    uint32_t mDPAddPlayerToGroup(uint32_t group, uint32_t player);
    uint32_t mDPDeletePlayerFromGroup(uint32_t group, uint32_t player);
    uint32_t mDPDestroyGroup(uint32_t group);
    // The layer's figures of its links (guaranteed: of guaranteed sends).
    uint32_t mDPGetCaps(bool guaranteed, nPlatform::tPeerCaps& caps);
    uint32_t mDPGetGuaranteedCaps(nPlatform::tPeerCaps& caps);
    uint32_t mDPSend(uint32_t to, uint32_t from, const void* payload, uint32_t size, uint32_t flags, uint32_t kind);
    // Game data (kind kTransportData), from the game thread: busy and pending count as
    // sent (0).
    uint32_t mDPSendEx(uint32_t from, uint32_t to, uint32_t flags, const void* payload, uint32_t size,
                       uint32_t priority, uint32_t timeout, void* context, uint32_t* messageId);
    uint32_t mDPSendChat(uint32_t from, uint32_t to, uint32_t flags, const iString& text);
    uint32_t mDPGetPlayerName(uint32_t dpid, iString& shortName, iString& longName);
    uint32_t mDPSetPlayerName(uint32_t dpid, const iString& shortName);
    uint32_t mDPGetPlayerLatency(uint32_t dpid, uint32_t& latency);
    uint32_t mDPEnumGroupPlayers(uint32_t group, const tNetGuid& session, tPlayerTable& into, uint32_t flags);
    // Inserts by increasing player id; a second record of an id (or one without a usable
    // id) is left out, and the host assigns it the next free id.
    void mInsertPlayerSorted(tPlayers& players, const tPlayer& player);
    uint32_t mRefreshPlayers();
    uint32_t mNextFreePlayerId(uint32_t dpid);
    uint32_t mFindPlayerById(uint32_t playerId);
    uint32_t mFindGroupByName(const iString& name);
    void mUpdateThroughput();
    // One player the layer enumerated, entered in the table under its DPID.
    static void EnumPlayersCallback(tPlayerTable& table, uint32_t dpid, const nPlatform::tPeerName& name);
    static nPlatform::tPeerName MakeDPName(const iString& shortName, const iString& longName);
    // The host name cut at its first '.'.
    static iString MachineName(const iString& hostName);
    // The first up, non-loopback IPv4 address of an interface, else 127.0.0.1.
    static bool mGetLocalAddress(uint8_t (&address)[4]);

    // The receive side.
    void mStartReceiving();
    void mCreateReceiveThread();
    void mStopReceiveThread();
    static void ReceiveThreadProc(tDirectPlay* transport);
    void mReceiveMessages();
    void mHandleSystemMessage(const uint8_t* message, uint32_t size);
    void mHandleTransportMessage(const uint8_t* message, uint32_t from, uint32_t to, uint32_t size);
    void mQueueReceivedMessage(uint32_t from, uint32_t to, const uint8_t* payload, uint32_t size);
    uint32_t mPopReceivedMessage(uint32_t& from, uint32_t& to, void* buffer, uint32_t& size, uint32_t capacity);
    void mClearReceivedMessages();
    void mSendToSelf(const void* payload, uint32_t size);
    // The received-message queue's bounds: records beyond either are dropped.
    static constexpr std::size_t kMostReceivedRecords = 8192;
    static constexpr std::size_t kMostReceivedBytes = std::size_t{16} << 20;
    // What the receive path refused: game data longer than its message, records beyond
    // the queue's bounds, messages of unknown kinds, and id assignments not from the host.
    struct tReceiveCounts {
        uint32_t fOverlong = 0;
        uint32_t fQueueDropped = 0;
        uint32_t fUnknownKinds = 0;
        uint32_t fRefusedAssignments = 0;
    };
    tReceiveCounts mReceiveCounts() const;
    std::size_t mReceivedRecords();

    // The clock.
    void mSendTimeRequest(uint32_t from, uint32_t to, int32_t rounds);
    tNetTime& mNetTime() { return fNetTime; }

    // Called about every 50 ms while the transport waits on the game thread.
    void mSetWaitPass(std::function<void()> pass) { fWaitPass = std::move(pass); }
    // The session layer's object (tests).
    nPlatform::tPeerSession* mObject() const { return fDirectPlayObject.get(); }
    bool mReceiving() const { return fReceiveThread.joinable(); }
    bool mProbing() const;
    uint32_t mProbeCount() const { return fProbeCount.load(); }
    uint32_t mLatency(uint32_t dpid) const;
    uint32_t mReceiveBufferSize() const { return fReceiveBufferSize; }
    uint32_t mReceiveBufferGrowths() const { return fReceiveBufferGrowths; }
    uint32_t mDroppedRequests() const { return fDroppedRequests.load(); }
    uint32_t mBytesSent() const { return fBytesSent.load(); }
    uint32_t mBytesReceived() const { return fBytesReceived.load(); }
    void mSetAverageRate(float rate) { fAverageRate = rate; }
    void mSetTraffic(uint32_t sent, uint32_t received, uint32_t windowStart)
    {
        fBytesSent = sent;
        fBytesReceived = received;
        fRateWindowStart = windowStart;
    }
    uint32_t mInternalGroup() const { return fInternalGroup.fDpid; }
    tPlayerEntry mLocalPlayer() const;
    tPlayerTable& mPlayers() { return fPlayers; }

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
    // The flags with the status flag while status dialogs are off; raises without a
    // connection or an object.
    uint32_t mStatusChecked(uint32_t flags) const;
    // Runs the call on a helper thread while the wait pass runs every 50 ms.
    uint32_t mWaitFor(const std::function<uint32_t()>& call);
    void mPassTime(uint32_t milliseconds);
    tNetGuid mOpenSession() const;
    void mSetOpenSession(const tNetGuid& guid);
    void mResetLocalPlayer();
    tPlayer mPlayerOf(const tPlayerEntry& entry) const;
    // The IPv4 address of the player's machine as the layer sees it; false when none.
    bool mObservedAddress(uint32_t dpid, std::array<uint8_t, 6>& address);
    // Whether the DPID is a player of the session's host machine (its published host flag).
    bool mIsHostPlayer(uint32_t dpid);
    void mHandleAssignment(const uint8_t* payload, uint32_t size, uint32_t from);

    std::unique_ptr<nPlatform::tPeerSession> fDirectPlayObject;
    std::unique_ptr<nPlatform::tPeerLobby> fDirectPlayLobby;
    std::atomic<uint32_t> fCurrentConnection{kNoConnection};
    std::vector<iString> fModemNames;
    tDescriptions fConnectionDescriptions;
    tNetCallback* fCallback = nullptr;
    iString fPlayerShortName;
    iString fPlayerLongName;
    uint8_t fMulticastServer = 0;
    tNetGuid fCurrentSession;
    // The session of a local game on the null connection, which the layer never sees.
    tNetSessionBase fLocalSession;
    nPlatform::tPeerOptions fOptions;
    bool fStarted = false;
    bool fAllowStatusDialogs = false;
    bool fModemLineOpen = false;
    bool fConnectionInitialised = false;
    std::vector<tNetGuid> fLeftSessions;
    tSessionList fSessionList;
    tPlayerTable fPlayers;
    tGroupTable fGroups;
    tPlayerEntry fLocalPlayer;
    tGroupEntry fInternalGroup;
    std::map<uint32_t, uint32_t> fLatencies;
    // Outstanding time requests by addressee: the raw time sent and the rounds given.
    std::map<uint32_t, std::pair<uint32_t, int32_t>> fRequests;
    // The last time request to all players and who answered it.
    struct tBroadcastRequest {
        bool fOutstanding = false;
        uint32_t fTimeSent = 0;
        int32_t fRounds = 0;
        std::set<uint32_t> fAnswered;
    } fBroadcast;
    // Requests answered per sender in the current second.
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> fAnswered;
    std::atomic<uint32_t> fDroppedRequests{0};
    bool fProbingFlag = false;
    std::atomic<uint32_t> fProbeCount{0};
    bool fProbeTimerStarted = false;
    uint32_t fProbeTimer = 0;
    tNetTime fNetTime;
    std::atomic<uint32_t> fBytesSent{0};
    std::atomic<uint32_t> fBytesReceived{0};
    std::atomic<uint32_t> fRateWindowStart{0};
    float fAverageRate = 0;
    // The game data's message, kept for the game thread's sends.
    std::vector<uint8_t> fSendExBuffer;
    std::function<void()> fWaitPass;
    // The receive side.
    std::unique_ptr<tThreadEvent> fReceiveEvent;
    std::unique_ptr<tThreadEvent> fStopEvent;
    std::thread fReceiveThread;
    std::vector<uint8_t> fReceiveBuffer;
    uint32_t fReceiveBufferSize = 0;
    uint32_t fReceiveBufferGrowths = 0;
    struct tReceived {
        uint32_t fFrom = 0;
        uint32_t fTo = 0;
        std::vector<uint8_t> fPayload;
    };
    std::deque<tReceived> fReceivedMessages;
    std::size_t fReceivedBytes = 0;
    bool fQueueFullLogged = false;
    std::atomic<uint32_t> fOverlong{0};
    std::atomic<uint32_t> fQueueDropped{0};
    std::atomic<uint32_t> fUnknownKinds{0};
    std::atomic<uint32_t> fRefusedAssignments{0};
    // The three locks the receive path shares with the game thread, never held together.
    std::recursive_mutex fReceiveLock;
    mutable std::recursive_mutex fPlayerLock;
    mutable std::recursive_mutex fLatencyLock;
    // Taken around a drain of the layer's queue (the drain of a close only tries it), and
    // around the open session's GUID; neither is held while another lock is taken.
    std::mutex fDrainLock;
    mutable std::mutex fSessionLock;
};

}  // namespace direct_play
