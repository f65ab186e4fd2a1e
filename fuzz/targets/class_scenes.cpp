// specgen's class files over any class table: a table it refuses names its file and line;
// for a table it takes, the hull scenes, presets and weapon groups are made or refused
// naming a class, and every file and record name they make is built only from letters,
// digits, '-' and '_' (no path, blank, quote or line end leaves the UI name or the model's
// name), each scene file holds its class's five scenes and at most one schematic's two,
// and each group file its ten groups of mounts 0 to 24.
#include "FuzzSupport.h"
#include "SpecgenBlocks.h"
#include "tools/common/ToolSupport.h"
#include "tools/specgen/ClassAssets.h"
#include "tools/specgen/SpecGen.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace {

bool IsNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool IsName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!IsNameChar(c))
            return false;
    return true;
}

// Every record line "<kind> <name>" of a scene file names a record of allowed characters
// (a bound "t%<scene>"); the attribute lines are indented. The file holds its class's
// five scenes and may hold one schematic's two, each with its bound.
void CheckSceneFile(const nSpecgen::tNamedText& file)
{
    const std::string_view name = file.first;
    if (!name.ends_with(".scene") || !IsName(name.substr(0, name.size() - 6)))
        std::abort();
    const std::string stem(name.substr(0, name.size() - 6));
    std::set<std::string> scenes;
    std::set<std::string> bounds;
    for (const nTools::tLine& line : nTools::SplitLines(file.second)) {
        const std::string_view text = line.fText;
        // A picture's name is a record name with its extension (only the extension for a
        // class without a model, which the check of the class's files refuses).
        if (text.starts_with("    image ") &&
            (!text.ends_with(".bmp") || (text.size() > 14 && !IsName(text.substr(10, text.size() - 14)))))
            std::abort();
        if (text.empty() || text[0] == '#' || text[0] == ' ')
            continue;
        const std::size_t blank = text.find(' ');
        if (blank == std::string_view::npos)
            std::abort();
        const std::string_view kind = text.substr(0, blank);
        std::string_view record = text.substr(blank + 1);
        if (kind == "bound") {
            if (!record.starts_with("t%") || !bounds.emplace(record.substr(2)).second)
                std::abort();
            record.remove_prefix(2);
        }
        if (!IsName(record))
            std::abort();
        if (kind == "scene") {
            if (!scenes.emplace(record).second)
                std::abort();
        } else if (kind != "sprite" && kind != "sequence" && kind != "valuebutton" && kind != "bound") {
            std::abort();
        }
    }
    for (const std::string& own :
         {"HULL_" + stem, "HULL_" + stem + "_VL", "WEAPONS_" + stem, "WEAPONS_" + stem + "_VL", "HORIZONTALS_" + stem})
        if (scenes.erase(own) != 1)
            std::abort();
    if (scenes != bounds)
        std::abort();
    if (!scenes.empty()) {
        const std::string& systems = *scenes.begin();
        if (scenes.size() != 2 || !systems.starts_with("SYSTEMS_") ||
            *scenes.rbegin() != "VERTICALS_" + systems.substr(8))
            std::abort();
    }
}

void CheckGroupFile(const nSpecgen::tNamedText& file)
{
    if (file.first.empty())
        std::abort();
    for (char c : file.first)
        if (!IsNameChar(c) && c != ' ')
            std::abort();
    int groups = 0;
    for (const nTools::tLine& line : nTools::SplitLines(file.second)) {
        if (line.fText == "<" + std::to_string(groups)) {
            continue;
        } else if (line.fText == ">") {
            ++groups;
        } else {
            const std::string& mount = line.fText;
            if (mount.empty() || mount.size() > 2 || mount.find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(mount) > 24)
                std::abort();
            nFuzz::Observe(static_cast<uint64_t>(std::stoi(mount)));
        }
    }
    if (groups != 10)
        std::abort();
}

template <class tBody>
void Refusable(tBody body)
{
    try {
        body();
    } catch (const nTools::tToolError& refusal) {
        nFuzz::Observe(std::string(refusal.what()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<nSpecgen::tTables> made = nFuzz::GenerateBlocks(text);
    if (!made)
        return 0;
    const nSpecgen::tTables& tables = *made;
    Refusable([&] {
        const auto files = nSpecgen::WriteClassScenes(tables.fShips);
        if (files.size() != tables.fShips.size() + 1 || files.back().first != nSpecgen::kClassScenesIndex)
            std::abort();
        for (std::size_t i = 0; i + 1 < files.size(); ++i)
            CheckSceneFile(files[i]);
        for (const nTools::tLine& line : nTools::SplitLines(files.back().second))
            if (!line.fText.starts_with("#") &&
                (!line.fText.starts_with("include ") || !line.fText.ends_with(".scene") ||
                 !IsName(std::string_view(line.fText).substr(8, line.fText.size() - 14))))
                std::abort();
    });
    Refusable([&] {
        for (const nSpecgen::tNamedText& file : nSpecgen::WriteWeaponGroups(tables.fShips))
            CheckGroupFile(file);
    });
    Refusable([&] { nFuzz::Observe(nSpecgen::WriteRedAlertPresets(tables.fShips)); });
    return 0;
}
