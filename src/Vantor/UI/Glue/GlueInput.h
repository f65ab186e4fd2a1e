#pragma once
// The glue's input mapping: the application's mouse button codes and modifier flags
// and the engine key codes, as UI events.
#include "Vantor/UI/Core/UIEvent.h"

#include <cstdint>
#include <optional>

// The mouse event, or none for double clicks (codes 4, 7, 10) and unknown codes.
std::optional<tUIEvent> MouseEventFor(int32_t x, int32_t y, uint32_t flags, int32_t button);
// The UI key code with the Ctrl and Shift bits, or none for F1 to F12.
std::optional<int32_t> UIKeyCodeFor(int32_t engineKey, bool ctrl, bool shift);
