// The settings store over its file: the input is the file; every key and value it
// names is asked for as a number and as text, then one value is set and read back.
#include "FuzzSupport.h"
#include "platform/SettingsStore.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = nFuzz::WriteFile(data, size, "registry.ini");
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto names = nFuzz::SectionKeys(text);
    nPlatform::tSettingsStore store(path);
    for (const auto& [k, v] : names) {
        const auto number = store.GetDword(k, v);
        const auto value = store.GetString(k, v);
        nFuzz::Observe(number ? *number : 0x1'0000'0000u);
        nFuzz::Observe(value ? *value : std::string("(none)"));
    }
    const std::string k = names.empty() ? std::string("SOFTWARE\\Fuzz") : names.front().first;
    nFuzz::Observe(store.SetDword(k, "FuzzNumber", 0xDEADBEEFu));
    nFuzz::Observe(store.SetString(k, "FuzzText", "text"));
    const auto number = store.GetDword(k, "FuzzNumber");
    nFuzz::Observe(number ? *number : 0u);
    for (const auto& [k2, v2] : names) {
        const auto value = store.GetString(k2, v2);
        nFuzz::Observe(value ? *value : std::string("(none)"));
    }
    return 0;
}
