/*
 * Common ground of the data tools: reading a file, cutting it into numbered lines and words,
 * checking numbers and UTF-8, and writing results. Input faults are thrown as tToolError, with
 * file and line where a line is known, and pass up through the tool's body to RunTool, which
 * prints them and returns 1. The parsing functions keep no state between calls; the caller hands
 * in the file name and line that an error should show.
 */
#include "tools/common/ToolSupport.h"

#include "platform/ReplaceFile.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace nTools {

void FailAt(const std::string& file, int line, const std::string& text)
{
    throw tToolError(file + ":" + std::to_string(line) + ": " + text);
}

void Fail(const std::string& text)
{
    throw tToolError(text);
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Opening a folder as a stream succeeds on some platforms and only reading it fails, so
    // folders are tested for separately.
    if (!in || std::filesystem::is_directory(path))
        Fail(path + ": cannot be read");
    std::ostringstream bytes;
    // For an empty file this sets the fail bit on bytes, not on in, so the result is an empty
    // string and no error.
    bytes << in.rdbuf();
    if (in.bad())
        Fail(path + ": cannot be read");
    return bytes.str();
}

std::vector<tLine> SplitLines(std::string_view text)
{
    std::vector<tLine> lines;
    size_t start = 0;
    int number = 1;
    // A text that ends in a line end leaves start at its size, so no empty last line is added:
    // "a\n" is one line, "a\n\nb" is three.
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        lines.push_back({number++, std::string(text.substr(start, end - start))});
        // Steps over the CR of a CR LF pair. Without it the LF would count as another, empty line
        // and every later line number would be wrong.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> SplitWords(const tLine& line, const std::string& file)
{
    std::vector<std::string> words;
    const std::string& text = line.fText;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        if (text[i] == '"') {
            const size_t close = text.find('"', i + 1);
            if (close == std::string::npos)
                FailAt(file, line.fNumber, "unclosed quote");
            // Two quotes side by side give an empty word. Text straight after the closing quote
            // begins a new word.
            words.push_back(text.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t')
            ++end;
        words.push_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

bool IsComment(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    return first == std::string_view::npos || text[first] == '#';
}

std::u32string DecodeUtf8(std::string_view text, const std::string& file, int line)
{
    std::u32string result;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = 0;
        // The smallest code point that needs this many bytes. Anything lower is overlong: C0 80
        // decodes to 0, which is below 0x80.
        char32_t least = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
            least = 0x10000;
        } else {
            FailAt(file, line, "malformed UTF-8 at byte " + std::to_string(i + 1));
        }
        // Makes sure that the last continuation byte exists before the loop reads it. For E2 82 at
        // the end of a text, 0 + 2 reaches the size of 2 and fails.
        if (i + static_cast<size_t>(extra) >= text.size())
            FailAt(file, line, "UTF-8 sequence cut at byte " + std::to_string(i + 1));
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                FailAt(file, line, "malformed UTF-8 at byte " + std::to_string(i + 1));
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // Surrogates and values beyond the Unicode range can be spelled with well-formed bytes, so
        // they are refused by value after decoding.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            FailAt(file, line, "malformed UTF-8 at byte " + std::to_string(i + 1));
        result.push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
    return result;
}

// Expects valid code points, such as DecodeUtf8 returns, and does no checking of its own. The
// ranges are the same as the limits there, so each code point gets its shortest form: 0x20AC
// becomes E2 82 AC again.
std::string EncodeUtf8(std::u32string_view text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

int64_t ParseNumber(std::string_view word, int64_t low, int64_t high, const std::string& what, const std::string& file,
                    int line)
{
    int64_t value = 0;
    const char* end = word.data() + word.size();
    // Reads base 10 only, with no leading blank or plus sign. "010" is 10, while "0x10" stops at
    // the x and is refused because the word isn't used up; a value too large for 64 bits comes
    // back as an error.
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    if (word.empty() || error != std::errc() || stop != end)
        FailAt(file, line, what + " \"" + std::string(word) + "\" is not a whole number");
    if (value < low || value > high)
        FailAt(file, line,
               what + " " + std::to_string(value) + " is outside " + std::to_string(low) + " to " +
                   std::to_string(high));
    return value;
}

void WriteOutput(const std::string& path, std::string_view bytes)
{
    const std::filesystem::path target(path);
    std::error_code error;
    // A bare file name has no folder to make. A folder that already exists is not an error.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    if (error)
        Fail("cannot make the folder of " + path + ": " + error.message());
    if (!nPlatform::WriteFileReplacing(path, bytes))
        Fail(nPlatform::ReplaceFileErrorText());
}

void WriteOutput(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Looks at the same bytes as characters without copying them; the view lives only for this
    // call.
    WriteOutput(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

int RunTool(const char* name, const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            tToolBody body)
{
    // Nothing derived from std::exception gets past this point, so a tool body can simply throw
    // from any depth.
    try {
        return body(args, out);
    } catch (const tToolError& error) {
        err << name << ": " << error.what() << "\n";
    } catch (const std::exception& error) {
        err << name << ": " << error.what() << "\n";
    }
    // Reached only after a catch, since the body's own result is returned inside the try.
    return 1;
}

std::vector<std::string> Arguments(int argc, char** argv)
{
    // Needs argc to be at least 1, as the range starts after the program name.
    return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace nTools
