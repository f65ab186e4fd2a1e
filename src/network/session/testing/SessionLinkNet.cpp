/*
 * Joins two machines, id 1 as host and id 2 as guest, over one child link that carries whole
 * rounds. mRoute only stores payloads: those for the other end in fOutbox, those for this end in
 * fHeld. mExchange then sends the outbox, waits for the other end's round and delivers both sets
 * in one fixed order. mTrade does the sending and reading for mExchange and mExchangeRecords
 * alike, so both ends must make the same exchange calls in the same sequence.
 */
#include "network/session/testing/SessionLinkNet.h"

#include <array>

namespace {

using tReceive = nPlatform::tChildLink::tReceive;

// Meant for failed receives only: everything but kGone becomes kSilent, even kDone, so mTrade
// tests for kDone before calling it.
tSessionLinkNet::tExchange ExchangeOf(tReceive received)
{
    return received == tReceive::kGone ? tSessionLinkNet::tExchange::kGone : tSessionLinkNet::tExchange::kSilent;
}

}  // namespace

tSessionLinkNet::tSessionLinkNet(tNetClockSource& clock, nPlatform::tChildLink& link, uint32_t id,
                                 int32_t silenceMillis)
    : tInProcessNet(clock, "Link"),
      fLink(link),
      fId(id),
      fSilenceMillis(silenceMillis)
{
    // mPlayer builds its address the same way from the id, so the two must change together.
    fAddress = {127, 0, 0, static_cast<uint8_t>(id), 0, 0};
}

uint32_t tSessionLinkNet::mCreateSession(const iString& name, uint32_t, const iString&, uint16_t playerLimit,
                                         const void* userData, uint32_t userDataSize)
{
    if (fId != 1)
        return kNetCheckFailed;
    mOpen(fId, true, name, playerLimit);
    return mSetSessionProperties(0, iString(), playerLimit, userData, userDataSize);
}

// Nothing is asked of the other end: the arguments are ignored and the session is opened locally,
// so kNetOk does not show that the host is there.
uint32_t tSessionLinkNet::mJoinSession(const tNetGuid*, uint32_t, const iString&)
{
    if (fId != 2)
        return kNetCheckFailed;
    mOpen(fId, false, "battle", 2);
    return kNetOk;
}

tPlayer tSessionLinkNet::mPlayer(uint32_t id) const
{
    const std::array<uint8_t, 6> address{127, 0, 0, static_cast<uint8_t>(id), 0, 0};
    return tPlayer(id, 0, id == fId ? mShortName() : iString(), iString(), 0, 0, id, id == 1 ? 1 : 0, fSession.fGuid,
                   address.data(), 0, 0);
}

// Both players are listed as soon as this end is in a session, whether or not the other has opened
// its own. Outside a session the list comes back empty, still with kNetOk.
uint32_t tSessionLinkNet::mEnumPlayers(tPlayers& players, const tNetGuid*, uint32_t)
{
    players.clear();
    if (mInSession()) {
        players.push_back(mPlayer(1));
        players.push_back(mPlayer(2));
    }
    return kNetOk;
}

uint32_t tSessionLinkNet::mGetSessionInfo(const tNetGuid* session, tNetSessionBase& record)
{
    const uint32_t result = tInProcessNet::mGetSessionInfo(session, record);
    if (result == kNetOk)
        record.fCurrentPlayers = 2;
    return result;
}

// On the host, 2 goes to the outbox, 1 is held, kNetToOthers goes to the outbox only, and
// kNetToAll is stored in both. Payloads are copied, so the caller may reuse its buffer on return.
uint32_t tSessionLinkNet::mRoute(int32_t to, const void* payload, uint32_t size)
{
    const bool here = to == kNetToAll || to == static_cast<int32_t>(fId);
    const bool there = to == kNetToAll || to == kNetToOthers || to == static_cast<int32_t>(mOtherId());
    if (!here && !there)
        return kNetUnknownPlayer;
    if (there) {
        // The outbox holds one round; a machine that sends more has gone wrong.
        if (fOverflow || size > nSessionLink::kMostFrameBytes || fOutbox.size() >= nSessionLink::kMostFrames ||
            fOutboxBytes + 8 + size > nSessionLink::kMostBodyBytes) {
            // Each frame counts 8 bytes besides its payload, so 100 bytes use 108 of the body
            // limit. The flag stays set after this call, and further payloads are then refused
            // even if they would fit.
            fOverflow = true;
            return kNetCheckFailed;
        }
        const auto* bytes = static_cast<const uint8_t*>(payload);
        fOutbox.push_back({to, std::vector<uint8_t>(bytes, bytes + size)});
        fOutboxBytes += 8 + size;
    }
    if (here) {
        // This end's own payloads wait for the round as well, bounded alike.
        if (fOverflow || size > nSessionLink::kMostFrameBytes || fHeld.size() >= nSessionLink::kMostFrames) {
            // A payload to all may already be in the outbox here. It is not sent, because
            // mExchange returns kOverflow before it trades.
            fOverflow = true;
            return kNetCheckFailed;
        }
        const auto* bytes = static_cast<const uint8_t*>(payload);
        fHeld.push_back({to, std::vector<uint8_t>(bytes, bytes + size)});
    }
    return kNetOk;
}

// Sends first, then reads the fixed-size header, which gives the length of the body to read. The
// header must be accepted before fBody is resized from it. theirs is written only on kDone, so
// callers must not use it after another result.
tSessionLinkNet::tExchange tSessionLinkNet::mTrade(const std::vector<nSessionLink::tFrame>& frames, uint64_t hash,
                                                   uint64_t& theirs)
{
    const std::string round = nSessionLink::WriteRound(frames, hash);
    if (!fLink.mSendAll(round.data(), round.size()))
        return tExchange::kGone;
    std::array<uint8_t, nSessionLink::kHeaderSize> head{};
    const tReceive got = fLink.mReceiveAll(head.data(), head.size(), fSilenceMillis);
    if (got != tReceive::kDone)
        return ExchangeOf(got);
    nSessionLink::tHeader header;
    if (!nSessionLink::ReadHeader(head, header))
        return tExchange::kBroken;
    fBody.resize(header.fBodyBytes);
    const tReceive body = fLink.mReceiveAll(fBody.data(), fBody.size(), fSilenceMillis);
    if (body != tReceive::kDone)
        return ExchangeOf(body);
    if (!nSessionLink::ReadBody(header, fBody, fReceived))
        return tExchange::kBroken;
    theirs = header.fHash;
    return tExchange::kDone;
}

tSessionLinkNet::tExchange tSessionLinkNet::mExchange(uint64_t hash, uint64_t& theirs)
{
    if (fOverflow)
        return tExchange::kOverflow;
    const tExchange result = mTrade(fOutbox, hash, theirs);
    // The outbox is emptied whatever the result, so a failed round is not sent again; the held
    // payloads are dropped with it.
    fOutbox.clear();
    fOutboxBytes = 0;
    std::vector<nSessionLink::tFrame> held;
    // The swap leaves fHeld empty before delivery, so a payload routed while delivering waits for
    // the next round and does not grow the vector being looped over.
    held.swap(fHeld);
    if (result != tExchange::kDone)
        return result;
    // Both machines take the round's payloads in the same order: the host's, then the
    // guest's. Each received frame comes from the link's other player, whatever its
    // bytes say.
    const auto deliverHeld = [this, &held] {
        for (const nSessionLink::tFrame& frame : held)
            mDeliver(frame.fTo, fId, frame.fBytes.data(), static_cast<uint32_t>(frame.fBytes.size()), fClock.mMillis());
    };
    // If the host routes A and the guest B, both to all, the host delivers its held A and then the
    // received B, while the guest delivers the received A and then its held B.
    if (fId == 1)
        deliverHeld();
    for (const nSessionLink::tFrame& frame : fReceived)
        if (frame.fTo == kNetToAll || frame.fTo == kNetToOthers || frame.fTo == static_cast<int32_t>(fId))
            mDeliver(frame.fTo, mOtherId(), frame.fBytes.data(), static_cast<uint32_t>(frame.fBytes.size()),
                     fClock.mMillis());
    if (fId != 1)
        deliverHeld();
    return tExchange::kDone;
}

// Records go straight to the caller, not through mDeliver, and the outbox, held payloads and
// overflow flag are left alone. The hash is sent as 0 and the other's is ignored. On failure
// theirs is emptied.
tSessionLinkNet::tExchange tSessionLinkNet::mExchangeRecords(const std::vector<nSessionLink::tFrame>& mine,
                                                             std::vector<nSessionLink::tFrame>& theirs)
{
    uint64_t unused = 0;
    const tExchange result = mTrade(mine, 0, unused);
    theirs = result == tExchange::kDone ? std::move(fReceived) : std::vector<nSessionLink::tFrame>{};
    // A moved-from vector has no guaranteed content, and a failed trade may leave old frames, so
    // it is cleared in both cases.
    fReceived.clear();
    return result;
}
