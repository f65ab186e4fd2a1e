#pragma once
// What the map controller accepts from a map file's class lists and cells: the names
// of regions (empires of the race enumeration), terrain, planets and bases with their
// values, the name lists "0", "1", ... up to the first missing number, and a cell's
// position (cell i lies at column i mod width, row i div width).
#include "Meta/Servers/Values/HexPoint.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class tGFSection;

namespace nMapFile {

constexpr int32_t kNoEmpire = -2;

// The empire of a region name; any other name is reported as a failed validation on
// the error log and gives kNoEmpire.
int32_t RegionEmpire(const std::string& name);
// The flag of a terrain, planet or base name; none for a name outside its table (its
// list position stays unset).
std::optional<uint32_t> TerrainFlag(const std::string& name);
std::optional<uint32_t> PlanetFlag(const std::string& name);
std::optional<uint32_t> BaseFlag(const std::string& name);

// The values of the entries "0", "1", ... of the section, to the first missing; empty
// for a null section.
std::vector<std::string> ReadNameList(tGFSection* list);

// Where cell index lies on a map of that width; (-1, -1) for a width below 1 or an
// index whose row leaves 32 bits.
tHexPoint CellPosition(uint32_t index, int32_t width);

}  // namespace nMapFile
