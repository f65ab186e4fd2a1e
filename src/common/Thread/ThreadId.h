#pragma once
// System-wide id of the calling thread (unique across processes, never 0).
#include <cstdint>

namespace nThreadId {

uint32_t Current();

}  // namespace nThreadId
