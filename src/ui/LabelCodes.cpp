/*
 * Splits a label text into leading layout codes and the text to show. ParseLabelCodes walks code
 * by code with one read position, which ReadLabelCodeValue moves past each value, even a refused
 * one, so a bad value costs only its own setting. For "~x:12~~Text" the value stops at index 5,
 * the two tildes move the position to 7, and 4 characters remain.
 */
#include "ui/LabelCodes.h"

#include <charconv>

namespace {

char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The value as a whole decimal number within the int range.
bool Decimal(const std::string& value, int32_t& out)
{
    if (value.empty())
        return false;
    int32_t parsed = 0;
    const char* end = value.data() + value.size();
    // Overflow gives an error and "1a" stops before the end, so both fail and leave the output
    // untouched.
    const auto [at, error] = std::from_chars(value.data(), end, parsed);
    if (error != std::errc() || at != end)
        return false;
    out = parsed;
    return true;
}

}  // namespace

bool ReadLabelCodeValue(const char16_t* text, int32_t length, int32_t& position, std::string& value)
{
    value.clear();
    if (position >= length)
        return false;
    if (text[position] != u':') {
        while (position < length && text[position] != u':')
            ++position;
        if (position < length)
            ++position;
        return false;
    }
    ++position;
    bool refused = false;
    while (position < length) {
        const char16_t c = text[position];
        if (c == u':') {
            ++position;
            break;
        }
        // Left unread, because the caller must see the tilde to tell a next code from the end.
        if (c == u'~')
            break;
        // Scanning goes on after a refusal so that the position still ends up behind the value.
        if (c > 255 || static_cast<int32_t>(value.size()) >= tLabelCodes::kMaxValue)
            refused = true;
        else
            value += static_cast<char>(c);
        ++position;
    }
    if (refused)
        value.clear();
    return !refused;
}

tLabelCodes ParseLabelCodes(const char16_t* text, int32_t length)
{
    tLabelCodes codes;
    codes.fTextLength = length > 0 ? length : 0;
    if (text == nullptr || length < 5 || text[0] != u'~' || text[2] != u':')
        return codes;
    int32_t position = 1;
    std::string value;
    while (position < length) {
        const char16_t letter = Lower(text[position]);
        ++position;
        // Reached only for a text starting "~~:", where the shown text begins at the colon.
        if (letter == u'~')
            break;
        if (letter == u'f') {
            if (ReadLabelCodeValue(text, length, position, value))
                codes.fFontName = value;
        } else if (letter == u'x' || letter == u'y') {
            int32_t offset = 0;
            if (ReadLabelCodeValue(text, length, position, value) && Decimal(value, offset))
                (letter == u'x' ? codes.fX : codes.fY) = offset;
        } else {
            while (position < length && text[position] != u'~')
                ++position;
            if (position < length)
                ++position;
            break;
        }
        // A tilde after a value ends the codes, unless a code letter and its colon follow
        // it (the next code) or a second tilde does (ending the codes with it).
        if (position < length && text[position] == u'~') {
            ++position;
            if (position < length && text[position] == u'~') {
                ++position;
                break;
            }
            // In "~x:4~y:5~Go" the first tilde is followed by "y:" and parsing goes on; the last
            // is followed by "Go", which becomes the text. The length test comes first, so a tilde
            // at the very end reads nothing beyond it.
            if (position + 1 >= length || text[position + 1] != u':')
                break;
        }
    }
    codes.fTextStart = position;
    codes.fTextLength = length - position;
    return codes;
}
