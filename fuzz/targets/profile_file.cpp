// Profile files: the input is the file; every section and key its lines name is read
// as text and as a number, then one key is written and read back.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "platform/ProfileFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = nFuzz::WriteFile(data, size, "input.ini");
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::pair<std::string, std::string>> keys;
    std::string section;
    for (size_t at = 0; at < text.size() && keys.size() < 64;) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            section = line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
        } else if (const size_t equals = line.find('='); equals != std::string::npos) {
            keys.emplace_back(section, line.substr(0, equals));
        }
    }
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
