#pragma once
// Rendering the glyphs of one font file at one size into pixel blocks, for the tools
// that make the engine's bitmap fonts (the engine itself draws only those fonts). The
// size is in points at a resolution in dots per inch, as text sizes are given. Bold and
// italic can be drawn over a plain face (emboldened outlines, a slanted copy) when the
// family has no file of that style. Results, never exceptions; what went wrong stays for
// this thread in FontRasterErrorText.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nPlatform {

// Vertical metrics of the face at the size set, in whole pixels.
struct tFontMetrics {
    int32_t fAscent = 0;   // rows above the baseline
    int32_t fDescent = 0;  // rows below it
    int32_t fLineHeight = 0;
};

// One rendered glyph: a block of fWidth × fRows bytes, rows top first, each byte the
// ink's coverage 0 to 255 (only 0 and 255 in the one-bit mode). fLeft is the block's
// offset right of the pen, fTop its top above the baseline; fAdvance moves the pen.
struct tRenderedGlyph {
    int32_t fAdvance = 0;
    int32_t fLeft = 0;
    int32_t fTop = 0;
    int32_t fWidth = 0;
    int32_t fRows = 0;
    std::vector<uint8_t> fCoverage;
};

enum class tGlyphMode {
    kOneBit,    // hinted for one-bit output, no grey
    kCoverage,  // anti-aliased
};

class tFontRasterizer {
public:
    tFontRasterizer();
    ~tFontRasterizer();
    tFontRasterizer(const tFontRasterizer&) = delete;
    tFontRasterizer& operator=(const tFontRasterizer&) = delete;

    // Opens the first face of the file; false when it is no font the library reads.
    bool mOpen(const std::string& path);
    bool mIsOpen() const;
    // Points at dots per inch; false for a size the face refuses or below 1.
    bool mSetSize(int32_t points, int32_t dpi);
    // Drawn styles for the next glyphs.
    void mSetSynthetic(bool embolden, bool slant);

    tFontMetrics mGetMetrics() const;
    // Whether the face maps the character to a glyph of its own.
    bool mHasGlyph(char32_t character) const;
    // The glyph of the character (the face's missing-glyph box when it has none).
    std::optional<tRenderedGlyph> mRender(char32_t character, tGlyphMode mode);

private:
    struct tImpl;
    std::unique_ptr<tImpl> fImpl;
};

std::string FontRasterErrorText();

}  // namespace nPlatform
