#pragma once
// The viewer's record of deep textures: every texture of more than 8 bits per pixel
// read into the texture table adds its name as one line to "Above8BitTextures.txt" in
// the current folder (opened for appending and closed again each time), so the file
// keeps growing across loads and runs. A failing append is ignored.
#include <cstdint>

class tTexMgrBmp;

namespace nTextureLog {

constexpr const char* kFileName = "Above8BitTextures.txt";

// Appends the texture's name when it has more than 8 bits per pixel.
void NoteLoadedTexture(const tTexMgrBmp& texture);
// Starts (true) or stops noting the textures the texture table loads.
void Watch(bool on);

}  // namespace nTextureLog
