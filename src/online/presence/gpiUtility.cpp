/*
 * Finds values by key in backslash-separated texts and prepares texts for fixed fields and the
 * wire. One search locates where a key's value starts, and both the value reader and the key test
 * rest on it. The other helpers stand alone, and none keeps state.
 */
#include "online/presence/gpiUtility.h"

#include <cstdlib>
#include <cstring>

namespace {

std::size_t ValueStart(std::string_view message, std::string_view key)
{
    std::size_t at = 0;
    // A match counts only between two backslashes: for key id in \pid\12\id\7 the hit at 2 is
    // passed over and 11 is returned.
    while ((at = message.find(key, at)) != std::string_view::npos) {
        if (at > 0 && message[at - 1] == '\\' && at + key.size() < message.size() && message[at + key.size()] == '\\')
            return at + key.size() + 1;
        ++at;
    }
    return std::string_view::npos;
}

}  // namespace

bool gpiValueForKey(std::string_view message, std::string_view key, std::string& value, std::size_t maxLength)
{
    const std::size_t at = ValueStart(message, key);
    if (at == std::string_view::npos)
        return false;
    const std::size_t end = message.find('\\', at);
    const std::size_t length = (end == std::string_view::npos ? message.size() : end) - at;
    value.assign(message.substr(at, std::min(length, maxLength)));
    return true;
}

bool gpiHasKey(std::string_view message, std::string_view key)
{
    return ValueStart(message, key) != std::string_view::npos;
}

int gpiDecimal(const std::string& value)
{
    return static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
}

void gpiCopyCut(char* field, std::size_t size, std::string_view text)
{
    // size must be at least 1, since size - 1 would wrap at 0.
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

void gpiLowerAscii(char* text)
{
    for (; *text != '\0'; ++text)
        if (*text >= 'A' && *text <= 'Z')
            *text = static_cast<char>(*text - 'A' + 'a');
}

bool gpiIsWireSafe(std::string_view text)
{
    // The cast keeps bytes from 0x80 up out of the control range where char is signed.
    for (const char c : text)
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}
