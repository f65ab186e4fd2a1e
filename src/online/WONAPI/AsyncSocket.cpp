/*
 * Runs stream and datagram calls on one platform socket under fLock, turning each platform error
 * number into a WONStatus and reporting a partly finished stream transfer as WS_TimedOut. Recv
 * fills the caller's buffer first and keeps the surplus in fAhead, so later Recv calls and
 * WaitForRead look there before they ask the connection. The waits read the handle under the lock
 * and sleep without it, so the socket can change meanwhile. Bind and Connect open a closed socket
 * themselves; Listen, Accept and the transfers refuse one.
 */
#include "online/WONAPI/AsyncSocket.h"

#include <algorithm>
#include <cstring>

namespace WONAPI {

// Any other number passes through unchanged, which is why Send can compare a status with
// WS_WSAESHUTDOWN directly.
WONStatus StatusOfWinsock(int error)
{
    if (error == 0)
        return WS_Success;
    if (error == nPlatform::kWsaWouldBlock || error == nPlatform::kWsaInProgress)
        return WS_TimedOut;
    return error;
}

void AsyncSocket::Close()
{
    CloseHandle();
}

// Connect calls this while it already holds fLock, so the lock must let its owning thread take it
// again. Not being virtual, it reconnects without running a derived class's Close.
void AsyncSocket::CloseHandle()
{
    AutoCrit lock(fLock);
    fSocket.Close();
    ForgetReadAhead();
    fConnected = false;
}

// Equal offsets mean an empty block; the allocation itself stays for the next receive. Callers
// hold fLock.
void AsyncSocket::ForgetReadAhead()
{
    fAheadAt = 0;
    fAheadEnd = 0;
}

bool AsyncSocket::HasReadAhead() const
{
    AutoCrit lock(fLock);
    return fAheadAt < fAheadEnd;
}

WONStatus AsyncSocket::OpenLocked()
{
    // Bytes left from an earlier connection would otherwise be served as the first bytes of the
    // new one. The caller holds fLock.
    ForgetReadAhead();
    return StatusOfWinsock(
        fSocket.Open(fType == TCP ? nPlatform::tNetSocket::eKind::kStream : nPlatform::tNetSocket::eKind::kDatagram));
}

WONStatus AsyncSocket::Open()
{
    AutoCrit lock(fLock);
    fConnected = false;
    return OpenLocked();
}

WONStatus AsyncSocket::Bind(uint16_t port, bool reuseAddress)
{
    AutoCrit lock(fLock);
    if (!fSocket.IsOpen()) {
        if (const WONStatus status = OpenLocked(); status != WS_Success)
            return status;
    }
    // Stream sockets always reuse the address, so that a restarted server can listen at
    // once while its old connections linger (two live listeners on one port are still
    // refused); datagram sockets never do. The flag is kept for the callers' intent.
    (void)reuseAddress;
    return StatusOfWinsock(fSocket.Bind(port, fType == TCP));
}

WONStatus AsyncSocket::Listen(int backlog)
{
    AutoCrit lock(fLock);
    if (!fSocket.IsOpen())
        return WS_AsyncSocket_InvalidSocket;
    if (fType == UDP)
        return WS_AsyncSocket_DatagramNotAllowed;
    return StatusOfWinsock(fSocket.Listen(backlog));
}

WONStatus AsyncSocket::Connect(const NetAddress& address)
{
    AutoCrit lock(fLock);
    // A stream that was connected before needs a fresh handle, which the next step opens. A
    // datagram socket keeps its handle and only changes its destination.
    if (fType == TCP && fConnected)
        CloseHandle();
    if (!fSocket.IsOpen()) {
        if (const WONStatus status = OpenLocked(); status != WS_Success)
            return status;
    }
    fDestination = address;
    // Set before the outcome is known: a non-blocking connect normally returns WS_TimedOut here
    // and WaitForConnect tells how it ended. The flag thus means that a connect was begun, and it
    // makes the next stream Connect start with a new handle.
    fConnected = true;
    return StatusOfWinsock(fSocket.Connect(address.GetHostIP(), address.GetPort()));
}

WONStatus AsyncSocket::Accept(SmartPtr<AsyncSocket>& accepted)
{
    // The connection is taken into a local socket so that this object's lock is released before
    // the new object's lock is taken; the two are not held together.
    nPlatform::tNetSocket socket;
    uint32_t ip = 0;
    uint16_t port = 0;
    {
        AutoCrit lock(fLock);
        if (!fSocket.IsOpen())
            return WS_AsyncSocket_InvalidSocket;
        if (const WONStatus status = StatusOfWinsock(fSocket.Accept(socket, ip, port)); status != WS_Success)
            return status;
    }
    // CreateNew is virtual, so a derived class decides what kind of object it gets. The caller's
    // pointer is replaced only once a connection has been accepted.
    accepted = CreateNew();
    AutoCrit lock(accepted->fLock);
    accepted->fSocket = std::move(socket);
    accepted->fDestination.Set(ip, port);
    accepted->fConnected = true;
    return WS_Success;
}

WONStatus AsyncSocket::Send(const void* data, uint32_t length, uint32_t& sent)
{
    sent = 0;
    AutoCrit lock(fLock);
    if (!fSocket.IsOpen())
        return WS_AsyncSocket_InvalidSocket;
    size_t count = 0;
    WONStatus status = StatusOfWinsock(fSocket.Send(data, length, count));
    // This socket never shuts its own sending side, so a send refused as shut down means
    // the peer reset the connection after closing its side: a reset, as a send on a
    // reset connection reports it.
    if (status == WS_WSAESHUTDOWN && fType == TCP)
        status = WS_WSAECONNRESET;
    sent = static_cast<uint32_t>(count);
    // A short send is not done yet: if 600 of 1000 bytes are taken, sent is 600 with WS_TimedOut,
    // and the caller continues from byte 600.
    if (status == WS_Success && sent < length)
        return WS_TimedOut;
    return status;
}

// With 50 bytes waiting, a Recv of 10 returns 10 and keeps 40 in fAhead. A Recv of 30 is then
// served from memory, and a following Recv of 20 gets the last 10 with WS_TimedOut, even if more
// has arrived on the connection since.
WONStatus AsyncSocket::Recv(void* data, uint32_t length, uint32_t& received)
{
    received = 0;
    AutoCrit lock(fLock);
    if (!fSocket.IsOpen())
        return WS_AsyncSocket_InvalidSocket;
    if (fAheadAt < fAheadEnd) {
        // Served from what an earlier receive took; the connection is asked again only
        // when that is used up, so its end or error comes after these bytes.
        const uint32_t served = std::min(length, fAheadEnd - fAheadAt);
        std::memcpy(data, fAhead.get() + fAheadAt, served);
        fAheadAt += served;
        if (fAheadAt == fAheadEnd)
            ForgetReadAhead();
        received = served;
        return received < length ? WS_TimedOut : WS_Success;
    }
    size_t count = 0;
    WONStatus status = WS_Success;
    if (fType == TCP && length > 0) {
        // Left unwritten on allocation, because only bytes below fAheadEnd are read and a receive
        // has filled those.
        if (!fAhead)
            fAhead = std::make_unique_for_overwrite<uint8_t[]>(kReadAhead);
        // A request of 4096 bytes still offers the whole block; one of 4097 offers 256 bytes of
        // it.
        const uint32_t ahead = length > kLargeReceive ? kReadAheadOfLarge : kReadAhead;
        status = StatusOfWinsock(fSocket.Receive(data, length, fAhead.get(), ahead, count));
        // The count covers both areas. The block is empty whenever this point is reached, so
        // fAheadAt is 0 and setting the end alone makes the surplus readable.
        if (count > length) {
            fAheadEnd = static_cast<uint32_t>(count - length);
            count = length;
        }
    } else {
        status = StatusOfWinsock(fSocket.Receive(data, length, count));
    }
    received = static_cast<uint32_t>(count);
    if (status != WS_Success)
        return status;
    // A stream that delivers nothing without an error has been ended by the peer. A request for 0
    // bytes also counts 0, so it is kept out of this test.
    if (count == 0 && length > 0)
        return WS_AsyncSocket_Shutdown;
    return received < length ? WS_TimedOut : WS_Success;
}

WONStatus AsyncSocket::SendTo(const NetAddress& address, const void* data, uint32_t length, uint32_t& sent)
{
    sent = 0;
    AutoCrit lock(fLock);
    if (!fSocket.IsOpen())
        return WS_AsyncSocket_InvalidSocket;
    if (fType == TCP)
        return WS_AsyncSocket_StreamNotAllowed;
    size_t count = 0;
    const WONStatus status =
        StatusOfWinsock(fSocket.SendTo(address.GetHostIP(), address.GetPort(), data, length, count));
    sent = static_cast<uint32_t>(count);
    // The rest of a datagram cannot follow in a second call, so a short one gets its own status
    // instead of the WS_TimedOut that tells a stream sender to go on.
    if (status == WS_Success && sent < length)
        return WS_AsyncSocket_PartialSendTo;
    return status;
}

WONStatus AsyncSocket::RecvFrom(void* data, uint32_t length, uint32_t& received, NetAddress& from, bool& truncated)
{
    received = 0;
    truncated = false;
    AutoCrit lock(fLock);
    if (!fSocket.IsOpen())
        return WS_AsyncSocket_InvalidSocket;
    if (fType == TCP)
        return WS_AsyncSocket_StreamNotAllowed;
    size_t count = 0;
    uint32_t ip = 0;
    uint16_t port = 0;
    const WONStatus status = StatusOfWinsock(fSocket.ReceiveFrom(data, length, count, ip, port, truncated));
    received = static_cast<uint32_t>(count);
    // On failure the caller's address stays as it was. A datagram shorter than the buffer is a
    // complete message, so received is not compared with length here.
    if (status == WS_Success)
        from.Set(ip, port);
    return status;
}

namespace {

// A wait of ms milliseconds on the handle (none for 0 or a closed socket).
WONStatus WaitOn(int handle, uint32_t ms, bool readable)
{
    if (ms == 0 || handle < 0)
        return WS_Success;
    const nPlatform::tNetSocket::eWait wait =
        readable ? nPlatform::WaitHandleReadable(handle, ms) : nPlatform::WaitHandleWritable(handle, ms);
    // A failed wait counts as ready, so the caller goes on to its send or receive and gets the
    // error from there.
    return wait == nPlatform::tNetSocket::eWait::kTimedOut ? WS_TimedOut : WS_Success;
}

}  // namespace

WONStatus AsyncSocket::WaitForRead(uint32_t ms)
{
    // The system knows nothing of bytes already taken into the block; without this test the wait
    // could sleep its full time with a message at hand.
    if (ms != 0 && HasReadAhead())
        return WS_Success;
    return WaitOn(GetHandle(), ms, true);
}

WONStatus AsyncSocket::WaitForWrite(uint32_t ms)
{
    return WaitOn(GetHandle(), ms, false);
}

WONStatus AsyncSocket::WaitForConnect(uint32_t ms)
{
    const int handle = GetHandle();
    if (handle < 0)
        return WS_AsyncSocket_InvalidSocket;
    // Writability marks the end of a connect attempt, good or bad, so the pending error read below
    // has to tell which. Unlike in WaitOn, 0 ms still polls the handle.
    const nPlatform::tNetSocket::eWait wait = nPlatform::WaitHandleWritable(handle, ms);
    if (wait == nPlatform::tNetSocket::eWait::kTimedOut)
        return WS_TimedOut;
    // The lock was free during the wait, so another thread may have closed the socket.
    AutoCrit lock(fLock);
    if (!fSocket.IsOpen())
        return WS_AsyncSocket_InvalidSocket;
    const int error = fSocket.PendingError();
    if (error != 0)
        return error;
    // A wait that failed without leaving an error on the socket still does not prove a connection.
    return wait == nPlatform::tNetSocket::eWait::kFailed ? WS_AsyncSocket_ConnectFailed : WS_Success;
}

bool AsyncSocket::IsValid() const
{
    AutoCrit lock(fLock);
    return fSocket.IsOpen();
}

bool AsyncSocket::IsConnected() const
{
    AutoCrit lock(fLock);
    return fConnected;
}

// The waits use this number after the lock is released and take a negative one as a closed socket.
int AsyncSocket::GetHandle() const
{
    AutoCrit lock(fLock);
    return fSocket.Handle();
}

uint16_t AsyncSocket::GetLocalPort() const
{
    AutoCrit lock(fLock);
    return fSocket.LocalPort();
}

NetAddress AsyncSocket::GetDestAddr() const
{
    AutoCrit lock(fLock);
    return fDestination;
}

void AsyncSocket::SetLengthFieldSize(uint8_t size)
{
    AutoCrit lock(fLock);
    fLengthFieldSize = size;
}

uint8_t AsyncSocket::GetLengthFieldSize() const
{
    AutoCrit lock(fLock);
    return fLengthFieldSize;
}

}  // namespace WONAPI
