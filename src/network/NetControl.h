#pragma once
// The network control: the choice of connection, the session's life (hosting, joining,
// leaving, closing), the player list with each player's lobby settings, the
// transport's events and the chat (NetControlSessions.cpp, NetControlPlayers.cpp,
// NetControlChat.cpp), and the message path: every message is stamped with the network time
// (plus a delay), serialised into a frame and queued once for every player of the
// session, the sender included; the poll flushes the outgoing queues into transport
// sends about every 50 ms (every poll on a fast link) and takes in what the transport
// received; a frame runs on every machine once the network clock reaches its stamp.
//
// The receive queue hands out due frames in one order on every machine: by stamp, then
// by the transport's sender, then in that sender's arrival order. Frames with a stamp
// that is not a finite, non-negative number are dropped when they arrive, and a sender
// may hold at most kMaxWaitingPerSender frames that are not yet due; what passes that
// is dropped and counted. The clock lead follows only the host's position corrections.
//
// The outgoing queues are bounded too: a flush sends another player at most the send
// limit, so traffic above it grows that player's queue (and the local one, which waits for
// it). A player whose queue still holds frames after every flush for kMaxOverLimitMicros
// of the flush clock, or holds kMaxQueuedPerPlayer frames, is dropped: its queue is
// emptied, nothing more is queued for it and nothing it sends is taken in, and one line
// is reported that names it. A new session takes every player again.
// Main thread only.
#include "network/NetCallback.h"
#include "network/NetFilm.h"
#include "network/NetMsgNode.h"
#include "network/NetPlayerEntry.h"
#include "network/msg/NetMsgQueue.h"
#include "network/transport/NetBase.h"
#include "ui/MessagePool.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class tCommandLineArgs;
class tEntityMgr;
class tINIMgr;
class tPauseClock;
class tVQXPlayer;
struct tErrInfo;

class tNetControl : public tNetMsgQueue {
public:
    static constexpr std::size_t kStagingSize = 1024;
    static constexpr std::size_t kBufferSize = 12000;
    static constexpr int32_t kQueues = 7;  // 0 receives; 1 to 6 are the players' outgoing queues
    static constexpr uint32_t kMaxWaitingPerSender = 4096;
    static constexpr uint32_t kFirstBlockEnd = 3584;  // the host's ids and player 1's
    // How long (flush clock, microseconds) a player's queue may stay above the send limit,
    // and how many frames it may hold, before the player is dropped.
    static constexpr double kMaxOverLimitMicros = 10.0e6;
    static constexpr std::size_t kMaxQueuedPerPlayer = 4096;

    // Where an error report goes (the overrun of the staging buffer).
    using tReport = std::function<void(const tErrInfo&)>;

    // The flush timer is the given application clock (the program's own when null).
    explicit tNetControl(tPauseClock* flushTimer = nullptr);
    virtual ~tNetControl();
    virtual void mGetSendQueue(uint32_t& messages, uint32_t& bytes);
    virtual void mGetReceiveQueue(uint32_t& messages, uint32_t& bytes);
    virtual void mGetAverageLag(uint32_t& value);
    virtual void mNoteClockLead(uint32_t lead);
    virtual void mPollClock();
    virtual void mAdjustClock();

    tNetControl(const tNetControl&) = delete;
    tNetControl& operator=(const tNetControl&) = delete;

    // Takes up the session that the transport already holds (a test's, or one a world
    // is built on), with its connection type, the local and host ids and its players.
    void mOpenSession(tNetBase& net, uint32_t connectionType);
    // Rebuilds the player list from the transport's players (with connection type 8, the
    // local player alone); a player already listed keeps its lobby settings.
    void mRefreshPlayers();
    // Closes the session and the connection: every queue and the player list emptied,
    // the film closed, the transport left (under the wait painter), hung up and shut
    // down; state 0.
    void mCloseSession();
    bool mInSession() const { return fInSession; }
    tNetBase* mTransport() const { return fNet; }
    uint32_t mConnectionType() const { return fConnectionType; }
    int32_t mLocalPlayer() const { return fLocalPlayer; }
    int32_t mHostPlayer() const { return fHostPlayer; }
    const std::vector<int32_t>& mPlayers() const { return fPlayers; }

    // Queueing. A delay of exactly -1.0 is none.
    void mQueueMsg(const void* body, const tNetField* table, uint8_t id, uint32_t target, double delay);
    void mQueueMsgToQueue(const void* body, const tNetField* table, uint8_t id, int32_t player, uint32_t target,
                          double delay);
    using tNetMsgQueue::QueueMsg;
    using tNetMsgQueue::QueueMsgToPlayer;
    void QueueMsg(const void* body, const tNetField* table, uint8_t id, int32_t target, double delay) override;
    void QueueMsgToPlayer(int32_t player, const void* body, const tNetField* table, uint8_t id, int32_t target,
                          double delay) override;

    void mPollNetwork();
    // The next due frame (header and body) or null; its bytes stay as they are until the
    // next call. length and sender may be null.
    const uint8_t* mPopDueMessage(uint32_t* length, uint32_t* sender = nullptr);

    uint32_t GetNetTime();
    static bool IsEndGameFrame(const tNetMsgNode& node);

    void SetPacketMultiplier(uint8_t value);
    uint8_t GetPacketMultiplier() const { return fPacketsPerSend; }
    void SetComputerPlayerCount(uint8_t count) { fComputerPlayers = count; }
    uint8_t GetComputerPlayerCount() const { return fComputerPlayers; }
    void SetFastLink(uint8_t fast) { fFastLink = fast; }
    bool IsFastLink() const { return fConnectionType == kNetConnectionNull || fFastLink != 0; }
    float GetTimeRate() const { return fTimeRate; }
    void SetTimeRate(float rate) { fTimeRate = rate; }
    uint32_t GetLastClockReading();
    uint32_t GetClockBase();
    uint32_t GetClockLead() const { return fClockLead; }
    uint32_t GetPauseOffset() const { return fPauseOffset; }
    uint32_t GetBytesReceived() const { return fBytesReceived; }

    // Film seams: the recorder (none: no film), and the time factor of playback.
    void mSetFilm(tNetFilm* film) { fFilm = film; }
    void mSetTimeFactor(std::function<float()> factor) { fTimeFactor = std::move(factor); }
    bool mPlayingFilm() const { return mFilmState() == tNetFilm::kPlaying; }
    // Playback starts: the scaled time starts from the network time of now, and the film
    // is read from its first mark.
    void mStartPlayback();

    void mSetReport(tReport report) { fReport = std::move(report); }

    // Frames waiting in queue (0 receives, 1 to 6 outgoing).
    std::size_t mQueued(int32_t queue) const;
    // Frames dropped when they arrived: a stamp that is no time, or a sender's flood.
    uint32_t mDroppedStamps() const { return fDroppedStamps; }
    uint32_t mDroppedFlood() const { return fDroppedFlood; }
    // The players dropped for a queue kept above the send limit, this session.
    uint32_t mDroppedPlayers() const { return fDroppedPlayers; }
    int32_t mNodesInUse() const { return fPool.InUse(); }
    std::size_t mNodesMade() const { return fPool.Made(); }

    // Films. What the dispatch ran is recorded: before the frames of one dispatch and at
    // every change of sender within it, a mark (a header alone of id kFilmMark, stamped
    // with the dispatch's network time, its target the sender's player id), then each
    // frame. Playback reads, after each receive pass, the records up to the first mark
    // not yet due (its stamp plus the offset, set from the first mark, above the network
    // time) and hands out the frames of every due mark, in film order, as that mark's
    // sender's; the dispatch runs them without a second sender check, since each passed
    // it when it was recorded. Frames from the transport are dropped while a film plays,
    // except the end of the battle. A frame before the first mark, a damaged mark or a
    // damaged record ends the film there.
    struct tFilmSeams {
        // The world emptied and the team manager reset; the session's battle preparation;
        // the game information record renewed for the film.
        std::function<void()> fClearWorld;
        std::function<void()> fPrepareBattle;
        std::function<void()> fRenewGameInfo;
        // The local player record's automatic-film flag (none: off).
        std::function<bool()> fAutoFilm;
    };
    static constexpr const char* kAutoFilms[5] = {"Auto1.rec", "Auto2.rec", "Auto3.rec", "Auto4.rec", "Auto5.rec"};
    void mSetFilmSeams(tFilmSeams seams) { fFilmSeams = std::move(seams); }
    const tFilmSeams& mGetFilmSeams() const { return fFilmSeams; }
    // With the automatic-film flag and a connection selected (or a session entered):
    // "Auto5.rec" deleted, "Auto4.rec" to "Auto1.rec" each renamed one number up (missing
    // ones skipped), then the recording into "Auto1.rec"; true when it started.
    bool mStartAutoRecording(const char* mission, const char* map, uint32_t missionType);
    // The film opened first: a film that does not open or is damaged changes nothing.
    // Then the world is cleared and prepared, the game information renewed and the
    // times reset; true when playback started.
    bool mStartPlayback(const char* file);
    void mStopRecording();
    bool mStopPlayback();
    // The dispatch's seam: a dispatch begins; a frame it lets run (after the sender check).
    void mBeginDispatch();
    void mRecordDispatched(const uint8_t* data, uint32_t length, uint32_t sender);
    // The frame mPopDueMessage returned last came from the film played back.
    bool mPoppedFromFilm() const { return fPoppedFromFilm; }
    // The frames of due marks not yet handed out.
    std::size_t mFilmQueued() const { return fFilmQueue.size(); }

    // ---- Connections, sessions, the player list, events and chat ----
    // The transport is one tNetBase: a test's ends, or the process's (ProcessTransport)
    // that mInit takes when none is set. The session state word's flags:
    static constexpr uint32_t kStateInitialised = 1;
    static constexpr uint32_t kStateConnection = 2;  // a connection is selected
    static constexpr uint32_t kStateConnected = 4;   // connected to a session address, or in a session
    static constexpr uint32_t kStateHosting = 8;
    static constexpr uint32_t kStateJoined = 16;
    enum tConnection : uint32_t {
        kConnectionNone = 0,
        kConnectionIPX = 1,
        kConnectionIP = 2,
        kConnectionModem = 3,
        kConnectionSerial = 4,
        kConnectionLobby = 5,
        kConnectionSim = 6,
    };
    static constexpr uint8_t kNetVersion = 46;
    static constexpr uint16_t kMaxSessionPlayers = 6;
    static constexpr uint32_t kSessionFlags = 0x20000000;
    static constexpr uint32_t kLockFlags = 4096;
    static constexpr std::size_t kMaxSessionName = 199;

    // A network game's settings record, the first 10 bytes of its session's data,
    // little-endian: scenario id (u16 @0, the mission's MissionNameHash), map index @2,
    // game speed index @3 (0-11), era @4 (0 early, 1 middle, 2 late), 0 @5, fleet point
    // limit (u16 @6), network version byte @8 and flags @9 (kHideRacesFlag, kHidePointsFlag).
    // A new record is zeros but for the version byte. Read takes the bytes as they are:
    // what a peer sent is checked where it is used.
    struct tSessionParams {
        static constexpr std::size_t kSize = 10;
        static constexpr uint8_t kHideRacesFlag = 1;
        static constexpr uint8_t kHidePointsFlag = 2;
        uint16_t fScenarioId = 0;
        uint8_t fMapIndex = 0;
        uint8_t fGameSpeed = 0;
        uint8_t fEra = 0;
        uint16_t fPointLimit = 0;
        uint8_t fVersion = kNetVersion;
        uint8_t fFlags = 0;

        std::array<uint8_t, kSize> mWrite() const;
        static tSessionParams Read(const uint8_t* bytes);
        bool operator==(const tSessionParams&) const = default;
    };
    // One session found by enumeration.
    struct tNetSessionInfo {
        std::string fName;  // at most kMaxSessionName characters
        tNetGuid fGuid;
        uint16_t fMaxPlayers = 0;
        uint16_t fCurrentPlayers = 0;
        tSessionParams fParams;
        // The length of the session's data: fewer than tSessionParams::kSize bytes hold
        // no settings record (fParams is then read from zeros).
        uint16_t fDataLength = 0;
        bool mHasParams() const { return fDataLength >= tSessionParams::kSize; }
    };
    // The world a refresh tells of a new local player id (either may be null).
    void mBindWorld(tEntityMgr* entities, tVQXPlayer* player) { fEntities = entities, fRecord = player; }
    // The settings read by mInit and written by hosting (the program's when null).
    void mSetSettings(tINIMgr* settings) { fSettings = settings; }
    void mSetTransport(tNetBase* net) { fNet = net; }
    // The local model-size data checksum (0 until the model-size table is bound).
    void mSetModelSizeChecksum(std::function<uint32_t()> checksum) { fModelSizeChecksum = std::move(checksum); }
    // The current mission script's checksum (0 without a script manager).
    void mSetScriptChecksum(std::function<uint32_t()> checksum) { fScriptChecksum = std::move(checksum); }
    // This machine's values of the two bound checksums (0 while unbound).
    uint32_t mLocalScriptChecksum() const { return fScriptChecksum ? fScriptChecksum() : 0; }
    uint32_t mLocalModelSizeChecksum() const { return fModelSizeChecksum ? fModelSizeChecksum() : 0; }

    void mInit();
    void mShutdown();
    void mConnect();
    bool mSelectConnection(uint32_t type);
    uint32_t GetConnectionType() const { return fConnectionType; }
    uint32_t GetSessionState() const { return fSessionState; }
    bool GetLobbyFlag() const { return fLaunchedByLobby; }
    static bool GetConnectionName(uint32_t type, std::string& name);
    bool IsConnectionSelected() const { return (fSessionState & kStateConnection) != 0; }
    bool IsConnectedToSession() const { return (fSessionState & kStateConnected) != 0; }
    const std::vector<std::string>& GetConnectionNames();
    bool mConnectTo(const std::string& first, const std::string* second);
    bool mOpenSerialPort(const std::string& port, const std::string& baud, const std::string& dataBits,
                         const std::string& parity, const std::string& stopBits);
    // The transport's answer; flag 4 only on success.
    bool mConnectPlain();
    // The selected connection's default address (empty address settings); always true.
    bool mSetDefaultConnection()
    {
        mConnectPlain();
        return true;
    }
    bool mConnectDirectIP(const std::string& address);
    void mHangUp();
    void mCloseConnection();
    // The device names (modems or ports), null when there are none.
    const std::vector<std::string>* GetDeviceNames();
    bool mReadLobbySettings();
    bool mConnectFromLobby();

    std::string GetSessionName();
    std::string GetSessionPassword();
    void SetSessionNameAndPassword(const std::string& name, const std::string& password);
    const std::vector<tNetSessionInfo>& EnumerateSessions(bool& found, uint8_t wait);
    bool mRefreshSessions(uint8_t wait);
    bool mOpenSession();
    // 0 joined, 1 not joined, 2 refused by the transport with 1136.
    int32_t mJoinSession();
    void mLeaveSession();
    void mLeaveToConnection();
    const tNetSessionInfo& mGetSessionList();
    uint32_t GetSessionCount();
    bool GetSessionParams(tSessionParams& params, const std::string* sessionName);
    bool GetCurrentSessionParams(tSessionParams& params) { return GetSessionParams(params, nullptr); }
    bool SetSessionParams(const tSessionParams& params, uint16_t maxPlayers);
    // The session's player limit with no settings record.
    bool SetSessionLimit(uint16_t maxPlayers);
    bool mLockSession();
    bool IsSessionLocked();
    void mRequestClockResync();
    bool mIsHost();
    static const uint8_t* GetApplicationId();

    // The player list.
    const tNetPlayerEntry* GetPlayerCount();
    const tNetPlayerEntry* FindPlayer(int32_t player);
    const tNetPlayerEntry* FindPlayerByTeam(int32_t team);
    const std::unique_ptr<tNetPlayerEntry>* GetPlayerListHead() const { return &fPlayerList; }
    int32_t GetLocalPlayerId() const { return fLocalPlayer; }
    int32_t GetHostPlayerId();
    bool IsPlayerHost(int32_t player) { return player == GetHostPlayerId(); }
    void SetPlayerReady(int32_t player, uint8_t ready);
    void SetPlayerTeam(int32_t player, int32_t team);
    void SetPlayerTag(int32_t player, int32_t tag);
    void SetPlayerRace(int32_t player, int32_t race);
    void SetPlayerFleetInfo(int32_t player, int32_t value1, int32_t value2);
    void SetPlayerBPVLimit(int32_t player, int32_t limit);
    void SetPlayerOptionFlag(int32_t player, uint8_t flag);
    void SetPlayerChecksums(int32_t player, uint32_t spec, uint32_t script, uint32_t modelSize, bool check);
    bool AreAllPlayersReady() const;
    bool TakeHostChangedFlag() { return fCallback.TakePlayerListChanged(); }
    void BanPlayer(int32_t player);
    void mSendPlayerInfo(int32_t player);
    // The entry's lobby settings as a kPlayerInfo (check request 0) to player to's queue.
    void mQueuePlayerInfo(const tNetPlayerEntry& entry, int32_t to);
    void mBecomeHost();
    uint32_t mAddSpectator(const std::string& name);
    void mDestroyPlayer(int32_t player);
    void mRenamePlayer(int32_t player, const std::string& name);

    // The lobby's names for the calls above. A player entry is human when its participant
    // byte is set; the host's computer players are the entries it added without one.
    // RefreshPlayerList rebuilds the list and answers its first entry (null: none).
    const tNetPlayerEntry* RefreshPlayerList()
    {
        mRefreshPlayers();
        return fPlayerList.get();
    }
    static bool IsHumanPlayer(const tNetPlayerEntry& entry) { return entry.fParticipant != 0; }
    // A player the host added without a participant (a computer player); the list is
    // refreshed first when an id of 1 to 6 is not in it.
    bool IsComputerPlayer(int32_t player);
    bool TakePlayerListChangedFlag() { return TakeHostChangedFlag(); }
    uint32_t AddAIPlayer(const std::string& name) { return mAddSpectator(name); }
    void DropPlayer(int32_t player) { mDestroyPlayer(player); }
    void RefusePlayer(int32_t player) { BanPlayer(player); }
    void WelcomePlayer(int32_t player) { mSendPlayerInfo(player); }
    void RenamePlayer(int32_t player, const std::string& name) { mRenamePlayer(player, name); }
    void SendChat(const std::string& text, uint8_t teamOnly, uint8_t systemText)
    {
        mSendChat(text, teamOnly, systemText);
    }
    void SetAIPlayerCount(uint8_t count) { SetComputerPlayerCount(count); }
    uint8_t GetAIPlayerCount() const { return GetComputerPlayerCount(); }
    bool HasSessionStatusFlag() { return IsSessionLocked(); }
    bool TakeLobbyUpdateFlag() { return HasChatChanged(); }
    void ClearSessionChatLog() { ClearChat(); }
    // The players of the current session as the transport counts them: 1 on the null
    // connection, 0 without a session (or when the transport cannot tell).
    int32_t GetSessionPlayerCount();
    // This transport has no notice to send: the call sends nothing.
    void SendTransportNotice() {}

    // Events.
    tVQXCallback& Callback() { return fCallback; }
    int32_t PollSessionEvent(int32_t& player) { return fCallback.PollSessionEvent(player); }
    int32_t PollSessionChangeEvent() { return fCallback.PollSessionChangeEvent(); }
    int32_t PollConnectionEvent() { return fCallback.PollConnectionEvent(); }
    bool HostChangeReported() { return fCallback.HostChangeReported(); }

    // Chat.
    void mSendChat(const std::string& text, uint8_t sameTag, uint8_t plain);
    // A received line: the sender's name and " : " (unless plain), then the text; into
    // the chat store when the sender is a participant. Returns the line.
    std::string mShowChat(int32_t sender, const std::string& text, uint8_t plain, int32_t colour);
    // The chat lines live in a message pool, the control's own until the program hands
    // it the process's chat pool: wrapped to the chat box when it is on the stage, at
    // most 500. A line is answered without its final newline (empty, colour 0, past the
    // end); the changed flag is the pool's.
    static constexpr std::size_t kMaxChatLineLength = 255;
    const std::string& GetChatLine(std::size_t index, int32_t& colour) const;
    std::size_t GetChatLineCount() const { return static_cast<std::size_t>(fChat->GetCount()); }
    bool HasChatChanged() { return fChat->TakeChangedFlag(); }
    void ClearChat() { fChat->Reset(); }
    // Null: the control's own pool again.
    void mSetChatPool(tMessagePool* pool) { fChat = pool != nullptr ? pool : &fOwnChat; }
    const tMessagePool& mChatPool() const { return *fChat; }

    // Start-up flags of the command line.
    void SetHostRequested() { fHostRequested = fFromCommandLine = true; }
    void SetDontTerminate() { fDontTerminate = fFromCommandLine = true; }
    void SetJoinAddress(const std::string& address) { fJoinAddress = address, fFromCommandLine = true; }
    bool IsStartedFromCommandLine() const { return fFromCommandLine; }
    bool IsHostRequested() const { return fHostRequested; }
    bool IsStartRequested() const { return fDontTerminate; }
    const std::string& GetJoinAddress() const { return fJoinAddress; }
    // "-Host", "-DontTerminate" and "-Client" with the address after it (mInit reads
    // the process's).
    void ReadStartUpFlags(const tCommandLineArgs& args);

private:
    tNetPlayerEntry* mFindEntry(int32_t player, bool refresh);
    // The entry's field set and the list marked changed; nothing for an unknown id.
    template <class F>
    void mSetField(int32_t player, F set);
    void mEmptyPlayerList();
    void mLocalListEntry();
    void mNoteLocalPlayer(uint32_t id);
    // The entity manager's player and the record's first fleet ship follow a new local id.
    void mMoveLocalBlock();
    void mAfterSessionEntered();
    tINIMgr& mSettings() const;
    void mCompareChecksum(const tNetPlayerEntry& entry, uint32_t theirs, uint32_t ours, int kind);
    void mEmptyQueues();

    tEntityMgr* fEntities = nullptr;
    tVQXPlayer* fRecord = nullptr;
    tINIMgr* fSettings = nullptr;
    std::function<uint32_t()> fModelSizeChecksum;
    std::function<uint32_t()> fScriptChecksum;
    tVQXCallback fCallback;
    tMessagePool fOwnChat;
    tMessagePool* fChat = &fOwnChat;
    mutable std::string fChatLine;
    std::unique_ptr<tNetPlayerEntry> fPlayerList;
    std::vector<std::array<uint8_t, 6>> fBanList;
    std::vector<std::string> fConnectionNames;
    std::vector<std::string> fDevices;
    std::vector<tNetSessionInfo> fSessions;
    tNetSessionInfo fOpenSession;
    std::string fPlayerName = "Player1";
    std::string fSessionType = "Quorvane";
    std::string fSessionName;
    std::string fSessionPassword;
    const tNetGuid* fSessionGuid = nullptr;
    uint32_t fSessionState = 0;
    bool fLaunchedByLobby = false;
    bool fNetDebug = false;
    bool fFromCommandLine = false;
    bool fHostRequested = false;
    bool fDontTerminate = false;
    std::string fJoinAddress;

private:
    using tQueue = tNetNodeQueue;

    tNetMsgNode* mStage(const void* body, const tNetField* table, uint8_t id, uint32_t target, double delay, int line);
    void mAppendCopy(int32_t player, const tNetMsgNode& staged);
    // Sends the queue's frames numbered below held (all of them by default).
    void mFlushPlayerQueue(int32_t player, uint64_t held = UINT64_MAX);
    uint32_t mSendLimit() const;
    // The number of the first frame that stays in another player's queue after the
    // next flush (UINT64_MAX when every one leaves).
    uint64_t mFirstFrameLeftElsewhere() const;
    void mReceiveAll();
    // A received frame (from the transport, or from the film played back) into the receive queue.
    void mTakeFrame(const uint8_t* data, uint32_t length, uint32_t sender);
    void mClearQueue(tQueue& queue);
    // Drops every other player whose queue is kept above the send limit (after a flush at now).
    void mDropLaggingPlayers(double now);
    void mDropPlayer(int32_t player, const char* why);
    double mFlushClock();
    uint32_t mTransportClock();
    tNetFilm::tState mFilmState() const { return fFilm != nullptr ? fFilm->mState() : tNetFilm::kIdle; }
    static uint32_t SenderSlot(uint32_t sender) { return sender >= 1 && sender <= 6 ? sender : 0; }

    tPauseClock* fFlushTimer;
    tNetBase* fNet = nullptr;
    tNetFilm* fFilm = nullptr;
    std::function<float()> fTimeFactor;
    tReport fReport;
    bool fInSession = false;
    uint32_t fConnectionType = 0;
    int32_t fLocalPlayer = -1;
    int32_t fHostPlayer = -1;
    std::vector<int32_t> fPlayers;

    tNetMsgPool fPool;
    std::array<tQueue, kQueues> fQueues;
    tNetMsgNode* fLent = nullptr;
    std::array<uint64_t, 7> fArrivals{};
    std::array<uint32_t, 7> fWaiting{};
    std::array<uint8_t, kBufferSize> fReceiveBuffer{};
    std::array<uint8_t, kBufferSize> fPlaybackBuffer{};
    std::array<uint8_t, kBufferSize> fSendBuffer{};
    std::array<uint8_t, kStagingSize + 2> fStaging{};

    uint32_t fBytesReceived = 0;
    uint8_t fPacketsPerSend = 6;
    uint8_t fComputerPlayers = 0;
    uint8_t fFastLink = 0;
    bool fPlaybackOffsetSet = false;
    double fPlaybackOffset = 0;
    uint32_t fClockLead = 0;
    uint32_t fHeldClock = 0;
    uint32_t fPauseOffset = 0;
    uint32_t fRawTime = 0;
    uint32_t fPreviousRawTime = 0;
    uint32_t fScaledTime = 0;
    float fTimeRate = 1.0f;
    double fLastResync = 0;
    uint32_t fCachedClock = 0;
    double fLastFlush = -1;
    // Frames queued so far: each frame's number, alike in every player's copy.
    uint64_t fQueuedFrames = 0;
    uint32_t fDroppedStamps = 0;
    uint32_t fDroppedFlood = 0;
    uint32_t fDroppedPlayers = 0;
    // Per player: since when (flush clock) its queue has held frames after each flush, -1
    // while it empties; and whether it is dropped.
    std::array<double, kQueues> fOverLimitSince{};
    std::array<bool, kQueues> fCutOff{};

    void mReadFilm();
    void mResetFilmReading();
    tFilmSeams fFilmSeams;
    tQueue fFilmQueue;
    bool fMarkHeld = false;
    double fHeldStamp = 0;
    int32_t fHeldSender = 0;
    bool fFilmMarked = false;  // a mark was read
    int32_t fFilmSender = 0;
    bool fPoppedFromFilm = false;
    uint32_t fDispatchTime = 0;
    bool fDispatchMarked = false;
    uint32_t fMarkSender = 0;
};
