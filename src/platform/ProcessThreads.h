#pragma once
// Whether the process still runs on its initial thread alone, never having started
// another. Only that thread can turn the answer from true to false (by starting a
// thread), so code that sees true may use plain memory operations in place of atomic
// ones on data of this process alone, as the C library's own locks do.
namespace nPlatform {

namespace nProcessThreads {

// The C library's flag: non-zero while the process has one thread.
extern const char* const gSingleThreaded;

}  // namespace nProcessThreads

inline bool IsSingleThreadedProcess()
{
    return *nProcessThreads::gSingleThreaded != 0;
}

}  // namespace nPlatform
