#include "network/transport/LoopbackNet.h"

tLoopbackNet::tLoopbackNet(tLoopbackHub& hub, uint32_t id)
    : tInProcessNet(hub.mClock(), hub.mConnection()),
      fHub(hub),
      fId(id)
{
    fAddress = {127, 0, 0, static_cast<uint8_t>(id), 0, 0};
}

uint32_t tLoopbackNet::mEnumSessions(uint32_t unused, tSessions& sessions, uint8_t wait)
{
    tLoopbackNet* host = fHub.mEnd(1);
    if (mInSession() || host == nullptr || host == this) {
        return tInProcessNet::mEnumSessions(unused, sessions, wait);
    }
    return host->tInProcessNet::mEnumSessions(unused, sessions, wait);
}

uint32_t tLoopbackNet::mCreateSession(const iString& name, uint32_t, const iString&, uint16_t playerLimit,
                                      const void* userData, uint32_t userDataSize)
{
    if (fId != 1) {
        return kNetCheckFailed;
    }
    mOpen(fId, true, name, playerLimit);
    return mSetSessionProperties(0, iString(), playerLimit, userData, userDataSize);
}

uint32_t tLoopbackNet::mJoinSession(const tNetGuid* session, uint32_t, const iString&)
{
    if (mWasAbandoned()) {
        return kNetSessionAbandoned;
    }
    tLoopbackNet* host = fHub.mEnd(1);
    if (fId == 1 || host == nullptr || !host->mInSession() ||
        (session != nullptr && !(*session == host->fSession.fGuid))) {
        return kNetCheckFailed;
    }
    mOpen(fId, false, host->fSession.fName, host->fSession.fMaxPlayers);
    fSession = host->fSession;
    return kNetOk;
}

uint32_t tLoopbackNet::mEnumPlayers(tPlayers& players, const tNetGuid*, uint32_t)
{
    players.clear();
    if (!mInSession()) {
        return kNetOk;
    }
    for (uint32_t id = 1; id <= fHub.mEnds(); ++id) {
        tLoopbackNet* end = fHub.mEnd(id);
        if (end->mInSession()) {
            players.push_back(end->mLocalPlayer());
        }
    }
    return kNetOk;
}

uint32_t tLoopbackNet::mGetSessionInfo(const tNetGuid* session, tNetSessionBase& record)
{
    const uint32_t result = tInProcessNet::mGetSessionInfo(session, record);
    if (result != kNetOk) {
        return result;
    }
    uint16_t players = 0;
    for (uint32_t id = 1; id <= fHub.mEnds(); ++id) {
        if (fHub.mEnd(id)->mInSession()) {
            ++players;
        }
    }
    record.fCurrentPlayers = players;
    return kNetOk;
}

uint32_t tLoopbackNet::mRoute(int32_t to, const void* payload, uint32_t size)
{
    const uint32_t due = fClock.mMillis() + fHub.mLatency();
    if (to == kNetToAll || to == kNetToOthers) {
        for (uint32_t id = 1; id <= fHub.mEnds(); ++id) {
            tLoopbackNet* end = fHub.mEnd(id);
            if (end->mInSession() && (to == kNetToAll || id != fId)) {
                end->mDeliver(to, fId, payload, size, due);
            }
        }
        return kNetOk;
    }
    tLoopbackNet* end = to > 0 ? fHub.mEnd(static_cast<uint32_t>(to)) : nullptr;
    if (end == nullptr || !end->mInSession()) {
        return kNetUnknownPlayer;
    }
    end->mDeliver(to, fId, payload, size, due);
    return kNetOk;
}

tLoopbackNet* tLoopbackHub::mAddEnd()
{
    if (fCount == kMaxEnds) {
        return nullptr;
    }
    fEnds[fCount] = std::make_unique<tLoopbackNet>(*this, fCount + 1);
    return fEnds[fCount++].get();
}

tLoopbackNet* tLoopbackHub::mEnd(uint32_t id)
{
    return id >= 1 && id <= fCount ? fEnds[id - 1].get() : nullptr;
}
