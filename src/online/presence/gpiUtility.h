#pragma once
// Reading and writing the service's texts: backslash-separated keys and values, a value
// found by its key anywhere in a message and cut to the receiver's field; copies cut to
// a field; the e-mail's letters lowered; the checks of what the kit puts on the wire.
#include <cstddef>
#include <string>
#include <string_view>

// The value after "\key\" (key given without backslashes) up to the next backslash or
// the end, at most maxLength characters; false when the key is absent.
bool gpiValueForKey(std::string_view message, std::string_view key, std::string& value,
                    std::size_t maxLength = std::string::npos);
bool gpiHasKey(std::string_view message, std::string_view key);
// The decimal number of a value's leading digits (0 when there are none).
int gpiDecimal(const std::string& value);
// Copies text into a field of size bytes, cut to size - 1 characters and ended.
void gpiCopyCut(char* field, std::size_t size, std::string_view text);
// Letters A to Z lowered.
void gpiLowerAscii(char* text);
// A text that may stand as a value on the wire: no backslash, no control character.
bool gpiIsWireSafe(std::string_view text);
