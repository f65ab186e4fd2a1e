#pragma once
// What OpenGL the window system offers: a compatibility context is made on a hidden
// window, first asking for 2.1 (shaders and vertex buffers), then for any version.
// Each failure writes one line to the debugger output.
#include <cstdint>
#include <string>

namespace nPlatform {

struct tGLVersion {
    int32_t fMajor = 0;  // 0: no GL at all
    int32_t fMinor = 0;
};

tGLVersion ProbeGLVersion();
// Why the last probe found no OpenGL 2.1, in plain words ("the display offers OpenGL
// 1.4"); empty when it found 2.1 or later, or none ran.
std::string GLProbeShortfall();

}  // namespace nPlatform
