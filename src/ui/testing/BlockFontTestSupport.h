#pragma once
// Test support: bitmap font files of solid blocks, written where the fonts are looked for.
#include "Vantor/Base/File/FileTestSupport.h"
#include "tools/fontgen/FontFileFormat.h"

#include <cstdint>
#include <string>

// Fonts whose every glyph is a solid block of width x height with an advance of width +
// 1, under "assets/aafonts/<name>.bft" of the folder.
inline void WriteBlockFont(const std::string& folder, const std::string& name, int32_t width, int32_t height)
{
    nFontGen::tBitmapFontFile font;
    font.fLineHeight = height;
    for (int32_t code = 0; code < 128; ++code) {
        nFontGen::tBitmapGlyphRecord glyph;
        glyph.fAdvance = width + 1;
        glyph.fWidth = width;
        glyph.fHeight = height;
        glyph.fCoverage.assign(static_cast<size_t>(width * height), code == ' ' ? 0 : 255);
        font.fGlyphs.push_back(glyph);
    }
    nTestFiles::WriteBytes(folder + "/assets/aafonts/" + name + ".bft", nFontGen::WriteBitmapFont(font));
}
