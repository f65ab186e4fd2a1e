#pragma once
// mvmc: packs a campaign map from its text form (a .mvm settings text with "Version",
// "Classes", "Declare" and "Objects") into the binary form the game's reader takes
// (DataFactory.h): the header text with "Data/type" "binary", the warning, D, T and
// the stored widths, a zero byte, the data block at D (per declaration depth-first:
// a list's count, then its elements; class members in class order) and the
// zero-terminated strings at D + T. Output is deterministic. A source named
// "*.layout" is a map layout (MapLayout.h), expanded to the text form first.
//
//   mvmc [--width int=2,index=1,...] <source.mvm|source.layout> <packed.mvm>
//   mvmc --dump <file>      either form as text, through the game's reader; a layout's
//                           expansion
//   mvmc --templates <maps folder> <template.mct>...   see TemplateMaps.h
//
// Refused, naming the file and the item, with nothing written: a line the settings
// reader skips, a declared object missing from "Objects", a value too wide for its
// stored width, a type that is neither a value kind nor a class, a class containing
// itself, a packed map the reader would refuse.
#include "Meta/Servers/Values/DataFactory.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace nMvmc {

// Stored widths of int, float, string and index, 0 to 4 bytes each.
struct tWidths {
    int32_t fSize[4] = {4, 4, 4, 4};
};

// "int=2,index=1": the named widths changed, the others 4; throws tToolError.
tWidths ParseWidths(const std::string& text);

// The text-form map read from bytes (any line the settings reader skips refused as
// "file:line: reason"); file names the source in refusals.
void ReadSource(const std::string& bytes, const std::string& file, tDataFactory& map);

// The binary form of a text-form map; throws tToolError naming file and item.
std::string Pack(const tDataFactory& map, const tWidths& widths, const std::string& file);

// The text form of a map file's bytes (either form), as the game's reader writes it.
std::string Dump(const std::string& bytes, const std::string& file);

int Run(const std::vector<std::string>& args, std::ostream& out);

}  // namespace nMvmc
