/*
 * Runs TCP links on one socket thread. Run copies the link list, builds a poll entry for the
 * listener and each link, waits, then lets AcceptAll take new links and Service read, write and
 * end the listed ones. Other threads queue bytes, set atomic flags or change the list, then wake
 * the poller so that the next pass sees it. fLock guards list, listener and callback, and is
 * released before Finish or the accept callback runs. Within a link, fWriteLock is taken before
 * fChunkLock; the reverse order could deadlock.
 */
#include "switch/testing/TcpInterSwitchConnection.h"

#include "common/Log/LogStream.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace nSwitch {

using nPlatform::eSocketResult;
using nPlatform::tSocketPoller;

tTcpSocketThread::tTcpSocketThread() = default;

tTcpSocketThread::~tTcpSocketThread()
{
    Stop();
}

bool tTcpSocketThread::Start()
{
    if (!fPoller.IsValid())
        return false;
    if (!fThread.joinable()) {
        fStop = false;
        fThread = std::thread([this] { Run(); });
    }
    return true;
}

void tTcpSocketThread::Stop()
{
    fStop = true;
    fPoller.Wake();
    // A thread can't join itself, so a Stop made from the socket thread, say in an accept
    // callback, skips the wait.
    if (fThread.joinable() && fThread.get_id() != std::this_thread::get_id())
        fThread.join();
    // The links are taken out under the lock but finished without it, because Finish reports to
    // code that may call back into this class, and the mutex is not recursive.
    std::vector<tRefPtr<tTcpInterSwitchConnection>> links;
    {
        std::scoped_lock lock(fLock);
        links.swap(fLinks);
        fListener.Close();
        fOnAccept = nullptr;
    }
    for (const tRefPtr<tTcpInterSwitchConnection>& link : links)
        link->Finish(false);
}

void tTcpSocketThread::Add(const tRefPtr<tTcpInterSwitchConnection>& link)
{
    {
        std::scoped_lock lock(fLock);
        fLinks.push_back(link);
    }
    fPoller.Wake();
}

uint16_t tTcpSocketThread::Listen(const std::string& ipv4, uint16_t port, tAcceptCallback onAccept)
{
    // One lock covers opening the listener and storing its callback, so AcceptAll can't take a
    // link in between and find no callback.
    std::scoped_lock lock(fLock);
    if (fListener.Listen(ipv4, port) != eSocketResult::kOk)
        return 0;
    fOnAccept = std::move(onAccept);
    fPoller.Wake();
    return fListener.LocalPort();
}

void tTcpSocketThread::StopListening()
{
    // Declared outside the locked block so that the callback, and whatever it keeps alive, is
    // destroyed after fLock is released.
    tAcceptCallback released;
    {
        std::scoped_lock lock(fLock);
        fListener.Close();
        released.swap(fOnAccept);
    }
    fPoller.Wake();
}

size_t tTcpSocketThread::LinkCount() const
{
    std::scoped_lock lock(fLock);
    return fLinks.size();
}

void tTcpSocketThread::Run()
{
    std::vector<tSocketPoller::tEntry> entries;
    std::vector<tRefPtr<tTcpInterSwitchConnection>> links;
    while (!fStop) {
        entries.clear();
        size_t first = 0;
        {
            std::scoped_lock lock(fLock);
            // The copy keeps each link alive through the pass and fixes the order: links[i]
            // belongs to entries[first + i], so with a listener open links[2] is entries[3]. Links
            // added meanwhile wait for the next pass.
            links = fLinks;
            if (fListener.IsOpen()) {
                entries.push_back({fListener.Handle(), true, false});
                first = 1;
            }
        }
        for (const tRefPtr<tTcpInterSwitchConnection>& link : links)
            entries.push_back({link->fStream.Handle(), link->IsAttached(), link->WantsWrite()});
        // Close requests and attachments wake the poller; nothing else is waited for.
        bool closing = false;
        for (const tRefPtr<tTcpInterSwitchConnection>& link : links)
            closing = closing || link->fCloseRequested;
        // A close already requested makes the wait return at once, so Service can end that link
        // even if its socket is quiet; otherwise the wait has no time limit and relies on Wake.
        if (fPoller.Wait(entries, closing ? 0 : -1) < 0)
            break;
        if (fStop)
            break;
        if (first == 1 && entries[0].fReadable)
            AcceptAll();
        Service(links, entries, first);
    }
}

void tTcpSocketThread::Service(std::vector<tRefPtr<tTcpInterSwitchConnection>>& links,
                               const std::vector<tSocketPoller::tEntry>& entries, size_t first)
{
    for (size_t i = 0; i < links.size(); ++i) {
        tTcpInterSwitchConnection& link = *links[i];
        const tSocketPoller::tEntry& entry = entries[first + i];
        bool alive = !link.fCloseRequested;
        if (alive && (entry.fReadable || entry.fFailed))
            // Unattached, a failed socket has nothing to read for anyone: the link ends.
            alive = link.IsAttached() ? link.ReadAvailable() : !entry.fFailed;
        if (alive && entry.fWritable)
            alive = link.WriteQueued();
        if (alive && !link.fCloseRequested)
            continue;
        // Ended by the socket, not by a Close of this side (a fault closes too).
        const bool peerGone = !link.fCloseRequested;
        {
            // Only the shared list shrinks; links keeps its size, so its indexes still match
            // entries, and its reference keeps the link alive through Finish.
            std::scoped_lock lock(fLock);
            fLinks.erase(std::remove(fLinks.begin(), fLinks.end(), links[i]), fLinks.end());
        }
        link.Finish(peerGone);
    }
}

void tTcpSocketThread::AcceptAll()
{
    // Accepts until the listener has nothing more or fails. The callback is copied under the lock
    // and called without it, so it may use this class, and a StopListening at the same time can't
    // destroy it during the call.
    for (;;) {
        nPlatform::tSocketStream stream;
        tAcceptCallback onAccept;
        {
            std::scoped_lock lock(fLock);
            if (fListener.Accept(stream) != eSocketResult::kOk)
                return;
            onAccept = fOnAccept;
        }
        tRefPtr<tTcpInterSwitchConnection> link(
            new tTcpInterSwitchConnection(tRefPtr<tTcpSocketThread>(this), std::move(stream)));
        {
            std::scoped_lock lock(fLock);
            fLinks.push_back(link);
        }
        if (onAccept)
            onAccept(link);
    }
}

tTcpInterSwitchConnection::tTcpInterSwitchConnection(tRefPtr<tTcpSocketThread> thread, std::string ipv4, uint16_t port,
                                                     int timeoutMs)
    : fThread(std::move(thread)),
      fConnectAddress(std::move(ipv4)),
      fConnectPort(port),
      fConnectTimeoutMs(timeoutMs)
{
}

tTcpInterSwitchConnection::tTcpInterSwitchConnection(tRefPtr<tTcpSocketThread> thread, nPlatform::tSocketStream stream)
    : fThread(std::move(thread)),
      fStream(std::move(stream))
{
    fPeerAddress = fStream.PeerAddress();
    fConnected = true;
}

void tTcpInterSwitchConnection::SetSwitchDirectory(tRefPtr<tLinkDirectory> directory, int32_t switchID,
                                                   const tOrigin& origin)
{
    // Read before the move empties the pointer. fAttached is set only after the base class has the
    // directory, since from then on the socket thread may read and deliver packets.
    const bool attached = static_cast<bool>(directory);
    tInterSwitchConnection::SetSwitchDirectory(std::move(directory), switchID, origin);
    fAttached = attached;
    if (fThread)
        fThread->Wake();
}

bool tTcpInterSwitchConnection::IsConnected() const
{
    return fConnected && !fClosed;
}

void tTcpInterSwitchConnection::Close()
{
    // The socket is closed later, in Finish; closing it here could pull it from under a read or
    // write on the socket thread.
    fCloseRequested = true;
    if (fThread)
        fThread->Wake();
}

bool tTcpInterSwitchConnection::IsClosed() const
{
    return fClosed;
}

bool tTcpInterSwitchConnection::Open()
{
    if (fConnected || fClosed || !fThread)
        return fConnected;
    const eSocketResult result = fStream.Connect(fConnectAddress, fConnectPort, fConnectTimeoutMs);
    if (result != eSocketResult::kOk) {
        nLog::GeneralStream << nLog::Warning << "Connection to " << fConnectAddress << ":" << fConnectPort
                            << " failed: " << nPlatform::SocketErrorText() << nLog::EndMessage;
        return false;
    }
    fPeerAddress = fStream.PeerAddress();
    fConnected = true;
    fThread->Add(tRefPtr<tTcpInterSwitchConnection>(this));
    return true;
}

std::string tTcpInterSwitchConnection::GetPeerAddress() const
{
    return fClosed ? std::string() : fPeerAddress;
}

void tTcpInterSwitchConnection::SendBytes(uint32_t count, const uint8_t* data)
{
    if (fClosed || fCloseRequested)
        return;
    bool wasEmpty = false;
    bool queued;
    {
        // Bytes and size go in under one lock, so fChunkSizes keeps the queue's order when several
        // threads send, and CountWritten can't run between the two.
        std::scoped_lock chunks(fChunkLock);
        queued = fQueue.Append(data, count, wasEmpty);
        if (queued)
            fChunkSizes.push_back(count);
    }
    if (!queued) {
        CloseForFault("more than " + std::to_string(kMaxQueuedBytes) + " bytes waiting to be sent");
        return;
    }
    // Only the first bytes of a queue need the thread woken: while bytes wait, its next
    // wait already asks for write readiness, so a wake per packet would only cost a
    // system call and a pass over the links for each.
    if (wasEmpty && fThread)
        fThread->Wake();
}

bool tTcpInterSwitchConnection::ReadAvailable()
{
    uint8_t chunk[65536];
    for (;;) {
        size_t received = 0;
        const eSocketResult result = fStream.Receive(chunk, sizeof chunk, received);
        if (result == eSocketResult::kWouldBlock)
            return true;
        if (result != eSocketResult::kOk)
            return false;
        ReceiveBytes(static_cast<uint32_t>(received), chunk);
        if (HasFaulted() || fCloseRequested)
            return false;
        // A short read means the socket is drained for now, which spares a last call: 70000
        // waiting bytes come as 65536 and 4464, then the loop ends.
        if (received < sizeof chunk)
            return true;
    }
}

bool tTcpInterSwitchConnection::WriteQueued()
{
    std::scoped_lock lock(fWriteLock);
    for (std::span<const uint8_t> bytes = fQueue.Front(); !bytes.empty(); bytes = fQueue.Front()) {
        size_t sent = 0;
        const eSocketResult result = fStream.Send(bytes.data(), bytes.size(), sent);
        // Counted before Consume, because CountWritten may copy from these bytes, and before the
        // result is checked, so that bytes sent are recorded whatever the result.
        CountWritten(bytes.data(), sent);
        fQueue.Consume(sent);
        if (result == eSocketResult::kWouldBlock)
            return true;
        if (result != eSocketResult::kOk)
            return false;
        if (sent < bytes.size())
            return true;  // the socket is full
    }
    return true;
}

bool tTcpInterSwitchConnection::WantsWrite() const
{
    return fQueue.Size() > 0;
}

bool tTcpInterSwitchConnection::IsAttached() const
{
    return fAttached;
}

void tTcpInterSwitchConnection::CountWritten(const uint8_t* data, size_t count)
{
    // Example: chunks of 100 and 50 bytes, 120 written. The first is popped, then 20 bytes of the
    // second are copied to fPartialChunk and fChunkWritten is 20; 30 more finish it and clear
    // both. The caller holds fWriteLock.
    std::scoped_lock chunks(fChunkLock);
    while (count > 0 && !fChunkSizes.empty()) {
        const size_t left = fChunkSizes.front() - fChunkWritten;
        const size_t taken = std::min(left, count);
        if (taken == left) {
            fChunkSizes.pop_front();
            fChunkWritten = 0;
            fPartialChunk.clear();
        } else {
            fPartialChunk.insert(fPartialChunk.end(), data, data + taken);
            fChunkWritten += taken;
        }
        data += taken;
        count -= taken;
    }
}

void tTcpInterSwitchConnection::Finish(bool peerGone)
{
    if (fClosed.exchange(true))
        return;
    if (peerGone) {
        // Nothing written now reaches anyone; the peer never read a chunk cut short.
        std::vector<uint8_t> unsent;
        {
            std::scoped_lock lock(fWriteLock);
            // The written part of a cut chunk comes first, then the queue: after 20 of 50 bytes,
            // those 20 and the 30 still queued make the whole chunk again.
            unsent.swap(fPartialChunk);
            for (std::span<const uint8_t> bytes = fQueue.Front(); !bytes.empty(); bytes = fQueue.Front()) {
                unsent.insert(unsent.end(), bytes.begin(), bytes.end());
                fQueue.Consume(bytes.size());
            }
            std::scoped_lock chunks(fChunkLock);
            fChunkSizes.clear();
            fChunkWritten = 0;
        }
        ReturnUnsent(unsent);
    } else {
        // What is queued still goes out if the socket takes it now.
        (void)WriteQueued();
    }
    fStream.Close();
    fAttached = false;
    ConnectionLost();
}

}  // namespace nSwitch
