#pragma once
// Writing a whole byte run to an open file descriptor.
#include <string_view>

namespace nPlatform {

// Writes bytes to fd, going on after partial writes and interruptions. False when a
// write fails (errno tells why) or takes nothing; what went before stays written.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace nPlatform
