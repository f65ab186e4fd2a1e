// mvmc: the input is taken as a text map and packed; a packed map must read back,
// and its "Objects" written as text, packed and read again must come back the same.
// A refusal names its reason; a packed map the reader refuses is a fault.
#include "FuzzSupport.h"
#include "Meta/Servers/Values/DataFactory.h"
#include "common/Debug/Exception.h"
#include "tools/common/ToolSupport.h"
#include "tools/mvmc/MapPacker.h"
#include "tools/mvmc/testing/MapTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// The packed map, or empty for a refusal.
std::string PackText(const std::string& text)
{
    tDataFactory map;
    try {
        nMvmc::ReadSource(text, "input.mvm", map);
    } catch (const nTools::tToolError& refusal) {
        nFuzz::Observe(refusal.what());
        return {};
    }
    try {
        return nMvmc::Pack(map, {}, "input.mvm");
    } catch (const nTools::tToolError& refusal) {
        const std::string reason = refusal.what();
        // The packer checks its output with the reader, which must not refuse it but
        // for a list of empty elements longer than the bytes after it.
        if (reason.find("Map file refused") != std::string::npos && reason.find("elements with") == std::string::npos)
            std::abort();
        nFuzz::Observe(reason);
        return {};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 16))
        return 0;
    const std::string packed = PackText(std::string(reinterpret_cast<const char*>(data), size));
    if (packed.empty())
        return 0;
    std::istringstream first(packed);
    tDataFactory map(&first);
    const std::string objects = nMvmcTest::ObjectsText(map);
    std::ostringstream text;
    map.Write(&text, "");
    const std::string again = PackText(text.str());
    if (again.empty())
        std::abort();
    std::istringstream second(again);
    if (nMvmcTest::ObjectsText(tDataFactory(&second)) != objects)
        std::abort();
    return 0;
}
