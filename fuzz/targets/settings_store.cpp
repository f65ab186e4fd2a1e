// The settings store over its file: the input is the file; every key and value it
// names is asked for as a number and as text, then one value is set and read back.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "platform/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = nFuzz::WriteFile(data, size, "registry.ini");
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::pair<std::string, std::string>> names;
    std::string key;
    for (size_t at = 0; at < text.size() && names.size() < 64;) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            key = line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
        } else if (const size_t equals = line.find('='); equals != std::string::npos) {
            names.emplace_back(key, line.substr(0, equals));
        }
    }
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
