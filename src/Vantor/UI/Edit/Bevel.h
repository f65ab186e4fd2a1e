#pragma once
// The bevelled box of text buttons, drawn for other controls: the face fills the
// bounds; a raised box (any state but 1) has light top and left edges and dark bottom
// and right edges inside a black bottom-right shadow, a sunken one (state 1) black top
// and left edges around light and dark ones.
#include "Vantor/UI/Core/Rect16.h"

#include <cstdint>

class tSurface;

struct tBevelColors {
    uint16_t fFace = 0;
    uint16_t fLight = 0;
    uint16_t fDark = 0;
};

void DrawBevel(tSurface* surface, const tRect16& bounds, bool sunken, const tBevelColors& colours, const tRect16* clip);
