/*
 * Wraps non-blocking IPv4 sockets and answers failures as Windows Sockets numbers, with a text
 * kept per thread. A socket is opened first and then bound, listened on or connected; a call that
 * would block returns its number at once, and the caller uses one of the poll based waits before
 * trying again. Failing system calls hand errno to NetSocketFail, which stores the text and looks
 * the number up in one table. Transfers, connect, accept and poll are repeated when a signal
 * interrupts them. Addresses are turned between host and network byte order here, so callers deal
 * in host order.
 */
#include "platform/NetSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace nPlatform {

namespace {

thread_local std::string tlNetError;

// One row per errno value; several may share a number, such as EACCES and EPERM with 10013, so the
// table is read in this direction only.
struct tErrorRow {
    int fErrno;
    int fWinsock;
};

// errno values and the Windows Sockets numbers of the same meaning.
constexpr tErrorRow kErrorTable[] = {
    {EINTR, 10004},           {EBADF, 10009},         {EACCES, 10013},       {EPERM, 10013},
    {EFAULT, 10014},          {EINVAL, 10022},        {EMFILE, 10024},       {ENFILE, 10024},
    {EAGAIN, 10035},
#if EWOULDBLOCK != EAGAIN
    {EWOULDBLOCK, 10035},
#endif
    {EINPROGRESS, 10036},     {EALREADY, 10037},      {ENOTSOCK, 10038},     {EDESTADDRREQ, 10039},
    {EMSGSIZE, 10040},        {EPROTOTYPE, 10041},    {ENOPROTOOPT, 10042},  {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},    {EPFNOSUPPORT, 10046}, {EAFNOSUPPORT, 10047},
    {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050},     {ENETUNREACH, 10051},
    {ENETRESET, 10052},       {ECONNABORTED, 10053},  {ECONNRESET, 10054},   {ENOBUFS, 10055},
    {ENOMEM, 10055},          {EISCONN, 10056},       {ENOTCONN, 10057},     {ESHUTDOWN, 10058},
    {EPIPE, 10058},           {ETOOMANYREFS, 10059},  {ETIMEDOUT, 10060},    {ECONNREFUSED, 10061},
    {ELOOP, 10062},           {ENAMETOOLONG, 10063},  {EHOSTDOWN, 10064},    {EHOSTUNREACH, 10065},
    {ENOTEMPTY, 10066},       {EUSERS, 10068},        {EDQUOT, 10069},       {ESTALE, 10070},
    {EREMOTE, 10071},
};

// The text is written before the lookup, so for an errno without a row WinsockErrorFromErrno
// replaces it with its own "unmapped error" text. Callers pass errno at once, before another call
// can change it.
int NetSocketFail(const char* what, int error)
{
    tlNetError = std::string(what) + ": " + std::strerror(error);
    return WinsockErrorFromErrno(error);
}

sockaddr_in MakeAddress(uint32_t address, uint16_t port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(port);
    result.sin_addr.s_addr = htonl(address);
    return result;
}

// With lingering off, close returns at once and the system still sends what is queued in the
// background; Abort turns this round for one socket.
void SetLingerOff(int fd)
{
    linger off{0, 0};
    (void)::setsockopt(fd, SOL_SOCKET, SO_LINGER, &off, sizeof off);
}

// Returns what poll returns: negative on failure with errno still set for the caller, 0 on
// timeout, 1 when the descriptor has an event, with revents telling which.
int PollFor(int fd, short events, uint32_t ms, short& revents)
{
    pollfd entry{fd, events, 0};
    // poll takes a signed int and waits without end on a negative one: 0xFFFFFFFF cast straight
    // over would be -1. Clamped, the timeout is 2147483647 ms, about 24.8 days.
    const int timeout = ms > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
    for (;;) {
        entry.revents = 0;
        const int result = ::poll(&entry, 1, timeout);
        if (result < 0 && errno == EINTR)
            continue;
        revents = entry.revents;
        return result;
    }
}

tNetSocket::eWait WaitFor(int fd, short events, uint32_t ms)
{
    // poll ignores a negative descriptor and would just sleep out the timeout, so a closed socket
    // is answered here.
    if (fd < 0)
        return tNetSocket::eWait::kFailed;
    short revents = 0;
    const int ready = PollFor(fd, events, ms, revents);
    if (ready < 0) {
        (void)NetSocketFail("poll", errno);
        return tNetSocket::eWait::kFailed;
    }
    // Errors and hang-ups count as ready too; the caller's next socket call then gives the actual
    // error or the end of the stream.
    return ready == 0 ? tNetSocket::eWait::kTimedOut : tNetSocket::eWait::kReady;
}

}  // namespace

int WinsockErrorFromErrno(int error)
{
    for (const tErrorRow& row : kErrorTable) {
        if (row.fErrno == error)
            return row.fWinsock;
    }
    tlNetError = std::string("unmapped error: ") + std::strerror(error);
    return kWsaInvalidArgument;
}

std::string NetSocketErrorText()
{
    return tlNetError;
}

int tNetSocket::Open(eKind kind)
{
    Close();
    const int type = kind == eKind::kStream ? SOCK_STREAM : SOCK_DGRAM;
    // The flags are given with the call itself, so the descriptor is never open without
    // close-on-exec, not even while another thread forks.
    tFileDescriptor file(::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!file)
        return NetSocketFail("socket", errno);
    if (kind == eKind::kStream) {
        SetLingerOff(file.Get());
    } else {
        int one = 1;
        (void)::setsockopt(file.Get(), SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    }
    // The member is set only once the new descriptor is ready; after a failed socket call the
    // object stays closed.
    fFile = std::move(file);
    fKind = kind;
    return 0;
}

int tNetSocket::Bind(uint16_t port, bool reuseAddress)
{
    return BindTo(INADDR_ANY, port, reuseAddress);
}

int tNetSocket::BindTo(uint32_t localAddress, uint16_t port, bool reuseAddress)
{
    if (!fFile)
        return kWsaNotSocket;
    // Must come before bind, which is where the system looks at the option.
    if (reuseAddress) {
        int one = 1;
        (void)::setsockopt(fFile.Get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    }
    const sockaddr_in address = MakeAddress(localAddress, port);
    if (::bind(fFile.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return NetSocketFail("bind", errno);
    return 0;
}

int tNetSocket::Listen(int backlog)
{
    if (!fFile)
        return kWsaNotSocket;
    if (::listen(fFile.Get(), backlog) != 0)
        return NetSocketFail("listen", errno);
    return 0;
}

int tNetSocket::Accept(tNetSocket& accepted, uint32_t& peerAddress, uint16_t& peerPort)
{
    if (!fFile)
        return kWsaNotSocket;
    for (;;) {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        // accept4 sets both flags on the new descriptor, since on Linux it does not inherit them
        // from the listener.
        const int fd =
            ::accept4(fFile.Get(), reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return NetSocketFail("accept", errno);
        }
        SetLingerOff(fd);
        accepted.fFile.Reset(fd);
        accepted.fKind = eKind::kStream;
        peerAddress = ntohl(address.sin_addr.s_addr);
        peerPort = ntohs(address.sin_port);
        return 0;
    }
}

int tNetSocket::Connect(uint32_t address, uint16_t port)
{
    if (!fFile)
        return kWsaNotSocket;
    const sockaddr_in to = MakeAddress(address, port);
    for (;;) {
        if (::connect(fFile.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0)
            return 0;
        if (errno == EINTR)
            continue;
        return NetSocketFail("connect", errno);
    }
}

// SO_ERROR holds the outcome of a connect that finished in the background; WaitConnected asks here
// once poll has reported the socket.
int tNetSocket::PendingError()
{
    if (!fFile)
        return kWsaNotSocket;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fFile.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return NetSocketFail("getsockopt", errno);
    return error == 0 ? 0 : NetSocketFail("connect", error);
}

// One send may take only part of the data: of 1000 bytes it can report sent = 600, and the caller
// must offer the other 400 again. After a failure sent is 0.
int tNetSocket::Send(const void* data, size_t count, size_t& sent)
{
    sent = 0;
    if (!fFile)
        return kWsaNotSocket;
    for (;;) {
        // Without the flag, sending to a closed peer would raise SIGPIPE, which ends the process
        // by default, instead of giving EPIPE (10058).
        const ssize_t n = ::send(fFile.Get(), data, count, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return NetSocketFail("send", errno);
        }
        sent = static_cast<size_t>(n);
        return 0;
    }
}

int tNetSocket::Receive(void* data, size_t capacity, size_t& received)
{
    received = 0;
    if (!fFile)
        return kWsaNotSocket;
    for (;;) {
        const ssize_t n = ::recv(fFile.Get(), data, capacity, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return NetSocketFail("recv", errno);
        }
        received = static_cast<size_t>(n);
        return 0;
    }
}

int tNetSocket::Receive(void* data, size_t capacity, void* more, size_t moreCapacity, size_t& received)
{
    received = 0;
    if (!fFile)
        return kWsaNotSocket;
    // readv fills the first part wholly before it touches the second: with capacity 3 and 8 bytes
    // waiting, data gets 3 and more gets 5.
    iovec parts[2] = {{data, capacity}, {more, moreCapacity}};
    for (;;) {
        const ssize_t n = ::readv(fFile.Get(), parts, 2);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return NetSocketFail("readv", errno);
        }
        received = static_cast<size_t>(n);
        return 0;
    }
}

int tNetSocket::SendTo(uint32_t address, uint16_t port, const void* data, size_t count, size_t& sent)
{
    sent = 0;
    if (!fFile)
        return kWsaNotSocket;
    const sockaddr_in to = MakeAddress(address, port);
    for (;;) {
        const ssize_t n =
            ::sendto(fFile.Get(), data, count, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return NetSocketFail("sendto", errno);
        }
        sent = static_cast<size_t>(n);
        return 0;
    }
}

int tNetSocket::ReceiveFrom(void* data, size_t capacity, size_t& received, uint32_t& address, uint16_t& port,
                            bool& truncated)
{
    received = 0;
    truncated = false;
    if (!fFile)
        return kWsaNotSocket;
    for (;;) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n =
            ::recvfrom(fFile.Get(), data, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return NetSocketFail("recvfrom", errno);
        }
        // With MSG_TRUNC the datagram's real length comes back.
        truncated = static_cast<size_t>(n) > capacity;
        // For a 6 byte datagram and capacity 4, n is 6, truncated is true and received is 4, so
        // received never exceeds what was written to data.
        received = truncated ? capacity : static_cast<size_t>(n);
        address = ntohl(from.sin_addr.s_addr);
        port = ntohs(from.sin_port);
        return 0;
    }
}

int tNetSocket::Shutdown()
{
    if (!fFile)
        return kWsaNotSocket;
    if (::shutdown(fFile.Get(), SHUT_RDWR) != 0)
        return NetSocketFail("shutdown", errno);
    return 0;
}

void tNetSocket::Abort()
{
    if (fFile) {
        // Lingering on with a time of zero makes close drop unsent data and send a reset on a
        // stream connection.
        linger hard{1, 0};
        (void)::setsockopt(fFile.Get(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    Close();
}

// Port 0 in Bind lets the system choose; this is how the chosen port is found.
uint16_t tNetSocket::LocalPort() const
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (!fFile || ::getsockname(fFile.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

tNetSocket::eWait tNetSocket::WaitReadable(uint32_t ms) const
{
    return WaitFor(fFile.Get(), POLLIN, ms);
}

tNetSocket::eWait tNetSocket::WaitWritable(uint32_t ms) const
{
    return WaitFor(fFile.Get(), POLLOUT, ms);
}

// Ready means the attempt is over, not that it succeeded: a refused connect gives kReady with
// error 10061, so callers must test error as well.
tNetSocket::eWait tNetSocket::WaitConnected(uint32_t ms, int& error)
{
    error = 0;
    if (!fFile) {
        error = kWsaNotSocket;
        return eWait::kFailed;
    }
    short revents = 0;
    const int ready = PollFor(fFile.Get(), POLLOUT, ms, revents);
    if (ready < 0) {
        error = NetSocketFail("poll", errno);
        return eWait::kFailed;
    }
    if (ready == 0)
        return eWait::kTimedOut;
    // A refused connect shows as writable (or failed) with a pending error.
    error = PendingError();
    if (error == 0 && (revents & (POLLERR | POLLHUP)) != 0 && (revents & POLLOUT) == 0)
        return eWait::kFailed;
    return eWait::kReady;
}

tNetSocket::eWait WaitHandleReadable(int handle, uint32_t ms)
{
    return WaitFor(handle, POLLIN, ms);
}

tNetSocket::eWait WaitHandleWritable(int handle, uint32_t ms)
{
    return WaitFor(handle, POLLOUT, ms);
}

}  // namespace nPlatform
