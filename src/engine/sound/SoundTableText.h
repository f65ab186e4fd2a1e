#pragma once
// The text comparisons of the engine sound table: bytes from 97 to 127 compare 32 lower,
// so letters match whatever their case.
#include <array>
#include <cstdint>
#include <cstring>

// Same length and every byte equal under the rule.
bool SameTextNoCase(const char* a, const char* b);
// The text starts with the name's n characters under the rule.
bool SamePrefixNoCase(const char* name, const char* text, int32_t n);
// The first c or the terminating zero; null for a null text.
const char* FindCharOrEnd(const char* text, char c);

// The text (null: empty) copied into the field, cut to its size less the zero byte.
template <size_t kSize>
void CopyCut(std::array<char, kSize>& field, const char* text)
{
    field.fill('\0');
    if (text != nullptr)
        std::memcpy(field.data(), text, ::strnlen(text, kSize - 1));
}
