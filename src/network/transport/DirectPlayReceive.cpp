// The transport's receive side: the thread that drains the session layer's queue when a
// local player's message arrives, the system messages of sessions, the clock probes,
// the host's id assignments, and the queue of game data the game thread takes from.
#include "network/transport/DirectPlay.h"
#include "network/transport/DirectPlayChecks.h"
#include "platform/peer/PeerSystemMessages.h"

#include <cstring>

namespace direct_play {

using namespace nPlatform;
using nChecks::LogCaught;
using nChecks::NetGuid;

namespace {

// A player's time requests answered in one second at most; the rest are dropped.
constexpr uint32_t kRequestsPerSecond = 50;
// Bounds the rounds in both directions: what is asked of a new player, and what a peer's request
// may claim.
constexpr int32_t kMostRounds = 10;
constexpr uint32_t kLobbyPlayerLimit = 6;

}  // namespace

void tDirectPlay::mStartReceiving()
{
    mCreateReceiveThread();
    fNetTime.mSetBase(0);
}

void tDirectPlay::mCreateReceiveThread()
{
    // The events are made once and kept for later threads, since the receive thread and the
    // players' callbacks hold plain pointers to them. They must exist before the thread starts.
    // Calling this while the thread is running changes nothing.
    if (fReceiveEvent == nullptr)
        fReceiveEvent = std::make_unique<tThreadEvent>(false, false);
    if (fStopEvent == nullptr)
        fStopEvent = std::make_unique<tThreadEvent>(false, false);
    if (!fReceiveThread.joinable()) {
        fStopEvent->Reset();  // a stop the last thread did not take
        fReceiveThread = std::thread(ReceiveThreadProc, this);
    }
}

// The join waits for a drain in progress to finish. Hence the caller must hold none of the locks a
// drain takes, such as fDrainLock, fPlayerLock or fLatencyLock, and must not be on the receive
// thread itself, where the callbacks run.
void tDirectPlay::mStopReceiveThread()
{
    if (!fReceiveThread.joinable())
        return;
    fStopEvent->Set();
    fReceiveThread.join();
}

void tDirectPlay::ReceiveThreadProc(tDirectPlay* transport)
{
    // An exception leaving a thread's function would end the whole process, so it is caught and
    // logged here, and the thread ends.
    try {
        std::vector<tThreadEvent*> events{transport->fReceiveEvent.get(), transport->fStopEvent.get()};
        for (;;) {
            const tWaitResult woken = WaitForMultiple(events, false, kWaitInfinite);
            // Index 0 is the receive event. The stop event and a failed wait both leave the loop.
            if (!woken.Ready() || woken.GetIndex() != 0)
                break;
            // One drain at a time: the receive buffer and its size belong to whoever holds this
            // lock.
            std::lock_guard drain(transport->fDrainLock);
            transport->mReceiveMessages();
        }
    } catch (const std::exception& error) {
        LogCaught(error);
    }
}

bool tDirectPlay::mProbing() const
{
    std::lock_guard lock(fLatencyLock);
    return fProbingFlag;
}

uint32_t tDirectPlay::mLatency(uint32_t dpid) const
{
    std::lock_guard lock(fLatencyLock);
    const auto found = fLatencies.find(dpid);
    // 0 stands both for an unknown player and for one not measured yet.
    return found == fLatencies.end() ? 0 : found->second;
}

// Takes messages until the layer reports something other than success, because one wake can stand
// for several arrivals. A message that does not fit makes the buffer grow and is asked for again:
// with a buffer of 512 bytes and a message of 2000, the first call gives the needed size and the
// second takes the message.
void tDirectPlay::mReceiveMessages()
{
    tPeerSession* layer = fDirectPlayObject.get();
    if (layer == nullptr)
        return;
    for (;;) {
        tDpid from = 0;
        tDpid to = 0;
        // Goes in as the room available and comes back as the message's length, so it is set
        // afresh in every round.
        uint32_t size = fReceiveBufferSize;
        tPeerResult result = layer->Receive(from, to, kReceiveAll, fReceiveBuffer.data(), size);
        if (result == kDpErrBufferTooSmall) {
            // An empty message still needs a buffer to be taken.
            size = std::max<uint32_t>(size, 1);
            // The second condition keeps the loop finite: if the layer asks for no more than the
            // buffer already holds, another try would fail in the same way.
            if (size > kPeerMessageLimit + kTransportOverhead || size <= fReceiveBufferSize) {
                NetDebugLog("%s", "mReceiveMessages():Couldn't allocate memory.\n");
                return;
            }
            // The buffer and fReceiveBufferSize must change together, since the size is what the
            // layer is told. The buffer only grows here, so later messages of this length fit at
            // once.
            fReceiveBuffer.assign(size, 0);
            fReceiveBuffer.shrink_to_fit();
            fReceiveBufferSize = size;
            ++fReceiveBufferGrowths;
            continue;
        }
        if (result != kDpOk)
            return;
        if (from == kDpidSystem)
            mHandleSystemMessage(fReceiveBuffer.data(), size);
        else
            mHandleTransportMessage(fReceiveBuffer.data(), from, to, size);
    }
}

void tDirectPlay::mHandleSystemMessage(const uint8_t* message, uint32_t size)
{
    uint32_t type = 0;
    if (!ReadSystemType(message, size, type))
        return;
    // Handled ahead of the check for a callback, because the settings are needed without one as
    // well.
    if (type == kSysLobbySettings) {
        iString name;
        iString password;
        iString player;
        uint8_t host = 0;
        mReadLobbySettings(name, password, player, host, kLobbyPlayerLimit);
        // The password is wiped from memory as soon as the settings have been read.
        WipeText(password);
        return;
    }
    // From here on a callback is required, also for the entries made in the player and latency
    // tables.
    if (fCallback == nullptr)
        return;
    switch (type) {
    case kSysCreatePlayerOrGroup: {
        tPeerPlayerRecord record;
        if (!ReadPlayerRecord(message, size, record) || record.fPlayerType != kPlayerTypePlayer)
            return;
        mSendTimeRequest(mLocalPlayer().fDpid, record.fId, kMostRounds);
        {
            std::lock_guard lock(fLatencyLock);
            fProbingFlag = true;
            fProbeCount = 0;
            // 0 marks the player as not measured yet, which keeps mProbing true until its replies
            // have given a latency.
            fLatencies[record.fId] = 0;
        }
        tPlayerData data = tPlayerData::Read(record.fData.data(), record.fData.size());
        // The record may come without data, or with data whose id is not settled. Then the layer
        // is asked for what the player publishes now; if that fails, what the record gave is kept.
        if (record.fData.empty() || data.fPlayerId == 0)
            mDPGetPlayerData(record.fId, data);
        auto entry = std::make_unique<tPlayerEntry>();
        entry->fDpid = record.fId;
        entry->fShortName = record.fName.fShort;
        entry->fLongName = record.fName.fLong;
        entry->fData = data;
        entry->fData.fAddress = {};
        {
            // The lock ends with this block, so the callback below can call methods that take it
            // themselves.
            std::lock_guard lock(fPlayerLock);
            fPlayers[record.fId] = std::move(entry);
        }
        fCallback->mPlayerEvent(kNetPlayerJoined,
                                tPlayer(record.fId, 0, record.fName.fShort, data.fName, data.fReserved1,
                                        data.fReserved2, data.fPlayerId, data.fHost, tNetGuid{}, nullptr, 0, 0));
        return;
    }
    case kSysDestroyPlayerOrGroup: {
        tPeerPlayerRecord record;
        if (!ReadPlayerRecord(message, size, record) || record.fPlayerType != kPlayerTypePlayer)
            return;
        // The leaving player's data comes from the record, so the event needs no question to the
        // layer about a player that is gone.
        const tPlayerData data = tPlayerData::Read(record.fData.data(), record.fData.size());
        fCallback->mPlayerEvent(kNetPlayerLeft,
                                tPlayer(record.fId, 0, record.fName.fShort, data.fName, data.fReserved1,
                                        data.fReserved2, data.fPlayerId, data.fHost, tNetGuid{}, nullptr, 0, 0));
        // On a modem the departure of a player also counts as the loss of the connection; a
        // spectator's does not.
        if (fCurrentConnection == kConnectionModem && (record.fFlags & kPlayerSpectator) == 0)
            fCallback->mConnectionEvent(kNetConnectionLost);
        std::lock_guard lock(fLatencyLock);
        // What is kept for this dpid goes together. A latency left at 0 would keep mProbing true
        // for a player that can no longer answer.
        fLatencies.erase(record.fId);
        fRequests.erase(record.fId);
        fAnswered.erase(record.fId);
        return;
    }
    case kSysSessionLost:
    case kSysHost: {
        tSessionDesc desc;
        mDPGetSessionDesc(desc);
        fCallback->mSessionEvent(type == kSysHost ? kNetSessionHostChanged : kNetSessionRemoved, desc.fDesc.fName,
                                 desc.fDesc.fFlags, mOpenSession());
        return;
    }
    case kSysSetSessionDesc: {
        tSessionDesc desc;
        if (!ReadSessionDescRecord(message, size, desc.fDesc))
            return;
        const tNetGuid open = mOpenSession();
        // A description is reported only if it belongs to the session that is open.
        if (NetGuid(desc.fDesc.fInstance) == open)
            fCallback->mSessionEvent(kNetSessionDataChanged, desc.fDesc.fName, desc.fDesc.fFlags, open);
        return;
    }
    default:
        return;
    }
}

void tDirectPlay::mHandleTransportMessage(const uint8_t* message, uint32_t from, uint32_t to, uint32_t size)
{
    uint32_t start = 0;
    // The first bytes of a new count open the rate window if none is open. The bytes are counted
    // before parsing, so unreadable messages are part of the rate too.
    if (fBytesReceived.load() == 0)
        fRateWindowStart.compare_exchange_strong(start, fNetTime.mNow());
    fBytesReceived += size;
    tTransportView view;
    if (!ReadTransportMessage(message, size, view))
        return;
    switch (view.fKind) {
    case kTransportData:
        // A length beyond what the message holds is refused whole.
        if (view.fLength > view.fPayloadSize) {
            ++fOverlong;
            return;
        }
        // The stated length is queued, not all that arrived: with 12 payload bytes and a length of
        // 10, the last two are left out.
        mQueueReceivedMessage(from, to, view.fPayload, view.fLength);
        return;
    case kAssignPlayerId:
        mHandleAssignment(view.fPayload, view.fPayloadSize, from);
        return;
    case kTimeRequest: {
        tTimeProbe probe;
        if (!tTimeProbe::Read(view.fPayload, view.fPayloadSize, probe))
            return;
        {
            // Every request is answered: one player's flood is cut at a rate.
            std::lock_guard lock(fLatencyLock);
            // Windows are whole seconds of the clock: 4999 belongs to second 4 and 5000 to second
            // 5, where the count starts again. A sender seen for the first time gets a zeroed
            // entry, which the test for count 0 sets to the current second.
            const uint32_t second = fNetTime.mNow() / 1000;
            auto& [window, count] = fAnswered[from];
            if (window != second || count == 0) {
                window = second;
                count = 0;
            }
            // The fiftieth request in a second is still answered, the fifty-first is not.
            if (++count > kRequestsPerSecond) {
                ++fDroppedRequests;
                return;
            }
        }
        uint32_t time = 0;
        // Only the host fills in its time. Others answer 0, which the asking side takes as no time
        // given.
        if (mIsHost() != 0)
            mGetTime(nullptr, time);
        probe.fHostTime = time;
        // The peer's claim is capped before one round is taken off: 200 becomes 9, and 1 becomes
        // 0, which ends the exchange.
        probe.fRoundsLeft = std::min(probe.fRoundsLeft, kMostRounds) - 1;
        const auto bytes = probe.mWrite();
        // A request to all players is answered by the local player.
        mDPSend(from, to != kDpidAllPlayers ? to : mLocalPlayer().fDpid, bytes.data(),
                static_cast<uint32_t>(bytes.size()), 0, kTimeReply);
        return;
    }
    case kTimeReply: {
        tTimeProbe probe;
        if (!tTimeProbe::Read(view.fPayload, view.fPayloadSize, probe))
            return;
        const uint32_t now = fNetTime.mNow();
        const uint32_t self = mLocalPlayer().fDpid;
        uint32_t average = 0;
        int32_t roundsLeft = 0;
        {
            std::lock_guard lock(fLatencyLock);
            // Counts only as the answer to a request outstanding to that player, once.
            int32_t rounds = 0;
            // A request to one player is matched by its sending time and erased, so a repeated
            // reply finds nothing. A request to all stays open for the others, and the set of
            // those who answered admits each player once.
            const auto asked = fRequests.find(from);
            if (asked != fRequests.end() && asked->second.first == probe.fTimeSent) {
                rounds = asked->second.second;
                fRequests.erase(asked);
            } else if (fBroadcast.fOutstanding && fBroadcast.fTimeSent == probe.fTimeSent &&
                       fBroadcast.fAnswered.insert(from).second) {
                rounds = fBroadcast.fRounds;
            } else {
                return;
            }
            // The own count limits the peer's: with 10 rounds asked for and a reply claiming 50, 9
            // remain. The number falls with every reply, so the exchange ends.
            roundsLeft = std::min(probe.fRoundsLeft, rounds - 1);
            // Half of the round trip: sent at 1000 and answered at 1080 gives 40. The unsigned
            // difference stays right when the clock wraps.
            const uint32_t oneWay = (now - probe.fTimeSent) >> 1;
            // The old value and the new one weigh the same. Starting from 0, steady one-way times
            // of 40 give 20, 30, 35 and so approach 40, which is why several rounds are asked for.
            average = (fLatencies[from] + oneWay) >> 1;
            fProbingFlag = false;
            fLatencies[from] = average;
            // Probing is over only when every other player has a latency; one entry at 0 turns the
            // flag on again.
            for (const auto& [dpid, latency] : fLatencies) {
                if (dpid != self && latency == 0) {
                    fProbingFlag = true;
                    fProbeCount = 0;
                }
            }
        }
        // Only the host's time moves the clock.
        bool fromHost = false;
        {
            // Taken after fLatencyLock is released, so that the two locks are not nested.
            std::lock_guard lock(fPlayerLock);
            const auto entry = fPlayers.find(from);
            fromHost = entry != fPlayers.end() && entry->second->fData.fHost != 0;
        }
        if (probe.fHostTime != 0 && fromHost)
            fNetTime.mSetBase(now - probe.fHostTime - (average >> 1));
        if (fCallback != nullptr)
            fCallback->mPlayerEvent(5004, tPlayer());
        // The next round starts only after a reply to the last one, and with no lock held.
        if (roundsLeft > 0)
            mSendTimeRequest(mLocalPlayer().fDpid, from, roundsLeft);
        return;
    }
    default:
        ++fUnknownKinds;
        return;
    }
}

bool tDirectPlay::mIsHostPlayer(uint32_t dpid)
{
    std::lock_guard lock(fPlayerLock);
    const auto entry = fPlayers.find(dpid);
    // A dpid missing from the table is not taken for the host.
    return entry != fPlayers.end() && entry->second->fData.fHost != 0;
}

void tDirectPlay::mHandleAssignment(const uint8_t* payload, uint32_t size, uint32_t from)
{
    tIdAssignment assignment;
    // Only the session's host settles ids, and only to ids the network control keeps.
    if (!tIdAssignment::Read(payload, size, assignment) || !mIsHostPlayer(from) ||
        !UsablePlayerId(assignment.fPlayerId)) {
        ++fRefusedAssignments;
        return;
    }
    // Works on a copy, so the lock is not held during the calls to the layer below.
    const tPlayerEntry local = mLocalPlayer();
    if (local.fDpid != 0 && assignment.fDpid == local.fDpid && assignment.fPlayerId != local.fData.fPlayerId) {
        tPlayerData data = local.fData;
        // The published data is read again so that only the id changes in it; if the read fails,
        // the local copy serves. The new id is published first and then entered in the own tables.
        mDPGetPlayerData(local.fDpid, data);
        data.fPlayerId = assignment.fPlayerId;
        mDPSetPlayerData(local.fDpid, data);
        NetDebugLog("Change assign ID to %d from %d", static_cast<int>(assignment.fPlayerId),
                    static_cast<int>(local.fData.fPlayerId));
        std::lock_guard lock(fPlayerLock);
        // The lock was free in the meantime, so the local player may have been removed or
        // replaced; the id is set only if it is still the same one.
        if (fLocalPlayer.fDpid == local.fDpid)
            fLocalPlayer.fData.fPlayerId = assignment.fPlayerId;
        // mFindPlayerById and mNextFreePlayerId search the table, so it must hold the new id as
        // well.
        if (const auto entry = fPlayers.find(local.fDpid); entry != fPlayers.end())
            entry->second->fData.fPlayerId = assignment.fPlayerId;
    }
    // Raised for every accepted assignment, also one for another machine's player or one that
    // repeats the id already held.
    if (fCallback != nullptr)
        fCallback->mPlayerEvent(kNetPlayerIdSolved, tPlayer(assignment.fDpid, 0, "", "", 0, 0, assignment.fPlayerId, 0,
                                                            tNetGuid{}, nullptr, 0, 0));
}

void tDirectPlay::mQueueReceivedMessage(uint32_t from, uint32_t to, const uint8_t* payload, uint32_t size)
{
    std::lock_guard lock(fReceiveLock);
    // Both the number of records and their total bytes are limited. When full, the newcomer is
    // dropped and what is queued keeps its order.
    if (fReceivedMessages.size() >= kMostReceivedRecords || fReceivedBytes + size > kMostReceivedBytes) {
        ++fQueueDropped;
        // Logged once for each time the queue fills up; the flag is cleared when the queue has
        // been emptied.
        if (!fQueueFullLogged)
            NetDebugLog("received messages: the queue holds %zu records of %zu bytes, the rest is dropped",
                        fReceivedMessages.size(), fReceivedBytes);
        fQueueFullLogged = true;
        return;
    }
    tReceived& record = fReceivedMessages.emplace_back();
    record.fFrom = from;
    record.fTo = to;
    // The bytes are copied because a payload from the drain lies in the receive buffer, which the
    // next message overwrites.
    record.fPayload.assign(payload, payload + size);
    fReceivedBytes += size;
}

direct_play::tDirectPlay::tReceiveCounts tDirectPlay::mReceiveCounts() const
{
    return {fOverlong.load(), fQueueDropped.load(), fUnknownKinds.load(), fRefusedAssignments.load()};
}

std::size_t tDirectPlay::mReceivedRecords()
{
    std::lock_guard lock(fReceiveLock);
    return fReceivedMessages.size();
}

uint32_t tDirectPlay::mPopReceivedMessage(uint32_t& from, uint32_t& to, void* buffer, uint32_t& size, uint32_t capacity)
{
    std::lock_guard lock(fReceiveLock);
    if (fReceivedMessages.empty()) {
        // An empty queue is told by size 0, not by the result; from and to are left as they were.
        size = 0;
        return 0;
    }
    tReceived record = std::move(fReceivedMessages.front());
    fReceivedMessages.pop_front();
    // fReceivedBytes must follow every removal, or the byte limit would refuse messages although
    // there is room.
    fReceivedBytes -= record.fPayload.size();
    if (fReceivedMessages.empty())
        fQueueFullLogged = false;
    from = record.fFrom;
    to = record.fTo;
    // The full length is reported even when less fits: 100 bytes into a buffer of 64 copies 64 and
    // answers 100. The record has left the queue by then, so the rest cannot be fetched later.
    size = static_cast<uint32_t>(record.fPayload.size());
    if (buffer != nullptr && size != 0)
        std::memcpy(buffer, record.fPayload.data(), std::min(size, capacity));
    return 0;
}

void tDirectPlay::mClearReceivedMessages()
{
    std::lock_guard lock(fReceiveLock);
    fReceivedMessages.clear();
    // Records, byte count and log flag are reset together under the lock, so the limits start
    // afresh.
    fReceivedBytes = 0;
    fQueueFullLogged = false;
}

void tDirectPlay::mSendToSelf(const void* payload, uint32_t size)
{
    uint32_t self = 0;
    {
        std::lock_guard lock(fPlayerLock);
        self = fLocalPlayer.fDpid;
    }
    // The payload goes straight into the queue, with the own dpid as both sender and addressee,
    // and not through the layer. It therefore does not count in the receive rate, but the queue's
    // limits hold for it too.
    mQueueReceivedMessage(self, self, static_cast<const uint8_t*>(payload), size);
}

}  // namespace direct_play
