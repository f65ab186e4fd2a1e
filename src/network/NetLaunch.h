#pragma once
// What the network screens start outside the game: a web page in the system's
// browser (http or https only, through "xdg-open"), and other programs by their name
// and arguments, never through a shell. Also the file test and the zero-byte escaping
// of texts handed to such programs.
#include <cstdint>
#include <string>
#include <vector>

namespace nNetLaunch {

// Opens url when both texts are non-empty; the launcher argument is for an outside
// matchmaking launcher, which is not looked for. False when nothing was started.
bool OpenWebPage(const std::string& url, const std::string& launcherArgument);
// True when the program started.
bool RunCommand(const std::string& program, const std::vector<std::string>& args);
// Starts the program and waits for it to end; true when it started.
bool RunCommandAndWait(const std::string& program, const std::vector<std::string>& args);
bool FileExists(const std::string& path);

// Each byte as a pair, (2, 0xFE) for a zero byte and (1, byte) for any other, then a
// terminating zero, in one static buffer of kEscapeBufferSize bytes; null for more
// than kMaxEscaped bytes.
inline constexpr std::size_t kEscapeBufferSize = 2000;
inline constexpr std::size_t kMaxEscaped = 999;
const uint8_t* EscapeZeroBytes(std::size_t length, const uint8_t* bytes);
// Turns length bytes of such pairs back in place ((2, any) gives 0, (1, b) gives b);
// the number of bytes written.
std::size_t UnescapeZeroBytes(std::size_t length, uint8_t* bytes);

}  // namespace nNetLaunch
