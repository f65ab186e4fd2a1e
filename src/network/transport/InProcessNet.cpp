/*
 * Keeps the state of one end of an in-process session and answers the transport operations from
 * it. A derived class enters the session through mOpen. From then on mSend checks the sender and
 * passes the payload to the derived mRoute, which is to queue it with mDeliver at each receiving
 * end, where mReceive hands it out once it is due. mLeaveSession undoes mOpen and empties the
 * inbox, but the player names, the selected connection and the abandoned mark stay.
 */
#include "network/transport/InProcessNet.h"

#include <algorithm>
#include <cstring>

tInProcessNet::tInProcessNet(tNetClockSource& clock, std::string_view connection)
    : fClock(clock),
      fConnection(connection)
{
}

uint32_t tInProcessNet::mEnumConnections(tNames& names)
{
    names.clear();
    names.emplace_back(fConnection);
    return kNetOk;
}

uint32_t tInProcessNet::mSelectConnection(const iString& name)
{
    // A second selection is refused, even of the same name, until mCloseConnection clears the
    // flag.
    if (fSelected) {
        return kNetAlreadySelected;
    }
    if (name != fConnection) {
        return kNetCheckFailed;
    }
    fSelected = true;
    return kNetOk;
}

uint32_t tInProcessNet::mCloseConnection()
{
    fSelected = false;
    return kNetOk;
}

uint32_t tInProcessNet::mEnumSessions(uint32_t, tSessions& sessions, uint8_t)
{
    // Appends a copy of the record without clearing the list first, unlike mEnumPlayers.
    if (fInSession) {
        sessions.push_back(std::make_unique<tNetSessionBase>(fSession));
    }
    return kNetOk;
}

uint32_t tInProcessNet::mLeaveSession(uint32_t localPlayer)
{
    // Worked out before the reset below wipes the id. The session is left even when the id is
    // wrong; only the result differs.
    const bool known = fInSession && localPlayer == fLocalId;
    fInSession = false;
    fHost = false;
    fLocalId = 0;
    fInbox.clear();
    fSession = tNetSessionBase{};
    return known ? kNetOk : kNetNoSuchPlayer;
}

uint32_t tInProcessNet::mGetSessionGuid(uint32_t, const tNetGuid** guid)
{
    // The caller gets a pointer into this object, so the GUID it sees changes when the session is
    // left or opened.
    if (guid != nullptr) {
        *guid = &fSession.fGuid;
    }
    return kNetOk;
}

uint32_t tInProcessNet::mGetTime(const tNetGuid*, uint32_t& time)
{
    time = fClock.mMillis();
    return kNetOk;
}

uint32_t tInProcessNet::mSetSessionProperties(uint32_t, const iString&, uint16_t playerLimit, const void* userData,
                                              uint32_t userDataSize)
{
    fSession.mSetLimitAndData(playerLimit, userData, userDataSize);
    return kNetOk;
}

uint32_t tInProcessNet::mGetSessionInfo(const tNetGuid* session, tNetSessionBase& record)
{
    if (session == nullptr) {
        return kNetNoSessionGuid;
    }
    if (!fInSession || !(*session == fSession.fGuid)) {
        return kNetCheckFailed;
    }
    record = fSession;
    return kNetOk;
}

uint32_t tInProcessNet::mAbandonSession(uint32_t localPlayer)
{
    // Nothing resets this mark, so it outlasts the leaving, and mWasAbandoned reports it for the
    // life of the object.
    fAbandoned = true;
    return mLeaveSession(localPlayer);
}

tPlayer tInProcessNet::mLocalPlayer() const
{
    tPlayer player(fLocalId, 0, fShortName, iString(), 0, 0, fLocalId, fHost ? 1 : 0, fSession.fGuid, fAddress.data(),
                   0, 0);
    player.fHostMachine = fHost ? 1 : 0;
    return player;
}

uint32_t tInProcessNet::mEnumPlayers(tPlayers& players, const tNetGuid*, uint32_t)
{
    players.clear();
    if (fInSession) {
        players.push_back(mLocalPlayer());
    }
    return kNetOk;
}

uint32_t tInProcessNet::mAddSpectator(const iString&, uint32_t)
{
    return 0;
}

uint32_t tInProcessNet::mRemovePlayer(uint32_t player)
{
    if (!fInSession || player != fLocalId) {
        return kNetNoSuchPlayer;
    }
    // Removing the local player is the same as leaving. The call is virtual, so a derived class's
    // own leaving steps run as well.
    return mLeaveSession(player);
}

uint32_t tInProcessNet::mRenamePlayer(uint32_t player, const iString& shortName)
{
    if (!fInSession || player != fLocalId) {
        return kNetNoSuchPlayer;
    }
    fShortName = shortName;
    return kNetOk;
}

uint32_t tInProcessNet::mFindPlayerByName(const tNetGuid*, const iString& shortName)
{
    // 0 stands for not found, as player ids start at 1.
    return fInSession && shortName == fShortName ? fLocalId : 0;
}

uint32_t tInProcessNet::mBecomeHost()
{
    if (!fInSession) {
        return kNetCheckFailed;
    }
    fHost = true;
    return kNetOk;
}

uint32_t tInProcessNet::mReadLobbySettings(iString&, iString&, iString&, uint8_t&, uint16_t)
{
    return kNetCheckFailed;
}

uint32_t tInProcessNet::mConnectFromLobby(uint8_t)
{
    return kNetCheckFailed;
}

uint32_t tInProcessNet::mSyncClock()
{
    ++fSyncRequests;
    return kNetOk;
}

uint32_t tInProcessNet::mSetPlayerNames(const iString& shortName, const iString& longName)
{
    fShortName = shortName;
    fLongName = longName;
    return kNetOk;
}

uint32_t tInProcessNet::mSend(int32_t to, uint32_t from, const void* payload, uint32_t size, uint32_t suppress,
                              uint32_t, uint32_t)
{
    // A suppressed send succeeds before any check, so even an end outside the session gets kNetOk.
    if (suppress != 0) {
        return kNetOk;
    }
    // A null payload is accepted only with size 0.
    if (!fInSession || from != fLocalId || (payload == nullptr && size > 0)) {
        return kNetUnknownPlayer;
    }
    return mRoute(to, payload, size);
}

void tInProcessNet::mDeliver(int32_t to, uint32_t from, const void* payload, uint32_t size, uint32_t due)
{
    tPayload entry;
    entry.fTo = to;
    entry.fFrom = from;
    entry.fDue = due;
    const auto* bytes = static_cast<const uint8_t*>(payload);
    // The bytes are copied, so the sender may reuse its buffer as soon as the send returns.
    entry.fBytes.assign(bytes, bytes + size);
    fInbox.push_back(std::move(entry));
}

uint32_t tInProcessNet::mReceive(uint32_t, uint32_t, int32_t& to, uint32_t& from, void* buffer, uint32_t capacity,
                                 uint32_t& size)
{
    // Size 0 with kNetOk and to and from untouched means that nothing is due. An empty payload
    // also gives size 0, but it sets to and from and leaves the inbox. The signed difference below
    // keeps the due test right when the 32-bit clock wraps: at time 5 a payload due at 4294967290
    // gives 11, so it is due.
    size = 0;
    // Delivery times only grow along the inbox, so the oldest payload is the first due.
    if (fInbox.empty() || static_cast<int32_t>(fClock.mMillis() - fInbox.front().fDue) < 0) {
        return kNetOk;
    }
    const tPayload& front = fInbox.front();
    // The payload stays at the front, so the caller can try again with a larger buffer; until then
    // it holds back those behind it.
    if (front.fBytes.size() > capacity) {
        return kNetBufferTooSmall;
    }
    to = front.fTo;
    from = front.fFrom;
    size = static_cast<uint32_t>(front.fBytes.size());
    if (size > 0) {
        std::memcpy(buffer, front.fBytes.data(), size);
    }
    fInbox.pop_front();
    return kNetOk;
}

uint32_t tInProcessNet::mSetCallback(tNetCallback* callback)
{
    fCallback = callback;
    return kNetOk;
}

uint32_t tInProcessNet::mConnect(const iString&, const iString&, uint16_t)
{
    return fSelected ? kNetOk : kNetCheckFailed;
}

uint32_t tInProcessNet::mGetSendQueue(uint32_t& messages, uint32_t& bytes)
{
    messages = 0;
    bytes = 0;
    return kNetOk;
}

uint32_t tInProcessNet::mGetReceiveQueue(uint32_t& messages, uint32_t& bytes)
{
    messages = static_cast<uint32_t>(fInbox.size());
    bytes = 0;
    // Payloads that are not due yet count too, so the queue can be non-empty while mReceive finds
    // nothing.
    for (const tPayload& entry : fInbox) {
        bytes += static_cast<uint32_t>(entry.fBytes.size());
    }
    return kNetOk;
}

uint32_t tInProcessNet::mGetAverageRate(uint32_t& bytesPerSecond)
{
    bytesPerSecond = 0;
    return kNetOk;
}

void tInProcessNet::mOpen(uint32_t localId, bool host, const iString& name, uint16_t playerLimit)
{
    // The state is filled in before the callback runs, so a handler that queries this end already
    // finds it in the session. The joined event carries the short name set so far, so
    // mSetPlayerNames has to come before this.
    fInSession = true;
    fLocalId = localId;
    fHost = host;
    fSession.fName = name;
    fSession.fMaxPlayers = playerLimit;
    fSession.fGuid.fBytes[0] = 1;  // one session in the process: any GUID but the null one
    if (fCallback != nullptr) {
        fCallback->mConnectionEvent(kNetConnected);
        fCallback->mPlayerEvent(kNetPlayerJoined, mLocalPlayer());
    }
}
