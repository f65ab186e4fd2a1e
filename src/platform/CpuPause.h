#pragma once
// Tells the processor that the caller is spinning until another thread changes a value:
// it saves power and spares the sibling hardware thread, and it avoids the pipeline
// flush that a spin loop otherwise pays when the value finally changes.
namespace nPlatform {

inline void CpuPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("yield" ::: "memory");
#endif
}

}  // namespace nPlatform
