/*
 * Moves game messages between the code that queues them, the transport, the dispatch and films.
 * mStage turns a message into one numbered frame, mAppendCopy copies it into players' queues, and
 * mPollNetwork flushes those and fills queue 0, from which mPopDueMessage lends due frames. While
 * a film plays, mReadFilm feeds a second queue that is handed out first. Due times follow
 * GetNetTime, which combines the transport clock, the clock lead and the pause offset, and is
 * scaled during playback. mPollNetwork discards the cached clock reading, so work between two
 * polls shares one reading. Without a session the network time is 0 and nothing is flushed.
 */
#include "network/NetControl.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/ErrInfo.h"
#include "app/PauseClock.h"
#include "common/Log/Log.h"
#include "network/msg/NetEntityIds.h"
#include "network/msg/NetFrame.h"
#include "network/msg/NetMsgId.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>

namespace {
constexpr const char* kModule = "network\\netcon";
// Both queueing paths report this same text; the number passed with it tells them apart.
constexpr const char* kOverrun = "tNetControl::mQueueMsg(): Message buffer overrun\n";
constexpr int kQueueMsgLine = 3503;
constexpr int kQueueMsgToQueueLine = 3587;
constexpr double kFlushInterval = 50000.0;  // microseconds
// Bytes per packet, multiplied by fPacketsPerSend in mSendLimit: with 6 packets the limit is 3216
// bytes on a slow link and 8760 on a fast one.
constexpr uint32_t kSlowPacket = 536;
constexpr uint32_t kFastPacket = 1460;
// Compared with differences of the network time, not with the flush clock's microseconds.
constexpr double kResyncInterval = 7000.0;
constexpr int kDropLine = 3640;

void ReportToLog(const tErrInfo& info)
{
    nLog::tLog::Instance()->Write(nLog::kError, std::string(info.fLocation) + info.fMessage, 0,
                                  nLog::tLog::kDefaultEventId, 0);
}

// The caller must supply at least 8 bytes. The result can be any bit pattern, NaN included, so
// whatever came from outside is tested with isfinite before it is used for sorting.
double StampOf(const uint8_t* data)
{
    // The header's first field, a little-endian double.
    return std::bit_cast<double>(nPlatform::GetLittleEndian<uint64_t>(data));
}

// The order of the receive queue. With equal stamps of 5000, a frame of sender 2 runs before one
// of sender 3, whichever arrived first here. A NaN stamp would break the ordering that the sorted
// insert relies on.
bool Before(const tNetMsgNode* a, const tNetMsgNode* b)
{
    if (a->fStamp != b->fStamp) {
        return a->fStamp < b->fStamp;
    }
    if (a->fSender != b->fSender) {
        return a->fSender < b->fSender;
    }
    // Arrival numbers are counted per sender slot, so they are compared only once the senders are
    // equal.
    return a->fOrder < b->fOrder;
}
}  // namespace

tNetControl::tNetControl(tPauseClock* flushTimer) : fFlushTimer(flushTimer), fReport(ReportToLog)
{
    fOverLimitSince.fill(-1);
}

tNetControl::~tNetControl()
{
    // The transport and the recorder may be gone by now: only what this object holds
    // is released.
    fFilm = nullptr;
    // With fFilm null, mEmptyQueues skips closing the film and just returns the nodes to the pool.
    mEmptyQueues();
    mEmptyPlayerList();
}

// Without a transport both outputs keep the caller's values, so the caller should set them
// beforehand.
void tNetControl::mGetSendQueue(uint32_t& messages, uint32_t& bytes)
{
    if (fNet != nullptr) {
        fNet->mGetSendQueue(messages, bytes);
    }
}

void tNetControl::mGetReceiveQueue(uint32_t& messages, uint32_t& bytes)
{
    if (fNet != nullptr) {
        fNet->mGetReceiveQueue(messages, bytes);
    }
}

// The value is the transport's average rate; it stays as the caller set it when there is no
// transport.
void tNetControl::mGetAverageLag(uint32_t& value)
{
    if (fNet != nullptr) {
        fNet->mGetAverageRate(value);
    }
}

// The lead can only rise here, so a smaller estimate that comes later does not set the network
// time back.
void tNetControl::mNoteClockLead(uint32_t lead)
{
    fClockLead = std::max(fClockLead, lead);
}

// Freezes the network time: while fHeldClock is not 0, GetNetTime uses it instead of the running
// transport clock.
void tNetControl::mPollClock()
{
    if (fInSession) {
        fHeldClock = mTransportClock();
        if (fHeldClock == 0) {
            fHeldClock = 1;  // 0 means no clock is held
        }
    }
}

// Ends the hold and takes the time spent in it out of the network time. Held at 5000 and released
// at 8000, the pause offset grows by 3000, so the network time goes on from where it stood.
void tNetControl::mAdjustClock()
{
    if (fHeldClock != 0) {
        // The cached reading may date from before the hold ended; clearing it makes
        // mTransportClock ask the transport again.
        fCachedClock = 0;
        const uint32_t now = mTransportClock();
        fPauseOffset += now - fHeldClock;
        fHeldClock = 0;
    }
}

void tNetControl::mOpenSession(tNetBase& net, uint32_t connectionType)
{
    // The old session's queues go first. This also clears fCutOff, so players dropped earlier are
    // served again.
    mEmptyQueues();
    mEmptyPlayerList();
    fNet = &net;
    fConnectionType = connectionType;
    fSessionState = kStateConnection | kStateConnected | (net.mIsHost() != 0 ? kStateHosting : kStateJoined);
    fSessionGuid = nullptr;
    net.mGetSessionGuid(0, &fSessionGuid);
    fInSession = true;
    fLastFlush = -1;
    // Comes last because the list is rebuilt from the transport and the connection type set above.
    mRefreshPlayers();
}

void tNetControl::mEmptyQueues()
{
    for (tQueue& queue : fQueues) {
        mClearQueue(queue);
    }
    // A film runs until its session closes.
    if (fFilm != nullptr) {
        fFilm->mClose();
    }
    mResetFilmReading();
    // The lent frame has already left its queue, so clearing the queues does not return it. This
    // ends the life of the bytes mPopDueMessage handed out last.
    fPool.Release(fLent);
    fLent = nullptr;
    fWaiting.fill(0);
    fOverLimitSince.fill(-1);
    fCutOff.fill(false);
    fCachedClock = 0;
    fHeldClock = 0;
}

// The queue holds plain pointers to pool nodes, so each must be released before the queue forgets
// it.
void tNetControl::mClearQueue(tQueue& queue)
{
    for (std::size_t i = 0; i < queue.size(); ++i) {
        fPool.Release(queue[i]);
    }
    queue.clear();
}

// Builds the frame once in fStaging and returns it as a pool node that the caller must release, or
// null after reporting an overrun. The stamp is the network time plus the delay: 12000 with a
// delay of 250 gives 12250.
tNetMsgNode* tNetControl::mStage(const void* body, const tNetField* table, uint8_t id, uint32_t target, double delay,
                                 int line)
{
    const double now = static_cast<double>(GetNetTime());
    tNetMsg_Header header;
    header.fTimeStamp = delay == -1.0 ? now : now + delay;
    header.fMessageId = static_cast<int8_t>(id);
    header.fTarget = static_cast<int32_t>(target);
    const int32_t written = NetWriteFrame(header, body, table, std::span<uint8_t>(fStaging));
    if (written < 0) {
        tErrInfo info;
        FormatLocatedMessage(info, kModule, line, "%s", kOverrun);
        fReport(info);
        return nullptr;
    }
    // The first 2 bytes are the frame's length prefix. Nodes hold header and body alone;
    // mFlushPlayerQueue writes the prefix again when it packs them.
    tNetMsgNode* staged = fPool.Alloc(static_cast<uint32_t>(written - 2), fStaging.data() + 2);
    // Copies take over this number, which lets the flush compare the same frame across different
    // players' queues.
    staged->fOrder = fQueuedFrames++;
    return staged;
}

// Ignores player numbers outside 1 to 6 and dropped players. The staged node stays the caller's.
void tNetControl::mAppendCopy(int32_t player, const tNetMsgNode& staged)
{
    if (player < 1 || player > 6 || fCutOff[static_cast<std::size_t>(player)]) {
        return;
    }
    tQueue& queue = fQueues[static_cast<std::size_t>(player)];
    // The local queue is exempt, since it grows whenever it has to wait for another player's
    // queue.
    if (player != fLocalPlayer && queue.size() >= kMaxQueuedPerPlayer) {
        mDropPlayer(player, "its queue holds the most frames it may");
        return;
    }
    tNetMsgNode* copy = fPool.Alloc(staged.fLength, staged.GetData());
    copy->fOrder = staged.fOrder;
    queue.push_back(copy);
}

// Must run just after a flush: frames left then mean that the send limit was not enough. A queue
// first seen that way at 2,000,000 microseconds is dropped at the first flush after 12,000,000,
// unless one flush in between empties it, which starts the count anew.
void tNetControl::mDropLaggingPlayers(double now)
{
    for (int32_t player = 1; player <= 6; ++player) {
        const auto slot = static_cast<std::size_t>(player);
        if (player == fLocalPlayer || fCutOff[slot] || fQueues[slot].empty()) {
            fOverLimitSince[slot] = -1;
            continue;
        }
        if (fOverLimitSince[slot] < 0) {
            fOverLimitSince[slot] = now;
        } else if (now - fOverLimitSince[slot] > kMaxOverLimitMicros) {
            mDropPlayer(player, "its queue stayed above the send limit for 10 s");
        }
    }
}

void tNetControl::mDropPlayer(int32_t player, const char* why)
{
    const auto slot = static_cast<std::size_t>(player);
    // Counted before the queue is cleared, because the report names the number.
    const std::size_t waiting = fQueues[slot].size();
    mClearQueue(fQueues[slot]);
    // From here mAppendCopy queues nothing for the player and mTakeFrame ignores its frames, until
    // mEmptyQueues clears the flag.
    fCutOff[slot] = true;
    fOverLimitSince[slot] = -1;
    ++fDroppedPlayers;
    tErrInfo info;
    FormatLocatedMessage(info, kModule, kDropLine, "network: player %d dropped: %s (%zu frames waited for it)\n",
                         player, why, waiting);
    fReport(info);
}

void tNetControl::mQueueMsg(const void* body, const tNetField* table, uint8_t id, uint32_t target, double delay)
{
    tNetMsgNode* staged = mStage(body, table, id, target, delay, kQueueMsgLine);
    if (staged == nullptr) {
        return;
    }
    // The null connection has the single queue 1 and does not consult the player list.
    if (fConnectionType == kNetConnectionNull) {
        mAppendCopy(1, *staged);
    } else {
        for (int32_t player : fPlayers) {
            mAppendCopy(player, *staged);
        }
    }
    fPool.Release(staged);
}

// Queues for one player alone. The frame still takes a number from the common count, so while it
// waits in another player's queue it holds back local frames with higher numbers.
void tNetControl::mQueueMsgToQueue(const void* body, const tNetField* table, uint8_t id, int32_t player,
                                   uint32_t target, double delay)
{
    tNetMsgNode* staged = mStage(body, table, id, target, delay, kQueueMsgToQueueLine);
    if (staged == nullptr) {
        return;
    }
    mAppendCopy(player, *staged);
    fPool.Release(staged);
}

void tNetControl::QueueMsg(const void* body, const tNetField* table, uint8_t id, int32_t target, double delay)
{
    mQueueMsg(body, table, id, static_cast<uint32_t>(target), delay);
}

void tNetControl::QueueMsgToPlayer(int32_t player, const void* body, const tNetField* table, uint8_t id, int32_t target,
                                   double delay)
{
    mQueueMsgToQueue(body, table, id, player, static_cast<uint32_t>(target), delay);
}

double tNetControl::mFlushClock()
{
    return (fFlushTimer != nullptr ? *fFlushTimer : GetRealTimer()).Now();
}

// Reads the transport once and keeps the answer until fCachedClock is set to 0. A reading of 0
// counts as not read, so the next call asks again.
uint32_t tNetControl::mTransportClock()
{
    if (fCachedClock == 0 && fNet != nullptr) {
        fNet->mGetTime(nullptr, fCachedClock);
    }
    return fCachedClock;
}

void tNetControl::mPollNetwork()
{
    // Each poll begins with a fresh clock reading, which the receive pass and the dispatch after
    // it then share.
    fCachedClock = 0;
    if (fInSession && fNet != nullptr) {
        fNet->mService(1);
        const double now = mFlushClock();
        // The first poll of a session only starts the interval; on a slow link the first flush
        // comes more than 50000 microseconds later.
        if (fLastFlush == -1) {
            fLastFlush = now;
        }
        if (now - fLastFlush > kFlushInterval || IsFastLink()) {
            const int32_t last = fConnectionType == kNetConnectionNull ? 1 : 6;
            // The local queue sends no frame before the other players' copies of it leave.
            const uint64_t held = last == 1 ? UINT64_MAX : mFirstFrameLeftElsewhere();
            // held was computed before this loop, while the queues were still full. Computing it
            // after some flushes would count frames of the next round as leaving now.
            for (int32_t player = 1; player <= last; ++player) {
                mFlushPlayerQueue(player, player == fLocalPlayer ? held : UINT64_MAX);
            }
            fLastFlush = mFlushClock();
            if (last > 1) {
                mDropLaggingPlayers(fLastFlush);
            }
        }
    }
    mReceiveAll();
}

uint32_t tNetControl::mSendLimit() const
{
    return fPacketsPerSend * (IsFastLink() ? kFastPacket : kSlowPacket);
}

// Simulates the coming flush without changing the queues, so its loop must keep the same limit
// test as mFlushPlayerQueue. With a limit of 3216 and frames of 102 bytes, prefix included, 31
// frames make 3162 and a 32nd is still taken; the number of the 33rd is the result for that queue.
uint64_t tNetControl::mFirstFrameLeftElsewhere() const
{
    // The frames of each other player's queue that its flush takes (the limit is tested
    // before each frame), as mFlushPlayerQueue takes them.
    const uint32_t limit = mSendLimit();
    uint64_t first = UINT64_MAX;
    for (int32_t player = 1; player <= 6; ++player) {
        const tQueue& queue = fQueues[static_cast<std::size_t>(player)];
        if (player == fLocalPlayer) {
            continue;
        }
        uint32_t packed = 0;
        std::size_t taken = 0;
        while (taken < queue.size() && packed <= limit) {
            packed += 2 + queue[taken]->fLength;
            ++taken;
        }
        if (taken < queue.size()) {
            first = std::min(first, queue[taken]->fOrder);
        }
    }
    return first;
}

void tNetControl::mFlushPlayerQueue(int32_t player, uint64_t held)
{
    tQueue& queue = fQueues[static_cast<std::size_t>(player)];
    const uint32_t limit = mSendLimit();
    const uint32_t from = fNet->mGetLocalPlayerId();
    // Each other player's flush sends at most the limit, the rest waits for the next
    // flush; the local queue empties at once, but only of the frames numbered below held:
    // those whose copies leave for every other player in this flush or left before. So
    // no machine runs a frame of its own before the others can run theirs (a burst
    // beyond the limit would part the battle's machines).
    do {
        // The limit is tested before a frame is added, so a send may pass it by one frame. The
        // largest limit, 8760, plus a staged frame of at most 1026 bytes gives 9786, which fits
        // the 12000 bytes of fSendBuffer. Raising a packet size or the multiplier needs this sum
        // checked again.
        uint32_t packed = 0;
        while (!queue.empty() && packed <= limit && queue.front()->fOrder < held) {
            tNetMsgNode* node = queue.front();
            queue.pop_front();
            nPlatform::PutLittleEndian(fSendBuffer.data() + packed, static_cast<uint16_t>(node->fLength));
            std::memcpy(fSendBuffer.data() + packed + 2, node->GetData(), node->fLength);
            packed += 2 + node->fLength;
            fPool.Release(node);
        }
        if (packed > 0) {
            fNet->mSend(player, from, fSendBuffer.data(), packed, 0, 2, 0);
        }
    } while (player == fLocalPlayer && !queue.empty() && queue.front()->fOrder < held);
}

void tNetControl::mReceiveAll()
{
    if (fNet == nullptr) {
        return;
    }
    for (;;) {
        int32_t to = 0;
        uint32_t from = 0;
        uint32_t size = 0;
        if (fNet->mReceive(0, 0, to, from, fReceiveBuffer.data(), kBufferSize, size) != kNetOk || size == 0) {
            break;
        }
        // The size is what the transport reported, so it is cut to the buffer before the span is
        // made from it.
        size = std::min<uint32_t>(size, kBufferSize);
        fBytesReceived += size;
        tNetFrameSplitter splitter(std::span<const uint8_t>(fReceiveBuffer.data(), size));
        tNetFrame frame;
        std::size_t at = 0;
        while (splitter.mNext(frame) == tNetFrameSplitter::tNext::kFrame) {
            const auto length = static_cast<uint32_t>(kNetMinFrame + frame.fBody.size());
            // The splitter returns header and body apart, while mTakeFrame wants them as one run
            // of bytes. So the length is rebuilt, and at follows the frame's start in the buffer,
            // 2 bytes before its header.
            mTakeFrame(fReceiveBuffer.data() + at + 2, length, from);
            at += 2 + length;
        }
    }
    if (mFilmState() == tNetFilm::kPlaying) {
        mReadFilm();
    }
}

// The length is tested first, because the message id is at byte 8 of the header.
bool tNetControl::IsEndGameFrame(const tNetMsgNode& node)
{
    return node.fLength >= kNetMinFrame && node.GetData()[8] == tNetMsgId::kEndGame;
}

// Needs a whole header at data: the stamp at 0, the id at 8 and the target at 9. A frame that
// passes the checks is copied into a pool node and sorted into queue 0.
void tNetControl::mTakeFrame(const uint8_t* data, uint32_t length, uint32_t sender)
{
    const double stamp = StampOf(data);
    const uint8_t id = data[8];
    if (mFilmState() == tNetFilm::kPlaying && id != tNetMsgId::kEndGame) {
        return;
    }
    if (!std::isfinite(stamp) || stamp < 0) {
        ++fDroppedStamps;
        return;
    }
    // Senders outside 1 to 6 share slot 0, and with it one waiting count and one arrival count.
    const uint32_t slot = SenderSlot(sender);
    if (fCutOff[slot]) {
        return;
    }
    const double now = static_cast<double>(GetNetTime());
    if (stamp > now) {
        // fWaiting counts all of the slot's frames in queue 0, but the limit is tested only for a
        // frame that is not yet due.
        if (fWaiting[slot] >= kMaxWaitingPerSender) {
            ++fDroppedFlood;
            return;
        }
        // This machine's own frames were stamped with its own clock, so they tell nothing about
        // the host's.
        if (static_cast<int32_t>(sender) != fLocalPlayer) {
            const auto target = nPlatform::GetLittleEndian<int32_t>(data + 9);
            if (id == tNetMsgId::kCorrectPos && static_cast<int32_t>(sender) == fHostPlayer &&
                ((target >= 0 && static_cast<uint32_t>(target) < kFirstBlockEnd) ||
                 nEntityIds::OwnerOfId(target, fHostPlayer) == fHostPlayer)) {
                // A stamp behind the transport clock (after a pause) or beyond its range
                // leads by nothing the clock can hold.
                const double lead = stamp - static_cast<double>(mTransportClock());
                // A host correction stamped 12050 while the transport clock reads 12000 gives a
                // lead of 50. The upper bound keeps the conversion to 32 bits defined.
                if (lead > 0 && lead < 4294967296.0) {
                    mNoteClockLead(static_cast<uint32_t>(lead));
                }
            } else if (id == tNetMsgId::kPlayerInfo && now - fLastResync > kResyncInterval) {
                fLastResync = now;
                fNet->mSyncClock();
            }
        }
    }
    tNetMsgNode* node = fPool.Alloc(length, data);
    node->fStamp = stamp;
    node->fSender = sender;
    node->fOrder = fArrivals[slot]++;
    ++fWaiting[slot];
    tQueue& queue = fQueues[0];
    // Frames mostly arrive in order: one that sorts after the last is appended.
    if (queue.empty() || !Before(node, queue.back())) {
        queue.push_back(node);
    } else {
        // The upper bound places the frame after those that do not sort behind it.
        queue.insert(queue.mUpperBound(node, Before), node);
    }
}

// The queue is sorted by stamp, so when its front is not due, nothing is. On a null return length
// is 0, but sender is left unwritten.
const uint8_t* tNetControl::mPopDueMessage(uint32_t* length, uint32_t* sender)
{
    // The frame lent by the previous call is released only now, which keeps its bytes valid while
    // the caller runs it.
    fPool.Release(fLent);
    fLent = nullptr;
    if (length != nullptr) {
        *length = 0;
    }
    fPoppedFromFilm = false;
    tNetMsgNode* first = nullptr;
    if (!fFilmQueue.empty()) {
        // The frames of a due mark are all due.
        first = fFilmQueue.front();
        fFilmQueue.pop_front();
        fPoppedFromFilm = true;
    } else {
        tQueue& queue = fQueues[0];
        if (queue.empty()) {
            return nullptr;
        }
        first = queue.front();
        if (first->fStamp > static_cast<double>(GetNetTime())) {
            return nullptr;
        }
        queue.pop_front();
        // Balances the increment in mTakeFrame. Film frames were never counted, so their branch
        // leaves fWaiting alone.
        --fWaiting[SenderSlot(first->fSender)];
    }
    fLent = first;
    if (length != nullptr) {
        *length = first->fLength;
    }
    if (sender != nullptr) {
        *sender = first->fSender;
    }
    return first->GetData();
}

// The sum is unsigned 32-bit and wraps. During playback a call also moves the scaled time on by
// the raw time since the last call, times the factor and cut to a whole number: 20 at factor 2
// adds 40, 15 at factor 0.5 adds 7. A repeated call at the same clock adds nothing.
uint32_t tNetControl::GetNetTime()
{
    if (!fInSession) {
        return 0;
    }
    const uint32_t clock = fHeldClock != 0 ? fHeldClock : mTransportClock();
    const uint32_t base = clock + fClockLead - fPauseOffset;
    if (mFilmState() != tNetFilm::kPlaying) {
        return base;
    }
    fRawTime = base;
    const float factor = fTimeFactor ? fTimeFactor() : 1.0f;
    fScaledTime += static_cast<uint32_t>(static_cast<float>(fRawTime - fPreviousRawTime) * factor);
    fPreviousRawTime = fRawTime;
    fTimeRate = factor;
    return fScaledTime;
}

void tNetControl::mStartPlayback()
{
    mResetFilmReading();
    const uint32_t now = fHeldClock != 0 ? fHeldClock : mTransportClock();
    // The same sum as the base in GetNetTime, written out because that method would return scaled
    // time if the film already counts as playing. Equal raw values make the first step of the
    // scaled time start from here.
    fRawTime = fPreviousRawTime = fScaledTime = now + fClockLead - fPauseOffset;
    fTimeRate = 1.0f;
}

// The sum includes the computer players known at this moment, so their count has to be set first.
// 2 computer players and a value of 3 give 5; a sum of 0 or of 8 gives 6.
void tNetControl::SetPacketMultiplier(uint8_t value)
{
    const int32_t sum = fComputerPlayers + value;
    fPacketsPerSend = static_cast<uint8_t>(sum >= 1 && sum <= 6 ? sum : 6);
}

uint32_t tNetControl::GetLastClockReading()
{
    uint32_t last = 0;
    uint32_t base = 0;
    if (fNet != nullptr) {
        fNet->mGetClockState(last, base);
    }
    return last;
}

uint32_t tNetControl::GetClockBase()
{
    uint32_t last = 0;
    uint32_t base = 0;
    if (fNet != nullptr) {
        fNet->mGetClockState(last, base);
    }
    return base;
}

// An index outside the array answers 0.
std::size_t tNetControl::mQueued(int32_t queue) const
{
    return queue >= 0 && queue < kQueues ? fQueues[static_cast<std::size_t>(queue)].size() : 0;
}

void tNetControl::mResetFilmReading()
{
    mClearQueue(fFilmQueue);
    fMarkHeld = false;
    fFilmMarked = false;
    fPlaybackOffsetSet = false;
    fPlaybackOffset = 0;
    fPoppedFromFilm = false;
}

// Reads on until a mark lies in the future, the film gives no record or the queue is full. If the
// first mark is stamped 1000 and read at 5000, the offset is 4000, and a mark stamped 1200 waits
// until 5200. The frames behind a mark follow its time, not their own stamps.
void tNetControl::mReadFilm()
{
    using nFilmFile::eFilmError;
    const double now = static_cast<double>(GetNetTime());
    uint8_t* record = fPlaybackBuffer.data();
    while (fFilmQueue.size() < kMaxWaitingPerSender) {
        if (fMarkHeld) {
            if (!fPlaybackOffsetSet) {
                fPlaybackOffset = now - fHeldStamp;
                fPlaybackOffsetSet = true;
            }
            if (fHeldStamp + fPlaybackOffset > now) {
                return;
            }
            fFilmSender = fHeldSender;
            fFilmMarked = true;
            // A mark not yet due stays held across calls, so the next pass tests it again before
            // reading further records.
            fMarkHeld = false;
        }
        uint32_t length = 0;
        if (fFilm->mAtEnd() || !fFilm->mReadRecord(record, kStagingSize, length)) {
            return;
        }
        if (length < kNetMinFrame) {
            fFilm->mEndPlayback(eFilmError::kShortRecord);
            return;
        }
        const double stamp = StampOf(record);
        if (record[8] == tNetMsgId::kFilmMark) {
            if (length != kNetMinFrame || !std::isfinite(stamp) || stamp < 0) {
                fFilm->mEndPlayback(eFilmError::kBadMark);
                return;
            }
            fHeldStamp = stamp;
            fHeldSender = nPlatform::GetLittleEndian<int32_t>(record + 9);
            fMarkHeld = true;
            continue;
        }
        // Without a mark there is no sender to give the frame to.
        if (!fFilmMarked) {
            fFilm->mEndPlayback(eFilmError::kNoMark);
            return;
        }
        tNetMsgNode* node = fPool.Alloc(length, record);
        node->fStamp = stamp;
        node->fSender = static_cast<uint32_t>(fFilmSender);
        // Appended unsorted: the film's order is the order in which the frames ran.
        fFilmQueue.push_back(node);
    }
}

bool tNetControl::mStartAutoRecording(const char* mission, const char* map, uint32_t missionType)
{
    // A film that runs already is not renamed under the recorder.
    if (fFilm == nullptr || mFilmState() != tNetFilm::kIdle || !fFilmSeams.fAutoFilm || !fFilmSeams.fAutoFilm() ||
        fNet == nullptr || (fSessionState & (kStateConnection | kStateConnected)) == 0) {
        return false;
    }
    const std::size_t count = std::size(kAutoFilms);
    // Whether rename replaces an existing file depends on the platform, so the last name is freed
    // first.
    std::remove(RootedCRTFileName(kAutoFilms[count - 1]).c_str());
    // A missing film fails its rename and is skipped.
    for (std::size_t i = count - 1; i > 0; --i) {
        // Goes from the highest number down, so each target name has just been freed. Going
        // upwards, Auto1 would be moved onto Auto2 before Auto2 had moved on.
        std::rename(RootedCRTFileName(kAutoFilms[i - 1]).c_str(), RootedCRTFileName(kAutoFilms[i]).c_str());
    }
    return fFilm->mStartRecording(kAutoFilms[0], mission, map, missionType);
}

// The seams are optional and run in this order, once the film has opened. The call without
// arguments then clears what was left of earlier film reading and sets the start time.
bool tNetControl::mStartPlayback(const char* file)
{
    if (fFilm == nullptr || !fFilm->mStartPlayback(file)) {
        return false;
    }
    if (fFilmSeams.fClearWorld) {
        fFilmSeams.fClearWorld();
    }
    if (fFilmSeams.fPrepareBattle) {
        fFilmSeams.fPrepareBattle();
    }
    if (fFilmSeams.fRenewGameInfo) {
        fFilmSeams.fRenewGameInfo();
    }
    mStartPlayback();
    return true;
}

void tNetControl::mStopRecording()
{
    if (mFilmState() == tNetFilm::kRecording) {
        fFilm->mClose();
    }
}

bool tNetControl::mStopPlayback()
{
    const bool stopped = fFilm != nullptr && fFilm->mStopPlayback();
    if (stopped) {
        // Frames of the film still waiting are discarded, so none of them runs after playback has
        // stopped.
        mResetFilmReading();
    }
    return stopped;
}

// Call once before the frames of a dispatch. The time is taken once, so every mark of the dispatch
// carries the same stamp, and clearing the flag makes its first recorded frame write a mark even
// if the sender is the same as before.
void tNetControl::mBeginDispatch()
{
    fDispatchTime = GetNetTime();
    fDispatchMarked = false;
}

void tNetControl::mRecordDispatched(const uint8_t* data, uint32_t length, uint32_t sender)
{
    if (mFilmState() != tNetFilm::kRecording || data == nullptr || length < kNetMinFrame) {
        return;
    }
    // Frames of senders 2, 2, 3 in one dispatch are written as mark 2, frame, frame, mark 3,
    // frame.
    if (!fDispatchMarked || fMarkSender != sender) {
        tNetMsg_Header header;
        header.fTimeStamp = static_cast<double>(fDispatchTime);
        header.fMessageId = static_cast<int8_t>(tNetMsgId::kFilmMark);
        header.fTarget = static_cast<int32_t>(sender);
        std::array<uint8_t, kNetMinFrame + 2> mark{};
        NetWriteFrame(header, nullptr, nullptr, mark);
        // The 2 bytes of length prefix are left out, so the record is exactly a header long;
        // mReadFilm ends playback at a mark of any other length.
        fFilm->mWriteRecord(mark.data() + 2, kNetMinFrame);
        fDispatchMarked = true;
        fMarkSender = sender;
    }
    fFilm->mWriteRecord(data, length);
}
