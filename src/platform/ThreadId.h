#pragma once
// The system-wide id of the calling thread: the kernel's thread id, unique across
// processes while the thread lives, never 0. It is asked of the system once per thread
// and kept; a forked child asks afresh, so it never answers with its parent's id.
#include <cstdint>

namespace nPlatform {

namespace nThreadIdCache {

// 0 until the thread's first question.
inline thread_local uint32_t tlThreadId = 0;

// Asks the system, fills tlThreadId and returns it.
uint32_t Fill();

}  // namespace nThreadIdCache

inline uint32_t CurrentThreadId()
{
    const uint32_t id = nThreadIdCache::tlThreadId;
    return id != 0 ? id : nThreadIdCache::Fill();
}

}  // namespace nPlatform
