#pragma once
// What OpenGL the window system offers: a compatibility context is made on a hidden
// window, first asking for 2.1 (shaders and vertex buffers), then for any version.
// Each failure writes one line to the debugger output.
#include <cstdint>

namespace nPlatform {

struct tGLVersion {
    int32_t fMajor = 0;   // 0: no GL at all
    int32_t fMinor = 0;
};

tGLVersion ProbeGLVersion();

}  // namespace nPlatform
