// The name tables the panels use: rank names (with the German choice), ship class-type
// names and full empire names.
#include "MetaClient/PanelMgr.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "common/DataStore/SettingsInstances.h"

#include <vector>

namespace {

// One rank's name in both languages; both pointers are set in each entry, so GetRankName needs no
// null check.
struct tRankName {
    const char* fEnglish;
    const char* fGerman;
};

// Ranks -1 to 7.
constexpr tRankName kRankNames[] = {
    {"Undefined Rank", "Undefined Rank"},      {"Ensign", "Ensign"},   {"Lieutenant", "Lieutenant"},
    {"Lt. Commander", "Lieutenant Commander"}, {"Captain", "Captain"}, {"Commodore", "Commodore"},
    {"Rear Admiral", "Konteradmiral"},         {"Admiral", "Admiral"}, {"Fleet Admiral", "Flottenadmiral"},
};
constexpr const char* kUnknownRank = "Uknown Rank";

// The shown names of class types -1 to 19; 13 has none of its own.
constexpr const char* kClassTypeLabels[] = {
    "NoClassType",     "Shuttle",         "PF",
    "Freighter",       "Frigate",         "Destroyer",
    "War Destroyer",   "Light Cruiser",   "Heavy Cruiser",
    "New Hvy Cruiser", "Hvy Btl Cruiser", "Carrier",
    "Dreadnought",     "Battleship",      nullptr,
    "Base Station",    "Battle Station",  "Starbase",
    "Monster",         "Planets",         "Special",
};
constexpr const char* kUnknownClassType = "Unknown";

}  // namespace

// The result is written into the caller's string, and the returned reference is that same string.
std::string& tPanelMgr::GetRankName(std::string& text, int32_t rank)
{
    // Rank -1 is entry 0, so rank 7 is entry 8, the last one; rank 8 gives 9, the table's size,
    // and takes the fallback.
    const int32_t at = rank + 1;
    if (at < 0 || at >= static_cast<int32_t>(std::size(kRankNames))) {
        text = kUnknownRank;
        return text;
    }
    const tRankName& name = kRankNames[at];
    text = GetASCIICharacterSet() != 0 ? name.fGerman : name.fEnglish;
    return text;
}

std::string& tPanelMgr::GetClassTypeName(std::string& text, int32_t classType)
{
    const int32_t at = classType + 1;
    // A class type out of range and the gap at 13 (entry 14) both become null here, and the next
    // statement turns null into the fallback, since a std::string must not be assigned a null
    // pointer.
    const char* name =
        at >= 0 && at < static_cast<int32_t>(std::size(kClassTypeLabels)) ? kClassTypeLabels[at] : nullptr;
    text = name != nullptr ? name : kUnknownClassType;
    return text;
}

std::string& tPanelMgr::GetFullEmpireName(std::string& text, int32_t index)
{
    std::vector<std::string> names;
    tCommonSettings::Instance()->GetStringValues("RaceNames/FullEmpireNames", &names);
    text =
        index >= 0 && static_cast<std::size_t>(index) < names.size() ? names[static_cast<std::size_t>(index)] : "???";
    return text;
}
