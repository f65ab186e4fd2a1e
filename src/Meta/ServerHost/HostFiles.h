#pragma once
// The files of a campaign host that hold secrets or its processes' output. None of them
// is ever logged or shown, nor is what they hold put on a command line.
#include <cstdint>
#include <string>

namespace nHostFiles {

constexpr size_t kLinkKeyBytes = 32;
constexpr uint32_t kPrivateMode = 0600;
constexpr uint32_t kLogMode = 0640;

// The server password: the first line of a file that only its owner may read or write
// (mode 0600 or narrower, group and others nothing). False with the reason, never the
// password, for another mode, a missing file or an empty first line.
bool ReadPasswordFile(const std::string& path, std::string& password, std::string& reason);

// The server link key file: kept as it is when it exists; otherwise written once, 32
// random bytes readable by its owner alone (0600). written tells which; false with the
// reason when none could be made.
bool MakeLinkKeyFile(const std::string& path, bool& written, std::string& reason);

// A process's log file, made when missing, its owner writing and its group reading
// (0640); false with the reason when it cannot be made.
bool PrepareLogFile(const std::string& path, std::string& reason);

// The last line of a text file that is not empty ("" for none).
std::string LastLogLine(const std::string& path);

}  // namespace nHostFiles
