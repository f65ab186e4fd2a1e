// The transport's sessions over the session layer: finding, hosting, joining, leaving
// and describing them, and the lobby's start of one.
#include "network/transport/DirectPlay.h"
#include "network/transport/DirectPlayChecks.h"
#include "platform/Clock.h"

#include <future>

namespace direct_play {

using ExpandedExceptions::TLocation;
using ExpandedExceptions::TLogicError;
using namespace nPlatform;
using nChecks::Check;
using nChecks::LogCaught;
using nChecks::NetGuid;
using nChecks::PeerGuid;
using nChecks::Translated;

namespace {

constexpr uint32_t kEnumPasswordRequired = 0x40;
constexpr uint32_t kReturnStatus = 0x80;
constexpr uint32_t kDirectPlayProtocol = 0x2000;
constexpr uint32_t kGroupHidden = 0x1000;
constexpr uint32_t kJoinDisabledSelector = 0x1000;
// Takes the place of a player's id when mDPCloseSession has no player to destroy; mLeaveSession
// passes it when the local player is not found.
constexpr uint32_t kNoDestroy = 10000;
constexpr const char* kInternalGroupName = "InternalSessionGroup";
// How long a close waits for the send queue to empty before it lingers its second.
constexpr int64_t kCloseDrainMicros = 2000000;
constexpr uint32_t kPassMillis = 50;

}  // namespace

tNetGuid tDirectPlay::mOpenSession() const
{
    std::lock_guard lock(fSessionLock);
    return fCurrentSession;
}

void tDirectPlay::mSetOpenSession(const tNetGuid& guid)
{
    std::lock_guard lock(fSessionLock);
    fCurrentSession = guid;
}

// Throws when no connection is selected or no object exists, so callers run it inside their try
// block after their set-up steps. The returned flags carry kReturnStatus unless status dialogs are
// allowed.
uint32_t tDirectPlay::mStatusChecked(uint32_t flags) const
{
    if (!fAllowStatusDialogs)
        flags |= kReturnStatus;
    if (fCurrentConnection == kNoConnection)
        throw TLogicError("fCurrentConnection != kNoConnection", TLocation{});
    if (fDirectPlayObject == nullptr)
        throw TLogicError("fDirectPlayObject", TLocation{});
    return flags;
}

// Runs a blocking layer call without stalling the wait pass: the call goes to another thread while
// this one runs fWaitPass after each 50 ms without a result. With quick passes, a call of 120 ms
// gives about two. Without a wait pass the call runs directly on the caller's thread. The function
// does not return before the call ends, so lambdas may capture the caller's locals by reference.
uint32_t tDirectPlay::mWaitFor(const std::function<uint32_t()>& call)
{
    if (!fWaitPass)
        return call();
    std::future<uint32_t> result = std::async(std::launch::async, call);
    while (result.wait_for(std::chrono::milliseconds(kPassMillis)) != std::future_status::ready)
        fWaitPass();
    return result.get();
}

// Sleeps in slices of at most 50 ms and runs the wait pass after each one. 120 ms becomes slices
// of about 50, 50 and 20; the time a pass takes counts towards the total, and zero returns at
// once.
void tDirectPlay::mPassTime(uint32_t milliseconds)
{
    const int64_t end = MonotonicMicros() + int64_t{milliseconds} * 1000;
    for (int64_t now = MonotonicMicros(); now < end; now = MonotonicMicros()) {
        std::this_thread::sleep_for(std::chrono::microseconds(std::min<int64_t>(end - now, kPassMillis * 1000)));
        if (fWaitPass)
            fWaitPass();
    }
}

// The context is the list being filled. The time-out report, or a missing descriptor or list,
// returns false to end the search; otherwise the list gets a tSessionDesc of its own built from
// the layer's descriptor.
bool tDirectPlay::EnumSessionsCallback(const tPeerSessionDesc* desc, uint32_t&, uint32_t flags, void* context)
{
    if ((flags & kEnumSessionsTimedOut) != 0 || desc == nullptr || context == nullptr)
        return false;
    static_cast<tSessionList*>(context)->push_back(std::make_unique<tSessionDesc>(*desc));
    return true;
}

uint32_t tDirectPlay::mDPEnumSessions(tSessions* sessions, uint32_t flags, const tGuid& application,
                                      const iString& password)
{
    tPeerResult result = kDpOk;
    try {
        mDPCreateObject();
        tSessionDesc filter;
        filter.fDesc.fApplication = application;
        filter.fDesc.fPassword = password;
        flags = mStatusChecked(flags);
        if (sessions == nullptr)
            throw TLogicError("sessions", TLocation{});
        sessions->clear();
        fSessionList.clear();
        tPeerCaps caps;
        mDPGetGuaranteedCaps(caps);
        // A layer time-out under five seconds gets one more: 2000 becomes 3000 and 4999 becomes
        // 5999, while 5000 stays as it is.
        uint32_t timeout = caps.fTimeout;
        if (timeout < 5000)
            timeout += 1000;
        // Filled by the callback, possibly on mWaitFor's thread, and moved into fSessionList on
        // the calling thread once the wait is over. fSessionList keeps the descriptors for
        // mGetSessionInfo; sessions gets the records made from them.
        tSessionList found;
        tPeerSession& layer = *fDirectPlayObject;
        result = mWaitFor([&] {
            return layer.EnumSessions(
                filter.fDesc, timeout,
                [&found](const tPeerSessionDesc* desc, uint32_t& wait, uint32_t reported) {
                    return EnumSessionsCallback(desc, wait, reported, &found);
                },
                flags);
        });
        fSessionList = std::move(found);
        // The result is stored before the check, so a failure that ends in the catch still returns
        // the layer's code.
        Check(result, "EnumSessions failed");
        for (const auto& desc : fSessionList)
            sessions->push_back(MakeSessionInfo(desc->fDesc));
    } catch (const std::exception& error) {
        LogCaught(error);
    }
    return result;
}

// On the null connection the one possible session is the local one, listed when a GUID is stored
// as open. Elsewhere the search waits for answers when wait is not zero and otherwise adds the
// asynchronous flag.
uint32_t tDirectPlay::mEnumSessions(uint32_t, tSessions& sessions, uint8_t wait)
{
    if (fCurrentConnection == kConnectionNull) {
        if (!(mOpenSession() == tNetGuid{}))
            sessions.push_back(std::make_unique<tNetSessionBase>(fLocalSession));
        return 0;
    }
    const uint32_t flags = kEnumSessionsAvailable | kEnumPasswordRequired | (wait != 0 ? 0 : kEnumSessionsAsync);
    return Translated(mDPEnumSessions(&sessions, flags, ApplicationGuid(), ""));
}

// Turns the outcome of a search into a connection event: success searches a second time and then
// reports kNetConnected, kDpErrConnecting reports 5305, and other results report
// kNetConnectionLost. The sessions stay in fSessionList when scratch goes. The return value is the
// first search's untranslated code.
uint32_t tDirectPlay::mEnumSessionsWithStatus()
{
    tSessions scratch;
    const uint32_t flags = kEnumSessionsAvailable | kEnumPasswordRequired | kEnumSessionsAsync;
    const uint32_t result = mDPEnumSessions(&scratch, flags, ApplicationGuid(), "");
    if (fCallback != nullptr) {
        if (result == kDpOk) {
            mDPEnumSessions(&scratch, flags, ApplicationGuid(), "");
            fCallback->mConnectionEvent(kNetConnected);
        } else if (result == kDpErrConnecting) {
            fCallback->mConnectionEvent(5305);
        } else {
            fCallback->mConnectionEvent(kNetConnectionLost);
        }
    }
    return result;
}

uint32_t tDirectPlay::mDPOpen(const tPeerSessionDesc* desc, uint32_t flags)
{
    tPeerResult result = kDpOk;
    try {
        // A host that was never connected opens on the connection's own address.
        if (!fConnectionInitialised && fCurrentConnection != kNoConnection && fCurrentConnection != kConnectionNull)
            mDPInitializeConnection(fCurrentConnection);
        flags = mStatusChecked(flags);
        if (desc == nullptr)
            throw TLogicError("sessionInfo", TLocation{});
        tPeerSession& layer = *fDirectPlayObject;
        result = mWaitFor([&] { return layer.Open(*desc, flags); });
        Check(result, "Open failed");
        // The GUID is read back from the layer because mDPCreateSession sets none in its
        // descriptor. It is stored before receiving starts, so messages handled from then on find
        // it in place.
        tSessionDesc opened;
        mDPGetSessionDesc(opened);
        mSetOpenSession(NetGuid(opened.fDesc.fInstance));
        mStartReceiving();
    } catch (const std::exception& error) {
        LogCaught(error);
    }
    return result;
}

uint32_t tDirectPlay::mDPCreateSession(const iString& name, const iString& password, const tGuid& application,
                                       uint32_t playerLimit, const void* userData, uint32_t userDataSize)
{
    tSessionDesc desc;
    desc.fDesc.fFlags = kSessionKeepAlive | kDirectPlayProtocol;
    desc.fDesc.fApplication = application;
    desc.fDesc.fMaxPlayers = playerLimit;
    desc.fDesc.fName = name.substr(0, kPeerNameLimit);
    desc.fDesc.fPassword = password;
    // A multicast server's session is not given host migration; without one, IP and IPX sessions
    // are, and other connections such as modem and serial get neither flag.
    if (fMulticastServer != 0)
        desc.fDesc.fFlags |= kSessionMulticastServer;
    else if (fCurrentConnection == kConnectionIp || fCurrentConnection == kConnectionIpx)
        desc.fDesc.fFlags |= kSessionMigrateHost;
    SetSessionUserData(desc.fDesc, userData, userDataSize);
    const uint32_t result = mDPOpen(&desc.fDesc, kOpenCreate);
    if (result != kDpOk)
        LogCaught(tDirectPlayError(result, "mDPCreateSession failed", TLocation{}));
    return result;
}

uint32_t tDirectPlay::mDPJoinSession(const tNetGuid& session, const iString& password)
{
    tSessionDesc desc;
    desc.fDesc.fInstance = PeerGuid(session);
    desc.fDesc.fPassword = password;
    const uint32_t result = mDPOpen(&desc.fDesc, kOpenJoin);
    if (result != kDpOk)
        LogCaught(tDirectPlayError(result, "mDPJoinSession failed", TLocation{}));
    return result;
}

void tDirectPlay::mResetLocalPlayer()
{
    std::lock_guard lock(fPlayerLock);
    fLocalPlayer = tPlayerEntry{};
}

uint32_t tDirectPlay::mCreateSession(const iString& name, uint32_t, const iString& password, uint16_t playerLimit,
                                     const void* userData, uint32_t userDataSize)
{
    if (fCurrentConnection == kConnectionNull) {
        {
            // The block releases the lock before the callbacks below, so a callback that asks the
            // transport about the local player does not meet a held lock.
            std::lock_guard lock(fPlayerLock);
            fLocalPlayer = tPlayerEntry{};
            fLocalPlayer.fShortName = fPlayerShortName;
            fLocalPlayer.fData.fHost = 1;
            fLocalPlayer.fData.fPlayerId = 1;
        }
        fLocalSession = tNetSessionBase{};
        fLocalSession.fName = name;
        fLocalSession.fGuid.fBytes[0] = 1;  // any GUID but the null one
        fLocalSession.mSetLimitAndData(playerLimit, userData, userDataSize);
        mSetOpenSession(fLocalSession.fGuid);
        mClearReceivedMessages();
        // The local game's player is made as a network game's host is.
        if (fCallback != nullptr) {
            fCallback->mConnectionEvent(kNetConnected);
            fCallback->mPlayerEvent(kNetPlayerJoined,
                                    tPlayer(0, 0, fPlayerShortName, "", 0, 0, 1, 1, tNetGuid{}, nullptr, 0, 0));
        }
        return 0;
    }
    uint32_t result = mDPCreateSession(name, password, ApplicationGuid(), playerLimit, userData, userDataSize);
    // An empty player name opens the session with no local player. An id of 0 from mDPCreatePlayer
    // means failure, which also skips the group and the connected event below.
    if (result == kDpOk && !fPlayerShortName.empty()) {
        mResetLocalPlayer();
        if (mDPCreatePlayer(fPlayerShortName, fPlayerLongName, 1, 0) == 0)
            result = kDpErrCantCreatePlayer;
    }
    // The group comes after the player because the host's own id is added to it; guests find it by
    // the same name in mJoinSession.
    if (result == kDpOk && fMulticastServer != 0) {
        uint32_t group = 0;
        result = mDPCreateGroup(kInternalGroupName, kGroupHidden, group);
        if (result == kDpOk) {
            fInternalGroup = tGroupEntry{};
            fInternalGroup.fDpid = group;
            fInternalGroup.fShortName = kInternalGroupName;
            mDPAddPlayerToGroup(group, mLocalPlayer().fDpid);
        }
    }
    if (result == kDpOk && fCallback != nullptr)
        fCallback->mConnectionEvent(kNetConnected);
    mClearReceivedMessages();
    return Translated(result);
}

uint32_t tDirectPlay::mJoinSession(const tNetGuid* session, uint32_t, const iString& password)
{
    if (session == nullptr)
        return kNetNoSessionGuid;
    // Sessions given up through mAbandonSession are refused before the layer is asked; leaving
    // through mLeaveSession alone adds nothing to this list.
    for (const tNetGuid& left : fLeftSessions) {
        if (left == *session)
            return kNetSessionAbandoned;
    }
    if (fCurrentConnection == kConnectionNull)
        return kNetCheckFailed;  // no other machine's session to join
    uint32_t result = mDPJoinSession(*session, password);
    if (result == kDpOk && !fPlayerShortName.empty()) {
        mResetLocalPlayer();
        if (mDPCreatePlayer(fPlayerShortName, fPlayerLongName, 0, 0) == 0)
            result = kDpErrCantCreatePlayer;
        if (fMulticastServer != 0) {
            const uint32_t group = mFindGroupByName(kInternalGroupName);
            NetDebugLog("group ID: %d", static_cast<int>(group));
            fInternalGroup = tGroupEntry{};
            fInternalGroup.fDpid = group;
            fInternalGroup.fShortName = kInternalGroupName;
            mDPAddPlayerToGroup(group, mLocalPlayer().fDpid);
        }
        mClearReceivedMessages();
    }
    return Translated(result);
}

// Closes the session even when the id is unknown: the caller then gets kNetNoSuchPlayer, and no
// player is destroyed or taken out of the group.
uint32_t tDirectPlay::mLeaveSession(uint32_t localPlayer)
{
    mClearReceivedMessages();
    if (fCurrentConnection == kConnectionNull) {
        // Nothing was opened: the local player alone goes.
        std::lock_guard lock(fPlayerLock);
        const bool known = fLocalPlayer.fData.fPlayerId != 0 && fLocalPlayer.fData.fPlayerId == localPlayer;
        fLocalPlayer = tPlayerEntry{};
        fLocalSession = tNetSessionBase{};
        // fSessionLock is taken here while fPlayerLock is held, so taking the two in the opposite
        // order elsewhere could deadlock.
        mSetOpenSession(tNetGuid{});
        return known ? 0 : kNetNoSuchPlayer;
    }
    // Looked up before the tables are cleared; the layer's id is still needed to leave the
    // multicast group and to destroy the player during the close.
    const uint32_t dpid = mFindPlayerById(localPlayer);
    if (dpid == 0) {
        {
            std::lock_guard lock(fPlayerLock);
            if (fLocalPlayer.fData.fPlayerId == localPlayer)
                fLocalPlayer.fData.fHost = 0;
        }
        mDPCloseSession(kNoDestroy);
        return kNetNoSuchPlayer;
    }
    {
        std::lock_guard lock(fLatencyLock);
        fLatencies.clear();
        fRequests.clear();
    }
    {
        std::lock_guard lock(fPlayerLock);
        fPlayers.clear();
    }
    if (fMulticastServer != 0)
        mDPDeletePlayerFromGroup(fInternalGroup.fDpid, dpid);
    mDPCloseSession(dpid);
    return 0;
}

uint32_t tDirectPlay::mAbandonSession(uint32_t localPlayer)
{
    // Recorded before mLeaveSession, which resets the open GUID to null; the other order would
    // record the null GUID and let the player rejoin.
    fLeftSessions.push_back(mOpenSession());
    return mLeaveSession(localPlayer);
}

// Closes in stages: take what has arrived, let the send queue empty, destroy the player, take what
// came meanwhile, linger a second, then close. With a queue that does not empty, the waits add up
// to about three seconds, during which the wait pass keeps running. Without an object only the
// local state is cleared.
void tDirectPlay::mDPCloseSession(uint32_t destroy)
{
    if (fDirectPlayObject != nullptr) {
        const auto drain = [this] {
            // When another thread holds the drain lock, this one goes on instead of waiting for
            // it.
            std::unique_lock lock(fDrainLock, std::try_to_lock);
            if (lock.owns_lock())
                mReceiveMessages();
        };
        drain();
        // Bounded: a dead peer must not hold the game.
        const int64_t end = MonotonicMicros() + kCloseDrainMicros;
        for (;;) {
            uint32_t messages = 0;
            if (fDirectPlayObject->GetMessageQueue(0, 0, 1, &messages, nullptr) != kDpOk || messages == 0 ||
                MonotonicMicros() >= end)
                break;
            mPassTime(kPassMillis);
        }
        if (destroy != 0 && destroy != kNoDestroy)
            mDPDestroyPlayer(destroy);
        drain();
        mPassTime(1000);
        fDirectPlayObject->Close();
    }
    {
        std::lock_guard lock(fPlayerLock);
        fPlayers.clear();
    }
    // The groups went with the session: the next one's are looked up anew.
    fGroups.clear();
    fSessionList.clear();
    mSetOpenSession(tNetGuid{});
}

uint32_t tDirectPlay::mGetSessionGuid(uint32_t, const tNetGuid** guid)
{
    if (guid != nullptr)
        *guid = &fCurrentSession;
    return 0;
}

uint32_t tDirectPlay::mDPGetSessionDesc(tSessionDesc& desc)
{
    try {
        if (fDirectPlayObject == nullptr)
            throw TLogicError("fDirectPlayObject", TLocation{});
        tSessionDesc read;
        const tPeerResult result = fDirectPlayObject->GetSessionDesc(read.fDesc);
        if (result == kDpOk)
            desc = read;
        return result;
    } catch (const std::exception& error) {
        LogCaught(error);
        return kDpOk;
    }
}

uint32_t tDirectPlay::mDPSetSessionDesc(const tSessionDesc& desc)
{
    try {
        if (fDirectPlayObject == nullptr)
            throw TLogicError("fDirectPlayObject", TLocation{});
        return fDirectPlayObject->SetSessionDesc(desc.fDesc, 0);
    } catch (const std::exception& error) {
        LogCaught(error);
        return kDpOk;
    }
}

uint32_t tDirectPlay::mSetSessionProperties(uint32_t selector, const iString&, uint16_t playerLimit,
                                            const void* userData, uint32_t userDataSize)
{
    if (fCurrentConnection == kConnectionNull) {
        fLocalSession.mSetLimitAndData(playerLimit, userData, userDataSize);
        return 0;
    }
    // The current descriptor is read, changed and written back, so the name, password and GUID are
    // kept. The join-disabled selector adds its flags; other selectors change the limit and data
    // without clearing them.
    tSessionDesc desc;
    const uint32_t read = mDPGetSessionDesc(desc);
    if (read != kDpOk)
        return Translated(read);
    if (selector == kJoinDisabledSelector)
        desc.fDesc.fFlags |= kSessionJoinDisabled | kSessionMigrateHost;
    desc.fDesc.fMaxPlayers = playerLimit;
    SetSessionUserData(desc.fDesc, userData, userDataSize);
    return Translated(mDPSetSessionDesc(desc));
}

uint32_t tDirectPlay::mGetSessionInfo(const tNetGuid* session, tNetSessionBase& record)
{
    if (session == nullptr)
        return kNetNoSessionGuid;
    if (fCurrentConnection == kConnectionNull) {
        if (mOpenSession() == tNetGuid{} || !(*session == mOpenSession()))
            return kNetCheckFailed;
        record = fLocalSession;
        return 0;
    }
    std::unique_ptr<tNetSessionBase> made;
    uint32_t result = kDpOk;
    // The open session is asked of the layer, so its player count is current; another GUID is
    // looked for among the last search's results, which mDPCloseSession empties. The caller's
    // record is written only when a session was found.
    if (*session == mOpenSession() && !(*session == tNetGuid{})) {
        tSessionDesc desc;
        result = mDPGetSessionDesc(desc);
        if (result == kDpOk)
            made = MakeSessionInfo(desc.fDesc);
    } else {
        result = kDpErrNoSessions;
        for (const auto& desc : fSessionList) {
            if (desc->fDesc.fInstance == PeerGuid(*session)) {
                made = MakeSessionInfo(desc->fDesc);
                result = kDpOk;
                break;
            }
        }
    }
    if (made != nullptr)
        record = *made;
    return Translated(result);
}

}  // namespace direct_play
