#pragma once
// IPv4 stream sockets on non-blocking descriptors, and a poller over them. Every
// operation answers with a result, never an exception; what went wrong stays for this
// thread in SocketErrorText. Sends never raise SIGPIPE: a send to a closed peer reads
// as kClosed or kReset. The poller can be woken from any thread.
#include "platform/FileDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nPlatform {

enum class eSocketResult {
    kOk,
    kWouldBlock,  // nothing to do now; try again when the poller says so
    kClosed,      // the peer closed its end in order (or the socket is not open)
    kReset,       // the peer reset the connection
    kAddressInUse,
    kRefused,
    kTimedOut,
    kBadAddress,  // not a dotted IPv4 address
    kError,
};

const char* SocketResultName(eSocketResult result);
std::string SocketErrorText();

class tSocketStream {
public:
    tSocketStream() = default;
    tSocketStream(tSocketStream&&) noexcept = default;
    tSocketStream& operator=(tSocketStream&&) noexcept = default;

    // Connects to a dotted IPv4 address, waiting at most timeoutMs (0 or less: no
    // wait beyond the first try). The stream is non-blocking afterwards.
    eSocketResult Connect(const std::string& ipv4, uint16_t port, int timeoutMs);
    // Sends what the socket takes now; sent tells how many bytes went.
    eSocketResult Send(const void* data, size_t count, size_t& sent);
    // Receives up to capacity bytes; kClosed at the peer's orderly end.
    eSocketResult Receive(void* data, size_t capacity, size_t& received);
    // Waits at most timeoutMs until bytes (or the end) can be read: kOk, kTimedOut.
    eSocketResult WaitReadable(int timeoutMs) const;
    // The far end's dotted IPv4 address, "" when not connected.
    std::string PeerAddress() const;
    uint16_t LocalPort() const;
    void Close() { fFile.Reset(); }
    // Closes so that the peer reads a reset instead of an orderly end.
    void Abort();
    bool IsOpen() const { return fFile.IsOpen(); }
    int Handle() const { return fFile.Get(); }

private:
    friend class tSocketListener;
    tFileDescriptor fFile;
};

class tSocketListener {
public:
    // Listens on a dotted IPv4 address; port 0 takes any free one (LocalPort tells).
    eSocketResult Listen(const std::string& ipv4, uint16_t port, int backlog = 64);
    // Takes one waiting connection into stream; kWouldBlock when none waits.
    eSocketResult Accept(tSocketStream& stream);
    uint16_t LocalPort() const;
    void Close() { fFile.Reset(); }
    bool IsOpen() const { return fFile.IsOpen(); }
    int Handle() const { return fFile.Get(); }

private:
    tFileDescriptor fFile;
};

// One wait over many sockets. Entries are set before each Wait; Wake, from any thread,
// ends a Wait at once (or the next one, when none is running).
class tSocketPoller {
public:
    struct tEntry {
        int fHandle = -1;
        bool fWantRead = true;
        bool fWantWrite = false;
        bool fReadable = false;  // filled by Wait
        bool fWritable = false;
        bool fFailed = false;  // error or hang-up: reading tells the rest
    };

    tSocketPoller();
    ~tSocketPoller();
    tSocketPoller(const tSocketPoller&) = delete;
    tSocketPoller& operator=(const tSocketPoller&) = delete;

    bool IsValid() const { return fWake.IsOpen(); }
    // Waits at most timeoutMs (negative: without end); returns the number of entries
    // that are ready, 0 on time-out or wake, -1 on failure.
    int Wait(std::vector<tEntry>& entries, int timeoutMs);
    void Wake();

private:
    tFileDescriptor fWake;
};

// The local host's IPv4 address as dotted text: the host name as it is when it is a
// dotted address, else the first IPv4 address the resolver gives for it; "0.0.0.0"
// when the name cannot be read or resolved.
std::string LocalIPv4Text();

// The first IPv4 address of an interface that is up and not loopback, in network
// order; false when there is none.
bool FirstInterfaceIPv4(uint8_t (&address)[4]);

// The two look-ups behind LocalIPv4Text. The system's read the host name (at most
// 1,024 characters) and ask getaddrinfo for IPv4 addresses.
using tHostNameReader = bool (*)(std::string& name);
using tIPv4Resolver = bool (*)(const std::string& name, std::string& dotted);
bool ReadHostName(std::string& name);
bool ResolveIPv4(const std::string& name, std::string& dotted);
// Puts other look-ups in place (tests); null puts the system's back.
void SetHostLookups(tHostNameReader reader, tIPv4Resolver resolver);
// The look-ups as they stand now (the replacements when tests put some in place).
bool LookUpHostName(std::string& name);
bool LookUpIPv4(const std::string& name, std::string& dotted);

// Dotted IPv4 text in the classic loose form (a.b.c.d, a.b.c, a.b or a; decimal, octal
// or hexadecimal parts) as a host-order address; 0xFFFFFFFF when it is not one.
uint32_t ParseLooseIPv4(const std::string& text);

}  // namespace nPlatform
