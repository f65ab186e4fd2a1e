#pragma once
// What every data tool shares: reading an input as numbered lines, the located error
// that rejects a malformed line ("recipe.txt:12: what is wrong"), UTF-8 decoding and
// output files that appear only when complete (written beside the target and renamed
// into place, so a failed run leaves no partial file and an older file stays whole).
// A tool parses all its input before it writes anything.
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nTools {

// A failure the tool reports and exits with 1; the text names the file and line when
// one is at fault.
class tToolError : public std::runtime_error {
public:
    explicit tToolError(const std::string& text) : std::runtime_error(text) {}
};

// "file:line: text".
[[noreturn]] void FailAt(const std::string& file, int line, const std::string& text);
[[noreturn]] void Fail(const std::string& text);

struct tLine {
    int fNumber = 0;    // 1-based
    std::string fText;  // without its line end (LF, CR LF or CR)
};

// The whole file's bytes; throws tToolError naming the file when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// The lines of a text; a last line without line end counts, an empty text has none.
std::vector<tLine> SplitLines(std::string_view text);

// A line's blank-separated words. A word in double quotes keeps its blanks (no escapes).
// An unclosed quote fails at the line.
std::vector<std::string> SplitWords(const tLine& line, const std::string& file);

// Blank lines and those whose first non-blank character is '#' are comments.
bool IsComment(std::string_view text);

// Decodes UTF-8 into code points; a malformed sequence (overlong, surrogate, beyond
// U+10FFFF, cut) fails at the line.
std::u32string DecodeUtf8(std::string_view text, const std::string& file, int line);
std::string EncodeUtf8(std::u32string_view text);

// A whole decimal number in [low, high]; otherwise fails at the line naming what.
int64_t ParseNumber(std::string_view word, int64_t low, int64_t high, const std::string& what, const std::string& file,
                    int line);

// Writes the bytes to a temporary file beside path and renames it into place, making
// path's folder first; throws tToolError with the reason.
void WriteOutput(const std::string& path, std::string_view bytes);
void WriteOutput(const std::string& path, const std::vector<uint8_t>& bytes);

// A tool's work: its arguments (without the program name) and where its dumps and
// usage go; the exit code.
using tToolBody = int (*)(const std::vector<std::string>& args, std::ostream& out);

// Runs a tool body: a tToolError (or any other exception) is printed to err after the
// tool's name and gives 1; otherwise the body's result.
int RunTool(const char* name, const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            tToolBody body);

// The arguments of main as a vector, without the program name.
std::vector<std::string> Arguments(int argc, char** argv);

}  // namespace nTools
