#pragma once
// System-wide id of the calling thread (unique across processes, never 0).
#include "platform/ThreadId.h"

#include <cstdint>

namespace nThreadId {

inline uint32_t Current()
{
    return nPlatform::CurrentThreadId();
}

}  // namespace nThreadId
