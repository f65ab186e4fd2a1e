#pragma once
// The backslash texts of the presence and server-list services: "\key\value" pairs, a
// message ending with "\final\".
#include <cstddef>
#include <string>
#include <string_view>

namespace nFakeSvc {

inline constexpr std::string_view kFinal = "\\final\\";

// The value after "\key\" anywhere in message, up to the next backslash or the end;
// false when the key is absent.
bool FindValue(std::string_view message, std::string_view key, std::string& value);
bool HasKey(std::string_view message, std::string_view key);

// Cuts the first complete message (without its "\final\") from the front of buffer.
bool TakeMessage(std::string& buffer, std::string& message);

// Letters drawn from the kernel's generator (A-Z a-z), count of them.
std::string RandomLetters(std::size_t count);

}  // namespace nFakeSvc
