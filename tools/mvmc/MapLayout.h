#pragma once
// A campaign map's layout: the readable form mvmc expands into the text form (a
// ".layout" source; ReadSource's tree, packed as that is). Lines end with LF, CR LF or
// CR; outside a grid, blank lines and lines whose first character is '#' are comments.
// In this order:
//
//   name <map name>          the "Name" object: letters, digits, '_', '-' and '.'
//   size <width> <height>    1 to 128 hexes each
//   include <classes file>   the class tables: a bare file name beside the layout
//
// then one grid for each cell field, in any order: a line naming the field and
// <height> rows of <width> characters, row 0 first, column 0 left.
//
//   region, terrain, planet, base   a character of the field's legend
//   economic, strength              a digit, the value itself
//
// The classes file is settings text holding the map's "Version", "Classes" and
// "Declare" sections as the text form has them, and the legends the layout reads:
// "Legend/Region", "Legend/Terrain", "Legend/Planet" and "Legend/Base" name for each
// character (the entry's name) the class of its list (the entry's text), and
// "Legend/Impedance" gives each terrain character its movement cost (a real), which
// becomes the cell's "Impedence". The legends stay out of the map.
//
// Refused with "file:line:column: reason", nothing expanded: a line above 256
// characters, an unknown or repeated directive or field, a size outside its bounds, a
// row of another length, too few rows, an unknown character, a missing directive or
// grid (placed at the end of the file); and, naming the classes file, a classes text
// the settings reader skips a line of, one whose legend names no class of its list, and
// one whose declarations are not those the expansion fills ("Name" and "Galaxy"; the
// galaxy's "Width", "Height" and list "Cells"; the cell's seven fields, in this order).
#include "Meta/Servers/Values/DataFactory.h"

#include <cstddef>
#include <functional>
#include <string>

namespace nMvmc {

inline constexpr int kMaxLayoutSide = 128;
inline constexpr std::size_t kMaxLayoutLine = 256;
// The layout and its classes file are each at most this long.
inline constexpr std::size_t kMaxLayoutBytes = 1 << 20;

// The bytes of the classes file of that (bare) name; throws tToolError when it cannot
// be read.
using tIncludeReader = std::function<std::string(const std::string& name)>;

// The layout's expansion, read into map as ReadSource reads a text-form map; file
// names the layout in refusals (tToolError).
void ReadLayout(const std::string& bytes, const std::string& file, const tIncludeReader& include, tDataFactory& map);

// Whether the source is a layout (its name ends in ".layout").
bool IsLayoutFile(const std::string& path);

// Reads a source file of either form: a layout with its classes file beside it, or
// the text form.
void ReadSourceFile(const std::string& path, tDataFactory& map);

}  // namespace nMvmc
