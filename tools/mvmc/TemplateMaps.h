#pragma once
// The campaign templates' maps checked before the tree ships them: each template reads
// as settings text (every line taken) and its early, mid and late map names are bare
// file names (no separator, not "." or "..", as the map server takes them) of files in
// the maps folder.
//
//   mvmc --templates <maps folder> <template.mct>...
#include <string>

namespace nMvmc {

// Throws tToolError naming the template and the key at fault.
void CheckTemplateMaps(const std::string& mapsFolder, const std::string& templatePath);

}  // namespace nMvmc
