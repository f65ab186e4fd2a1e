/*
 * Serves several network services on one thread by polling their sockets together. Services join
 * through mListen and mOpenDatagram; mStep then flushes queued output, polls, hands ready sockets
 * to mAcceptAll, mReadDatagrams, mRead and mWrite, ticks the services and flushes again. Services
 * answer by appending to a connection's fOut, which mWrite sends. A closed connection stays in
 * fConnections until mSweep removes it, so references used while sockets are handled stay valid.
 * Service pointers are not owned: a service must outlive the last mStep.
 */
#include "StandinLoop.h"

#include <algorithm>
#include <chrono>

namespace nFakeSvc {

// The clock's starting point is arbitrary, so only differences between readings mean anything. It
// does not run backwards, which keeps the unsigned subtraction in mSweep from wrapping.
uint64_t SteadyMilliseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// An empty clock is replaced here because calling an empty std::function throws. fClock only feeds
// mNow; idle limits and connect deadlines use SteadyMilliseconds, so a substituted clock does not
// move them.
tStandinLoop::tStandinLoop(uint32_t address, tClock clock)
    : fAddress(address),
      fClock(clock ? std::move(clock) : tClock(SteadyMilliseconds))
{
}

namespace {

// A service with several sockets is listed once, so mStep ticks it once per pass.
void Remember(std::vector<tStandinService*>& services, tStandinService& service)
{
    if (std::find(services.begin(), services.end(), &service) == services.end())
        services.push_back(&service);
}

}  // namespace

// On failure the new listener is destroyed, nothing is registered and bound keeps its old value.
int tStandinLoop::mListen(tStandinService& service, uint16_t port, uint16_t& bound)
{
    auto listener = std::make_unique<tListener>();
    listener->fService = &service;
    int result = listener->fSocket.Open(nPlatform::tNetSocket::eKind::kStream);
    if (result == 0)
        result = listener->fSocket.BindTo(fAddress, port, true);
    if (result == 0)
        result = listener->fSocket.Listen(64);
    if (result != 0)
        return result;
    // Read back from the socket because port 0 lets the system choose the number.
    bound = listener->fSocket.LocalPort();
    fListeners.push_back(std::move(listener));
    Remember(fServices, service);
    return 0;
}

// The id is the index in fDatagrams: 0 for the first socket, 1 for the second. Entries are not
// removed, so an id stays valid as long as the loop.
int tStandinLoop::mOpenDatagram(tStandinService& service, uint16_t port, int& id, uint16_t& bound)
{
    auto datagram = std::make_unique<tDatagram>();
    datagram->fService = &service;
    int result = datagram->fSocket.Open(nPlatform::tNetSocket::eKind::kDatagram);
    if (result == 0)
        result = datagram->fSocket.BindTo(fAddress, port, false);
    if (result != 0)
        return result;
    bound = datagram->fSocket.LocalPort();
    id = static_cast<int>(fDatagrams.size());
    fDatagrams.push_back(std::move(datagram));
    Remember(fServices, service);
    return 0;
}

// An unknown id is ignored and a send error is dropped; datagrams may be lost anyway, so callers
// cannot count on delivery.
void tStandinLoop::mSendTo(int id, uint32_t address, uint16_t port, std::string_view data)
{
    if (id < 0 || static_cast<std::size_t>(id) >= fDatagrams.size())
        return;
    size_t sent = 0;
    (void)fDatagrams[static_cast<std::size_t>(id)]->fSocket.SendTo(address, port, data.data(), data.size(), sent);
}

// done runs once: inside this call when the connect succeeds or fails at once, otherwise later
// from mStep or mSweep. Callers must be ready for it before this returns.
void tStandinLoop::mConnectOut(uint32_t address, uint16_t port, uint32_t waitMs, std::function<void(bool)> done)
{
    tOutgoing outgoing;
    outgoing.fDeadline = SteadyMilliseconds() + waitMs;
    outgoing.fDone = std::move(done);
    int result = outgoing.fSocket.Open(nPlatform::tNetSocket::eKind::kStream);
    if (result == 0)
        result = outgoing.fSocket.BindTo(fAddress, 0, false);
    if (result == 0)
        result = outgoing.fSocket.Connect(address, port);
    if (result == 0 || result != nPlatform::kWsaInProgress) {
        outgoing.fDone(result == 0);
        return;
    }
    fOutgoing.push_back(std::move(outgoing));
}

// A watch cannot be removed, so the handle must stay valid for as long as the loop is stepped.
void tStandinLoop::mWatch(int handle, std::function<void()> readable)
{
    fWatched.push_back({handle, std::move(readable)});
}

// Closed connections still waiting for mSweep are skipped. visit may close the connection it is
// given, since closing does not take it out of the list.
void tStandinLoop::mForEachConnection(const tStandinService& service, const std::function<void(tConnection&)>& visit)
{
    for (tConnection& connection : fConnections)
        if (connection.fService == &service && connection.fSocket.IsOpen())
            visit(connection);
}

// Takes waiting connections until Accept returns an error, which also covers an empty queue.
void tStandinLoop::mAcceptAll(tListener& listener)
{
    for (;;) {
        tConnection connection;
        if (listener.fSocket.Accept(connection.fSocket, connection.fPeerAddress, connection.fPeerPort) != 0)
            return;
        connection.fService = listener.fService;
        connection.fLastActive = SteadyMilliseconds();
        // Stored before mAccepted runs, so the service gets the lasting address; list elements do
        // not move when others are added.
        fConnections.push_back(std::move(connection));
        listener.fService->mAccepted(*this, fConnections.back());
    }
}

void tStandinLoop::mReadDatagrams(tDatagram& datagram)
{
    const int id = static_cast<int>(
        std::find_if(fDatagrams.begin(), fDatagrams.end(), [&](const auto& d) { return d.get() == &datagram; }) -
        fDatagrams.begin());
    char buffer[2048];
    // At most 64 datagrams are taken per pass, truncated ones included, so a busy sender cannot
    // hold up the other sockets. The rest wait for the next pass.
    for (int count = 0; count < 64; ++count) {
        size_t received = 0;
        uint32_t address = 0;
        uint16_t port = 0;
        bool truncated = false;
        if (datagram.fSocket.ReceiveFrom(buffer, sizeof buffer, received, address, port, truncated) != 0)
            return;
        if (truncated)
            continue;
        datagram.fService->mDatagram(*this, id, std::string(buffer, received), address, port);
    }
}

// Reads until the socket would block, the peer ends the stream or a bound is passed. The service
// may close the connection in mReceived, so the socket is checked again after that call.
void tStandinLoop::mRead(tConnection& connection)
{
    char buffer[16384];
    // With 60000 bytes unread, room is 65537 - 60000 = 5537; with 65536 it is 1. It is never 0,
    // which matters because receiving 0 bytes is taken as the peer's end of stream.
    for (;;) {
        // One byte past the bound is enough to see it passed.
        const std::size_t room = std::min(sizeof buffer, kMaxUnread + 1 - std::min(kMaxUnread, connection.fIn.size()));
        size_t received = 0;
        const int result = connection.fSocket.Receive(buffer, room, received);
        if (result == nPlatform::kWsaWouldBlock)
            break;
        if (result != 0 || received == 0) {
            connection.fPeerClosed = true;
            break;
        }
        connection.fIn.append(buffer, received);
        connection.fLastActive = SteadyMilliseconds();
        // The service takes what it can before more is read.
        connection.fService->mReceived(*this, connection);
        if (!connection.fSocket.IsOpen())
            return;
        // A peer that sends without reading the answers is cut off as well.
        if (connection.fIn.size() > kMaxUnread || connection.fOut.size() > kMaxUnsent) {
            connection.fSocket.Abort();
            return;
        }
    }
    // Answers still queued keep the connection open after the peer's end of stream; mWrite closes
    // it once they are sent.
    if (connection.fPeerClosed && connection.fOut.empty())
        connection.fSocket.Close();
}

void tStandinLoop::mWrite(tConnection& connection)
{
    while (!connection.fOut.empty()) {
        size_t sent = 0;
        const int result = connection.fSocket.Send(connection.fOut.data(), connection.fOut.size(), sent);
        if (result == nPlatform::kWsaWouldBlock)
            break;
        if (result != 0) {
            connection.fSocket.Close();
            return;
        }
        // A send may take only part of fOut; the rest stays at the front, in order, for the next
        // try.
        connection.fOut.erase(0, sent);
        connection.fLastActive = SteadyMilliseconds();
    }
    if (connection.fOut.empty() && (connection.fCloseWhenSent || connection.fPeerClosed))
        connection.fSocket.Close();
}

// The only place where connections leave the list, so it must not run while mStep walks its
// entries.
void tStandinLoop::mSweep()
{
    const uint64_t now = SteadyMilliseconds();
    for (auto it = fConnections.begin(); it != fConnections.end();) {
        // The limit itself is still allowed: with 30000 ms, a connection last active at 1000
        // survives at 31000 and is closed at 31001.
        if (it->fSocket.IsOpen() && now - it->fLastActive > fIdleLimitMs)
            it->fSocket.Close();
        it = it->fSocket.IsOpen() ? std::next(it) : fConnections.erase(it);
    }
    for (auto it = fOutgoing.begin(); it != fOutgoing.end();) {
        if (now >= it->fDeadline) {
            // The callback is moved out and the entry erased first, so done may call mConnectOut
            // and change the list without touching a dead entry.
            auto done = std::move(it->fDone);
            it = fOutgoing.erase(it);
            done(false);
        } else {
            ++it;
        }
    }
}

void tStandinLoop::mStep(int maxWaitMs)
{
    // A service may have queued bytes outside a pass (a script line).
    for (tConnection& connection : fConnections)
        if (connection.fSocket.IsOpen() && (!connection.fOut.empty() || connection.fCloseWhenSent))
            mWrite(connection);
    // Removes what the writes above closed, so no entry is built for a closed connection.
    mSweep();

    // Entries carry no link to their owner; the order of the loops below is the link. The handling
    // after Wait must walk the same groups in the same order.
    std::vector<nPlatform::tSocketPoller::tEntry> entries;
    auto add = [&](int handle, bool write) {
        nPlatform::tSocketPoller::tEntry entry;
        entry.fHandle = handle;
        entry.fWantRead = !write;
        entry.fWantWrite = write;
        entries.push_back(entry);
    };
    for (const auto& listener : fListeners)
        add(listener->fSocket.Handle(), false);
    for (const auto& datagram : fDatagrams)
        add(datagram->fSocket.Handle(), false);
    for (const tConnection& connection : fConnections) {
        add(connection.fSocket.Handle(), false);
        entries.back().fWantWrite = !connection.fOut.empty();
    }
    for (const tOutgoing& outgoing : fOutgoing)
        add(outgoing.fSocket.Handle(), true);
    for (const tWatched& watched : fWatched)
        add(watched.fHandle, false);
    // Counted now because services may add connections and connects while the results are handled.
    const std::size_t connectionCount = fConnections.size();
    const std::size_t outgoingCount = fOutgoing.size();

    int wait = maxWaitMs;
    const uint64_t now = SteadyMilliseconds();
    // The wait is shortened to the nearest deadline: 1000 ms becomes 200 if a connect expires in
    // 200. For a deadline already past, the inner min gives 0 instead of a wrapped value.
    for (const tOutgoing& outgoing : fOutgoing)
        wait = static_cast<int>(
            std::min<uint64_t>(static_cast<uint64_t>(wait), outgoing.fDeadline - std::min(now, outgoing.fDeadline)));
    // One more than the limit, because mSweep closes only what exceeds it.
    if (!fConnections.empty())
        wait = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(wait), fIdleLimitMs + 1));
    if (fPoller.Wait(entries, wait) > 0) {
        std::size_t at = 0;
        auto ready = [&](const nPlatform::tSocketPoller::tEntry& entry) {
            return entry.fReadable || entry.fWritable || entry.fFailed;
        };
        for (std::size_t i = 0; i < fListeners.size(); ++i, ++at)
            if (ready(entries[at]))
                mAcceptAll(*fListeners[i]);
        for (std::size_t i = 0; i < fDatagrams.size(); ++i, ++at)
            if (ready(entries[at]))
                mReadDatagrams(*fDatagrams[i]);
        // What this pass appended (accepted connections, new connects) has no entry yet.
        auto connection = fConnections.begin();
        // A connection closed earlier in this pass is skipped but still advances at, keeping
        // entries and connections in step.
        for (std::size_t i = 0; i < connectionCount; ++i, ++at, ++connection) {
            if (!connection->fSocket.IsOpen())
                continue;
            if (entries[at].fReadable || entries[at].fFailed)
                mRead(*connection);
            if (connection->fSocket.IsOpen() && entries[at].fWritable)
                mWrite(*connection);
        }
        auto outgoing = fOutgoing.begin();
        for (std::size_t i = 0; i < outgoingCount; ++i, ++at) {
            if (ready(entries[at])) {
                // A finished connect, good or bad, makes the socket ready; the pending error tells
                // which.
                const bool connected = outgoing->fSocket.PendingError() == 0;
                auto done = std::move(outgoing->fDone);
                outgoing = fOutgoing.erase(outgoing);
                done(connected);
            } else {
                ++outgoing;
            }
        }
        for (std::size_t i = 0; i < fWatched.size(); ++i, ++at)
            if (ready(entries[at]))
                fWatched[i].fReadable();
    }
    for (tStandinService* service : fServices)
        service->mTick(*this);
    // Sends what the ticks and callbacks queued without waiting for another pass.
    for (tConnection& connection : fConnections)
        if (connection.fSocket.IsOpen() && !connection.fOut.empty())
            mWrite(connection);
    mSweep();
}

}  // namespace nFakeSvc
