/*
 * Links in-process ends through a hub that owns them, so that what one end does reaches the others
 * by direct calls. End 1 opens the session, and the others copy its record when they join. A
 * payload goes straight into the inbox of each addressed end, stamped with a due time on the
 * shared clock. The hub also holds the spectators, and its mReport passes joins and leaves on to
 * the callbacks, which run inside the operation that caused them.
 */
#include "network/transport/LoopbackNet.h"

#include <algorithm>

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
    // Without an end 1, or when this is end 1 itself, the base answers from this end's own state,
    // which lists nothing outside a session.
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
    // The callback runs inside mOpen, before the user data are put in the record.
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
    // mOpen tells this end's own callback of the join. The host's whole record then replaces the
    // partial one, and the report to the others leaves this end out so that it does not hear of
    // itself twice.
    mOpen(fId, false, host->fSession.fName, host->fSession.fMaxPlayers);
    fSession = host->fSession;
    fHub.mReport(kNetPlayerJoined, mPlayer(), fId);
    return kNetOk;
}

tPlayer tLoopbackNet::mPlayer() const
{
    return mLocalPlayer();
}

void tLoopbackNet::mReportPlayer(uint32_t code, const tPlayer& player)
{
    if (mInSession() && fCallback != nullptr) {
        fCallback->mPlayerEvent(code, player);
    }
}

uint32_t tLoopbackNet::mLeaveSession(uint32_t localPlayer)
{
    if (mInSession()) {
        // Taken while the session is still open, because the base call at the end clears the id
        // and the session that the leave event needs.
        const tPlayer leaving = mPlayer();
        // The ids are gathered first, since mRemoveSpectator erases from the very list being
        // walked. The spectators go before their maker, whose player record still supplies their
        // address and session.
        std::vector<uint32_t> own;
        for (const tLoopbackHub::tSpectator& spectator : fHub.mSpectators()) {
            if (spectator.fMaker == fId) {
                own.push_back(spectator.fId);
            }
        }
        for (const uint32_t id : own) {
            fHub.mRemoveSpectator(id);
        }
        fHub.mReport(kNetPlayerLeft, leaving, fId);
    }
    return tInProcessNet::mLeaveSession(localPlayer);
}

uint32_t tLoopbackNet::mAddSpectator(const iString& shortName, uint32_t)
{
    return mInSession() ? fHub.mAddSpectator(fId, shortName) : 0;
}

uint32_t tLoopbackNet::mRemovePlayer(uint32_t player)
{
    if (!mInSession()) {
        return kNetNoSuchPlayer;
    }
    if (const tLoopbackHub::tSpectator* spectator = fHub.mFindSpectator(player)) {
        if (spectator->fMaker != fId && !fHost) {
            return kNetCheckFailed;
        }
        fHub.mRemoveSpectator(player);
        return kNetOk;
    }
    // Only the host gets an end here. For another end the base call below refuses a foreign id:
    // end 3 asking to remove player 2 gets kNetNoSuchPlayer.
    tLoopbackNet* end = player != fId && fHost ? fHub.mEnd(player) : nullptr;
    // The report has to come before the leaving: mLeaveSession leaves the end itself out, and
    // mReportPlayer is silent once the end is out of the session.
    if (end != nullptr && end->mInSession()) {
        // The removed end hears of its own leaving.
        end->mReportPlayer(kNetPlayerLeft, end->mPlayer());
        return end->mLeaveSession(player);
    }
    return tInProcessNet::mRemovePlayer(player);
}

uint32_t tLoopbackNet::mRenamePlayer(uint32_t player, const iString& shortName)
{
    tLoopbackHub::tSpectator* spectator = mInSession() ? fHub.mFindSpectator(player) : nullptr;
    if (spectator == nullptr) {
        return tInProcessNet::mRenamePlayer(player, shortName);
    }
    if (spectator->fMaker != fId) {
        return kNetCheckFailed;
    }
    // No event goes out; the other ends see the new name when they next list the players.
    spectator->fName = shortName;
    return kNetOk;
}

uint32_t tLoopbackNet::mFindPlayerByName(const tNetGuid* session, const iString& shortName)
{
    tPlayers players;
    // The list comes sorted by id, so of several players with one name the lowest id wins. Outside
    // the session it is empty and the result is 0.
    mEnumPlayers(players, session, 0);
    for (const tPlayer& player : players) {
        if (player.fName == shortName) {
            return player.fPlayerId;
        }
    }
    return 0;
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
            players.push_back(end->mPlayer());
        }
    }
    for (const tLoopbackHub::tSpectator& spectator : fHub.mSpectators()) {
        players.push_back(fHub.mSpectatorPlayer(spectator));
    }
    // Spectators are kept in the order they were added, while freed ids are reused. With ends 1
    // and 2 and spectators 3 and 4, removing 3 and adding another gives 1, 2, 4, 3 before the
    // sort.
    std::stable_sort(players.begin(), players.end(),
                     [](const tPlayer& a, const tPlayer& b) { return a.fPlayerId < b.fPlayerId; });
    return kNetOk;
}

uint32_t tLoopbackNet::mGetSessionInfo(const tNetGuid* session, tNetSessionBase& record)
{
    const uint32_t result = tInProcessNet::mGetSessionInfo(session, record);
    if (result != kNetOk) {
        return result;
    }
    // Counts only ends; spectators are listed as players but not included here.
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
    // One due time serves all addressees: at clock 1000 with latency 50 it is 1050.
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
    // A spectator's id belongs to no end, so a payload sent to it is answered with
    // kNetUnknownPlayer.
    tLoopbackNet* end = to > 0 ? fHub.mEnd(static_cast<uint32_t>(to)) : nullptr;
    if (end == nullptr || !end->mInSession()) {
        return kNetUnknownPlayer;
    }
    end->mDeliver(to, fId, payload, size, due);
    return kNetOk;
}

tLoopbackNet* tLoopbackHub::mAddEnd()
{
    // An end needs the id right after the last one. With two ends and a spectator 3, no third end
    // can be made until that spectator is gone, which keeps spectator ids above those of the ends.
    if (fCount == kMaxEnds || mFindSpectator(fCount + 1) != nullptr) {
        return nullptr;
    }
    fEnds[fCount] = std::make_unique<tLoopbackNet>(*this, fCount + 1);
    return fEnds[fCount++].get();
}

tLoopbackNet* tLoopbackHub::mEnd(uint32_t id)
{
    return id >= 1 && id <= fCount ? fEnds[id - 1].get() : nullptr;
}

uint32_t tLoopbackHub::mAddSpectator(uint32_t maker, const iString& name)
{
    for (uint32_t id = fCount + 1; id <= kMaxEnds; ++id) {
        if (mFindSpectator(id) == nullptr) {
            fSpectators.push_back({id, name, maker});
            mReport(kNetPlayerJoined, mSpectatorPlayer(fSpectators.back()));
            return id;
        }
    }
    return 0;
}

tLoopbackHub::tSpectator* tLoopbackHub::mFindSpectator(uint32_t id)
{
    const auto found =
        std::find_if(fSpectators.begin(), fSpectators.end(), [id](const tSpectator& s) { return s.fId == id; });
    // Points into the vector, so it holds only until a spectator is next added or removed.
    return found != fSpectators.end() ? &*found : nullptr;
}

void tLoopbackHub::mRemoveSpectator(uint32_t id)
{
    const tSpectator* spectator = mFindSpectator(id);
    if (spectator == nullptr) {
        return;
    }
    // Built before the erase, which invalidates the pointer to the spectator.
    const tPlayer player = mSpectatorPlayer(*spectator);
    fSpectators.erase(fSpectators.begin() + (spectator - fSpectators.data()));
    mReport(kNetPlayerLeft, player);
}

tPlayer tLoopbackHub::mSpectatorPlayer(const tSpectator& spectator)
{
    // The maker must still be in the session, as its current session and address are copied.
    const tPlayer maker = mEnd(spectator.fMaker)->mPlayer();
    tPlayer player(spectator.fId, 0, spectator.fName, iString(), 0, 0, spectator.fId, 0, maker.fSession,
                   maker.fAddress.data(), 0, 1);
    player.fHostMachine = maker.fHostMachine;
    return player;
}

void tLoopbackHub::mReport(uint32_t code, const tPlayer& player, uint32_t except)
{
    for (uint32_t id = 1; id <= fCount; ++id) {
        // Ids start at 1, so the default of 0 leaves nobody out.
        if (id != except) {
            fEnds[id - 1]->mReportPlayer(code, player);
        }
    }
}
