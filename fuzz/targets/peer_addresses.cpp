// Compound addresses: elements the input makes (types of the layer and others, data of
// any length) joined and read back, and the input's bytes as an address of their own,
// through the reading of a TCP/IP address and the walk over the elements. No read goes
// past an element, and every element walked lies inside the address.
#include "FuzzSupport.h"
#include "platform/peer/PeerAddress.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace nPlatform;

void Walk(const std::vector<uint8_t>& address)
{
    const uint8_t* begin = address.data();
    const uint8_t* end = begin + address.size();
    WalkCompoundAddress(begin, static_cast<uint32_t>(address.size()),
                        [&](const tPeerGuid& type, uint32_t size, const void* data) {
                            const auto* bytes = static_cast<const uint8_t*>(data);
                            if (bytes < begin || bytes + size > end)
                                nFuzz::Fail("an element lies outside its address");
                            nFuzz::Observe(type.fBytes[0] + size);
                            return true;
                        });
    tPeerInetAddress inet;
    nFuzz::Observe(ReadInetAddress(begin, static_cast<uint32_t>(address.size()), inet));
    nFuzz::Observe(inet.fHost + inet.fPort);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const tPeerGuid types[] = {kAddressServiceProvider, kAddressINet,    kAddressINetPort, kAddressPhone,
                               kAddressModem,           kAddressComPort, kTcpIpProvider};
    nFuzz::tReader reader(data, size);
    std::vector<tPeerAddressElement> elements(reader.U8() % 8);
    for (tPeerAddressElement& element : elements) {
        element.fType = types[reader.U8() % 7];
        element.fData = reader.Bytes(reader.U8() % 40);
    }
    uint32_t joined = 0;
    if (JoinCompoundAddress(elements.data(), static_cast<uint32_t>(elements.size()), nullptr, joined) ==
        kDpErrBufferTooSmall) {
        std::vector<uint8_t> address(joined);
        if (JoinCompoundAddress(elements.data(), static_cast<uint32_t>(elements.size()), address.data(), joined) !=
            kDpOk)
            nFuzz::Fail("a compound address did not fit the size it asked for");
        Walk(address);
    }
    Walk(std::vector<uint8_t>(data, data + size));
    return 0;
}
