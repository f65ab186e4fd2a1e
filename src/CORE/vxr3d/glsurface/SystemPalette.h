#pragma once
// The one fixed palette that stands for the system's: the twenty static colours at
// 0 to 9 and 246 to 255, a 6 x 6 x 6 colour cube at 10 to 225 and a grey ramp after it.
// Entries are (blue, green, red, 0).
#include "CORE/vxr3d/glsurface/GLColor.h"

const tGLColor* SystemPalette();
