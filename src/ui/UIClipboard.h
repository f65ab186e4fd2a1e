#pragma once
// The clipboard's text for the screens' text fields.
#include <cstdint>

// Copies the text and its terminating zero into the buffer of maximum + 1 bytes; false
// when the clipboard holds no text or more than maximum characters.
bool GetClipboardText(char* buffer, int32_t maximum);
// Puts the text on the clipboard in place of what it held; a null text does nothing.
void SetClipboardText(const char* text);
