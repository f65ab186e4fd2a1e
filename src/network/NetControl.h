#pragma once
// The network control's message path: every message is stamped with the network time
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
// Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "network/NetFilm.h"
#include "network/NetMsgNode.h"
#include "network/msg/NetMsgQueue.h"
#include "network/transport/NetBase.h"

class tPauseClock;
struct tErrInfo;

class tNetControl : public tNetMsgQueue {
public:
    static constexpr std::size_t kStagingSize = 1024;
    static constexpr std::size_t kBufferSize = 12000;
    static constexpr int32_t kQueues = 7;  // 0 receives; 1 to 6 are the players' outgoing queues
    static constexpr uint32_t kMaxWaitingPerSender = 4096;
    static constexpr uint32_t kFirstBlockEnd = 3584;  // the host's ids and player 1's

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

    // Until sessions are built here: opens the session that the transport holds, with
    // its connection type, the local and host ids and the players it lists.
    void mOpenSession(tNetBase& net, uint32_t connectionType);
    // Lists the transport's players again.
    void mRefreshPlayers();
    // Empties every queue, closes the film and leaves the session (the transport is kept).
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
    // With the automatic-film flag and a transport: "Auto5.rec" deleted, "Auto4.rec" to
    // "Auto1.rec" each renamed one number up (missing ones skipped), then the recording
    // into "Auto1.rec"; true when it started.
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

private:
    using tQueue = tNetNodeQueue;

    tNetMsgNode* mStage(const void* body, const tNetField* table, uint8_t id, uint32_t target, double delay, int line);
    void mAppendCopy(int32_t player, const tNetMsgNode& staged);
    void mFlushPlayerQueue(int32_t player);
    void mReceiveAll();
    // A received frame (from the transport, or from the film played back) into the receive queue.
    void mTakeFrame(const uint8_t* data, uint32_t length, uint32_t sender);
    void mClearQueue(tQueue& queue);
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
    int32_t fLocalPlayer = 0;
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
    uint32_t fDroppedStamps = 0;
    uint32_t fDroppedFlood = 0;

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
