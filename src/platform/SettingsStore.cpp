/*
 * Keeps named 32-bit and text values in a plain text file, grouped under key paths. Nothing is
 * cached: a read loads the file's lines and picks out one value, and a write loads them, changes
 * or adds one line and replaces the file. The typed methods turn data to and from its text form,
 * while RawData and SetRaw do the file work under a lock, so one thread's read-change-write does
 * not mix with another's.
 */
#include "platform/SettingsStore.h"

#include "platform/ReplaceFile.h"
#include "platform/TextCase.h"
#include "platform/TextFile.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// File format, one entry a line:
//   [SOFTWARE\Merrowind\Debug]      key path
//   Name=dword:0000001f             32-bit value, hexadecimal
//   Name="text"                     text value; \\ \" \n \r escaped
// Lines that fit neither form are kept as they stand and otherwise ignored.

namespace nPlatform {
namespace {

// One lock for every store, whatever its path, since two stores may name the same file.
std::mutex gFileLock;

// The key path of a "[...]" line, or nothing.
std::optional<std::string_view> SettingsStoreSectionOf(std::string_view line)
{
    line = TrimBlanks(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    return TrimBlanks(line.substr(1, line.size() - 2));
}

// The value name and raw data of a "name=data" line, or nothing.
std::optional<std::pair<std::string_view, std::string_view>> ValueOf(std::string_view line)
{
    // The first = splits the line, so later ones stay in the data: LogFile="b=c" gives LogFile and
    // "b=c". A line such as [a=b] is a section, not a value.
    size_t eq = line.find('=');
    if (eq == std::string_view::npos || SettingsStoreSectionOf(line))
        return std::nullopt;
    return std::make_pair(TrimBlanks(line.substr(0, eq)), TrimBlanks(line.substr(eq + 1)));
}

// Index of the value line of key/value, or -1. Every section of the key counts.
int FindValue(const std::vector<std::string>& lines, std::string_view key, std::string_view value)
{
    bool inKey = false;
    // A section line switches inKey on or off for the lines below it, so values above the first
    // section never match. The first match in file order wins when a name is repeated.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (auto section = SettingsStoreSectionOf(lines[i]))
            inKey = EqualNoCase(*section, key);
        else if (auto entry = ValueOf(lines[i]); inKey && entry && EqualNoCase(entry->first, value))
            return static_cast<int>(i);
    }
    return -1;
}

// Where a new value of key goes: after the last non-blank line of the key's first
// section, or -1 when the key has no section.
int InsertPoint(const std::vector<std::string>& lines, std::string_view key)
{
    for (size_t h = 0; h < lines.size(); ++h) {
        auto section = SettingsStoreSectionOf(lines[h]);
        if (!section || !EqualNoCase(*section, key))
            continue;
        // Example: with [A] at 1, its entries at 2 and 3, a blank line at 4 and [B] at 5, end runs
        // to 5 and steps back to 4, so the new line goes before the blank one.
        size_t end = h + 1;
        while (end < lines.size() && !SettingsStoreSectionOf(lines[end]))
            ++end;
        while (end > h + 1 && TrimBlanks(lines[end - 1]).empty())
            --end;
        return static_cast<int>(end);
    }
    return -1;
}

// Reverses Quote. Missing quotes, an unknown escape or a backslash with nothing after it give
// nothing.
std::optional<std::string> Unquote(std::string_view data)
{
    if (data.size() < 2 || data.front() != '"' || data.back() != '"')
        return std::nullopt;
    data = data.substr(1, data.size() - 2);
    std::string text;
    for (size_t i = 0; i < data.size(); ++i) {
        char c = data[i];
        if (c != '\\') {
            text += c;
            continue;
        }
        if (++i == data.size())
            return std::nullopt;
        switch (data[i]) {
        case '\\':
            text += '\\';
            break;
        case '"':
            text += '"';
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return text;
}

// Line breaks are escaped too, because a value must stay on one line of the file.
std::string Quote(std::string_view text)
{
    std::string data = "\"";
    for (char c : text) {
        switch (c) {
        case '\\':
            data += "\\\\";
            break;
        case '"':
            data += "\\\"";
            break;
        case '\n':
            data += "\\n";
            break;
        case '\r':
            data += "\\r";
            break;
        default:
            data += c;
        }
    }
    return data + "\"";
}

// Creates each missing folder above the file, from the top down, with access for the owner only.
// The search starts at 1 to pass over the leading slash of an absolute path, and a folder that
// exists already is no failure.
bool MakeFolders(const std::string& filePath)
{
    size_t slash = filePath.find('/', 1);
    while (slash != std::string::npos) {
        std::string folder = filePath.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        slash = filePath.find('/', slash + 1);
    }
    return true;
}

std::optional<std::string> RawData(const std::string& path, std::string_view key, std::string_view value)
{
    std::lock_guard lock(gFileLock);
    std::vector<std::string> lines = ReadLines(path, tCarriageReturn::kKeep);
    int index = FindValue(lines, key, value);
    if (index < 0)
        return std::nullopt;
    // Copied, because the views point into lines, which ends with this call.
    return std::string(ValueOf(lines[index])->second);
}

bool SetRaw(const std::string& path, std::string_view key, std::string_view value, const std::string& data)
{
    // Refuses names that would read back differently: an = would move the split, a line break
    // would start a new line, and blanks at the ends would be trimmed away.
    if (key.empty() || value.empty() || value.find_first_of("=\n\r[") != std::string_view::npos ||
        key.find_first_of("]\n\r") != std::string_view::npos || TrimBlanks(value) != value)
        return false;
    std::string line = std::string(value) + "=" + data;
    std::lock_guard lock(gFileLock);
    std::vector<std::string> lines = ReadLines(path, tCarriageReturn::kKeep);
    int index = FindValue(lines, key, value);
    if (index >= 0) {
        lines[index] = line;
    } else if (int at = InsertPoint(lines, key); at >= 0) {
        lines.insert(lines.begin() + at, line);
    } else {
        if (!lines.empty() && !TrimBlanks(lines.back()).empty())
            lines.emplace_back();
        lines.push_back("[" + std::string(key) + "]");
        lines.push_back(line);
    }
    // Replaced as a whole, so that a failed write leaves the old file whole.
    return MakeFolders(path) && WriteFileReplacing(path, JoinLines(lines, "\n"));
}

std::string DefaultPath()
{
    // An empty variable counts as unset, and XDG_CONFIG_HOME counts only as an absolute path.
    if (const char* file = std::getenv("QUORVANE_REGISTRY"); file && *file)
        return file;
    std::string folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        folder = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::string(home) + "/.config";
    else
        folder = ".config";
    return folder + "/quorvane/registry.ini";
}

}  // namespace

tSettingsStore& tSettingsStore::Instance()
{
    // The path is worked out at the first call; later changes of the environment do not move the
    // store.
    static tSettingsStore store(DefaultPath());
    return store;
}

tSettingsStore::tSettingsStore(std::string filePath) : fFilePath(std::move(filePath)) {}

std::optional<uint32_t> tSettingsStore::GetDword(std::string_view key, std::string_view value) const
{
    std::optional<std::string> data = RawData(fFilePath, key, value);
    if (!data || data->rfind("dword:", 0) != 0)
        return std::nullopt;
    std::string_view digits = std::string_view(*data).substr(6);
    uint32_t result = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), result, 16);
    // Everything after the prefix must be hexadecimal digits: 1f gives 31, while 100000000 does
    // not fit 32 bits and -1 or 1g is refused.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
        return std::nullopt;
    return result;
}

std::optional<std::string> tSettingsStore::GetString(std::string_view key, std::string_view value) const
{
    std::optional<std::string> data = RawData(fFilePath, key, value);
    if (!data)
        return std::nullopt;
    return Unquote(*data);
}

bool tSettingsStore::SetDword(std::string_view key, std::string_view value, uint32_t data)
{
    char text[16];
    // The number is padded to eight digits: 31 becomes dword:0000001f, whose 14 characters and end
    // mark fit in text.
    std::snprintf(text, sizeof text, "dword:%08x", data);
    return SetRaw(fFilePath, key, value, text);
}

bool tSettingsStore::SetString(std::string_view key, std::string_view value, std::string_view data)
{
    return SetRaw(fFilePath, key, value, Quote(data));
}

}  // namespace nPlatform
