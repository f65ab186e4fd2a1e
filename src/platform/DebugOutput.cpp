/*
 * Writes exactly the given length and flushes at once.
 */
#include "platform/DebugOutput.h"

#include <cstdio>

namespace nPlatform {

void DebuggerOutput(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace nPlatform
