#pragma once
// The numbers of the specification tables, read in the "C" locale whatever the
// process's is: a decimal integer as "%ld" reads it, saturated to 32 bits, and a
// finite real. A cell that does not start with a number gives the fallback.
#include <cstdint>
#include <string_view>

// Leading white space and a sign are taken, digits up to the first other character.
int32_t ParseSpecLong(std::string_view cell, int32_t fallback, bool* read = nullptr);
// As "%e" reads it, save that an infinite, not-a-number or beyond-float value gives the
// fallback.
float ParseSpecReal(std::string_view cell, float fallback);
// N times value, saturated to 32 bits.
int32_t SaturatingTimes(int32_t n, int32_t value);
