#pragma once
// Reading a specification table whole through the engine's C-runtime files.
#include <string>

// False when the file does not open; otherwise its bytes (none for an empty file or a
// failed read).
bool ReadSpecFile(const std::string& path, std::string& text);
