// The transport's players as the network control sees them, and its game payloads sent
// and taken in by player id: the player list, spectators, removal and renaming, the
// host's announcement, mSend with its addressees and send flags, and mReceive with the
// translation of the layer's DPIDs into player ids.
#include "network/transport/DirectPlay.h"
#include "network/transport/DirectPlayChecks.h"

namespace direct_play {

using namespace nPlatform;
using nChecks::LogCaught;
using nChecks::Translated;

namespace {

constexpr uint32_t kEnumPlayersSession = 0x80;
constexpr uint32_t kSendTimeout = 1000;
constexpr uint32_t kPlainFlags = kSendAsync | kSendNoSendComplete;

uint32_t SendFlags(uint32_t reliability)
{
    switch (reliability) {
    case 1:
    case 2:
        return kPlainFlags | kSendGuaranteed;
    case 3:
        return kPlainFlags | kSendEncrypted;
    case 4:
        return kPlainFlags | kSendSigned;
    default:
        return kPlainFlags;
    }
}

}  // namespace

bool tDirectPlay::mObservedAddress(uint32_t dpid, std::array<uint8_t, 6>& address)
{
    if (fDirectPlayObject == nullptr)
        return false;
    uint32_t size = 0;
    if (fDirectPlayObject->GetPlayerAddress(dpid, nullptr, size) != kDpErrBufferTooSmall || size == 0)
        return false;
    std::vector<uint8_t> bytes(size);
    if (fDirectPlayObject->GetPlayerAddress(dpid, bytes.data(), size) != kDpOk)
        return false;
    tPeerInetAddress inet;
    if (ReadInetAddress(bytes.data(), size, inet) != kDpOk || !inet.fHasHost || inet.fHost == 0)
        return false;
    address = {static_cast<uint8_t>(inet.fHost >> 24),
               static_cast<uint8_t>(inet.fHost >> 16),
               static_cast<uint8_t>(inet.fHost >> 8),
               static_cast<uint8_t>(inet.fHost),
               0,
               0};
    return true;
}

uint32_t tDirectPlay::mEnumPlayers(tPlayers& players, const tNetGuid* session, uint32_t)
{
    if (fCurrentConnection == kConnectionNull) {
        players.clear();
        const tPlayerEntry local = mLocalPlayer();
        if (local.fData.fPlayerId != 0)
            players
                .emplace_back(local.fDpid, 0, local.fShortName, local.fData.fName, local.fData.fReserved1,
                              local.fData.fReserved2, local.fData.fPlayerId, local.fData.fHost, tNetGuid{},
                              local.fData.fAddress.data(), 0, 0)
                .fHostMachine = 1;
        return 0;
    }
    // The latencies are read first: the two locks are never held together.
    std::map<uint32_t, uint32_t> latencies;
    {
        std::lock_guard lock(fLatencyLock);
        latencies = fLatencies;
    }
    std::lock_guard lock(fPlayerLock);
    const uint32_t result =
        session != nullptr ? mDPEnumPlayers(*session, kEnumPlayersSession) : mDPEnumPlayers(tNetGuid{}, 0);
    players.clear();
    if (result != kDpOk) {
        LogCaught(tDirectPlayError(result, "EnumPlayers failed", ExpandedExceptions::TLocation{}));
        return Translated(result);
    }
    const tNetGuid open = mOpenSession();
    const uint32_t self = fLocalPlayer.fDpid;
    for (const auto& [dpid, entry] : fPlayers) {
        // The address of the player's machine as the layer saw it; a machine's own
        // players carry what this machine published itself.
        std::array<uint8_t, 6> address{};
        uint32_t flags = 0;
        const bool known = fDirectPlayObject->GetPlayerFlags(dpid, flags) == kDpOk;
        const bool local = dpid == self || (known && (flags & kPlayerLocal) != 0);
        if (!mObservedAddress(dpid, address) && local)
            address = entry->fData.fAddress;
        const auto latency = latencies.find(dpid);
        const tPlayerData& data = entry->fData;
        tPlayer player(dpid, 0, entry->fShortName, data.fName, data.fReserved1, data.fReserved2, data.fPlayerId,
                       data.fHost, open, address.data(), latency != latencies.end() ? latency->second : 0,
                       entry->fSpectator);
        player.fHostMachine = known && (flags & kPlayerOfHostMachine) != 0 ? 1 : 0;
        mInsertPlayerSorted(players, player);
    }
    return 0;
}

uint32_t tDirectPlay::mAddSpectator(const iString& shortName, uint32_t)
{
    return mDPCreatePlayer(shortName, "", 0, kPlayerSpectator);
}

uint32_t tDirectPlay::mRemovePlayer(uint32_t player)
{
    const uint32_t dpid = mFindPlayerById(player);
    if (dpid == 0)
        return kNetNoSuchPlayer;
    return Translated(mDPDestroyPlayer(dpid));
}

uint32_t tDirectPlay::mRenamePlayer(uint32_t player, const iString& shortName)
{
    const uint32_t dpid = mFindPlayerById(player);
    if (dpid == 0)
        return kNetNoSuchPlayer;
    return Translated(mDPSetPlayerName(dpid, shortName));
}

uint32_t tDirectPlay::mFindPlayerByName(const tNetGuid* session, const iString& shortName)
{
    const tNetGuid guid = session != nullptr ? *session : mOpenSession();
    tPlayers players;
    mEnumPlayers(players, &guid, 0);
    for (const tPlayer& player : players) {
        if (player.fName == shortName)
            return player.fPlayerId;
    }
    return 0;
}

uint32_t tDirectPlay::mBecomeHost()
{
    uint32_t dpid = 0;
    tPlayerData data;
    {
        std::lock_guard lock(fPlayerLock);
        fLocalPlayer.fData.fHost = 1;
        if (const auto entry = fPlayers.find(fLocalPlayer.fDpid); entry != fPlayers.end())
            entry->second->fData.fHost = 1;
        dpid = fLocalPlayer.fDpid;
        data = fLocalPlayer.fData;
    }
    return mDPSetPlayerData(dpid, data);
}

uint32_t tDirectPlay::mSend(int32_t to, uint32_t from, const void* payload, uint32_t size, uint32_t suppress,
                            uint32_t reliability, uint32_t)
{
    if (payload == nullptr && size != 0)
        return kNetUnknownPlayer;
    if (fCurrentConnection == kConnectionNull) {
        mSendToSelf(payload, size);
        return 0;
    }
    if (suppress != 0)
        return 0;
    uint32_t self = 0;
    {
        std::lock_guard lock(fPlayerLock);
        // A refused send changes nothing: the sender is checked before the local copy.
        if (from != fLocalPlayer.fData.fPlayerId)
            return kNetUnknownPlayer;
        self = fLocalPlayer.fDpid;
    }
    uint32_t target = kDpidAllPlayers;
    if (to == kNetToAll || to == kNetToOthers) {
        if (fMulticastServer != 0 && fInternalGroup.fDpid != 0)
            target = fInternalGroup.fDpid;
    } else {
        target = mFindPlayerById(static_cast<uint32_t>(to));
        if (target == 0)
            return kNetUnknownPlayer;
    }
    if (to == kNetToAll)
        mSendToSelf(payload, size);
    if (target == self) {
        mSendToSelf(payload, size);
        return 0;
    }
    return Translated(
        mDPSendEx(self, target, SendFlags(reliability), payload, size, 0, kSendTimeout, nullptr, nullptr));
}

uint32_t tDirectPlay::mReceive(uint32_t, uint32_t, int32_t& to, uint32_t& from, void* buffer, uint32_t capacity,
                               uint32_t& size)
{
    to = 0;
    from = 0;
    uint32_t fromDpid = 0;
    uint32_t toDpid = 0;
    mPopReceivedMessage(fromDpid, toDpid, buffer, size, capacity);
    if (size == 0)
        return 0;
    const uint32_t cut = size > capacity ? kNetBufferTooSmall : 0;
    if (fCurrentConnection == kConnectionNull) {
        // Every payload of the null connection is the local player's to itself.
        const uint32_t self = mGetLocalPlayerId();
        to = static_cast<int32_t>(self);
        from = self;
        return cut;
    }
    std::lock_guard lock(fPlayerLock);
    // A DPID stands for the player whose id it publishes only while it is the first
    // holder of that id, the one sends to the id reach (a second claimant speaks for no
    // one until the host renumbered it).
    const auto translate = [this](uint32_t dpid, uint32_t& id) {
        const auto entry = fPlayers.find(dpid);
        if (entry == fPlayers.end() || !UsablePlayerId(entry->second->fData.fPlayerId) ||
            mFindPlayerById(entry->second->fData.fPlayerId) != dpid)
            return false;
        id = entry->second->fData.fPlayerId;
        return true;
    };
    if (toDpid != 0) {
        uint32_t id = 0;
        if (!translate(toDpid, id))
            return kNetUnknownDpid;
        to = static_cast<int32_t>(id);
    }
    if (fromDpid != 0 && !translate(fromDpid, from)) {
        from = 0;
        return kNetUnknownDpid;
    }
    return cut;
}

}  // namespace direct_play
