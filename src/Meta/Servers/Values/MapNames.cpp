/*
 * Translates the words of a map file into numbers and cell indexes into hex points. Region names
 * are looked up by position in their table, while terrain, planet and base names share one search
 * over name and flag pairs. An unknown region is reported and gives kNoEmpire; an unknown name of
 * the other kinds gives an empty optional with no report. The functions keep no state between
 * calls.
 */
#include "Meta/Servers/Values/MapNames.h"

#include "common/DataStore/GenericFile.h"
#include "common/Debug/Validate.h"

#include <cstring>
#include <limits>
#include <utility>

namespace nMapFile {

namespace {

struct tNamedFlag {
    const char* fName;
    uint32_t fFlag;
};

// The position is the empire number: "Vehlani" gives 0, "Draketh" 1 and "Neutral" 15. Inserting or
// reordering names renumbers the empires.
constexpr const char* kRegions[] = {"Vehlani", "Draketh",  "Sevrani", "Pardaxi", "Vessori",  "Ruvash",
                                    "QEH",     "Tovashi",  "Marauth", "Monster", "Crysthen", "PXR",
                                    "QYR",     "Ostrakai", "Nevra",   "Neutral"};

// "Black Hole" and "Blackhole1" share one flag, so a flag cannot always be turned back into a
// single name. "(none)" has a bit of its own here, whereas it is 0 for planets and bases.
constexpr tNamedFlag kTerrain[] = {{"(none)", 0x4000000},    {"Black Hole", 0x40000},  {"Blackhole1", 0x40000},
                                   {"Blackhole2", 0x80000},  {"Blackhole3", 0x100000}, {"Blackhole4", 0x200000},
                                   {"Blackhole5", 0x400000}, {"Blackhole6", 0x800000}, {"Asteroid 1", 0x40},
                                   {"Asteroid 2", 0x80},     {"Asteroid 3", 0x100},    {"Asteroid 4", 0x200},
                                   {"Asteroid 5", 0x400},    {"Asteroid 6", 0x800},    {"Nebula 1", 0x1000},
                                   {"Nebula 2", 0x2000},     {"Nebula 3", 0x4000},     {"Nebula 4", 0x8000},
                                   {"Nebula 5", 0x10000},    {"Nebula 6", 0x20000},    {"Shipping Lane", 0x2000000}};

// "(none)" is a match with value 0, so callers must test whether the optional holds a value, not
// whether the flag is non-zero.
constexpr tNamedFlag kPlanets[] = {{"(none)", 0},
                                   {"Homeworld 1", 1},
                                   {"Homeworld 2", 2},
                                   {"Homeworld 3", 4},
                                   {"Core World 1", 8},
                                   {"Core World 2", 0x10},
                                   {"Core World 3", 0x20},
                                   {"Colony 1", 0x40},
                                   {"Colony 2", 0x80},
                                   {"Colony 3", 0x100},
                                   {"Asteroid Base 1", 0x200},
                                   {"Asteroid Base 2", 0x400},
                                   {"Asteroid Base 3", 0x800}};

constexpr tNamedFlag kBases[] = {{"(none)", 0},       {"Starbase", 1},         {"Battle Station", 2},
                                 {"Base Station", 4}, {"Weapons Platform", 8}, {"Listening Post", 0x10}};

// Takes the array by reference so its length N is deduced and new rows need no count. Names must
// match exactly, including case and spaces: "Asteroid 1" is found, "asteroid 1" is not.
template <std::size_t N>
std::optional<uint32_t> Find(const tNamedFlag (&table)[N], const std::string& name)
{
    for (const tNamedFlag& entry : table) {
        if (name == entry.fName)
            return entry.fFlag;
    }
    return std::nullopt;
}

}  // namespace

int32_t RegionEmpire(const std::string& name)
{
    for (int32_t empire = 0; empire < static_cast<int32_t>(std::size(kRegions)); ++empire) {
        if (name == kRegions[empire])
            return empire;
    }
    QV_VALIDATE_TEXT(false, "the region name is one of the empires'");
    return kNoEmpire;
}

std::optional<uint32_t> TerrainFlag(const std::string& name)
{
    return Find(kTerrain, name);
}

std::optional<uint32_t> PlanetFlag(const std::string& name)
{
    return Find(kPlanets, name);
}

std::optional<uint32_t> BaseFlag(const std::string& name)
{
    return Find(kBases, name);
}

std::vector<std::string> ReadNameList(tGFSection* list)
{
    std::vector<std::string> names;
    if (list == nullptr)
        return names;
    for (;;) {
        std::string value;
        // The number of names read so far is also the next key. Entries "0", "1" and "3" therefore
        // give two values, as the search stops at the missing "2".
        if (!list->GetEntryValue(std::to_string(names.size()), &value))
            return names;
        names.push_back(std::move(value));
    }
}

tHexPoint CellPosition(uint32_t index, int32_t width)
{
    // Guards the division against 0 and keeps a negative width from turning into a huge unsigned
    // one.
    if (width < 1)
        return {};
    const uint32_t row = index / static_cast<uint32_t>(width);
    // Only narrow maps get here: index 3000000000 at width 1 has a row beyond 2147483647, while at
    // width 2 the row is 1500000000 and fits.
    if (row > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        return {};
    // Index 23 on a map 10 wide gives column 3, row 2. The column is below width, so its cast
    // always fits.
    return {static_cast<int32_t>(index % static_cast<uint32_t>(width)), static_cast<int32_t>(row)};
}

}  // namespace nMapFile
