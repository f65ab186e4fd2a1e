// INI files: loads the input, asks every section and key that its lines name for text,
// signed and unsigned values, then changes one value, saves and reads it back.
#include "FuzzSupport.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Ini/INIFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct tQuery {
    std::string fSection;
    std::string fKey;
};

// The section headers and keys the text names, as the reader might take them.
std::vector<tQuery> Queries(const std::string& text)
{
    std::vector<tQuery> queries;
    std::string section;
    size_t at = 0;
    while (at < text.size() && queries.size() < 64) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line[0] == '[') {
            const size_t close = line.find(']');
            section = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            queries.push_back({section, ""});
        } else if (const size_t equals = line.find('='); equals != std::string::npos) {
            queries.push_back({section, line.substr(0, equals)});
        }
    }
    return queries;
}

void Ask(tINISection* section, const std::string& key)
{
    char buffer[64];
    nFuzz::Observe(section->mGetText(key.c_str(), "default", buffer, sizeof buffer - 1));
    nFuzz::Observe(buffer);
    nFuzz::Observe(section->mGetText(key.c_str(), "", nullptr, 0));
    nFuzz::Observe(section->mGetLong(key.c_str(), 7));
    nFuzz::Observe(section->mGetULong(key.c_str(), 9));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetCRTFileRootForTesting(nFuzz::Folder());
    const std::string text(reinterpret_cast<const char*>(data), size);
    nFuzz::WriteFile(data, size, "input.ini");
    tINIFile* ini = OpenINIFile("input.ini");
    if (ini == nullptr)
        return 0;
    const std::vector<tQuery> queries = Queries(text);
    for (const tQuery& query : queries) {
        tINISection* section = ini->mGetSection(query.fSection.c_str(), false);
        if (section != nullptr && !query.fKey.empty())
            Ask(section, query.fKey);
    }
    // A change, a save, and the saved text read again by a fresh object.
    tINISection* section = ini->mGetSection(queries.empty() ? "fuzz" : queries.front().fSection.c_str(), true);
    if (section != nullptr) {
        nFuzz::Observe(section->mSetText("fuzzed", "value"));
        nFuzz::Observe(section->mSetLong("fuzzedNumber", 0xFFFFFFFEu));
        nFuzz::Observe(ini->mSave());
    }
    nFuzz::Observe(ini->mRelease());
    tINIFile* again = OpenINIFile("input.ini");
    if (again != nullptr) {
        for (const tQuery& query : queries) {
            tINISection* s = again->mGetSection(query.fSection.c_str(), false);
            if (s != nullptr && !query.fKey.empty())
                Ask(s, query.fKey);
        }
        again->mRelease();
    }
    return 0;
}
