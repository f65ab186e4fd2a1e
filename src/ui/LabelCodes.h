#pragma once
// The layout codes a label text may begin with: "~f:Name~x:12~y:-3~~Text". A text of at
// least 5 characters whose first character is '~' and third ':' starts with codes; a
// tilde, a code letter (any case) and a colon introduce a value that runs to the next
// ':' (consumed) or '~' (not consumed). 'f' names a font, 'x' and 'y' give offsets when
// the value is entirely a decimal number; "~~" ends the codes, and so does a single '~'
// after a value that no code letter and colon follow ("~f:Sans12~Title"), and any other
// letter, after the next '~'. A value of more than 119 characters or with a character
// above 255 is refused (the code keeps its default). Nothing is read past the text.
#include <cstdint>
#include <string>

struct tLabelCodes {
    static constexpr int32_t kMaxValue = 119;
    // Latin-1 characters, at most kMaxValue.
    std::string fFontName;
    int32_t fX = 0;
    int32_t fY = 0;
    // Where the text starts after the codes, and its remaining length.
    int32_t fTextStart = 0;
    int32_t fTextLength = 0;
};

tLabelCodes ParseLabelCodes(const char16_t* text, int32_t length);

// Reads the value at the read position (which must be at its ':'), advancing the
// position. False when the value is refused; a position not at ':' moves past the next
// ':' and refuses.
bool ReadLabelCodeValue(const char16_t* text, int32_t length, int32_t& position, std::string& value);
