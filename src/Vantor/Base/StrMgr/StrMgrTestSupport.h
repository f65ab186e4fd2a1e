#pragma once
// Test support: 16-bit string-table files.
#include "Vantor/Base/File/FileTestSupport.h"

#include <string>
#include <vector>

namespace nTestFiles {

// The units of text in little-endian (or big-endian) byte order.
inline std::vector<uint8_t> Utf16Bytes(const std::u16string& text, bool bigEndian = false)
{
    std::vector<uint8_t> out;
    for (char16_t unit : text) {
        const uint8_t low = static_cast<uint8_t>(unit), high = static_cast<uint8_t>(unit >> 8);
        out.push_back(bigEndian ? high : low);
        out.push_back(bigEndian ? low : high);
    }
    return out;
}

inline void WriteUtf16(const std::string& path, const std::u16string& text, bool bigEndian = false)
{
    WriteBytes(path, Utf16Bytes(text, bigEndian));
}

}  // namespace nTestFiles
