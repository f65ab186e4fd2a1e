#pragma once
// The textures of a model's materials. A texture name comes from the model file and is
// taken only as a plain name: none of '/', '\', ':' or "..", so that a file cannot make
// the program open anything outside the model's folder. The file opened is the model's
// folder (its file name up to and with the last '/', nothing without one), the name, a
// dot and the extension, joined as text ("bmp" first, then "pcx"); a file part
// beginning with "xxx_" loads with texture flag 1.
#include <cstdint>
#include <string>
#include <string_view>

namespace nModelTextures {

// The model's folder with its trailing '/', or "" when the name has no '/'.
std::string FolderOf(std::string_view modelName);
// True when the name (in any letter case) contains "hardpoint", "pivot" or "vqxlod":
// marker geometry, not a texture.
bool IsMarkerTextureName(std::string_view name);
// True for a non-empty name with none of '/', '\', ':' or "..".
bool IsPlainTextureName(std::string_view name);
// The handle of the first of folder + name + ".bmp" and ".pcx" that loads through the
// game texture manager, or 0 (also for a name that is not plain).
uint32_t LoadModelTexture(std::string_view name, std::string_view folder);

}  // namespace nModelTextures
