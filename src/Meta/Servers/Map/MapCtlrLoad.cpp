// The map controller's map file reader and the grid handed over from the database.
#include "Meta/Servers/Map/MapCtlrS.h"
#include "Meta/Servers/Values/DataFactory.h"
#include "Meta/Servers/Values/MapNames.h"
#include "common/DataStore/GenericFile.h"
#include "common/Debug/Exception.h"
#include "common/Debug/SourceFile.h"
#include "common/Log/LogStream.h"

#include <charconv>
#include <fstream>
#include <optional>

namespace {

// The entry's whole text as a number of the type; none when it is not one.
template <class T>
std::optional<T> NumberAt(tGFSection* section, const char* name)
{
    // "12" gives 12, while an empty text, "12a", " 12" or a number too large for the type gives
    // none. An unsigned type refuses "-1" as well.
    const std::string text = tDataFactory::EntryText(section, name);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Slot i of the table from the flag of name i of the list; a name outside the flag
// table leaves its slot unset, a list longer than the table is cut with a log line.
template <size_t N>
void ReadClassTable(tGFSection* list, std::optional<uint32_t> (*flagOf)(const std::string&),
                    std::array<uint32_t, N>& table, const char* what)
{
    const std::vector<std::string> names = nMapFile::ReadNameList(list);
    for (size_t i = 0; i < names.size(); ++i) {
        if (i >= N) {
            nLog::ErrorStream << "tMapCtlrS::ReadMapFile(): the " << what << " list holds more than " << N
                              << " entries; the rest is left out." << nLog::EndMessage;
            return;
        }
        // An unknown name still uses up its position, so the names after it keep the indices the
        // cells refer to.
        if (const std::optional<uint32_t> flag = flagOf(names[i]))
            table[i] = *flag;
    }
}

// The table's value at a cell's class index; kNone with a log line outside the table.
template <size_t N>
uint32_t ClassAt(const std::array<uint32_t, N>& table, std::optional<uint32_t> index, uint32_t cell, const char* what)
{
    // A missing or unreadable number and an index of N or more are treated alike.
    if (index && *index < N)
        return table[*index];
    nLog::ErrorStream << "tMapCtlrS::ReadMapFile(): cell " << cell << " has no " << what
                      << " class in the file's table; it is left unset." << nLog::EndMessage;
    return tMapCtlrS::kNone;
}

}  // namespace

// Region names in the map file and the names in the tension settings go through this one lookup,
// so both give the same empire ids.
int32_t tMapCtlrS::ParseRaceName(const std::string& name)
{
    return nMapFile::RegionEmpire(name);
}

void tMapCtlrS::LoadMap(const std::string& path)
{
    tOptexLock lock(&fLock);
    const std::string previous = fMapFileName;
    // ReadMapFile takes its path from this member, so the name is set before the call and put back
    // when the file cannot be opened.
    fMapFileName = path;
    if (!ReadMapFile()) {
        fMapFileName = previous;
        throw nException::tInitFailed("The map file " + path + " cannot be opened", QV_SOURCE_FILE, __LINE__);
    }
}

std::string tMapCtlrS::GetMapFileName()
{
    tOptexLock lock(&fLock);
    return fMapFileName;
}

// False means only that the file could not be opened; missing or bad entries are logged or
// replaced by defaults and still give true. Everything is read into locals first and assigned to
// the members at the end. LoadMap already holds fLock here, so the lock is taken a second time by
// the same thread.
bool tMapCtlrS::ReadMapFile()
{
    tOptexLock lock(&fLock);
    std::ifstream file(fMapFileName, std::ios::binary);
    if (!file.is_open())
        return false;
    // A file the reader refuses throws before anything here changes.
    tDataFactory map(&file);

    const std::vector<std::string> regions = nMapFile::ReadNameList(map.FindSection("Classes/Regions"));
    // Starts from the present table, so slots beyond the file's list keep their former empire.
    std::array<uint32_t, kEmpireCount> regionEmpires = fRegionEmpires;
    for (size_t i = 0; i < regions.size(); ++i) {
        if (i >= kEmpireCount) {
            nLog::ErrorStream << "tMapCtlrS::ReadMapFile(): the regions list holds more than " << kEmpireCount
                              << " entries; the rest is left out." << nLog::EndMessage;
            break;
        }
        regionEmpires[i] = static_cast<uint32_t>(ParseRaceName(regions[i]));
    }
    // Copies again: a slot the file does not fill keeps its present class, and an exception while
    // reading leaves the members alone.
    std::array<uint32_t, kTerrainClasses> terrain = fTerrainClasses;
    std::array<uint32_t, kPlanetClasses> planets = fPlanetClasses;
    std::array<uint32_t, kBaseClasses> bases = fBaseClasses;
    ReadClassTable(map.FindSection("Classes/Terrain"), &nMapFile::TerrainFlag, terrain, "terrain");
    ReadClassTable(map.FindSection("Classes/Planets"), &nMapFile::PlanetFlag, planets, "planets");
    ReadClassTable(map.FindSection("Classes/Bases"), &nMapFile::BaseFlag, bases, "bases");

    tGFSection* galaxy = map.FindObject("Galaxy");
    // A file without a galaxy replaces the class tables only; the size and hexes already loaded
    // stay, and the read counts as a success.
    if (galaxy == nullptr) {
        fRegionEmpires = regionEmpires;
        fTerrainClasses = terrain;
        fPlanetClasses = planets;
        fBaseClasses = bases;
        return true;
    }
    // A missing or unreadable size counts as 0, which makes the bounds test below stop at the
    // first cell and leaves the grid empty.
    const uint32_t width = NumberAt<uint32_t>(galaxy, "Width").value_or(0);
    const uint32_t height = NumberAt<uint32_t>(galaxy, "Height").value_or(0);
    std::vector<tMetaMapHex> hexes;
    // Cells are numbered from 0 without gaps and the first missing number ends the list: with
    // cells 0, 1 and 3, only 0 and 1 are read.
    for (uint32_t i = 0;; ++i) {
        tGFSection* cell = galaxy->FindSection("Cells/" + std::to_string(i));
        if (cell == nullptr)
            break;
        const tHexPoint position = nMapFile::CellPosition(i, static_cast<int32_t>(width));
        // The row is widened to 64 bits so that the signed row and the unsigned height compare
        // without a conversion surprise.
        if (width == 0 || static_cast<uint64_t>(position.GetRow()) >= height) {
            nLog::ErrorStream << "tMapCtlrS::ReadMapFile(): cell " << i << " lies outside the " << width << " x "
                              << height << " grid; it and the cells after it are left out." << nLog::EndMessage;
            break;
        }
        tMetaMapHex hex(true);
        hex.SetPosition(position);
        // One number from the file starts both the base and the current value, so a fresh hex has
        // them equal. An entry that is missing or no number counts as 0.
        const uint32_t economic = NumberAt<uint32_t>(cell, "Economic").value_or(0);
        const uint32_t strength = NumberAt<uint32_t>(cell, "Strength").value_or(0);
        const double impedence = NumberAt<double>(cell, "Impedence").value_or(0.0);
        hex.SetBaseEconomicPoints(economic);
        hex.SetCurrentEconomicPoints(economic);
        hex.SetBaseVictoryPoints(strength);
        hex.SetCurrentVictoryPoints(strength);
        hex.SetBaseSpeedPoints(impedence);
        hex.SetCurrentSpeedPoints(impedence);
        // The cell holds an index, not an empire: Region 2 with empire 5 in slot 2 gives control
        // 5. The local tables are used since the members still hold the old classes at this point.
        hex.SetPoliticalControl(ClassAt(regionEmpires, NumberAt<uint32_t>(cell, "Region"), i, "region"));
        hex.SetTerrainType(ClassAt(terrain, NumberAt<uint32_t>(cell, "Terrain"), i, "terrain"));
        hex.SetPlanetType(ClassAt(planets, NumberAt<uint32_t>(cell, "Planet"), i, "planet"));
        hex.SetStarbaseType(ClassAt(bases, NumberAt<uint32_t>(cell, "Base"), i, "base"));
        hexes.push_back(std::move(hex));
    }
    // Nothing is assigned before this point on the path with a galaxy, so tables, size and hexes
    // change together under the lock.
    fRegionEmpires = regionEmpires;
    fTerrainClasses = terrain;
    fPlanetClasses = planets;
    fBaseClasses = bases;
    fWidth = width;
    fHeight = height;
    fHexes = std::move(hexes);
    return true;
}

// Sets the two numbers only and does not resize or clear the hexes, so the size has to match the
// grid given to SetHexes.
void tMapCtlrS::SetMapSize(uint32_t width, uint32_t height)
{
    tOptexLock lock(&fLock);
    fWidth = width;
    fHeight = height;
}

// Replaces the grid and rebuilds the region table from the hexes' owners, with each empire in the
// slot of its own number: a hex held by 4 puts 4 in slot 4. The map size is left alone.
void tMapCtlrS::SetHexes(const std::vector<tMetaMapHex>& hexes)
{
    tOptexLock lock(&fLock);
    fHexes.clear();
    // Emptied first so that empires of the former grid do not linger; InitEmpireEconomicStatus
    // takes its empires from this table.
    fRegionEmpires.fill(kNone);
    for (const tMetaMapHex& hex : hexes) {
        fHexes.push_back(hex);
        const uint32_t empire = hex.GetPoliticalControl();
        // Keeps kNone and other ids beyond the table from being used as an index; such a hex is
        // still stored.
        if (empire < kEmpireCount)
            fRegionEmpires[empire] = empire;
    }
}

// Returns a copy with every slot, the kNone ones included, so the position in the result is still
// the slot number.
std::vector<uint32_t> tMapCtlrS::GetRegionEmpires()
{
    tOptexLock lock(&fLock);
    return {fRegionEmpires.begin(), fRegionEmpires.end()};
}

// An index beyond the table gives kNone instead of reading past its end; the planet and base
// lookups below follow the same rule.
uint32_t tMapCtlrS::GetTerrainClass(uint32_t index)
{
    tOptexLock lock(&fLock);
    return index < kTerrainClasses ? fTerrainClasses[index] : kNone;
}

uint32_t tMapCtlrS::GetPlanetClass(uint32_t index)
{
    tOptexLock lock(&fLock);
    return index < kPlanetClasses ? fPlanetClasses[index] : kNone;
}

uint32_t tMapCtlrS::GetBaseClass(uint32_t index)
{
    tOptexLock lock(&fLock);
    return index < kBaseClasses ? fBaseClasses[index] : kNone;
}
