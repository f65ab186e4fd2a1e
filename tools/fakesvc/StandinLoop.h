#pragma once
// The one poll loop every stand-in service runs in, on one thread: listening and
// datagram sockets, the accepted connections with their unread and unsent bytes, the
// connects a service starts itself, and outside descriptors (the program's input).
// Every connection is bounded: more than kMaxUnread bytes waiting to be read, more than
// kMaxUnsent waiting to be sent, or no traffic for the idle limit, closes it.
#include "platform/NetSocket.h"
#include "platform/Socket.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nFakeSvc {

inline constexpr std::size_t kMaxUnread = 64 * 1024;
// Answers waiting for a peer that does not read them (more than the largest message file).
inline constexpr std::size_t kMaxUnsent = 2 * 1024 * 1024;
inline constexpr uint64_t kIdleLimitMs = 30000;
inline constexpr uint32_t kLoopbackAddress = 0x7F000001;

// Milliseconds of a steady clock; the services read their own time through the loop.
using tClock = std::function<uint64_t()>;
uint64_t SteadyMilliseconds();

class tStandinLoop;
class tStandinService;

// What a service keeps for one of its connections.
struct tConnectionState {
    virtual ~tConnectionState() = default;
};

struct tConnection {
    nPlatform::tNetSocket fSocket;
    tStandinService* fService = nullptr;
    uint32_t fPeerAddress = 0;
    uint16_t fPeerPort = 0;
    std::string fIn;   // received, not yet taken by the service
    std::string fOut;  // to send
    uint64_t fLastActive = 0;
    bool fCloseWhenSent = false;
    bool fPeerClosed = false;
    std::unique_ptr<tConnectionState> fState;

    void mSend(std::string_view bytes) { fOut.append(bytes); }
    // Sends what is queued, then closes.
    void mFinish() { fCloseWhenSent = true; }
};

class tStandinService {
public:
    virtual ~tStandinService() = default;
    virtual const char* mName() const = 0;
    virtual void mAccepted(tStandinLoop&, tConnection&) {}
    // New bytes stand in fIn; the service takes what it can read.
    virtual void mReceived(tStandinLoop&, tConnection&) {}
    virtual void mDatagram(tStandinLoop&, int /*socket*/, const std::string& /*data*/, uint32_t /*address*/,
                           uint16_t /*port*/)
    {
    }
    // Called on every pass of the loop.
    virtual void mTick(tStandinLoop&) {}
    // A script line's words after the service name; false with a reason when refused.
    virtual bool mScript(tStandinLoop&, const std::vector<std::string>&, std::string& answer)
    {
        answer = "no script";
        return false;
    }
    virtual std::string mStats() const { return std::string(); }
};

class tStandinLoop {
public:
    // Sockets bind to address (host byte order); the services' time comes from clock.
    explicit tStandinLoop(uint32_t address = kLoopbackAddress, tClock clock = {});
    tStandinLoop(const tStandinLoop&) = delete;
    tStandinLoop& operator=(const tStandinLoop&) = delete;

    uint32_t mAddress() const { return fAddress; }
    uint64_t mNow() const { return fClock(); }
    void mSetIdleLimit(uint64_t ms) { fIdleLimitMs = ms; }

    // A listening stream socket for service at port (0: any free one); 0 or the error.
    int mListen(tStandinService& service, uint16_t port, uint16_t& bound);
    // A datagram socket for service; id names it for mSendTo.
    int mOpenDatagram(tStandinService& service, uint16_t port, int& id, uint16_t& bound);
    void mSendTo(int id, uint32_t address, uint16_t port, std::string_view data);
    // Connects to address:port, giving up after waitMs; done learns whether it connected.
    // The connection is closed at once: only reaching the port counts.
    void mConnectOut(uint32_t address, uint16_t port, uint32_t waitMs, std::function<void(bool)> done);
    // Calls readable whenever handle can be read.
    void mWatch(int handle, std::function<void()> readable);
    void mForEachConnection(const tStandinService& service, const std::function<void(tConnection&)>& visit);

    // One pass: waits at most maxWaitMs for something to do, then does it.
    void mStep(int maxWaitMs);
    void mWake() { fPoller.Wake(); }
    std::size_t mConnectionCount() const { return fConnections.size(); }

private:
    struct tListener {
        nPlatform::tNetSocket fSocket;
        tStandinService* fService;
    };
    struct tDatagram {
        nPlatform::tNetSocket fSocket;
        tStandinService* fService;
    };
    struct tOutgoing {
        nPlatform::tNetSocket fSocket;
        uint64_t fDeadline;
        std::function<void(bool)> fDone;
    };
    struct tWatched {
        int fHandle;
        std::function<void()> fReadable;
    };

    void mAcceptAll(tListener& listener);
    void mReadDatagrams(tDatagram& datagram);
    void mRead(tConnection& connection);
    void mWrite(tConnection& connection);
    void mSweep();

    uint32_t fAddress;
    tClock fClock;
    uint64_t fIdleLimitMs = kIdleLimitMs;
    nPlatform::tSocketPoller fPoller;
    std::vector<std::unique_ptr<tListener>> fListeners;
    std::vector<std::unique_ptr<tDatagram>> fDatagrams;
    std::list<tConnection> fConnections;
    std::list<tOutgoing> fOutgoing;
    std::vector<tWatched> fWatched;
    std::vector<tStandinService*> fServices;
};

}  // namespace nFakeSvc
