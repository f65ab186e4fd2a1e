#pragma once
// Whole text files: reading one whole or as lines, and replacing one as a whole so that
// a failed write leaves the old file as it was.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nPlatform {

// Every byte of the file; nothing when it cannot be opened or read to its end.
std::optional<std::string> ReadWholeFile(const std::string& path);

// What ReadLines does with a carriage return that ends a line.
enum class tCarriageReturn { kDrop, kKeep };

// The lines of the file, split at line feeds (which are dropped); a last line without
// a line feed counts. Empty when the file cannot be read.
std::vector<std::string> ReadLines(const std::string& path, tCarriageReturn carriageReturn = tCarriageReturn::kDrop);

// Every line followed by ending.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view ending);

// Fills the fresh file at the path given (a temporary file); true when every byte was
// written and the file closed.
using tFileWriter = std::function<bool(const std::string& temporaryPath)>;

// Replaces the file at path (through a link: the file it links to) with the file that
// write makes: a temporary file in the same folder, with the old file's permissions,
// flushed to disk and only then renamed over the old one. When write or any step
// fails, the temporary file is removed, the old file stays whole and the result is false.
bool ReplaceFile(const std::string& path, const tFileWriter& write);

// ReplaceFile with a file holding bytes.
bool WriteFileReplacing(const std::string& path, std::string_view bytes);

}  // namespace nPlatform
