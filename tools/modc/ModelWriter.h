#pragma once
// The .mod bytes of a model source (the format is described in fx/ModelFormat.h):
// "MDLS" holding the header, "STRS", "MATS", "PNTS" when there are points, and one
// "MOD0" per level with its "VTXS" and one "POLY" per polygon. The string block starts
// with the empty text and holds every other name once, in the order of first use
// (material textures, then points). Texture handles are written as 0. The same source
// always gives the same bytes.
#include "tools/modc/ModelSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nModc {

std::vector<uint8_t> WriteModel(const tModelSource& model);

// The model.siz line of a model with a size: key, tab, radius, line feed.
std::string SizeLine(const std::string& key, float size);

// The .mdl text of a .mod file read through the game's model reader; compiling it gives
// the file's bytes again when modc wrote the file. Throws tToolError when it does not
// load, with the reader's reason.
std::string DumpModel(const std::string& path);

}  // namespace nModc
