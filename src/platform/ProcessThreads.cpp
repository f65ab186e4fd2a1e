/*
 * Points the header's inline check at the C library's own flag.
 */
#include "platform/ProcessThreads.h"

#include <sys/single_threaded.h>

namespace nPlatform::nProcessThreads {

const char* const gSingleThreaded = &__libc_single_threaded;

}  // namespace nPlatform::nProcessThreads
