#pragma once
// Addresses of the session layer: a compound address is a run of elements, each a type
// GUID, a u32 little-endian size and that many data bytes. The element types are the
// layer's own, but the modem's, which the modem names are listed under.
#include "platform/peer/PeerResults.h"
#include "platform/peer/PeerTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace nPlatform {

struct tPeerAddressElement {
    tPeerGuid fType;
    std::vector<uint8_t> fData;
};

extern const tPeerGuid kAddressServiceProvider;  // data: the provider's GUID
extern const tPeerGuid kAddressINet;             // data: a zero-terminated host text
extern const tPeerGuid kAddressINetPort;         // data: u16 port
extern const tPeerGuid kAddressPhone;            // data: a zero-terminated phone number
extern const tPeerGuid kAddressModem;            // data: zero-terminated modem names
extern const tPeerGuid kAddressComPort;          // data: the serial settings

// Joins the elements into buffer; DPERR_BUFFERTOOSMALL with the size needed when the
// buffer is missing or smaller; DPERR_INVALIDPARAMS without elements.
tPeerResult JoinCompoundAddress(const tPeerAddressElement* elements, uint32_t count, void* buffer, uint32_t& size);

// Calls back with each element (type, size, data) until it answers false; an address
// that does not read whole gives DPERR_INVALIDPARAMS after the elements before the fault.
using tEnumAddressFn = std::function<bool(const tPeerGuid& type, uint32_t size, const void* data)>;
tPeerResult WalkCompoundAddress(const void* address, uint32_t size, const tEnumAddressFn& callback);

// The TCP/IP connection an address or a provider blob names.
struct tPeerInetAddress {
    bool fHasHost = false;
    uint32_t fHost = 0;  // IPv4, host byte order
    bool fHasPort = false;
    uint16_t fPort = 0;
};
// The blob (the provider's GUID) or a compound address with the provider, a host in
// dotted form (an empty text: no host) and a port. A host name is not resolved:
// DPERR_INVALIDPARAMS; another provider DPERR_UNAVAILABLE.
tPeerResult ReadInetAddress(const void* address, uint32_t size, tPeerInetAddress& inet);

// Dotted IPv4 text to an address in host byte order; false for anything else.
bool ParseDottedAddress(const std::string& text, uint32_t& address);

}  // namespace nPlatform
