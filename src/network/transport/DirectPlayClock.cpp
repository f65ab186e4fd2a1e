// The transport's clock, its time requests, the queues' depths and the traffic rate.
#include "network/transport/DirectPlay.h"
#include "network/transport/DirectPlayChecks.h"
#include "platform/Clock.h"

namespace direct_play {

using namespace nPlatform;
using nChecks::LogCaught;
using nChecks::Translated;

namespace {

constexpr uint32_t kMostProbes = 100;
constexpr uint32_t kProbeInterval = 100;
constexpr uint32_t kQueueSend = 1;
constexpr uint32_t kQueueReceive = 2;

}  // namespace

void tDirectPlay::mSendTimeRequest(uint32_t from, uint32_t to, int32_t rounds)
{
    // Without a sender id the call leaves fBroadcast and fRequests as they were, so no request is
    // on record that was never sent.
    if (from == 0)
        return;
    tTimeProbe probe;
    probe.fTimeSent = fNetTime.mNow();
    probe.fRoundsLeft = rounds;
    {
        // The request is on record before mDPSend runs, so an early reply finds the send time it
        // must match, and the lock is let go before the call into the layer. A new broadcast
        // forgets who answered the last one; a new request to one peer replaces its earlier entry.
        std::lock_guard lock(fLatencyLock);
        if (to == kDpidAllPlayers) {
            fBroadcast.fOutstanding = true;
            fBroadcast.fTimeSent = probe.fTimeSent;
            fBroadcast.fRounds = rounds;
            fBroadcast.fAnswered.clear();
        } else {
            fRequests[to] = {probe.fTimeSent, rounds};
        }
    }
    const auto bytes = probe.mWrite();
    mDPSend(to, from, bytes.data(), static_cast<uint32_t>(bytes.size()), 0, kTimeRequest);
}

uint32_t tDirectPlay::mGetTime(const tNetGuid*, uint32_t& time)
{
    time = fNetTime.mElapsed();
    return 0;
}

uint32_t tDirectPlay::mGetClockState(uint32_t& lastReading, uint32_t& clockBase)
{
    lastReading = fNetTime.mLastReading();
    clockBase = fNetTime.mBase();
    return 0;
}

uint32_t tDirectPlay::mSyncClock()
{
    mSendTimeRequest(mLocalPlayer().fDpid, kDpidAllPlayers, 10);
    return 0;
}

uint32_t tDirectPlay::mService(uint32_t milliseconds)
{
    // The wait runs on the monotonic clock: a given source may stand still.
    const int64_t end = MonotonicMicros() + int64_t{milliseconds} * 1000;
    // The body runs at least once, so mService(0) still does one pass of probing and one
    // throughput update.
    do {
        if (mProbing() && fProbeCount < kMostProbes) {
            const uint32_t now = fNetTime.mNow();
            // The first pass only sets the timer. After it, a gap of 101 sends a probe and one of
            // 100 does not. The unsigned difference stays right when mNow wraps: from 0xFFFFFFF0
            // to 0x60 it gives 112.
            if (!fProbeTimerStarted) {
                fProbeTimerStarted = true;
                fProbeTimer = now;
            } else if (now - fProbeTimer > kProbeInterval) {
                ++fProbeCount;
                mSendTimeRequest(mLocalPlayer().fDpid, kDpidAllPlayers, 1);
                fProbeTimer = now;
            }
        }
        if (fDirectPlayObject != nullptr)
            mUpdateThroughput();
    } while (MonotonicMicros() < end);
    return 0;
}

uint32_t tDirectPlay::mGetSendQueue(uint32_t& messages, uint32_t& bytes)
{
    messages = 0;
    bytes = 0;
    if (fDirectPlayObject == nullptr)
        return 0;
    try {
        // A layer result with no mapped code comes back as 0, as do the cases of no object and of
        // a caught exception, so 0 alone does not prove that the depths were read.
        return Translated(fDirectPlayObject->GetMessageQueue(0, 0, kQueueSend, &messages, &bytes));
    } catch (const std::exception& error) {
        LogCaught(error);
        return 0;
    }
}

uint32_t tDirectPlay::mGetReceiveQueue(uint32_t& messages, uint32_t& bytes)
{
    messages = 0;
    bytes = 0;
    if (fDirectPlayObject == nullptr)
        return 0;
    try {
        return Translated(fDirectPlayObject->GetMessageQueue(0, 0, kQueueReceive, &messages, &bytes));
    } catch (const std::exception& error) {
        LogCaught(error);
        return 0;
    }
}

uint32_t tDirectPlay::mGetAverageRate(uint32_t& bytesPerSecond)
{
    // The cast drops the fraction: 999.99 is told as 999.
    bytesPerSecond = static_cast<uint32_t>(fAverageRate);
    return 0;
}

}  // namespace direct_play
