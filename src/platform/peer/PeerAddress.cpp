/*
 * Packs and unpacks compound addresses, and draws an IPv4 host and port from one. ReadInetAddress
 * runs WalkCompoundAddress with a callback that gathers the elements it knows into a local record,
 * and copies that record out only after the whole walk has succeeded. Elements of other types are
 * passed over, and the order of the elements does not matter.
 */
#include "platform/peer/PeerAddress.h"

#include <arpa/inet.h>
#include <cstring>
#include <string>

namespace nPlatform {

// The layer's own element types ({5157xxxx-...}), the modem's as published.
const tPeerGuid kAddressServiceProvider{
    {0x01, 0x00, 0x57, 0x51, 0x50, 0x45, 0x45, 0x52, 0x8a, 0x41, 0x10, 0x00, 0x00, 0x00, 0x00, 0x01}};
const tPeerGuid kAddressINet{
    {0x02, 0x00, 0x57, 0x51, 0x50, 0x45, 0x45, 0x52, 0x8a, 0x41, 0x10, 0x00, 0x00, 0x00, 0x00, 0x02}};
const tPeerGuid kAddressINetPort{
    {0x03, 0x00, 0x57, 0x51, 0x50, 0x45, 0x45, 0x52, 0x8a, 0x41, 0x10, 0x00, 0x00, 0x00, 0x00, 0x03}};
const tPeerGuid kAddressPhone{
    {0x04, 0x00, 0x57, 0x51, 0x50, 0x45, 0x45, 0x52, 0x8a, 0x41, 0x10, 0x00, 0x00, 0x00, 0x00, 0x04}};
// {F6DCC200-A2FE-11D0-9C4F-00A0C905425E}
const tPeerGuid kAddressModem{
    {0x00, 0xC2, 0xDC, 0xF6, 0xFE, 0xA2, 0xD0, 0x11, 0x9C, 0x4F, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E}};
const tPeerGuid kAddressComPort{
    {0x06, 0x00, 0x57, 0x51, 0x50, 0x45, 0x45, 0x52, 0x8a, 0x41, 0x10, 0x00, 0x00, 0x00, 0x00, 0x06}};

// size is the buffer's capacity on the way in and the joined length on the way out, also on
// kDpErrBufferTooSmall. One element with 2 data bytes needs 16 + 4 + 2 = 22 bytes, so a first call
// with a null buffer tells what to allocate.
tPeerResult JoinCompoundAddress(const tPeerAddressElement* elements, uint32_t count, void* buffer, uint32_t& size)
{
    if (elements == nullptr || count == 0)
        return kDpErrInvalidParams;
    tPeerWriter writer;
    for (uint32_t i = 0; i < count; ++i) {
        writer.Guid(elements[i].fType);
        writer.Block(elements[i].fData);
    }
    const std::vector<uint8_t>& bytes = writer.Bytes();
    const bool fits = buffer != nullptr && size >= bytes.size();
    const uint32_t needed = static_cast<uint32_t>(bytes.size());
    if (!fits) {
        size = needed;
        return kDpErrBufferTooSmall;
    }
    std::memcpy(buffer, bytes.data(), bytes.size());
    size = needed;
    return kDpOk;
}

tPeerResult WalkCompoundAddress(const void* address, uint32_t size, const tEnumAddressFn& callback)
{
    if (address == nullptr && size != 0)
        return kDpErrInvalidParams;
    tPeerReader reader(address, size);
    while (reader.Left() != 0) {
        const tPeerGuid type = reader.Guid();
        const uint32_t count = reader.U32();
        // The claimed size is checked before the callback sees it: a count of 5 with 4 bytes left
        // ends the walk here.
        if (!reader.Ok() || count > reader.Left())
            return kDpErrInvalidParams;
        const uint8_t* data = reader.Here();
        reader.Skip(count);
        // A callback that stops early still gives kDpOk, and what follows its element stays
        // unchecked.
        if (!callback(type, count, data))
            break;
    }
    return reader.Ok() ? kDpOk : kDpErrInvalidParams;
}

bool ParseDottedAddress(const std::string& text, uint32_t& address)
{
    in_addr parsed{};
    if (text.empty() || inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    address = ntohl(parsed.s_addr);
    return true;
}

tPeerResult ReadInetAddress(const void* address, uint32_t size, tPeerInetAddress& inet)
{
    if (address == nullptr)
        return kDpErrInvalidParams;
    // A bare GUID cannot be mistaken for a compound address, whose first element alone takes at
    // least 16 + 4 bytes.
    if (size == kTcpIpProvider.fBytes.size()) {
        if (std::memcmp(address, kTcpIpProvider.fBytes.data(), size) != 0)
            return kDpErrUnavailable;
        inet = tPeerInetAddress{};
        return kDpOk;
    }
    tPeerInetAddress read;
    bool provider = false;
    tPeerResult result = kDpOk;
    const tPeerResult walked =
        WalkCompoundAddress(address, size, [&](const tPeerGuid& type, uint32_t count, const void* data) {
            const auto* bytes = static_cast<const uint8_t*>(data);
            if (type == kAddressServiceProvider) {
                // The length test comes first, so the comparison stays inside the element.
                provider = count == kTcpIpProvider.fBytes.size() &&
                           std::memcmp(bytes, kTcpIpProvider.fBytes.data(), count) == 0;
                if (!provider)
                    result = kDpErrUnavailable;
            } else if (type == kAddressINet) {
                // The terminator may be missing: the text then ends with the element.
                const auto* end = static_cast<const uint8_t*>(std::memchr(bytes, 0, count));
                const std::string host(reinterpret_cast<const char*>(bytes), end ? end - bytes : count);
                if (host.empty()) {
                    read.fHasHost = false;
                } else if (ParseDottedAddress(host, read.fHost)) {
                    read.fHasHost = true;
                } else {
                    result = kDpErrInvalidParams;
                }
            } else if (type == kAddressINetPort) {
                if (count != 2) {
                    result = kDpErrInvalidParams;
                } else {
                    read.fHasPort = true;
                    // Low byte first: 0x34 0x12 reads as port 0x1234.
                    read.fPort = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
                }
            }
            // Stopping on an error makes the walk itself return kDpOk, which is why result is
            // looked at separately afterwards.
            return result == kDpOk;
        });
    if (walked != kDpOk)
        return walked;
    if (result != kDpOk)
        return result;
    if (!provider)
        return kDpErrUnavailable;
    inet = read;
    return kDpOk;
}

}  // namespace nPlatform
