#pragma once
// Profile files in the Windows form: "[section]" headers and key=value lines; section
// and key names match without regard to case and without their surrounding blanks;
// lines starting with ';' are comments.
// Reading accepts LF and CR LF; writing uses CR LF. A missing file reads as empty.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nPlatform {

// The value of key in section, with surrounding blanks removed and one pair of
// enclosing quotes taken off; nullopt when the file, the section or the key is missing.
std::optional<std::string> ReadProfileValue(const std::string& file, std::string_view section, std::string_view key);

// The value as text, or defaultText when the key is missing.
std::string GetProfileString(const std::string& file, std::string_view section, std::string_view key,
                             std::string_view defaultText);

// The value's leading decimal number (optional sign; wraps like an unsigned 32-bit
// number), 0 when it does not start with one, defaultValue when the key is missing or
// its value is empty.
uint32_t GetProfileInt(const std::string& file, std::string_view section, std::string_view key, int32_t defaultValue);

// Sets key in section, adding the key at the end of the section and the section at the
// end of the file when missing, and creating the file when needed. The file is
// replaced as a whole (written beside it, then renamed). False when it cannot be
// written, or when the names or the value would not read back as given (a ']' in the
// section, an '=' in the key or a key starting with ';' or '[', a line break anywhere).
bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value);

}  // namespace nPlatform
