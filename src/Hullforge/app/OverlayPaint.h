#pragma once
// Small drawing steps shared by the viewer's menu bar, file chooser and overlay text,
// all through the drawing context on the frame's 2D surface. Colours are 0xRRGGBB.
#include "CORE/vxr3d/glsurface/GLRect.h"

#include <cstdint>
#include <string>

class tGLDC;

namespace nOverlayPaint {

constexpr uint32_t kFace = 0xC0C0C0;    // menus and dialog
constexpr uint32_t kShadow = 0x808080;  // borders, greyed text
constexpr uint32_t kInk = 0x000000;
constexpr uint32_t kHighlight = 0x000080;
constexpr uint32_t kPaper = 0xFFFFFF;

void Fill(tGLDC& dc, const tGLRect& rect, uint32_t rgb);
// A one-pixel frame just inside rect.
void Frame(tGLDC& dc, const tGLRect& rect, uint32_t rgb);
// Transparent text with its top-left at (x, y) (flags: the context's alignment flags);
// '&' marks the mnemonic unless noPrefix.
void Text(tGLDC& dc, int32_t x, int32_t y, const std::string& text, uint32_t rgb, int32_t flags = 0,
          bool noPrefix = false);

}  // namespace nOverlayPaint
