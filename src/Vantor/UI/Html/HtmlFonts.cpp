/*
 * Builds the font for a page style and measures lines and text with it, giving 0 for a missing
 * baseline glyph or empty text.
 */
#include "Vantor/UI/Html/HtmlFonts.h"

#include "Vantor/UI/Text/FontStore.h"

tUniFont HTMLStyleFont(const tHTMLTextStyle& style)
{
    tUniFont font(tUniFont::kFaceSans, 1, 12);
    font.mSetKey(style.fFontKey & 0xFFFFFFu);
    return font;
}

int32_t HTMLLineHeight(const tUniFont& font)
{
    return font.mGetHeight(u'W');
}

int32_t HTMLBaseline(const tUniFont& font)
{
    const tGlyph* glyph = font.mGetGlyph(u'y');
    return glyph != nullptr ? glyph->fBaseline : 0;
}

int32_t HTMLTextWidth(const tUniFont& font, const tString& text)
{
    // Empty text counts as 0 wide without being asked for its characters.
    const char16_t* wide = text.mLength() != 0 ? text.mGetWideChars() : nullptr;
    return wide != nullptr ? font.mGetTextWidth(wide) : 0;
}
