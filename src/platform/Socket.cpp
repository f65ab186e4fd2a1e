/*
 * Wraps IPv4 stream sockets, waiting on many handles, and host lookups. The sockets are
 * non-blocking: a stream sends or receives what it can and otherwise reports that it would block,
 * and the caller waits with WaitReadable or the poller and tries again. A listener accepts a
 * connection into a stream it is given. SocketFail turns errno into a result and leaves a text for
 * the calling thread. The host lookups can be replaced as a pair, with the system's own as the
 * default.
 */
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nPlatform {

namespace {

// Kept per thread and not cleared by a success, so the text only means something right after a
// failure.
thread_local std::string tlSocketError;

// Takes the error as a parameter, so callers hand over errno before another call can change it.
// Codes without a case become kError, and the text still tells them apart.
eSocketResult SocketFail(const char* what, int error)
{
    tlSocketError = std::string(what) + ": " + std::strerror(error);
    switch (error) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return eSocketResult::kWouldBlock;
    case EADDRINUSE:
        return eSocketResult::kAddressInUse;
    case ECONNREFUSED:
        return eSocketResult::kRefused;
    case ECONNRESET:
        return eSocketResult::kReset;
    case EPIPE:
        return eSocketResult::kClosed;
    case ETIMEDOUT:
        return eSocketResult::kTimedOut;
    default:
        return eSocketResult::kError;
    }
}

bool ParseAddress(const std::string& ipv4, uint16_t port, sockaddr_in& address)
{
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, ipv4.c_str(), &address.sin_addr) != 1) {
        tlSocketError = "not a dotted IPv4 address: \"" + ipv4 + "\"";
        return false;
    }
    return true;
}

// The address parsed and a new non-blocking stream socket with the option switched on.
eSocketResult OpenSocket(const std::string& ipv4, uint16_t port, int level, int option, sockaddr_in& address,
                         tFileDescriptor& file)
{
    if (!ParseAddress(ipv4, port, address))
        return eSocketResult::kBadAddress;
    // Both flags are set as the socket is made, so it never blocks and a program started meanwhile
    // does not inherit it.
    file.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!file)
        return SocketFail("socket", errno);
    int one = 1;
    (void)::setsockopt(file.Get(), level, option, &one, sizeof one);
    return eSocketResult::kOk;
}

// The port in host byte order, or 0 when there is no socket. After binding to port 0, this is how
// the port chosen by the kernel is found.
uint16_t PortOf(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (fd < 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

// Waits for events on one descriptor, restarting after signals.
int PollOne(int fd, short events, int timeoutMs, short& revents)
{
    pollfd entry{fd, events, 0};
    for (;;) {
        const int result = ::poll(&entry, 1, timeoutMs);
        if (result < 0 && errno == EINTR)
            continue;
        revents = entry.revents;
        return result;
    }
}

}  // namespace

const char* SocketResultName(eSocketResult result)
{
    switch (result) {
    case eSocketResult::kOk:
        return "ok";
    case eSocketResult::kWouldBlock:
        return "would block";
    case eSocketResult::kClosed:
        return "closed";
    case eSocketResult::kReset:
        return "reset";
    case eSocketResult::kAddressInUse:
        return "address in use";
    case eSocketResult::kRefused:
        return "refused";
    case eSocketResult::kTimedOut:
        return "timed out";
    case eSocketResult::kBadAddress:
        return "bad address";
    case eSocketResult::kError:
        return "error";
    }
    return "unknown";
}

std::string SocketErrorText()
{
    return tlSocketError;
}

// Connects within timeoutMs, where a negative time counts as 0. The new socket stays in a local
// until it is connected, so a failed call leaves none of it in fFile.
eSocketResult tSocketStream::Connect(const std::string& ipv4, uint16_t port, int timeoutMs)
{
    Close();
    sockaddr_in address;
    tFileDescriptor file;
    if (const eSocketResult result = OpenSocket(ipv4, port, IPPROTO_TCP, TCP_NODELAY, address, file);
        result != eSocketResult::kOk)
        return result;
    if (::connect(file.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS)
            return SocketFail("connect", errno);
        short revents = 0;
        const int ready = PollOne(file.Get(), POLLOUT, timeoutMs < 0 ? 0 : timeoutMs, revents);
        if (ready < 0)
            return SocketFail("poll", errno);
        if (ready == 0) {
            tlSocketError = "connect: timed out";
            return eSocketResult::kTimedOut;
        }
        // Writable just means that the attempt has ended; SO_ERROR tells whether it succeeded.
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(file.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            return SocketFail("getsockopt", errno);
        if (error != 0)
            return SocketFail("connect", error);
    }
    fFile = std::move(file);
    return eSocketResult::kOk;
}

// Sends as much as the kernel takes. If it takes 6000 of 10000 bytes and then would block, the
// result is kOk with sent at 6000, and the caller goes on from there; kWouldBlock means that
// nothing was sent.
eSocketResult tSocketStream::Send(const void* data, size_t count, size_t& sent)
{
    sent = 0;
    if (!fFile) {
        tlSocketError = "send: socket not open";
        return eSocketResult::kClosed;
    }
    while (sent < count) {
        // MSG_NOSIGNAL makes a write to a closed connection fail with EPIPE, which gives kClosed,
        // instead of raising a signal that ends the process by default.
        const ssize_t n = ::send(fFile.Get(), static_cast<const char*>(data) + sent, count - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const eSocketResult result = SocketFail("send", errno);
            return result == eSocketResult::kWouldBlock && sent > 0 ? eSocketResult::kOk : result;
        }
        sent += static_cast<size_t>(n);
    }
    return eSocketResult::kOk;
}

eSocketResult tSocketStream::Receive(void* data, size_t capacity, size_t& received)
{
    received = 0;
    if (!fFile) {
        tlSocketError = "recv: socket not open";
        return eSocketResult::kClosed;
    }
    for (;;) {
        const ssize_t n = ::recv(fFile.Get(), data, capacity, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return SocketFail("recv", errno);
        }
        // A count of 0 means the end of the stream only when room was offered; with capacity 0 it
        // is plain success.
        if (n == 0 && capacity > 0) {
            tlSocketError = "recv: closed by the peer";
            return eSocketResult::kClosed;
        }
        received = static_cast<size_t>(n);
        return eSocketResult::kOk;
    }
}

// Waits without limit when timeoutMs is negative. kOk also comes back when the peer hung up or the
// socket failed, because poll reports those too; the next Receive tells which.
eSocketResult tSocketStream::WaitReadable(int timeoutMs) const
{
    if (!fFile)
        return eSocketResult::kClosed;
    short revents = 0;
    const int ready = PollOne(fFile.Get(), POLLIN, timeoutMs, revents);
    if (ready < 0)
        return SocketFail("poll", errno);
    return ready == 0 ? eSocketResult::kTimedOut : eSocketResult::kOk;
}

std::string tSocketStream::PeerAddress() const
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (!fFile || ::getpeername(fFile.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) == nullptr)
        return {};
    return text;
}

uint16_t tSocketStream::LocalPort() const
{
    return PortOf(fFile.Get());
}

void tSocketStream::Abort()
{
    if (fFile) {
        // Lingering with a time of 0 makes closing drop unsent data and reset the connection, so
        // the peer sees a reset instead of an orderly end.
        linger hard{1, 0};
        (void)::setsockopt(fFile.Get(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    Close();
}

eSocketResult tSocketListener::Listen(const std::string& ipv4, uint16_t port, int backlog)
{
    Close();
    sockaddr_in address;
    tFileDescriptor file;
    // SO_REUSEADDR must be set before bind; it lets a restarted server take its port while old
    // connections still wait out their end.
    if (const eSocketResult result = OpenSocket(ipv4, port, SOL_SOCKET, SO_REUSEADDR, address, file);
        result != eSocketResult::kOk)
        return result;
    if (::bind(file.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return SocketFail("bind", errno);
    if (::listen(file.Get(), backlog) != 0)
        return SocketFail("listen", errno);
    fFile = std::move(file);
    return eSocketResult::kOk;
}

eSocketResult tSocketListener::Accept(tSocketStream& stream)
{
    if (!fFile) {
        tlSocketError = "accept: not listening";
        return eSocketResult::kClosed;
    }
    for (;;) {
        // The flags are given again, because on Linux an accepted socket does not inherit them
        // from the listener.
        const int fd = ::accept4(fFile.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // ECONNABORTED means that a waiting client gave up before it was accepted, so the next
            // one is tried.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return SocketFail("accept", errno);
        }
        int one = 1;
        (void)::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        stream.fFile.Reset(fd);
        return eSocketResult::kOk;
    }
}

uint16_t tSocketListener::LocalPort() const
{
    return PortOf(fFile.Get());
}

tSocketPoller::tSocketPoller() : fWake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (!fWake)
        (void)SocketFail("eventfd", errno);
}

tSocketPoller::~tSocketPoller() = default;

// Returns the number of entries with a flag set, or -1 on failure. A Wake alone ends the wait with
// 0, just as a timeout does, so callers cannot tell the two apart by the result.
int tSocketPoller::Wait(std::vector<tEntry>& entries, int timeoutMs)
{
    std::vector<pollfd> set;
    set.reserve(entries.size() + 1);
    // The wake descriptor takes slot 0, so entry i is found at set[i + 1].
    set.push_back(pollfd{fWake.Get(), POLLIN, 0});
    for (tEntry& entry : entries) {
        entry.fReadable = entry.fWritable = entry.fFailed = false;
        short events = 0;
        if (entry.fWantRead)
            events |= POLLIN;
        if (entry.fWantWrite)
            events |= POLLOUT;
        set.push_back(pollfd{entry.fHandle, events, 0});
    }
    int result;
    do
        result = ::poll(set.data(), set.size(), timeoutMs);
    while (result < 0 && errno == EINTR);
    if (result < 0) {
        (void)SocketFail("poll", errno);
        return -1;
    }
    if (set[0].revents & POLLIN) {
        // Reading sets the counter back to 0, so several Wake calls made before this point end one
        // wait; left unread, it would end every later wait at once.
        uint64_t count = 0;
        (void)::read(fWake.Get(), &count, sizeof count);
    }
    int ready = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const short revents = set[i + 1].revents;
        tEntry& entry = entries[i];
        entry.fReadable = (revents & POLLIN) != 0;
        entry.fWritable = (revents & POLLOUT) != 0;
        // poll reports these even for an entry that wants neither reading nor writing.
        entry.fFailed = (revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        if (entry.fReadable || entry.fWritable || entry.fFailed)
            ++ready;
    }
    return ready;
}

// Adds to a counter that keeps its value until it is read, so a Wake that comes before Wait is not
// lost but ends that wait at once.
void tSocketPoller::Wake()
{
    const uint64_t one = 1;
    if (fWake)
        (void)!::write(fWake.Get(), &one, sizeof one);
}

namespace {

std::atomic<tHostNameReader> gHostNameReader{nullptr};
std::atomic<tIPv4Resolver> gIPv4Resolver{nullptr};

bool IsDottedIPv4(const std::string& text)
{
    in_addr address{};
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

}  // namespace

bool ReadHostName(std::string& name)
{
    constexpr std::size_t kLongestName = 1024;
    // One byte longer than the size passed on, and zeroed, so a name cut to fit still has an end
    // mark.
    char text[kLongestName + 1] = {};
    if (::gethostname(text, kLongestName) != 0)
        return false;
    name.assign(text, ::strnlen(text, kLongestName));
    return !name.empty();
}

bool ResolveIPv4(const std::string& name, std::string& dotted)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Asks for one socket type, since getaddrinfo otherwise repeats an address for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    bool resolved = false;
    for (const addrinfo* entry = found; entry != nullptr && !resolved; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addr == nullptr)
            continue;
        sockaddr_in address{};
        std::memcpy(&address, entry->ai_addr, sizeof address);
        char text[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) != nullptr) {
            // The first address that converts wins; dotted is left as it was when none does.
            dotted = text;
            resolved = true;
        }
    }
    ::freeaddrinfo(found);
    return resolved;
}

// A null pointer brings back the system's own lookup for that half of the pair.
void SetHostLookups(tHostNameReader reader, tIPv4Resolver resolver)
{
    gHostNameReader = reader;
    gIPv4Resolver = resolver;
}

bool LookUpHostName(std::string& name)
{
    const tHostNameReader reader = gHostNameReader.load();
    return (reader != nullptr ? reader : &ReadHostName)(name);
}

bool LookUpIPv4(const std::string& name, std::string& dotted)
{
    const tIPv4Resolver resolver = gIPv4Resolver.load();
    return (resolver != nullptr ? resolver : &ResolveIPv4)(name, dotted);
}

uint32_t ParseLooseIPv4(const std::string& text)
{
    return ntohl(::inet_addr(text.c_str()));
}

bool FirstInterfaceIPv4(uint8_t (&address)[4])
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (ifaddrs* at = list; at != nullptr && !found; at = at->ifa_next) {
        if (at->ifa_addr == nullptr || at->ifa_addr->sa_family != AF_INET || (at->ifa_flags & IFF_UP) == 0 ||
            (at->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        std::memcpy(address, &reinterpret_cast<const sockaddr_in*>(at->ifa_addr)->sin_addr.s_addr, 4);
        found = true;
    }
    freeifaddrs(list);
    return found;
}

std::string LocalIPv4Text()
{
    const tHostNameReader reader = gHostNameReader.load();
    const tIPv4Resolver resolver = gIPv4Resolver.load();
    std::string name;
    if (!(reader != nullptr ? reader : &ReadHostName)(name))
        return "0.0.0.0";
    if (IsDottedIPv4(name))
        return name;
    std::string dotted;
    if (!(resolver != nullptr ? resolver : &ResolveIPv4)(name, dotted) || !IsDottedIPv4(dotted))
        return "0.0.0.0";
    return dotted;
}

}  // namespace nPlatform
