#pragma once
// The rectangle of the current stage that windows and tips keep themselves on: its
// drawing surface's when it has one (a stage's own bounds stay empty), else its bounds;
// empty without a current stage.
#include "Vantor/UI/Core/Rect16.h"

tRect16 CurrentStageArea();
