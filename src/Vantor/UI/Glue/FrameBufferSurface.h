#pragma once
// The frame-buffer surface: a system-memory surface that the glue (re)creates over the
// UI frame buffer when it starts (5-5-5, no palette) and releases at its shutdown.
// Copies onto the program's target read from it, and the program's own widgets draw
// into the frame buffer through it. Before the first start and after a release it is
// an empty surface without pixels.
#include <cstdint>

class tSysMemSurf;

tSysMemSurf* GetFrameBufferSurface();
// A new surface over the buffer; false (and an empty surface) when refused.
bool CreateFrameBufferSurface(uint8_t* pixels, int width, int height, int pitch);
void ReleaseFrameBufferSurface();
