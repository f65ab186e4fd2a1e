// Socket addresses from text: the input's first two bytes are a default port, the rest
// a text tried through Set(text) and Set(text, port), with a resolver that knows the
// names starting with "h". A valid address prints back as dotted text with its port; a
// failed one is invalid.
#include "FuzzSupport.h"
#include "online/WONAPI/NetAddress.h"
#include "platform/Socket.h"

#include <cstdint>
#include <string>

namespace {

bool FakeResolver(const std::string& name, std::string& dotted)
{
    if (name.empty() || name[0] != 'h')
        return false;
    dotted = "10.1.2." + std::to_string(static_cast<unsigned char>(name.size()));
    return true;
}

void Check(const WONAPI::NetAddress& address, bool result)
{
    if (result != address.IsValid())
        __builtin_trap();
    if (!result && !(address == WONAPI::NetAddress()))
        __builtin_trap();
    WONAPI::NetAddress copy;
    copy.SetSixByte(address.GetSixByte());
    if (!(copy == address) || copy.GetPort() != address.GetPort())
        __builtin_trap();
    nFuzz::Observe(address.GetHostAndPortString());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nPlatform::SetHostLookups(nullptr, &FakeResolver);
    nFuzz::tReader input(data, size);
    const uint16_t port = input.U16();
    const std::string text = input.Rest();
    WONAPI::NetAddress plain;
    Check(plain, plain.Set(text));
    WONAPI::NetAddress withPort;
    const bool result = withPort.Set(text, port);
    Check(withPort, result);
    if (result && text.find(':') == std::string::npos && withPort.GetPort() != port)
        __builtin_trap();
    return 0;
}
