// A ship specification read from up to 480 bytes of the named-field stream, as the
// create-ship message carries it (the first byte picks text or binary); what was read,
// written and read again in the same form, writes the same bytes.
#include "FuzzSupport.h"
#include "ShipSpecMessage.h"
#include "common/DataStore/FieldStream.h"
#include "entity/specs/ShipSpecs.h"
#include "platform/Crc32.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Written(tShipSpecs& spec, uint32_t form)
{
    tFieldStream stream(64 * 1024);
    spec.Stream(stream, form | tFieldStream::kWrite);
    return std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint32_t form = nFuzz::SpecMessageForm(data);
    tShipSpecs spec;
    nFuzz::ReadSpecMessage(data, size, spec);
    nPlatform::tCrc32 crc;
    spec.AddToCRC(crc);
    nFuzz::Observe(crc.Value());
    nFuzz::Observe(spec.fClassName);

    const std::string first = Written(spec, form);
    std::vector<uint8_t> again(first.begin(), first.end());
    tFieldStream reread(again.data(), static_cast<uint32_t>(again.size()));
    reread.SetWriteLength(static_cast<uint32_t>(again.size()));
    tShipSpecs back;
    back.Stream(reread, form);
    if (Written(back, form) != first)
        std::abort();
    return 0;
}
