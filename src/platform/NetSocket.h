#pragma once
// One IPv4 socket of either kind (stream or datagram) with the calls the online services
// make. Every descriptor is non-blocking and closed on exec; sends never raise SIGPIPE.
// Every failure is answered as the Windows Sockets number of the error (0 is success),
// through the one table WinsockErrorFromErrno; what went wrong stays, as text, for this
// thread in NetSocketErrorText. Addresses are a 32-bit IPv4 address and a port, both in
// host byte order.
#include "platform/FileDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace nPlatform {

// The Windows Sockets number of an errno value; an unmapped one gives 10022 (invalid
// argument), its text kept for the thread.
int WinsockErrorFromErrno(int error);
std::string NetSocketErrorText();

// The Windows Sockets numbers the callers test for by value.
constexpr int kWsaWouldBlock = 10035;
constexpr int kWsaInProgress = 10036;
constexpr int kWsaInvalidArgument = 10022;
constexpr int kWsaNotSocket = 10038;

class tNetSocket {
public:
    enum class eKind { kStream, kDatagram };
    enum class eWait { kReady, kTimedOut, kFailed };

    tNetSocket() = default;
    tNetSocket(tNetSocket&&) noexcept = default;
    tNetSocket& operator=(tNetSocket&&) noexcept = default;

    // A new socket (an open one is closed first): stream sockets with lingering off,
    // datagram sockets with broadcast allowed.
    int Open(eKind kind);
    // Binds to any local address at the port (0: any free one).
    int Bind(uint16_t port, bool reuseAddress);
    // Binds to one local address (host byte order) at the port.
    int BindTo(uint32_t localAddress, uint16_t port, bool reuseAddress);
    int Listen(int backlog);
    // Takes one waiting connection (lingering off); 10035 when none waits.
    int Accept(tNetSocket& accepted, uint32_t& peerAddress, uint16_t& peerPort);
    // Starts a connect: 0 when connected at once, 10036 while in progress, else the error.
    int Connect(uint32_t address, uint16_t port);
    // The socket's pending error (0 when none), cleared by reading it.
    int PendingError();
    // One call each; sent/received tell how much went. A receive of 0 bytes with result
    // 0 on a stream socket is the peer's orderly close.
    int Send(const void* data, size_t count, size_t& sent);
    int Receive(void* data, size_t capacity, size_t& received);
    // One call that fills data first and then more (a reader's read-ahead): received
    // counts the bytes of both.
    int Receive(void* data, size_t capacity, void* more, size_t moreCapacity, size_t& received);
    int SendTo(uint32_t address, uint16_t port, const void* data, size_t count, size_t& sent);
    // truncated: the datagram was longer than capacity (the rest is lost).
    int ReceiveFrom(void* data, size_t capacity, size_t& received, uint32_t& address, uint16_t& port, bool& truncated);
    int Shutdown();
    void Close() { fFile.Reset(); }
    // Closes so that the peer reads a reset instead of an orderly end.
    void Abort();

    bool IsOpen() const { return fFile.IsOpen(); }
    int Handle() const { return fFile.Get(); }
    eKind Kind() const { return fKind; }
    // 0 when closed or without a local address.
    uint16_t LocalPort() const;

    // Waits at most ms milliseconds (0: not at all).
    eWait WaitReadable(uint32_t ms) const;
    eWait WaitWritable(uint32_t ms) const;
    // Waits for a connect to end: when the socket turns writable or fails, its pending
    // error is read into error (0: connected). kTimedOut when it did neither in time.
    eWait WaitConnected(uint32_t ms, int& error);

private:
    tFileDescriptor fFile;
    eKind fKind = eKind::kStream;
};

// Waits on a socket handle at most ms milliseconds, without holding its owner (another
// thread may send on it meanwhile). A handle that is not open gives kFailed.
tNetSocket::eWait WaitHandleReadable(int handle, uint32_t ms);
tNetSocket::eWait WaitHandleWritable(int handle, uint32_t ms);

}  // namespace nPlatform
