/*
 * Compares and searches zero-terminated texts byte by byte, with a fixed fold in place of the
 * locale.
 */
#include "engine/sound/SoundTableText.h"

#include <cstring>

namespace {

unsigned char Folded(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // The unsigned byte keeps values above 127 from turning negative; 'a' (97) becomes 65.
    return byte >= 97 && byte <= 127 ? static_cast<unsigned char>(byte - 32) : byte;
}

}  // namespace

bool SameTextNoCase(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (Folded(*a) != Folded(*b))
            return false;
    return *a == '\0' && *b == '\0';
}

bool SamePrefixNoCase(const char* name, const char* text, int32_t n)
{
    if (name == nullptr || text == nullptr)
        return false;
    for (int32_t i = 0; i < n; ++i) {
        // Either text ending early stops the loop here, so nothing past a terminator is read.
        if (text[i] == '\0' || Folded(text[i]) != Folded(name[i]))
            return false;
    }
    return true;
}

const char* FindCharOrEnd(const char* text, char c)
{
    if (text == nullptr)
        return nullptr;
    while (*text != '\0' && *text != c)
        ++text;
    return text;
}
