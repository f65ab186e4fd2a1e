#pragma once
// Test support: links between switches carried directly on TCP, for the process tests of
// the switch and the database libraries, which sit below the online library whose
// sockets carry the campaign's own links. No production file names them (a source check
// of scripts/check-layers.sh).
//
// One tTcpSocketThread per switch polls its listener and all its links. It reads a link
// only once the link is attached to a directory (so nothing is read and lost before),
// hands what it read to ReceiveBytes, writes each link's send queue, and closes links:
// a closed or reset socket, a Close or a frame fault ends the link with ConnectionLost,
// on the socket thread. When the peer closed or reset it, nothing more is written: the
// packets not wholly written yet go back to the directory (ReturnUnsent) first.
// SendBytes never blocks: it appends to the link's queue and wakes the thread; past
// 64 MiB queued the link is closed.
//
// The thread and its links hold each other: the owner ends both with Stop.
//
// Listen puts a listener on the thread (an IPv4 address, port 0 for any free one); every
// accepted link, not yet attached, goes to the accept callback, on the socket thread.
#include "platform/Socket.h"
#include "switch/InterSwitchConnection.h"
#include "switch/SendQueue.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nSwitch {

class tTcpInterSwitchConnection;

class tTcpSocketThread : public tRefCount {
public:
    using tAcceptCallback = std::function<void(const tRefPtr<tTcpInterSwitchConnection>&)>;

    tTcpSocketThread();
    ~tTcpSocketThread() override;

    // Starts the thread; false when the poller could not be made.
    bool Start();
    // Closes every link (each reports itself lost) and ends the thread; waits for it.
    void Stop();
    void Add(const tRefPtr<tTcpInterSwitchConnection>& link);
    // Listens on the thread; a second call replaces the listener. The port taken, 0 on
    // failure (SocketErrorText tells why).
    uint16_t Listen(const std::string& ipv4, uint16_t port, tAcceptCallback onAccept);
    // Closes the listener and drops its callback.
    void StopListening();
    void Wake() { fPoller.Wake(); }
    size_t LinkCount() const;

private:
    void Run();
    // One pass over the links the last wait reported on.
    void Service(std::vector<tRefPtr<tTcpInterSwitchConnection>>& links,
                 const std::vector<nPlatform::tSocketPoller::tEntry>& entries, size_t first);
    void AcceptAll();

    nPlatform::tSocketPoller fPoller;
    mutable std::mutex fLock;  // links, listener, callback
    std::vector<tRefPtr<tTcpInterSwitchConnection>> fLinks;
    nPlatform::tSocketListener fListener;
    tAcceptCallback fOnAccept;
    std::atomic<bool> fStop{false};
    std::thread fThread;
};

class tTcpInterSwitchConnection : public tInterSwitchConnection {
public:
    static constexpr size_t kMaxQueuedBytes = 64u * 1024 * 1024;

    // An outgoing link: Open connects to the address within timeoutMs and joins the thread.
    tTcpInterSwitchConnection(tRefPtr<tTcpSocketThread> thread, std::string ipv4, uint16_t port, int timeoutMs);
    // An accepted link over its stream.
    tTcpInterSwitchConnection(tRefPtr<tTcpSocketThread> thread, nPlatform::tSocketStream stream);

    void SetSwitchDirectory(tRefPtr<tLinkDirectory> directory, int32_t switchID, const tOrigin& origin) override;
    bool IsConnected() const override;
    void Close() override;
    bool IsClosed() const override;
    bool Open() override;
    std::string GetPeerAddress() const override;

protected:
    void SendBytes(uint32_t count, const uint8_t* data) override;

private:
    friend class tTcpSocketThread;

    // Socket-thread side: reads what is there; false when the link ended.
    bool ReadAvailable();
    // Writes what the socket takes; false when the link ended.
    bool WriteQueued();
    bool WantsWrite() const;
    bool IsAttached() const;
    // Closes the socket and reports the link lost, once. When the peer went away what
    // is queued is not written but handed back to the directory first.
    void Finish(bool peerGone);
    // Writer side: the chunks (one per SendBytes) of which count bytes were written.
    void CountWritten(const uint8_t* data, size_t count);

    tRefPtr<tTcpSocketThread> fThread;
    std::string fConnectAddress;
    uint16_t fConnectPort = 0;
    int fConnectTimeoutMs = 0;

    nPlatform::tSocketStream fStream;  // used by the socket thread once added
    std::string fPeerAddress;
    std::atomic<bool> fAttached{false};
    std::atomic<bool> fCloseRequested{false};
    std::atomic<bool> fConnected{false};
    std::atomic<bool> fClosed{false};

    tSendQueue fQueue{kMaxQueuedBytes};
    std::mutex fWriteLock;  // the queue's writer side: the socket thread, or Finish after it
    // The size of each chunk queued and not wholly written, in queue order; under the
    // writer's lock, the bytes of the first one already written.
    std::mutex fChunkLock;
    std::deque<size_t> fChunkSizes;
    size_t fChunkWritten = 0;
    std::vector<uint8_t> fPartialChunk;
};

}  // namespace nSwitch
