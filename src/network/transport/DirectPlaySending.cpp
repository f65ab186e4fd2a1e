// The transport's game-data and chat sends, player names and latencies, group members,
// the ordered player list with the host's settling of two players of one id, and the
// refresh of the player and latency tables.
#include "network/transport/DirectPlay.h"
#include "network/transport/DirectPlayChecks.h"

#include <algorithm>

namespace direct_play {

using ExpandedExceptions::TLocation;
using ExpandedExceptions::TLogicError;
using namespace nPlatform;
using nChecks::Check;
using nChecks::LogCaught;
using nChecks::RequireObject;

namespace {

// Chat texts longer than this are cut before they are sent.
constexpr std::size_t kMostChatCharacters = 255;

}  // namespace

// Puts the transport's header in front of the payload and hands the result to the layer. Busy and
// pending are reported as kDpOk, and so is a caught exception, which is only logged. A zero result
// therefore does not prove that the message went out.
uint32_t tDirectPlay::mDPSendEx(uint32_t from, uint32_t to, uint32_t flags, const void* payload, uint32_t size,
                                uint32_t priority, uint32_t timeout, void* context, uint32_t* messageId)
{
    try {
        RequireObject(fDirectPlayObject.get());
        // A member buffer reused from call to call; its contents last only until the next send
        // through here.
        std::vector<uint8_t>& message = fSendExBuffer;
        WriteTransportMessage(kTransportData, payload, size, message);
        const tPeerResult result =
            fDirectPlayObject->SendEx(from, to, flags, message.data(), static_cast<uint32_t>(message.size()), priority,
                                      timeout, context, messageId);
        if (result != kDpOk && result != kDpErrBusy && result != kDpErrPending) {
            NetDebugLog("%s", "SendEx failed");
            return result;
        }
        uint32_t start = 0;
        // The exchange succeeds only while the stored start is 0, so the first send opens the rate
        // window and later ones leave its start alone.
        fRateWindowStart.compare_exchange_strong(start, fNetTime.mNow());
        // Counts the bytes given to the layer, header included, also for messages that are still
        // busy or pending.
        fBytesSent += static_cast<uint32_t>(message.size());
        return kDpOk;
    } catch (const std::exception& error) {
        LogCaught(error);
        return kDpOk;
    }
}

// Sends at most the first 255 characters, so a text of 300 loses its last 45. With no open session
// or an empty text nothing is sent, the reason is logged and the result is still kDpOk.
uint32_t tDirectPlay::mDPSendChat(uint32_t from, uint32_t to, uint32_t flags, const iString& text)
{
    tPeerResult result = kDpOk;
    try {
        RequireObject(fDirectPlayObject.get());
        if (mOpenSession() == tNetGuid{})
            throw TLogicError("!::IsEqualGUID( fCurrentSession.fDpID, kNullGUID )", TLocation{});
        if (text.empty())
            throw TLogicError("message", TLocation{});
        // Stored before Check looks at it, so a layer error is returned to the caller even if
        // Check leaves by an exception.
        result = fDirectPlayObject->SendChatMessage(from, to, flags, text.substr(0, kMostChatCharacters));
        Check(result, "SendChat failed");
    } catch (const std::exception& error) {
        LogCaught(error);
    }
    return result;
}

// Both names are written only on success. On failure the caller's strings keep their values, which
// mDPSetPlayerName relies on.
uint32_t tDirectPlay::mDPGetPlayerName(uint32_t dpid, iString& shortName, iString& longName)
{
    tPeerResult result = kDpOk;
    try {
        RequireObject(fDirectPlayObject.get());
        tPeerName name;
        result = fDirectPlayObject->GetPlayerName(dpid, name);
        if (result == kDpOk) {
            shortName = name.fShort;
            longName = name.fLong;
        }
    } catch (const std::exception& error) {
        LogCaught(error);
    }
    return result;
}

uint32_t tDirectPlay::mDPSetPlayerName(uint32_t dpid, const iString& shortName)
{
    tPeerResult result = kDpOk;
    try {
        RequireObject(fDirectPlayObject.get());
        iString current;
        iString longName;
        // The layer sets both names together, so the present long name is fetched and sent back
        // with the new short one. If the lookup fails, longName is still empty and the player ends
        // up without one.
        mDPGetPlayerName(dpid, current, longName);
        result = fDirectPlayObject->SetPlayerName(dpid, MakeDPName(shortName, longName), 0);
    } catch (const std::exception& error) {
        LogCaught(error);
    }
    return result;
}

uint32_t tDirectPlay::mDPGetPlayerLatency(uint32_t dpid, uint32_t& latency)
{
    try {
        RequireObject(fDirectPlayObject.get());
        // The layer keeps no figure of its own: the transport's measured one-way latency.
        latency = mLatency(dpid);
    } catch (const std::exception& error) {
        LogCaught(error);
    }
    return kDpOk;
}

// The session guid is ignored. Entries are added to the caller's table, which is not cleared
// first, and the layer's result is passed on unchanged.
uint32_t tDirectPlay::mDPEnumGroupPlayers(uint32_t group, const tNetGuid&, tPlayerTable& into, uint32_t flags)
{
    try {
        RequireObject(fDirectPlayObject.get());
        return fDirectPlayObject->EnumGroupPlayers(
            group,
            [&into](tDpid id, uint32_t, const tPeerName& name, uint32_t) {
                EnumPlayersCallback(into, id, name);
                // True keeps the enumeration going to the next player.
                return true;
            },
            flags);
    } catch (const std::exception& error) {
        LogCaught(error);
        return kDpOk;
    }
}

// Keeps the list in ascending order of player id, with no id twice. A player with an unusable or
// already listed id is left out of this list, and the host announces a new id for it.
void tDirectPlay::mInsertPlayerSorted(tPlayers& players, const tPlayer& player)
{
    // Only the host hands out ids; if each machine did, they could settle on different ones. If no
    // usable id is free, nothing is sent.
    const auto assign = [this, &player] {
        if (mIsHost() == 0)
            return;
        tIdAssignment assignment;
        assignment.fDpid = player.fDpid;
        assignment.fPlayerId = mNextFreePlayerId(0);
        if (!UsablePlayerId(assignment.fPlayerId))
            return;
        const auto bytes = assignment.mWrite();
        // Goes to all players by guaranteed delivery and names the player by its layer id, since
        // its player id is the very thing in dispute.
        mDPSend(kDpidAllPlayers, mLocalPlayer().fDpid, bytes.data(), static_cast<uint32_t>(bytes.size()),
                kSendGuaranteed, kAssignPlayerId);
    };
    // A published id the network control has no queue for counts as none.
    if (!UsablePlayerId(player.fPlayerId)) {
        assign();
        return;
    }
    // Finds the first listed id not below the new one: with 1, 2, 4 listed, 3 goes in before 4. An
    // equal id also stops here, so one comparison is enough to spot a duplicate.
    const auto at = std::find_if(players.begin(), players.end(),
                                 [&player](const tPlayer& listed) { return listed.fPlayerId >= player.fPlayerId; });
    if (at != players.end() && at->fPlayerId == player.fPlayerId) {
        NetDebugLog("%s", "Error: player should not have same id");
        assign();
        return;
    }
    players.insert(at, player);
}

// Enumerates the players, then rebuilds the latency table to match. If the enumeration fails, the
// old latencies stay.
uint32_t tDirectPlay::mRefreshPlayers()
{
    const uint32_t result = mDPEnumPlayers(tNetGuid{}, 0);
    if (result != kDpOk)
        return result;
    // The ids are copied out under the player lock, which is released before the latency lock is
    // taken. The two are never held together here, so this method imposes no lock order.
    std::vector<uint32_t> dpids;
    {
        std::lock_guard lock(fPlayerLock);
        for (const auto& [dpid, entry] : fPlayers)
            dpids.push_back(dpid);
    }
    std::lock_guard lock(fLatencyLock);
    // Clearing drops players who have left, but it also discards earlier measurements: all who
    // remain start again at 0.
    fLatencies.clear();
    for (const uint32_t dpid : dpids)
        fLatencies[dpid] = 0;
    return result;
}

}  // namespace direct_play
