/*
 * Takes events in from the transport and hands them out one at a time as small numbers. The event
 * functions filter by code and queue what they keep; the poll functions remove the oldest entry
 * under the lock and translate their copy after releasing it. Codes without a number of their own
 * also give 0, so a 0 does not prove that a queue is empty.
 */
#include "network/NetCallback.h"

namespace {
// The caller holds the lock. An empty queue leaves value as it was, so a poll's preset code 0
// falls through to its default case.
template <class T>
bool TakeFront(std::deque<T>& queue, T& value)
{
    if (queue.empty()) {
        return false;
    }
    value = queue.front();
    queue.pop_front();
    return true;
}
}  // namespace

tVQXCallback::~tVQXCallback()
{
    ClearPlayerEvents();
    ClearSessionEvents();
    ClearConnectionEvents();
}

void tVQXCallback::mPlayerEvent(uint32_t code, const tPlayer& player)
{
    switch (code) {
    case kNetPlayerJoined:
    case kNetPlayerLeft:
    case kNetPlayerKicked:
    case kNetPlayerTimedOut:
    case kNetPlayerIdSolved: {
        tOptexLock lock(&fLock);
        const auto id = static_cast<int32_t>(player.fPlayerId);
        fPlayerEvents.push_back({code, id});
        fPlayerListChanged = true;
        // A join takes the id off the departed set, since an id may come back; leaving, a kick and
        // a timeout put it there. A solved id does neither.
        if (code == kNetPlayerJoined)
            fDeparted.erase(id);
        else if (code != kNetPlayerIdSolved)
            fDeparted.insert(id);
        break;
    }
    default:
        break;
    }
}

void tVQXCallback::mSessionEvent(uint32_t code, const iString&, uint32_t, const tNetGuid&)
{
    // Relies on the session codes being consecutive, 5100 to 5103. Only the code is kept; the
    // name, flags and session id are dropped.
    if (code < kNetSessionCreated || code > kNetSessionHostChanged) {
        return;
    }
    tOptexLock lock(&fLock);
    fSessionEvents.push_back(code);
    if (code == kNetSessionHostChanged) {
        fHostChanged = true;
    }
}

uint32_t tVQXCallback::mConnectionEvent(uint32_t code)
{
    const bool line = code == kNetConnected || code == kNetConnectionLost || code == kNetLineCreated ||
                      (code >= kNetModemDialTone && code <= kNetModemRinging);
    if (code != kNetRequest && !line) {
        return 0;
    }
    tOptexLock lock(&fLock);
    fConnectionEvents.push_back(code);
    // A request is queued like a line event, but it alone is answered with kNetRequestAnswer.
    return code == kNetRequest ? static_cast<uint32_t>(kNetRequestAnswer) : 0u;
}

int32_t tVQXCallback::PollSessionEvent(int32_t& player)
{
    tPlayerEvent event;
    {
        tOptexLock lock(&fLock);
        if (!TakeFront(fPlayerEvents, event)) {
            // With nothing queued the player is 0 too; a kick or timeout also returns 0, but with
            // that player's id.
            player = 0;
            return 0;
        }
    }
    player = event.fPlayer;
    switch (event.fCode) {
    case kNetPlayerJoined:
        return 1;
    case kNetPlayerLeft:
        return 2;
    case kNetPlayerIdSolved:
        return 3;
    default:
        return 0;
    }
}

int32_t tVQXCallback::PollSessionChangeEvent()
{
    uint32_t code = 0;
    {
        tOptexLock lock(&fLock);
        TakeFront(fSessionEvents, code);
    }
    switch (code) {
    case kNetSessionCreated:
        return 1;
    case kNetSessionDataChanged:
        return 2;
    case kNetSessionHostChanged:
        return 3;
    case kNetSessionRemoved:
        return 4;
    default:
        return 0;
    }
}

int32_t tVQXCallback::PollConnectionEvent()
{
    uint32_t code = 0;
    {
        tOptexLock lock(&fLock);
        TakeFront(fConnectionEvents, code);
    }
    switch (code) {
    case kNetConnected:
        return 1;
    case kNetModemDialTone:
        return 2;
    case kNetModemDialTone + 1:
        return 3;
    case kNetModemDialTone + 2:
        return 4;
    case kNetConnectionLost:
        return 5;
    default:
        return 0;
    }
}

void tVQXCallback::ClearPlayerEvents()
{
    tOptexLock lock(&fLock);
    fPlayerEvents.clear();
}

void tVQXCallback::ClearSessionEvents()
{
    tOptexLock lock(&fLock);
    fSessionEvents.clear();
}

void tVQXCallback::ClearConnectionEvents()
{
    tOptexLock lock(&fLock);
    fConnectionEvents.clear();
}

void tVQXCallback::SetPlayerListChanged()
{
    tOptexLock lock(&fLock);
    fPlayerListChanged = true;
}

bool tVQXCallback::TakePlayerListChanged()
{
    tOptexLock lock(&fLock);
    // Read and cleared under one lock, so a change reported in between is not lost.
    const bool changed = fPlayerListChanged;
    fPlayerListChanged = false;
    return changed;
}

bool tVQXCallback::HostChangeReported()
{
    tOptexLock lock(&fLock);
    return fHostChanged;
}

void tVQXCallback::ForgetHostChange()
{
    tOptexLock lock(&fLock);
    fHostChanged = false;
    // Ids from the old session must not count as departed in the new one.
    fDeparted.clear();
}

bool tVQXCallback::HasLeft(int32_t player)
{
    tOptexLock lock(&fLock);
    return fDeparted.count(player) != 0;
}
