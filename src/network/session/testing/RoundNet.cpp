/*
 * Keeps two machines in step by trading their messages in rounds. mSend only holds payloads;
 * mRound sends the held ones to the other machine, closes them with a mark, and waits for the
 * other's mark. A completed round puts both sides' payloads into the inbox in the same order on
 * both machines, and mReceive hands them out one by one. tWatch sits between the transport and the
 * caller's callback and notes when the other player or the session has gone, after which rounds
 * run alone.
 */
#include "network/session/testing/RoundNet.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

// Round payloads go out guaranteed, since a single lost one would make the count in the mark
// disagree and break the round.
constexpr uint32_t kGuaranteed = 1;

}  // namespace

// The buffer is larger than the largest frame, to leave room for what WriteFramePayload adds to
// it.
tRoundNet::tRoundNet(tNetBase& transport, tNetClockSource& clock, int32_t silenceMillis)
    : fNet(transport),
      fClock(clock),
      fSilenceMillis(silenceMillis),
      fBuffer(nSessionLink::kMostFrameBytes + 16)
{
}

void tRoundNet::tWatch::mPlayerEvent(uint32_t code, const tPlayer& player)
{
    const uint32_t other = fOwner.fOther.load();
    // Until mOtherId has found the other player, fOther is 0 and no leaving counts. The event is
    // passed on in either case.
    if (code == kNetPlayerLeft && other != 0 && player.fPlayerId == other)
        fOwner.fAlone = true;
    if (fNext != nullptr)
        fNext->mPlayerEvent(code, player);
}

void tRoundNet::tWatch::mSessionEvent(uint32_t code, const iString& name, uint32_t flags, const tNetGuid& session)
{
    if (code == kNetSessionRemoved)
        fOwner.fAlone = true;
    if (fNext != nullptr)
        fNext->mSessionEvent(code, name, flags, session);
}

uint32_t tRoundNet::tWatch::mConnectionEvent(uint32_t code)
{
    return fNext != nullptr ? fNext->mConnectionEvent(code) : 0;
}

uint32_t tRoundNet::mSetCallback(tNetCallback* callback)
{
    // The transport gets the watch even when callback is null, so leavings are still noted; the
    // watch then has nobody to pass them to.
    fWatch.fNext = callback;
    return fNet.mSetCallback(&fWatch);
}

// Takes the first player who is neither this one nor a spectator and keeps the id from then on.
// While nobody has joined it returns 0, and the next call looks again.
uint32_t tRoundNet::mOtherId()
{
    if (fOther.load() != 0)
        return fOther.load();
    const uint32_t self = fNet.mGetLocalPlayerId();
    tPlayers players;
    fNet.mEnumPlayers(players, nullptr, 0);
    for (const tPlayer& player : players) {
        if (player.fPlayerId != self && player.fSpectator == 0) {
            fOther = player.fPlayerId;
            break;
        }
    }
    return fOther.load();
}

uint32_t tRoundNet::mSend(int32_t to, uint32_t from, const void* payload, uint32_t size, uint32_t suppress, uint32_t,
                          uint32_t)
{
    if (suppress != 0)
        return kNetOk;
    if (from != fNet.mGetLocalPlayerId() || (payload == nullptr && size > 0))
        return kNetUnknownPlayer;
    // A round holds what a frame sends; more means the machine has gone wrong.
    if (size > nSessionLink::kMostFrameBytes || fHeld.size() >= nSessionLink::kMostFrames)
        return kNetCheckFailed;
    const auto* bytes = static_cast<const uint8_t*>(payload);
    // Copies the bytes, so the caller may reuse its buffer at once.
    fHeld.push_back({to, from, std::vector<uint8_t>(bytes, bytes + size)});
    if (fSendWatch)
        fSendWatch(to, fHeld.back().fBytes);
    return kNetOk;
}

// Held payloads are taken out at the start, so a silent or broken round drops them and leaves the
// inbox as it was. theirs is written only when the other's mark has been read.
tRoundNet::tRound tRoundNet::mRound(uint32_t frame, uint64_t hash, uint64_t& theirs)
{
    const uint32_t self = fNet.mGetLocalPlayerId();
    const uint32_t other = fAlone ? 0 : mOtherId();
    std::vector<tHeld> held;
    held.swap(fHeld);
    fTheirs.clear();
    tRound result = tRound::kAlone;
    if (other != 0) {
        uint32_t count = 0;
        for (const tHeld& payload : held) {
            // Payloads meant only for this machine are neither sent nor counted: one to all, one
            // to the others and one to itself give a count of 2.
            if (payload.fTo != kNetToAll && payload.fTo != kNetToOthers && payload.fTo != static_cast<int32_t>(other))
                continue;
            // The transport always sends to the one other player, so the original addressee
            // travels inside the payload.
            const std::vector<uint8_t> tagged = nSessionLink::WriteFramePayload(payload.fTo, payload.fBytes);
            fNet.mSend(static_cast<int32_t>(other), self, tagged.data(), static_cast<uint32_t>(tagged.size()), 0,
                       kGuaranteed, 0);
            ++count;
        }
        const std::vector<uint8_t> mark = nSessionLink::WriteMarkPayload(frame, count, hash);
        fNet.mSend(static_cast<int32_t>(other), self, mark.data(), static_cast<uint32_t>(mark.size()), 0, kGuaranteed,
                   0);
        // Waits for the other's mark (the bound is a safety net), or for its leaving; what
        // the other sent before it left is queued before its leaving is raised, so a leaving
        // ends the wait only once the queue is empty.
        const int64_t end = nPlatform::MonotonicMicros() + int64_t{fSilenceMillis} * 1000;
        for (result = tRound::kSilent;;) {
            // Read before the receive. Read after it, a leaving raised between the two could end
            // the wait with the last payloads still queued.
            const bool left = fAlone;
            int32_t to = 0;
            uint32_t from = 0;
            uint32_t size = 0;
            const uint32_t taken =
                fNet.mReceive(0, 0, to, from, fBuffer.data(), static_cast<uint32_t>(fBuffer.size()), size);
            if (size == 0) {
                if (left)
                    break;
                if (nPlatform::MonotonicMicros() > end)
                    break;
                std::this_thread::yield();
                continue;
            }
            // Only the other player's whole payloads count.
            if (taken != kNetOk || from != other)
                continue;
            nSessionLink::tRoundPayload payload;
            if (!nSessionLink::ReadRoundPayload(std::span<const uint8_t>(fBuffer.data(), size), payload)) {
                result = tRound::kBroken;
                break;
            }
            if (payload.fTag == nSessionLink::kFrameTag) {
                // Bounds what a round can pile up while no mark arrives.
                if (fTheirs.size() >= nSessionLink::kMostFrames) {
                    result = tRound::kBroken;
                    break;
                }
                fTheirs.push_back({payload.fFrame.fTo, from, std::move(payload.fFrame.fBytes)});
                continue;
            }
            // Done only if the mark names this frame and its count equals the payloads received.
            // The hash is not compared here; the caller gets it through theirs.
            result =
                payload.fFrameNumber == frame && payload.fCount == fTheirs.size() ? tRound::kDone : tRound::kBroken;
            theirs = payload.fHash;
            break;
        }
        // The other left before its mark came, so the round counts as alone, not silent.
        if (fAlone && result == tRound::kSilent)
            result = tRound::kAlone;
    }
    if (result != tRound::kDone && result != tRound::kAlone)
        return result;
    // Without a mark the other's payloads may be incomplete, so they are dropped, while this
    // machine's own are still delivered.
    if (result == tRound::kAlone)
        fTheirs.clear();
    // Both machines take the round's payloads in one order: the host's, then the guest's.
    const auto takeOwn = [&] {
        // Own payloads to the others are left out, as the sender is not one of them.
        for (tHeld& payload : held)
            if (payload.fTo == kNetToAll || payload.fTo == static_cast<int32_t>(self))
                fInbox.push_back(std::move(payload));
    };
    const auto takeTheirs = [&] {
        for (tHeld& payload : fTheirs)
            if (payload.fTo == kNetToAll || payload.fTo == kNetToOthers || payload.fTo == static_cast<int32_t>(self))
                fInbox.push_back(std::move(payload));
    };
    // If the host holds A and the guest B, both to all, both inboxes read A, B.
    if (fNet.mIsHost() != 0) {
        takeOwn();
        takeTheirs();
    } else {
        takeTheirs();
        takeOwn();
    }
    fTheirs.clear();
    return result;
}

uint32_t tRoundNet::mReceive(uint32_t, uint32_t, int32_t& to, uint32_t& from, void* buffer, uint32_t capacity,
                             uint32_t& size)
{
    to = 0;
    from = 0;
    size = 0;
    // An empty inbox answers with size 0 and kNetOk. The list is cleared only once read to its
    // end, so a new round's payloads queue behind unread ones.
    if (fInboxAt >= fInbox.size()) {
        fInbox.clear();
        fInboxAt = 0;
        return kNetOk;
    }
    tHeld& payload = fInbox[fInboxAt++];
    to = payload.fTo;
    from = payload.fFrom;
    size = static_cast<uint32_t>(payload.fBytes.size());
    if (size > 0)
        std::memcpy(buffer, payload.fBytes.data(), std::min(size, capacity));
    // size holds the full length even when only the first capacity bytes were copied.
    return size > capacity ? kNetBufferTooSmall : kNetOk;
}

uint32_t tRoundNet::mGetTime(const tNetGuid*, uint32_t& time)
{
    time = fClock.mMillis();
    return kNetOk;
}
