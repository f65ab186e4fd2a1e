/*
 * Keeps an IPv4 address and port as raw bytes and converts them from and to text, numbers and a
 * six-byte form. Bytes 2 and 3 hold the port and bytes 4 to 7 the address, each with the high byte
 * first. Text goes through SetHost, which resolves it and hands the number to the numeric Set; the
 * setters that replace the host clear the old address first, so a failed one leaves it invalid.
 */
#include "online/WONAPI/NetAddress.h"

#include "platform/Socket.h"

#include <cstdio>

namespace WONAPI {

namespace {

constexpr uint32_t kNoAddress = 0xFFFFFFFF;

}  // namespace

void NetAddress::Clear()
{
    fAddress = {};
    fValid = false;
}

NetAddress NetAddress::GetLocalAddress()
{
    std::string name;
    NetAddress address;
    // SetHost's result can be ignored, because a failure leaves the address marked invalid.
    if (nPlatform::LookUpHostName(name))
        address.SetHost(name, 0);
    return address;
}

bool NetAddress::Set(const std::string& host, uint16_t port)
{
    // A port inside the host text wins over the argument: "host:99" with 80 gives 99.
    if (host.find(':') != std::string::npos)
        return Set(host);
    return SetHost(host, port);
}

bool NetAddress::SetHost(const std::string& host, uint16_t port)
{
    Clear();
    uint32_t ip = nPlatform::ParseLooseIPv4(host);
    if (ip == kNoAddress) {
        std::string dotted;
        if (!nPlatform::LookUpIPv4(host, dotted))
            return false;
        ip = nPlatform::ParseLooseIPv4(dotted);
        if (ip == kNoAddress && dotted != "255.255.255.255")
            return false;
    }
    Set(ip, port);
    return true;
}

bool NetAddress::Set(const std::string& hostAndPort)
{
    const size_t colon = hostAndPort.find(':');
    if (colon == std::string::npos) {
        Clear();
        return false;
    }
    uint32_t port = 0;
    // Reading stops at the first character that is not a digit, so "host:" gives port 0.
    for (size_t i = colon + 1; i < hostAndPort.size() && hostAndPort[i] >= '0' && hostAndPort[i] <= '9'; ++i)
        port = port * 10 + static_cast<uint32_t>(hostAndPort[i] - '0');
    return SetHost(hostAndPort.substr(0, colon), static_cast<uint16_t>(port & 0xFFFF));
}

void NetAddress::Set(uint32_t ip, uint16_t port)
{
    Clear();
    fAddress[0] = 2;
    fAddress[1] = 0;
    SetPort(port);
    fAddress[4] = static_cast<uint8_t>(ip >> 24);
    fAddress[5] = static_cast<uint8_t>(ip >> 16);
    fAddress[6] = static_cast<uint8_t>(ip >> 8);
    fAddress[7] = static_cast<uint8_t>(ip);
    fValid = true;
}

void NetAddress::SetSixByte(const SixByte& bytes)
{
    Clear();
    fAddress[0] = 2;
    for (size_t i = 0; i < bytes.size(); ++i)
        fAddress[2 + i] = bytes[i];
    fValid = true;
}

NetAddress::SixByte NetAddress::GetSixByte() const
{
    SixByte bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = fAddress[2 + i];
    return bytes;
}

std::string NetAddress::GetHostString() const
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", fAddress[4], fAddress[5], fAddress[6], fAddress[7]);
    return text;
}

std::string NetAddress::GetHostAndPortString() const
{
    return GetHostString() + ":" + std::to_string(GetPort());
}

uint32_t NetAddress::GetHostIP() const
{
    // Each byte is widened first; as a promoted int, a top byte of 128 or more would be shifted
    // into the sign bit.
    return (uint32_t{fAddress[4]} << 24) | (uint32_t{fAddress[5]} << 16) | (uint32_t{fAddress[6]} << 8) |
           uint32_t{fAddress[7]};
}

uint16_t NetAddress::GetPort() const
{
    return static_cast<uint16_t>((fAddress[2] << 8) | fAddress[3]);
}

void NetAddress::SetPort(uint16_t port)
{
    // Port 8080 is 0x1F90 and is stored as 0x1F, 0x90.
    fAddress[2] = static_cast<uint8_t>(port >> 8);
    fAddress[3] = static_cast<uint8_t>(port);
}

}  // namespace WONAPI
