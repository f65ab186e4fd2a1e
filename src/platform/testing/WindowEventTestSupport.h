#pragma once
// Events pushed into the window system's queue as if the user had made them, for the
// window with the given id. Keys are SDL keycodes; modifiers are nPlatform::kHeld* bits.
#include <cstdint>
#include <string>

namespace nTesting {

void PushKey(uint32_t windowId, int32_t keycode, bool down, uint32_t held = 0);
void PushText(uint32_t windowId, const std::string& utf8);
// button: 1 left, 2 middle, 3 right; clicks 2 for the second click of a double click.
void PushMouseButton(uint32_t windowId, int32_t x, int32_t y, int button, bool down, int clicks = 1);
void PushMouseMove(uint32_t windowId, int32_t x, int32_t y, uint32_t heldButtons = 0);

enum class tWindowChange { kFocusGained, kFocusLost, kMinimised, kRestored, kExposed, kClose };
void PushWindowChange(uint32_t windowId, tWindowChange change);

// Sets the modifier state the window system reports (kHeldCtrl, kHeldShift, kHeldAlt).
void SetHeldModifiers(uint32_t held);

// SDL keycodes of keys the tests name.
int32_t KeycodeOf(const std::string& name);

}  // namespace nTesting
