#pragma once
// One non-blocking IPv4 socket of the library: a stream (TCP) or datagram (UDP) socket
// with its destination, the size of the length field of the messages received on it (4
// after construction) and a connected flag. Every call takes the socket's lock for its
// own duration, except the waits, which release it: one thread may wait for readability
// while another sends. Failures come back as the Windows Sockets number, except "would
// block" and "in progress", which are WS_TimedOut (not done yet); a stream send on a
// connection the peer closed and then reset is 10054 (the socket never shuts down its
// own sending side).
// A stream receive takes what waits on the connection in one call, beyond what it was
// asked for, up to a read-ahead block of the socket's own; the next receives are served
// from that block first (waits for readability return at once while it holds bytes), so
// small messages cost one call for many. Closing forgets what it holds.
#include "online/WONAPI/NetAddress.h"
#include "online/WONAPI/RefCount.h"
#include "online/WONAPI/Sync.h"
#include "online/WONAPI/WONStatus.h"
#include "platform/NetSocket.h"

#include <cstdint>
#include <memory>

namespace WONAPI {

class AsyncSocket : public RefCount {
public:
    enum Type : uint32_t { TCP = 0, UDP = 1 };

    explicit AsyncSocket(Type type = TCP) : fType(type) {}
    ~AsyncSocket() override = default;

    virtual void Close();
    // A new unconnected socket of the same class and type.
    virtual SmartPtr<AsyncSocket> CreateNew() { return SmartPtr<AsyncSocket>(new AsyncSocket(fType)); }

    WONStatus Open();
    WONStatus Bind(uint16_t port, bool reuseAddress);
    WONStatus Listen(int backlog = 5);
    WONStatus Connect(const NetAddress& address);
    WONStatus Accept(SmartPtr<AsyncSocket>& accepted);
    WONStatus Send(const void* data, uint32_t length, uint32_t& sent);
    WONStatus Recv(void* data, uint32_t length, uint32_t& received);
    WONStatus SendTo(const NetAddress& address, const void* data, uint32_t length, uint32_t& sent);
    WONStatus RecvFrom(void* data, uint32_t length, uint32_t& received, NetAddress& from, bool& truncated);

    WONStatus WaitForRead(uint32_t ms);
    WONStatus WaitForWrite(uint32_t ms);
    WONStatus WaitForConnect(uint32_t ms);

    bool IsValid() const;
    bool IsConnected() const;
    int GetHandle() const;
    uint16_t GetLocalPort() const;
    Type GetType() const { return fType; }
    NetAddress GetDestAddr() const;
    void SetLengthFieldSize(uint8_t size);
    uint8_t GetLengthFieldSize() const;

protected:
    // Closes the handle only (what Connect does to a connected stream socket).
    void CloseHandle();

    mutable CriticalSection fLock;

private:
    WONStatus OpenLocked();
    void ForgetReadAhead();
    bool HasReadAhead() const;

    // The read-ahead block's size, and the part of it a receive of more than a large
    // count asks for (the bytes of a large body go straight to their place, copied once).
    static constexpr uint32_t kReadAhead = 4 * 1024;
    static constexpr uint32_t kLargeReceive = 4 * 1024;
    static constexpr uint32_t kReadAheadOfLarge = 256;

    nPlatform::tNetSocket fSocket;
    std::unique_ptr<uint8_t[]> fAhead;  // made at the first stream receive
    uint32_t fAheadAt = 0;              // the first byte not yet served
    uint32_t fAheadEnd = 0;
    const Type fType;
    NetAddress fDestination;
    uint8_t fLengthFieldSize = 4;
    bool fConnected = false;
};

using AsyncSocketPtr = SmartPtr<AsyncSocket>;

// The status of a Windows Sockets number: 0 success, would-block and in-progress not done.
WONStatus StatusOfWinsock(int error);

}  // namespace WONAPI
