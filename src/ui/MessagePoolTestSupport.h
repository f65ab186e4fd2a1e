#pragma once
// Test support for the message pools: a font made in memory whose glyphs all advance
// the same, so break positions are exact, and a pool's lines read back as texts.
#include <memory>
#include <string>
#include <vector>

#include "Vantor/UI/Text/BitmapFont.h"
#include "ui/MessagePool.h"

namespace nMessagePoolTest {

inline std::unique_ptr<tBitmapFontEx> EvenFont(int32_t advance, int32_t lineHeight = 10)
{
    auto font = std::make_unique<tBitmapFontEx>();
    std::vector<tBitmapGlyph> glyphs(128);
    for (tBitmapGlyph& glyph : glyphs)
        glyph.mSetAdvance(advance);
    font->mSetGlyphs(std::move(glyphs), lineHeight, 0);
    return font;
}

inline std::vector<std::string> PoolTexts(const tMessagePool& pool)
{
    std::vector<std::string> texts;
    for (int32_t i = 0; i < pool.GetCount(); ++i) {
        const tString& text = pool.GetLine(i).fText;
        texts.emplace_back(text.mLength() > 0 ? text.mGetChars() : "");
    }
    return texts;
}

}  // namespace nMessagePoolTest
