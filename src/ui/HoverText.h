#pragma once
// The hover text: one line the UI stage shows beside the pointer, white on a black box in
// the font "Sans8"; empty shows nothing. Whoever owns the pointer's meaning sets it every
// frame; the stage lays the label out at the pointer once a frame (UIPlaceHoverLabel).
// Main thread only.
#include "Vantor/UI/Core/Rect16.h"

#include <cstdint>
#include <string>

void UISetHoverText(const std::string& text);
std::string UIGetHoverText();

// The label's box for a text of width w and height h at the pointer, moved onto the
// stage rectangle.
tRect16 HoverLabelBox(int32_t w, int32_t h, int32_t pointerX, int32_t pointerY, const tRect16& stage);
// Shows the hover text at the pointer on the current UI stage, or takes the label off
// when the text is empty or no stage or font is there.
void UIPlaceHoverLabel(int32_t pointerX, int32_t pointerY);
// The label's box on the stage; empty when it is not shown.
tRect16 UIGetHoverLabelBox();
// Deletes the label (and releases its font); the next place makes a new one.
void UIResetHoverLabel();
