/*
 * Splits a file at line feeds in binary mode, so the bytes arrive untranslated, and joins lines in
 * memory.
 */
#include "platform/TextFile.h"

#include <fstream>

namespace nPlatform {

std::vector<std::string> ReadLines(const std::string& path, tCarriageReturn carriageReturn)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // At most one carriage return goes: "a\r\r" becomes "a\r", and a lone "\r" becomes an
        // empty line.
        if (carriageReturn == tCarriageReturn::kDrop && !line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines, std::string_view ending)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += ending;
    }
    return text;
}

}  // namespace nPlatform
