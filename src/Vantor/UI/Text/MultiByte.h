#pragma once
// Engine strings to and from the 8-bit text of the drawing code, in Windows-1252 (the
// project's 8-bit text, whatever the locale): a character outside the code page becomes
// '?'. StringToMultiByte converts into one process-wide buffer of kMultiByteBufferSize
// bytes that the next call overwrites; a text that would not fit in it (with its
// terminator) is handed back as the string's own narrow copy (the low byte of each
// character, valid until the next such call on the string), and the buffer is left alone.
// MultiByteToString takes a text that would not fit byte by byte as characters.
#include "Vantor/Base/String/String.h"

#include <cstddef>

inline constexpr size_t kMultiByteBufferSize = 4096;

const char* StringToMultiByte(const tString& text);
tString MultiByteToString(const char* text);
