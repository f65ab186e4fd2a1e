#pragma once
// Test support: an installed font file by its file name, searched in the "fonts"
// folders of the XDG data folders (tests that do not go through the font lookup).
#include <string>

namespace nTesting {

// The first file of that name; empty when none is installed.
std::string InstalledFontFile(const std::string& fileName);

}  // namespace nTesting
