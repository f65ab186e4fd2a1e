#include "platform/ProfileFile.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace nPlatform {
namespace {

std::string_view Trim(std::string_view s)
{
    const char* blanks = " \t\r\n";
    size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Lines of the file without their line ends; empty when it cannot be read.
std::vector<std::string> ReadLines(const std::string& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The section name of a header line, or nullopt for any other line.
std::optional<std::string_view> SectionOf(std::string_view line)
{
    std::string_view t = Trim(line);
    if (t.empty() || t.front() != '[')
        return std::nullopt;
    size_t close = t.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return Trim(t.substr(1, close - 1));
}

// Splits a key=value line; false for comments and lines without '='.
bool SplitEntry(std::string_view line, std::string_view& key, std::string_view& value)
{
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';')
        return false;
    size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
}

}  // namespace

std::optional<std::string> ReadProfileValue(const std::string& file, std::string_view section,
                                            std::string_view key)
{
    bool inSection = false;
    for (const std::string& line : ReadLines(file)) {
        if (auto name = SectionOf(line)) {
            inSection = SameName(*name, section);
            continue;
        }
        std::string_view k, v;
        if (inSection && SplitEntry(line, k, v) && SameName(k, key)) {
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            return std::string(v);
        }
    }
    return std::nullopt;
}

std::string GetProfileString(const std::string& file, std::string_view section,
                             std::string_view key, std::string_view defaultText)
{
    auto value = ReadProfileValue(file, section, key);
    return value ? *value : std::string(defaultText);
}

uint32_t GetProfileInt(const std::string& file, std::string_view section, std::string_view key,
                       int32_t defaultValue)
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

bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value)
{
    std::vector<std::string> lines = ReadLines(file);
    std::string entry = std::string(key) + "=" + std::string(value);

    bool inSection = false;
    bool found = false;
    size_t insertAt = std::string::npos;  // after the last non-blank line of the section
    for (size_t i = 0; i < lines.size() && !found; ++i) {
        if (auto name = SectionOf(lines[i])) {
            if (inSection)
                break;
            inSection = SameName(*name, section);
            if (inSection)
                insertAt = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        std::string_view k, v;
        if (SplitEntry(lines[i], k, v) && SameName(k, key)) {
            lines[i] = entry;
            found = true;
        } else if (!Trim(lines[i]).empty()) {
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

    std::string temp = file + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines)
            out << line << "\r\n";
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace nPlatform
