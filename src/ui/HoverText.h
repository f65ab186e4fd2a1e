#pragma once
// The hover text: one line the stage shows beside the pointer; empty shows nothing.
// Whoever owns the pointer's meaning sets it every frame. Main thread only.
#include <string>

void UISetHoverText(const std::string& text);
std::string UIGetHoverText();
