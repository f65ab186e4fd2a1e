#pragma once
// Test support for the message pools and lists: fonts made in memory whose glyphs all
// advance the same, so break positions are exact (one of solid blocks, to find text
// pixels), and a pool's lines read back as texts.
#include "Vantor/UI/Text/BitmapFont.h"
#include "ui/MessagePool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// Every glyph but the space a solid block of width x height, advancing width + 1.
inline std::unique_ptr<tBitmapFontEx> BlockFont(int32_t width, int32_t height)
{
    auto font = std::make_unique<tBitmapFontEx>();
    std::vector<tBitmapGlyph> glyphs(128);
    for (std::size_t code = 0; code < glyphs.size(); ++code) {
        tBitmapGlyph& glyph = glyphs[code];
        glyph.mSetAdvance(width + 1);
        if (code == ' ' || !glyph.mResize(width, height, false))
            continue;
        std::fill_n(glyph.fPixels.get(), static_cast<std::size_t>(width * height), uint8_t{255});
    }
    font->mSetGlyphs(std::move(glyphs), height, 0);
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
