/*
 * Answers session calls from a tScript that the test fills and inspects, with no network behind
 * it. Most calls go through mNext, which counts the call and takes its next planned result; on
 * kDpOk the method then hands out or changes the data in the script. The object itself holds only
 * a reference, so the script must outlive it, and sessions made on one script see the same
 * players, records and counts.
 */
#include "platform/peer/testing/ScriptedPeerSession.h"

#include <cstring>

namespace nPlatform {

tScriptedPeerSession::tScriptedPeerSession(tScript& script) : fScript(script)
{
    // Paired with the decrement in the destructor, so the count is back at its start once the
    // sessions made on this script are gone.
    ++fScript.fObjects;
}

tScriptedPeerSession::~tScriptedPeerSession()
{
    --fScript.fObjects;
}

// Results are used up in order: with two planned for "Open", the first two calls get them and the
// third gets kDpOk. It can be const because it changes the script behind the reference, not this
// object.
tPeerResult tScriptedPeerSession::mNext(const std::string& call) const
{
    ++fScript.fCalls[call];
    // The lookup adds an empty queue for a name the test did not plan, which then reads as kDpOk.
    std::deque<tPeerResult>& results = fScript.fResults[call];
    if (results.empty())
        return kDpOk;
    const tPeerResult result = results.front();
    results.pop_front();
    return result;
}

tPeerResult tScriptedPeerSession::EnumConnections(const tPeerGuid&, const tEnumConnectionsFn& callback, uint32_t)
{
    const tPeerResult result = mNext("EnumConnections");
    if (result != kDpOk)
        return result;
    for (const tProvider& provider : fScript.fProviders) {
        // A callback that returns false ends the listing early, and the call still succeeds.
        if (!callback(provider.fGuid, provider.fBlob.data(), static_cast<uint32_t>(provider.fBlob.size()),
                      provider.fName, 0))
            break;
    }
    return kDpOk;
}

tPeerResult tScriptedPeerSession::InitializeConnection(const void* address, uint32_t size, uint32_t)
{
    const tPeerResult scripted = mNext("InitializeConnection");
    const auto* bytes = static_cast<const uint8_t*>(address);
    // A null address is kept as an empty vector, whatever size says, so no byte is read through
    // it.
    std::vector<uint8_t> given(bytes, bytes + (bytes != nullptr ? size : 0));
    fScript.fInitializedWith.push_back(given);
    // A result set for exactly these bytes wins over the planned one, which has been taken from
    // its queue all the same.
    const auto known = fScript.fInitializeResults.find(given);
    return known != fScript.fInitializeResults.end() ? known->second : scripted;
}

tPeerResult tScriptedPeerSession::Receive(tDpid& from, tDpid& to, uint32_t, void* buffer, uint32_t& size)
{
    const tPeerResult scripted = mNext("Receive");
    if (scripted != kDpOk)
        return scripted;
    if (fScript.fQueued.empty())
        return kDpErrNoMessages;
    const tRecord& record = fScript.fQueued.front();
    const auto needed = static_cast<uint32_t>(record.fBytes.size());
    // The record stays queued when it does not fit. For 12 bytes and a size of 8, size becomes 12
    // and the call fails; a second call with room for 12 gets the record. Both calls take a
    // planned result, so a script with an error for Receive must count the size query too.
    if (buffer == nullptr || size < needed) {
        size = needed;
        return kDpErrBufferTooSmall;
    }
    if (needed != 0)
        std::memcpy(buffer, record.fBytes.data(), needed);
    size = needed;
    from = record.fFrom;
    to = record.fTo;
    // Removed last, since record refers to the front of the queue.
    fScript.fQueued.pop_front();
    return kDpOk;
}

tPeerResult tScriptedPeerSession::GetMessageQueue(tDpid, tDpid, uint32_t, uint32_t* count, uint32_t* bytes)
{
    // The totals are worked out and stored before the planned result is taken, so count and bytes
    // are filled even when the call answers an error.
    uint32_t total = 0;
    for (const tRecord& record : fScript.fQueued)
        total += static_cast<uint32_t>(record.fBytes.size());
    if (count != nullptr)
        *count = static_cast<uint32_t>(fScript.fQueued.size());
    if (bytes != nullptr)
        *bytes = total;
    return mNext("GetMessageQueue");
}

tPeerResult tScriptedPeerSession::GetPlayerAddress(tDpid, void* buffer, uint32_t& size)
{
    const tPeerResult scripted = mNext("GetPlayerAddress");
    if (scripted != kDpOk)
        return scripted;
    const auto needed = static_cast<uint32_t>(fScript.fPlayerAddress.size());
    // Same size protocol as Receive: a null or short buffer gets the needed size back, and the
    // caller asks again.
    if (buffer == nullptr || size < needed) {
        size = needed;
        return kDpErrBufferTooSmall;
    }
    std::memcpy(buffer, fScript.fPlayerAddress.data(), needed);
    size = needed;
    return kDpOk;
}

tPeerResult tScriptedPeerSession::EnumSessions(const tPeerSessionDesc&, uint32_t timeout,
                                               const tEnumSessionsFn& callback, uint32_t flags)
{
    // Noted before the result is taken, so the test also sees enumerations that were planned to
    // fail.
    fScript.fEnumerations.emplace_back(flags, timeout);
    const tPeerResult result = mNext("EnumSessions");
    if (result != kDpOk || !callback)
        return result;
    uint32_t wait = timeout;
    for (const tPeerSessionDesc& desc : fScript.fSessions) {
        // Stopping here also skips the time-out call below.
        if (!callback(&desc, wait, 0))
            return kDpOk;
    }
    // The null description with the timed-out flag marks the end of the list. Its return value is
    // ignored, so the list is not run through a second time.
    callback(nullptr, wait, kEnumSessionsTimedOut);
    return kDpOk;
}

tPeerResult tScriptedPeerSession::Open(const tPeerSessionDesc& desc, uint32_t flags)
{
    fScript.fOpened.emplace_back(desc, flags);
    return mNext("Open");
}

tPeerResult tScriptedPeerSession::GetSessionDesc(tPeerSessionDesc& desc)
{
    // The description is copied out only on kDpOk; a planned error leaves the caller's desc as it
    // was.
    const tPeerResult result = mNext("GetSessionDesc");
    if (result == kDpOk)
        desc = fScript.fDesc;
    return result;
}

tPeerResult tScriptedPeerSession::SetSessionDesc(const tPeerSessionDesc& desc, uint32_t)
{
    const tPeerResult result = mNext("SetSessionDesc");
    if (result == kDpOk)
        fScript.fDesc = desc;
    return result;
}

tPeerResult tScriptedPeerSession::CreatePlayer(tDpid& id, const tPeerName& name, tPeerWake, const void* data,
                                               uint32_t size, uint32_t flags)
{
    const tPeerResult result = mNext("CreatePlayer");
    if (result != kDpOk)
        return result;
    // Players and groups draw from the same counter, so their ids do not collide: a player made
    // first gets 1, a group after it 2. A planned failure returns earlier and uses up no id.
    id = fScript.fNextDpid++;
    const auto* bytes = static_cast<const uint8_t*>(data);
    fScript.fPlayers.push_back({id, name, std::vector<uint8_t>(bytes, bytes + (bytes != nullptr ? size : 0)), flags});
    return kDpOk;
}

tPeerResult tScriptedPeerSession::EnumPlayers(const tPeerGuid*, const tEnumPlayersFn& callback, uint32_t)
{
    const tPeerResult result = mNext("EnumPlayers");
    if (result != kDpOk)
        return result;
    // A copy, so that a callback may create players on the same script without breaking the loop;
    // those show up in the next enumeration.
    const std::vector<tScript::tPlayer> players = fScript.fPlayers;
    for (const tScript::tPlayer& player : players) {
        if (!callback(player.fId, kPlayerTypePlayer, player.fName, player.fFlags))
            break;
    }
    return kDpOk;
}

tPeerResult tScriptedPeerSession::GetPlayerData(tDpid id, std::vector<uint8_t>& data, uint32_t)
{
    const tPeerResult result = mNext("GetPlayerData");
    if (result != kDpOk)
        return result;
    for (const tScript::tPlayer& player : fScript.fPlayers) {
        if (player.fId == id) {
            data = player.fData;
            return kDpOk;
        }
    }
    // Reached when no player has the id; data is left alone.
    return kDpErrInvalidPlayer;
}

tPeerResult tScriptedPeerSession::SetPlayerData(tDpid id, const void* data, uint32_t size, uint32_t)
{
    const tPeerResult result = mNext("SetPlayerData");
    if (result != kDpOk)
        return result;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // An id that matches no player changes nothing and the answer is still kDpOk, unlike in
    // GetPlayerData.
    for (tScript::tPlayer& player : fScript.fPlayers) {
        if (player.fId == id)
            player.fData.assign(bytes, bytes + (bytes != nullptr ? size : 0));
    }
    return kDpOk;
}

tPeerResult tScriptedPeerSession::CreateGroup(tDpid& id, const tPeerName& name, const void*, uint32_t, uint32_t flags)
{
    const tPeerResult result = mNext("CreateGroup");
    if (result != kDpOk)
        return result;
    id = fScript.fNextDpid++;
    // Kept in two lists: fGroups records what was asked for, fListedGroups pairs the id with the
    // name for EnumGroups. The group's data is not kept.
    fScript.fGroups.emplace_back(name, flags);
    fScript.fListedGroups.emplace_back(id, name);
    return kDpOk;
}

tPeerResult tScriptedPeerSession::EnumGroups(const tPeerGuid*, const tEnumPlayersFn& callback, uint32_t)
{
    const tPeerResult result = mNext("EnumGroups");
    if (result != kDpOk)
        return result;
    // Copied for the same reason as in EnumPlayers: CreateGroup appends to this list.
    const std::vector<std::pair<tDpid, tPeerName>> groups = fScript.fListedGroups;
    for (const auto& [id, name] : groups) {
        if (!callback(id, kPlayerTypeGroup, name, 0))
            break;
    }
    return kDpOk;
}

tPeerResult tScriptedPeerSession::GetCaps(tPeerCaps& caps, uint32_t flags)
{
    fScript.fCapsFlags.push_back(flags);
    const tPeerResult result = mNext("GetCaps");
    if (result == kDpOk)
        caps = fScript.fCaps;
    return result;
}

tPeerResult tScriptedPeerSession::AddPlayerToGroup(tDpid group, tDpid player)
{
    // Only recorded; neither id is looked up among the players or groups.
    fScript.fGroupAdds.emplace_back(group, player);
    return mNext("AddPlayerToGroup");
}

tPeerResult tScriptedPeerSession::Send(tDpid from, tDpid to, uint32_t flags, const void* data, uint32_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The bytes are copied, so the caller may reuse its buffer at once. The record is kept even
    // when the planned result is an error.
    fScript.fSent.push_back({from, to, std::vector<uint8_t>(bytes, bytes + (bytes != nullptr ? size : 0)), flags});
    return mNext("Send");
}

tPeerResult tScriptedPeerSession::SendEx(tDpid from, tDpid to, uint32_t flags, const void* data, uint32_t size,
                                         uint32_t, uint32_t, void*, uint32_t*)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Kept apart from fSent, so a test can tell which of the two calls was used. The last four
    // arguments are ignored.
    fScript.fSentEx.push_back({from, to, std::vector<uint8_t>(bytes, bytes + (bytes != nullptr ? size : 0)), flags});
    return mNext("SendEx");
}

}  // namespace nPlatform
