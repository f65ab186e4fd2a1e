#pragma once
// ASCII case-insensitive comparison, as file names and settings keys match, and the
// trimming of blanks that settings lines share.
#include <string_view>

namespace nPlatform {

constexpr char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

constexpr bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

// a before b with ASCII letters of either case alike.
constexpr bool LessNoCase(std::string_view a, std::string_view b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return static_cast<unsigned char>(LowerAscii(a[i])) < static_cast<unsigned char>(LowerAscii(b[i]));
    return a.size() < b.size();
}

// text without leading and trailing spaces, tabs, carriage returns and line feeds.
constexpr std::string_view TrimBlanks(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\r\n";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace nPlatform
