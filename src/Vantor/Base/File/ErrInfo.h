#pragma once
// The engine's located error report, thrown by value: where it was raised and what
// happened.
#include <cstdint>

struct tErrInfo {
    char fLocation[512];
    char fMessage[1024];
};

// Fills info: the location "Line: %5d, Module: %s\n" and the formatted message, each cut
// to fit its field. Returns info, which the caller then throws.
tErrInfo& FormatLocatedMessage(tErrInfo& info, const char* module, int32_t line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
