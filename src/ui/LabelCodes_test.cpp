/*
 * Runs the label code parser over a table of whole texts, then over values at and beyond the
 * length and character limits. Each table row gives the expected offsets, font and remaining text,
 * so a row also proves how far the read position moved.
 */
#include "ui/LabelCodes.h"

#include <gtest/gtest.h>
#include <string>

namespace {

tLabelCodes ParseCodesOf(const std::u16string& text)
{
    return ParseLabelCodes(text.data(), static_cast<int32_t>(text.size()));
}

// The start may equal the text's length, which gives an empty string; a start beyond it would make
// substr throw.
std::u16string TextAfter(const std::u16string& text, const tLabelCodes& codes)
{
    return text.substr(static_cast<size_t>(codes.fTextStart), static_cast<size_t>(codes.fTextLength));
}

TEST(LabelCodes, CodesGiveOffsetsAndAFontAndTheTextFollows)
{
    struct tCase {
        std::u16string fText;
        int32_t fX, fY;
        std::string fFont;
        std::u16string fRest;
    };
    // "~x:1" has 4 characters and so stays plain text, while "~x:37" has 5 and is all code. The
    // eleven-digit value doesn't fit 32 bits: the offset stays 0, yet the code is still cut from
    // the text.
    const tCase cases[] = {
        {u"~x:12~~Text", 12, 0, "", u"Text"},
        {u"~x:1a~~Text", 0, 0, "", u"Text"},
        {u"~f:Sans12~~Hi", 0, 0, "Sans12", u"Hi"},
        {u"~X:-4~Y:7~F:Mono~~ab", -4, 7, "Mono", u"ab"},
        {u"~x:5:~~Go", 5, 0, "", u"Go"},
        {u"~q:zz~Rest", 0, 0, "", u"Rest"},
        {u"Text", 0, 0, "", u"Text"},
        {u"~x:1", 0, 0, "", u"~x:1"},
        {u"~x:99999999999~~T", 0, 0, "", u"T"},
        {u"~x:3", 0, 0, "", u"~x:3"},
        {u"~x:37", 37, 0, "", u""},
        // One tilde after the last value ends the codes too.
        {u"~F:Sans12~Helm Basics", 0, 0, "Sans12", u"Helm Basics"},
        {u"~F:Sans10~a<b", 0, 0, "Sans10", u"a<b"},
        {u"~x:4~y:5~Go", 4, 5, "", u"Go"},
        {u"~f:Mono~", 0, 0, "Mono", u""},
    };
    for (const tCase& c : cases) {
        const tLabelCodes codes = ParseCodesOf(c.fText);
        // Narrowed only to name the row in a failure message.
        const std::string shown(c.fText.begin(), c.fText.end());
        EXPECT_EQ(codes.fX, c.fX) << shown;
        EXPECT_EQ(codes.fY, c.fY) << shown;
        EXPECT_EQ(codes.fFontName, c.fFont) << shown;
        EXPECT_EQ(TextAfter(c.fText, codes), c.fRest) << shown;
    }
}

TEST(LabelCodes, LongValuesAndWideCharactersAreRefused)
{
    const std::u16string longest = u"~f:" + std::u16string(119, u'a') + u"~~T";
    EXPECT_EQ(ParseCodesOf(longest).fFontName, std::string(119, 'a'));
    const std::u16string tooLong = u"~f:" + std::u16string(120, u'a') + u"~~T";
    const tLabelCodes refused = ParseCodesOf(tooLong);
    EXPECT_EQ(refused.fFontName, "");
    // The refused value is still skipped, so none of it leaks into the shown text.
    EXPECT_EQ(TextAfter(tooLong, refused), u"T");
    // U+0100 is 256, the first character refused; U+00E9 below fits and is kept as one byte.
    std::u16string wide = u"~f:Sa\u0100s~~T";
    EXPECT_EQ(ParseCodesOf(wide).fFontName, "");
    std::u16string latin = u"~f:S\u00e9~~T";
    EXPECT_EQ(ParseCodesOf(latin).fFontName, "S\xe9");

    std::string value;
    int32_t position = 0;
    const std::u16string noColon = u"ab:cd";
    EXPECT_FALSE(ReadLabelCodeValue(noColon.data(), 5, position, value));
    // The colon is at index 2, so reading resumes at 3, on the 'c'.
    EXPECT_EQ(position, 3) << "past the next colon";
}

}  // namespace
