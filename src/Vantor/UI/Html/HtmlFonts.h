#pragma once
// The glyph font behind a page style and the metrics the page layout takes from it: the
// line height is the font's height over 'W', the baseline that of the glyph of 'y'.
#include "Vantor/UI/Html/HtmlLayout.h"
#include "Vantor/UI/Text/UniFont.h"

#include <cstdint>

// Face 1, style 1, size 12, then the low 24 bits of the style's key (underline and the
// carried bits 24-30 play no part).
tUniFont HTMLStyleFont(const tHTMLTextStyle& style);
int32_t HTMLLineHeight(const tUniFont& font);
int32_t HTMLBaseline(const tUniFont& font);
int32_t HTMLTextWidth(const tUniFont& font, const tString& text);
