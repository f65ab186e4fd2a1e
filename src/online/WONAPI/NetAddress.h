#pragma once
// An IPv4 socket address as the online services carry it: the 16-byte socket address
// (family 2, port and address in network byte order, 8 zero bytes) and a valid flag set
// once a setter succeeded. Its six-byte wire form is the port and the address as they lie
// in the socket address. Names are looked up through the platform's resolver (which tests
// replace); a failed look-up leaves the address invalid and the setter false.
// Ordering compares the six-byte forms byte by byte; equality compares them too, the
// valid flag not included. A plain value.
#include <array>
#include <cstdint>
#include <string>

namespace WONAPI {

class NetAddress {
public:
    using SockAddr = std::array<uint8_t, 16>;
    using SixByte = std::array<uint8_t, 6>;

    NetAddress() = default;
    explicit NetAddress(const std::string& hostAndPort) { Set(hostAndPort); }
    NetAddress(const std::string& host, uint16_t port) { Set(host, port); }
    NetAddress(uint32_t ip, uint16_t port) { Set(ip, port); }
    explicit NetAddress(const SockAddr& address) : fAddress(address), fValid(true) {}

    // The machine's host name with port 0; invalid when the name cannot be read.
    static NetAddress GetLocalAddress();

    // A host (dotted or a name) at the port. Text with a colon is taken as
    // "host:port" (Set(text)), so the port given is a default.
    bool Set(const std::string& host, uint16_t port);
    // "host:port": the port as the leading decimal digits after the first colon (none
    // gives 0). Without a colon the address is invalid and the result false.
    bool Set(const std::string& hostAndPort);
    void Set(uint32_t ip, uint16_t port);
    void SetSixByte(const SixByte& bytes);
    SixByte GetSixByte() const;

    std::string GetHostString() const;
    std::string GetHostAndPortString() const;
    uint32_t GetHostIP() const;
    uint16_t GetPort() const;
    void SetPort(uint16_t port);
    bool IsValid() const { return fValid; }
    const SockAddr& GetSockAddr() const { return fAddress; }

    friend bool operator<(const NetAddress& left, const NetAddress& right)
    {
        return left.GetSixByte() < right.GetSixByte();
    }
    friend bool operator==(const NetAddress& left, const NetAddress& right)
    {
        return left.GetSixByte() == right.GetSixByte();
    }

private:
    void Clear();
    bool SetHost(const std::string& host, uint16_t port);

    SockAddr fAddress{};
    bool fValid = false;
};

}  // namespace WONAPI
