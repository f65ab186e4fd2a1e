// The transport's players and groups over the session layer: creation, the player
// table, the player data every player publishes, groups, the plain send, and the
// traffic rate.
#include "network/transport/DirectPlay.h"
#include "network/transport/DirectPlayChecks.h"
#include "platform/Socket.h"

namespace direct_play {

using ExpandedExceptions::TLocation;
using ExpandedExceptions::TLogicError;
using namespace nPlatform;
using nChecks::Check;
using nChecks::LogCaught;
using nChecks::PeerGuid;
using nChecks::RequireObject;

namespace {

// Used by mDPSetPlayerData alone, so that a change of the published data is sent with this flag.
constexpr uint32_t kSetGuaranteed = 2;

}  // namespace

// Enters just the id and the two names. fSpectator and fData keep their defaults until the second
// pass of mDPEnumPlayers asks the layer for them. A dpid that is already in the table gets a new
// entry in place of the old one.
void tDirectPlay::EnumPlayersCallback(tPlayerTable& table, uint32_t dpid, const tPeerName& name)
{
    auto entry = std::make_unique<tPlayerEntry>();
    entry->fDpid = dpid;
    entry->fShortName = name.fShort;
    entry->fLongName = name.fLong;
    table[dpid] = std::move(entry);
}

tPeerName tDirectPlay::MakeDPName(const iString& shortName, const iString& longName)
{
    return tPeerName{shortName, longName};
}

iString tDirectPlay::MachineName(const iString& hostName)
{
    // The name ends at the first dot and at 200 characters at most: "alpha.local" gives "alpha".
    // Without a dot, find answers npos, so the limit of 200 alone decides.
    return hostName.substr(0, std::min<std::size_t>(hostName.find('.'), 200));
}

bool tDirectPlay::mGetLocalAddress(uint8_t (&address)[4])
{
    if (FirstInterfaceIPv4(address))
        return true;
    // A machine without a usable interface still publishes an address, the loopback one, so this
    // method answers true on both paths.
    const uint8_t loopback[4] = {127, 0, 0, 1};
    std::copy(std::begin(loopback), std::end(loopback), address);
    return true;
}

tPlayerEntry tDirectPlay::mLocalPlayer() const
{
    // The copy is made under the lock, so the caller can go on using it after the receive thread
    // has changed the original. Its fDpid is 0 as long as no local player exists.
    std::lock_guard lock(fPlayerLock);
    return fLocalPlayer;
}

uint32_t tDirectPlay::mGetLocalPlayerId()
{
    std::lock_guard lock(fPlayerLock);
    return fLocalPlayer.fData.fPlayerId;
}

uint8_t tDirectPlay::mIsHost()
{
    std::lock_guard lock(fPlayerLock);
    return fLocalPlayer.fData.fHost;
}

uint32_t tDirectPlay::mDPCreatePlayer(const iString& shortName, const iString&, uint8_t host, uint32_t flags)
{
    // The table must be current before an id is picked, because mNextFreePlayerId looks for a free
    // one among the entries of fPlayers.
    mDPEnumPlayers(tNetGuid{}, 0);
    iString hostName;
    ReadHostName(hostName);
    // The long name is the machine's name; the long name the caller passes is not used.
    const iString longName = MachineName(hostName);
    tPlayerData data;
    data.fHost = host;
    // No player has dpid 0, so this asks for the lowest free id. With ids 1 and 2 in the session
    // the new player gets 3.
    data.fPlayerId = mNextFreePlayerId(0);
    uint8_t address[4] = {};
    // Four bytes are written; the rest of fAddress stays as tPlayerData sets it.
    if (mGetLocalAddress(address))
        std::copy(std::begin(address), std::end(address), data.fAddress.begin());
    try {
        RequireObject(fDirectPlayObject.get());
        // The pointer is taken now and kept by the layer's callback. The event must therefore
        // outlive the player, and a player made before mCreateReceiveThread has made the event
        // wakes nobody.
        tThreadEvent* wake = fReceiveEvent.get();
        const auto bytes = data.mWrite();
        tDpid dpid = 0;
        Check(fDirectPlayObject->CreatePlayer(
                  dpid, MakeDPName(shortName, longName),
                  [wake] {
                      if (wake != nullptr)
                          wake->Set();
                  },
                  bytes.data(), static_cast<uint32_t>(bytes.size()), flags),
              "CreatePlayer failed");
        bool first = false;
        {
            std::lock_guard lock(fPlayerLock);
            // The first player made becomes the local one. Later ones, such as spectators, find
            // fDpid set and go only into the table, so mGetLocalPlayerId and mIsHost keep
            // answering for the first.
            if (fLocalPlayer.fDpid == 0) {
                first = true;
                fLocalPlayer.fDpid = dpid;
                fLocalPlayer.fShortName = shortName;
                fLocalPlayer.fLongName = longName;
                fLocalPlayer.fData = data;
            }
            // The table holds the local players too, so that their ids are found.
            auto entry = std::make_unique<tPlayerEntry>();
            entry->fDpid = dpid;
            entry->fShortName = shortName;
            entry->fLongName = longName;
            entry->fSpectator = (flags & kPlayerSpectator) != 0 ? 1 : 0;
            entry->fData = data;
            fPlayers[dpid] = std::move(entry);
        }
        if (first) {
            // Every player the session had is to be measured.
            std::vector<uint32_t> peers;
            {
                // The ids are copied out so that fPlayerLock is released before fLatencyLock is
                // taken; the two are not nested here.
                std::lock_guard lock(fPlayerLock);
                for (const auto& [id, entry] : fPlayers)
                    peers.push_back(id);
            }
            {
                std::lock_guard lock(fLatencyLock);
                // try_emplace leaves a latency that is already measured alone and enters 0,
                // meaning not measured yet, for the others.
                for (const uint32_t peer : peers)
                    fLatencies.try_emplace(peer, 0);
                fProbingFlag = true;
                fProbeCount = 0;
                // The own entry stays at 0; the handling of time replies skips it when it looks
                // for players still to be measured.
                fLatencies[dpid] = 0;
            }
            // One request goes to all players, for ten rounds. It is sent after both locks are
            // released.
            mSendTimeRequest(dpid, kDpidAllPlayers, 10);
        }
        if (fCallback != nullptr)
            fCallback->mPlayerEvent(kNetPlayerJoined, tPlayer(dpid, 0, shortName, "", 0, 0, data.fPlayerId, host,
                                                              tNetGuid{}, nullptr, 0, 0));
        // Callers get the player id, not the dpid. Ids start at 1, so 0 is free to mean failure.
        return data.fPlayerId;
    } catch (const std::exception& error) {
        LogCaught(error);
        return 0;
    }
}

uint32_t tDirectPlay::mDPDestroyPlayer(uint32_t dpid)
{
    std::lock_guard lock(fPlayerLock);
    tPeerResult result = kDpOk;
    try {
        RequireObject(fDirectPlayObject.get());
        result = fDirectPlayObject->DestroyPlayer(dpid);
        // A failing result leaves through the exception here, so the local player and the table
        // stay as they were, and the caller still gets the layer's code.
        Check(result, "DestroyPlayer failed");
        // With the local player reset, fDpid is 0 again and the next mDPCreatePlayer makes a new
        // local player.
        if (fLocalPlayer.fDpid == dpid)
            fLocalPlayer = tPlayerEntry{};
        fPlayers.erase(dpid);
    } catch (const std::exception& error) {
        LogCaught(error);
    }
    return result;
}

// Fills a table in two passes: the layer's enumeration gives ids and names, then each entry is
// completed with its flags and its published data. The lock is held throughout, so no other thread
// sees the table half filled.
uint32_t tDirectPlay::mDPEnumPlayers(const tNetGuid& session, uint32_t flags, tPlayerTable* into)
{
    std::lock_guard lock(fPlayerLock);
    // A caller with its own table can list a session without disturbing fPlayers.
    tPlayerTable& table = into != nullptr ? *into : fPlayers;
    table.clear();
    tPeerResult result = kDpOk;
    try {
        RequireObject(fDirectPlayObject.get());
        const tGuid guid = PeerGuid(session);
        result = fDirectPlayObject->EnumPlayers(
            guid.mIsNull() ? nullptr : &guid,
            [&table](tDpid id, uint32_t type, const tPeerName& name, uint32_t) {
                // Groups can come through the same enumeration and are passed over; true asks for
                // the next entry.
                if (type == kPlayerTypePlayer)
                    EnumPlayersCallback(table, id, name);
                return true;
            },
            flags);
        Check(result, "mDPEnumPlayers failed");
        for (auto& [id, entry] : table) {
            uint32_t playerFlags = 0;
            // A player whose flags or data cannot be read stays listed, with the defaults of its
            // entry.
            if (fDirectPlayObject->GetPlayerFlags(id, playerFlags) == kDpOk)
                entry->fSpectator = (playerFlags & kPlayerSpectator) != 0 ? 1 : 0;
            tPlayerData data;
            if (mDPGetPlayerData(id, data) == kDpOk)
                entry->fData = data;
        }
    } catch (const std::exception& error) {
        LogCaught(error);
    }
    return result;
}

uint32_t tDirectPlay::mDPGetPlayerData(uint32_t dpid, tPlayerData& data)
{
    try {
        RequireObject(fDirectPlayObject.get());
        std::vector<uint8_t> bytes;
        const tPeerResult result = fDirectPlayObject->GetPlayerData(dpid, bytes, 0);
        if (result != kDpOk)
            return result;
        // More bytes than tPlayerData holds are refused before anything is parsed, and data is
        // left untouched. A shorter block goes to Read together with its length.
        if (bytes.size() > tPlayerData::kSize)
            return kDpErrBufferTooSmall;
        data = tPlayerData::Read(bytes.data(), bytes.size());
        return kDpOk;
    } catch (const std::exception& error) {
        LogCaught(error);
        return kDpOk;
    }
}

uint32_t tDirectPlay::mDPSetPlayerData(uint32_t dpid, const tPlayerData& data)
{
    try {
        RequireObject(fDirectPlayObject.get());
        const auto bytes = data.mWrite();
        return fDirectPlayObject->SetPlayerData(dpid, bytes.data(), static_cast<uint32_t>(bytes.size()),
                                                kSetGuaranteed);
    } catch (const std::exception& error) {
        LogCaught(error);
        return kDpOk;
    }
}

uint32_t tDirectPlay::mDPEnumGroups(const tNetGuid& session, uint32_t flags)
{
    // Emptied before anything can fail, so a failed enumeration leaves no old groups behind, and
    // mFindGroupByName, finding the table empty, asks the layer again.
    fGroups.clear();
    try {
        RequireObject(fDirectPlayObject.get());
        const tGuid guid = PeerGuid(session);
        return fDirectPlayObject->EnumGroups(
            guid.mIsNull() ? nullptr : &guid,
            [this](tDpid id, uint32_t type, const tPeerName& name, uint32_t) {
                if (type == kPlayerTypeGroup) {
                    auto entry = std::make_unique<tGroupEntry>();
                    entry->fDpid = id;
                    entry->fShortName = name.fShort;
                    entry->fLongName = name.fLong;
                    fGroups[id] = std::move(entry);
                }
                return true;
            },
            flags);
    } catch (const std::exception& error) {
        LogCaught(error);
        return kDpOk;
    }
}

uint32_t tDirectPlay::mDPCreateGroup(const iString& name, uint32_t flags, uint32_t& group)
{
    tPeerResult result = kDpOk;
    try {
        RequireObject(fDirectPlayObject.get());
        tDpid id = 0;
        result = fDirectPlayObject->CreateGroup(id, MakeDPName(name, ""), nullptr, 0, flags);
        Check(result, "CreateGroup failed");
        // The caller's variable is written on success only. The group is not entered in fGroups;
        // that table is filled by mDPEnumGroups.
        group = id;
    } catch (const std::exception& error) {
        LogCaught(error);
    }
    return result;
}

uint32_t tDirectPlay::mDPAddPlayerToGroup(uint32_t group, uint32_t player)
{
    try {
        RequireObject(fDirectPlayObject.get());
        return fDirectPlayObject->AddPlayerToGroup(group, player);
    } catch (const std::exception& error) {
        LogCaught(error);
        return kDpOk;
    }
}

uint32_t tDirectPlay::mDPDeletePlayerFromGroup(uint32_t group, uint32_t player)
{
    try {
        RequireObject(fDirectPlayObject.get());
        return fDirectPlayObject->DeletePlayerFromGroup(group, player);
    } catch (const std::exception& error) {
        LogCaught(error);
        return kDpOk;
    }
}

uint32_t tDirectPlay::mDPDestroyGroup(uint32_t group)
{
    try {
        RequireObject(fDirectPlayObject.get());
        return fDirectPlayObject->DestroyGroup(group);
    } catch (const std::exception& error) {
        LogCaught(error);
        return kDpOk;
    }
}

uint32_t tDirectPlay::mDPGetCaps(bool guaranteed, tPeerCaps& caps)
{
    try {
        RequireObject(fDirectPlayObject.get());
        // The size is set before the call, so the layer receives it with the structure.
        caps.fSize = sizeof(tPeerCaps);
        return fDirectPlayObject->GetCaps(caps, guaranteed ? kGetCapsGuaranteed : 0);
    } catch (const std::exception& error) {
        LogCaught(error);
        return kDpOk;
    }
}

uint32_t tDirectPlay::mDPGetGuaranteedCaps(tPeerCaps& caps)
{
    return mDPGetCaps(true, caps);
}

uint32_t tDirectPlay::mDPSend(uint32_t to, uint32_t from, const void* payload, uint32_t size, uint32_t flags,
                              uint32_t kind)
{
    tPeerResult result = kDpOk;
    try {
        RequireObject(fDirectPlayObject.get());
        // The payload is wrapped with its kind, which the receiving side uses to choose a handler.
        // The byte count further down therefore includes the wrapping.
        const std::vector<uint8_t> message = WriteTransportMessage(kind, payload, size);
        result = fDirectPlayObject->Send(from, to, flags, message.data(), static_cast<uint32_t>(message.size()));
        // Busy is an ordinary answer: it is returned without a log entry, and the bytes are
        // counted like those of a successful send. Other failures throw and are not counted.
        if (result != kDpOk && result != kDpErrBusy)
            Check(result, "Send failed");
        uint32_t start = 0;
        // Opens the rate window only if none is open: the exchange succeeds while the start is
        // still 0, and later sends leave it alone.
        fRateWindowStart.compare_exchange_strong(start, fNetTime.mNow());
        fBytesSent += static_cast<uint32_t>(message.size());
    } catch (const std::exception& error) {
        LogCaught(error);
    }
    return result;
}

uint32_t tDirectPlay::mNextFreePlayerId(uint32_t dpid)
{
    std::lock_guard lock(fPlayerLock);
    // A player that already has an id keeps it, so asking again for the same dpid does not move it
    // to another.
    const auto own = fPlayers.find(dpid);
    if (own != fPlayers.end() && own->second->fData.fPlayerId != 0)
        return own->second->fData.fPlayerId;
    // The lowest gap is taken: with 1, 2 and 4 in use the answer is 3. The table is finite, so the
    // search ends.
    for (uint32_t id = 1;; ++id) {
        bool used = false;
        for (const auto& [key, entry] : fPlayers)
            used = used || entry->fData.fPlayerId == id;
        if (!used)
            return id;
    }
}

uint32_t tDirectPlay::mFindPlayerById(uint32_t playerId)
{
    std::lock_guard lock(fPlayerLock);
    for (const auto& [dpid, entry] : fPlayers) {
        if (entry->fData.fPlayerId == playerId)
            return dpid;
    }
    // As no player has dpid 0, it can stand for not found.
    return 0;
}

uint32_t tDirectPlay::mFindGroupByName(const iString& name)
{
    // The layer is asked only when the table is empty; otherwise the search runs on the groups of
    // the last enumeration.
    if (fGroups.empty())
        mDPEnumGroups(tNetGuid{}, 0);
    for (const auto& [dpid, entry] : fGroups) {
        if (entry->fShortName == name)
            return dpid;
    }
    return 0;
}

void tDirectPlay::mUpdateThroughput()
{
    const uint32_t now = fNetTime.mNow();
    const uint32_t start = fRateWindowStart.load();
    // More than 1000 ms must have passed: a window opened at 5000 is still open at 6000 and is
    // closed at 6001.
    if (!(start + 1000 < now))
        return;
    double left = 0.0;
    uint32_t messages = 0;
    uint32_t queued = 0;
    const uint32_t sent = fBytesSent.load();
    // Bytes still in the send queue have not left the machine. If the queue cannot be read, or
    // holds more than was counted, nothing counts as sent in this window.
    if (mGetSendQueue(messages, queued) == 0 && sent >= queued)
        left = static_cast<double>(sent - queued);
    // With 3000 bytes received, 1500 sent, 500 of them queued, and 2000 ms passed, the rate is
    // (3000 + 1000) / 2 = 2000 bytes a second.
    fAverageRate = static_cast<float>((static_cast<double>(fBytesReceived.load()) + left) /
                                      (static_cast<double>(now - start) / 1000.0));
    // Only what was counted as having left is taken off. In the example 500 bytes remain and count
    // in the window in which they leave. Subtracting also keeps bytes another thread adds in the
    // meantime.
    fBytesSent -= static_cast<uint32_t>(left);
    fBytesReceived = 0;
    fRateWindowStart = now;
}

}  // namespace direct_play
