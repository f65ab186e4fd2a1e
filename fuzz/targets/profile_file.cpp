// Profile files: the input is the file; every section and key its lines name is read
// as text and as a number, then one key is written and read back.
#include "FuzzSupport.h"
#include "platform/ProfileFile.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = nFuzz::WriteFile(data, size, "input.ini");
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto keys = nFuzz::SectionKeys(text);
    for (const auto& [s, k] : keys) {
        const auto value = nPlatform::ReadProfileValue(path, s, k);
        nFuzz::Observe(value ? *value : std::string("(none)"));
        nFuzz::Observe(nPlatform::GetProfileString(path, s, k, "default"));
        nFuzz::Observe(nPlatform::GetProfileInt(path, s, k, -3));
    }
    const std::string s = keys.empty() ? std::string("fuzz") : keys.front().first;
    nFuzz::Observe(nPlatform::WriteProfileString(path, s, "fuzzed", "new value"));
    const auto back = nPlatform::ReadProfileValue(path, s, "fuzzed");
    nFuzz::Observe(back ? *back : std::string("(none)"));
    for (const auto& [section2, key] : keys)
        nFuzz::Observe(nPlatform::GetProfileString(path, section2, key, "default"));
    return 0;
}
