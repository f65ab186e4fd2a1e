#include "platform/ProfileFile.h"

#include "platform/ReplaceFile.h"
#include "platform/TextCase.h"
#include "platform/TextFile.h"

#include <vector>

namespace nPlatform {
namespace {

// The section name of a header line, or nullopt for any other line.
std::optional<std::string_view> ProfileFileSectionOf(std::string_view line)
{
    std::string_view t = TrimBlanks(line);
    if (t.empty() || t.front() != '[')
        return std::nullopt;
    size_t close = t.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return TrimBlanks(t.substr(1, close - 1));
}

// Splits a key=value line; false for comments and lines without '='.
bool SplitEntry(std::string_view line, std::string_view& key, std::string_view& value)
{
    std::string_view t = TrimBlanks(line);
    if (t.empty() || t.front() == ';')
        return false;
    size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = TrimBlanks(t.substr(0, eq));
    value = TrimBlanks(t.substr(eq + 1));
    return true;
}

// Whether a header or entry line written with these texts reads back as them: a section
// name ends at the first ']', a key at the first '=', a key line starting with ';' is a
// comment and one starting with '[' may be a header, and no text may break the line.
bool ReadsBack(std::string_view section, std::string_view key, std::string_view value)
{
    constexpr std::string_view kLineBreaks = "\r\n";
    if (section.find_first_of("]\r\n") != std::string_view::npos ||
        key.find_first_of("=\r\n") != std::string_view::npos ||
        value.find_first_of(kLineBreaks) != std::string_view::npos)
        return false;
    return key.empty() || (key.front() != ';' && key.front() != '[');
}

}  // namespace

// Names are taken without their surrounding blanks, as the lines of the file are.
std::optional<std::string> ReadProfileValue(const std::string& file, std::string_view section, std::string_view key)
{
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    bool inSection = false;
    for (const std::string& line : ReadLines(file)) {
        if (auto name = ProfileFileSectionOf(line)) {
            inSection = EqualNoCase(*name, section);
            continue;
        }
        std::string_view k, v;
        if (inSection && SplitEntry(line, k, v) && EqualNoCase(k, key)) {
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            return std::string(v);
        }
    }
    return std::nullopt;
}

std::string GetProfileString(const std::string& file, std::string_view section, std::string_view key,
                             std::string_view defaultText)
{
    auto value = ReadProfileValue(file, section, key);
    return value ? *value : std::string(defaultText);
}

uint32_t GetProfileInt(const std::string& file, std::string_view section, std::string_view key, int32_t defaultValue)
{
    auto value = ReadProfileValue(file, section, key);
    if (!value || value->empty())
        return static_cast<uint32_t>(defaultValue);
    size_t i = 0;
    bool negative = false;
    if ((*value)[i] == '-' || (*value)[i] == '+')
        negative = (*value)[i++] == '-';
    uint32_t n = 0;
    for (; i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9'; ++i)
        n = n * 10u + static_cast<uint32_t>((*value)[i] - '0');
    return negative ? 0u - n : n;
}

bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key, std::string_view value)
{
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    if (!ReadsBack(section, key, value))
        return false;
    std::vector<std::string> lines = ReadLines(file);
    std::string entry = std::string(key) + "=" + std::string(value);

    bool inSection = false;
    bool found = false;
    size_t insertAt = std::string::npos;  // after the last non-blank line of the section
    for (size_t i = 0; i < lines.size() && !found; ++i) {
        if (auto name = ProfileFileSectionOf(lines[i])) {
            if (inSection)
                break;
            inSection = EqualNoCase(*name, section);
            if (inSection)
                insertAt = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        std::string_view k, v;
        if (SplitEntry(lines[i], k, v) && EqualNoCase(k, key)) {
            lines[i] = entry;
            found = true;
        } else if (!TrimBlanks(lines[i]).empty()) {
            insertAt = i + 1;
        }
    }
    if (!found) {
        if (insertAt == std::string::npos) {
            lines.push_back("[" + std::string(section) + "]");
            lines.push_back(entry);
        } else {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
        }
    }

    return static_cast<bool>(WriteFileReplacing(file, JoinLines(lines, "\r\n")));
}

}  // namespace nPlatform
