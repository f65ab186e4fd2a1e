#pragma once
// A text from outside cut to a byte limit at a UTF-8 character boundary.
#include <cstddef>
#include <string>

namespace nMetaClient {

inline std::string CutToBytes(const std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

}  // namespace nMetaClient
