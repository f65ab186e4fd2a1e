// Settings profiles: the input is one .gf file in the common folder of the profiles
// and another in a profile; the profile is selected and every section and entry of the
// assembled tree is asked for by every getter.
#include "common/DataStore/Settings.h"

#include "FuzzSupport.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Asks one section for its values in bulk, then for each named entry singly, then calls itself for
// the sections below. Paths are joined with '/', and the empty string is the root, which adds no
// leading slash.
void Walk(const tSettings& settings, const std::string& section, int depth)
{
    std::vector<std::string> strings, names;
    settings.GetStringValues(section, &strings, &names);
    std::vector<int32_t> ints;
    settings.GetIntValues(section, &ints);
    std::vector<float> floats;
    settings.GetFloatValues(section, &floats);
    std::map<std::string, std::string> stringMap;
    settings.GetStringMap(section, &stringMap);
    std::map<std::string, int32_t> intMap;
    settings.GetIntMap(section, &intMap);
    std::map<std::string, float> floatMap;
    settings.GetFloatMap(section, &floatMap);
    for (const std::string& value : strings)
        nFuzz::Observe(value);
    for (int32_t value : ints)
        nFuzz::Observe(static_cast<uint32_t>(value));
    nFuzz::Observe(floats.size() + stringMap.size() + intMap.size() + floatMap.size());
    for (const std::string& name : names) {
        const std::string path = section.empty() ? name : section + "/" + name;
        std::string text;
        // Preset so that the reads below have a defined value even if a getter leaves its output
        // untouched.
        int32_t number = -1;
        float real = -1;
        nFuzz::Observe(settings.Exists(path));
        nFuzz::Observe(settings.GetString(path, &text));
        settings.GetInt(path, &number);
        settings.GetFloat(path, &real);
        nFuzz::Observe(text);
        // The comparison is 0 only for NaN. It uses the float without converting it to an integer,
        // which would be undefined for NaN or values out of range.
        nFuzz::Observe(static_cast<uint32_t>(number) + static_cast<uint64_t>(real == real));
        nFuzz::Observe(static_cast<uint32_t>(tSettings::ToInt(text)));
        nFuzz::Observe(tSettings::ToFloat(text) == 0.f);
    }
    // Bounds the recursion on deeply nested input. A section at depth 33 still has its entries
    // read, but its subsections are not entered.
    if (depth > 32)
        return;
    std::vector<std::string> sections;
    settings.GetSectionNames(section, &sections);
    for (const std::string& name : sections)
        Walk(settings, section.empty() ? name : section + "/" + name, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Runs once per process: the folders and Game.gf do not depend on the input. It must come
    // before the writes below, which put files into those folders.
    static const bool kPrepared = [] {
        std::filesystem::create_directories(nFuzz::InFolder("Profiles/Pilot"));
        const std::string game = "ProfilesPath = " + nFuzz::InFolder("Profiles") + "\r\n";
        nFuzz::WriteFile(game.data(), game.size(), "Game.gf");
        return true;
    }();
    nFuzz::Observe(kPrepared);
    // The same bytes as a common file and as the profile's file.
    nFuzz::WriteFile(data, size, "Profiles/Common.gf");
    // With the same content in both places, each name in the profile also occurs in the common
    // file.
    nFuzz::WriteFile(data, size, "Profiles/Pilot/Own.gf");
    tSettings settings(nFuzz::InFolder("Game.gf"), true);
    // The tree is walked once before a profile is selected and again after, so both states of the
    // same object are read.
    Walk(settings, "", 0);
    for (const std::string& profile : settings.GetProfiles())
        nFuzz::Observe(profile);
    settings.SelectProfile("Pilot");
    Walk(settings, "", 0);
    return 0;
}
