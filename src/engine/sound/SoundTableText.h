#pragma once
// The text comparisons of the engine sound table: bytes from 97 to 127 compare 32 lower,
// so letters match whatever their case.
#include <cstdint>

// Same length and every byte equal under the rule.
bool SameTextNoCase(const char* a, const char* b);
// The text starts with the name's n characters under the rule.
bool SamePrefixNoCase(const char* name, const char* text, int32_t n);
// The first c or the terminating zero; null for a null text.
const char* FindCharOrEnd(const char* text, char c);
