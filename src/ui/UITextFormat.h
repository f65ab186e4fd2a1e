#pragma once
// Texts the widgets and screens build: what a static text shows for the value it is
// bound to, a lookup in the engine string table, and three formatters that put one
// named argument (a text, an integer, or a number written "%1.2f") into a template of
// the engine string table. Without a string manager, or when a template does not
// expand, the out text is left as it was.
#include "Vantor/Base/String/String.h"

#include <cstdint>

class tNotifier;

// A float with two decimals truncated toward zero, the sign first ("-0.50"); NaN and
// the infinities give "???". Values beyond the int range are written from their whole
// part without a 32-bit conversion.
tString FormatTwoDecimals(float value);
// A text value's text, an integer value in decimal, a float value by
// FormatTwoDecimals; "???" for any other kind or none.
tString BoundValueText(const tNotifier* subject);

void LookupUIString(const char* tag, int32_t index, tString& out);
void SetScreenTextValue(const char* tag, int32_t index, const char* argument, const tString& text, tString& out);
void SetScreenTextValueInt(const char* tag, int32_t index, const char* argument, int32_t value, tString& out);
void SetScreenTextValueFloat(const char* tag, int32_t index, const char* argument, float value, tString& out);
