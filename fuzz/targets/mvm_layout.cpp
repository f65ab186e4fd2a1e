// mvmc's layouts: the input up to its first NUL byte is a layout, what follows it the
// classes file it includes (the fixture's below when there is no NUL). A layout read
// is packed; a packed map must read back with the objects of the expansion. A refusal
// names its reason.
#include "FuzzSupport.h"
#include "Meta/Servers/Values/DataFactory.h"
#include "tools/common/ToolSupport.h"
#include "tools/mvmc/MapLayout.h"
#include "tools/mvmc/MapPacker.h"
#include "tools/mvmc/testing/MapTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 17))
        return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string layout = input.substr(0, nul);
    const std::string classes =
        nul == std::string::npos ? std::string(nMvmcTest::kLayoutClasses) : input.substr(nul + 1);
    tDataFactory map;
    std::string packed;
    try {
        nMvmc::ReadLayout(
            layout, "input.layout", [&](const std::string&) { return classes; }, map);
        packed = nMvmc::Pack(map, {}, "input.layout");
    } catch (const nTools::tToolError& refusal) {
        nFuzz::Observe(refusal.what());
        return 0;
    }
    std::istringstream reread(packed);
    if (nMvmcTest::ObjectsText(tDataFactory(&reread)) != nMvmcTest::ObjectsText(map))
        std::abort();
    return 0;
}
