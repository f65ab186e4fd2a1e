#pragma once
// Text drawn by FreeType from a font file into a coverage map: one byte per pixel,
// 0 (none) to 255 (full), one line of text with its origin on the baseline.
// Failures are reported by result and leave a text that TextRasterErrorText gives,
// per thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nPlatform {

struct tCoverage {
    int32_t fWidth = 0;   // the text's advance width
    int32_t fHeight = 0;  // ascent plus descent of the face
    int32_t fAscent = 0;
    std::vector<uint8_t> fPixels;  // fWidth x fHeight
};

class tTextRaster {
public:
    tTextRaster();
    ~tTextRaster();
    tTextRaster(const tTextRaster&) = delete;
    tTextRaster& operator=(const tTextRaster&) = delete;

    // The face of a font file at a size in pixels (the em height).
    bool Open(const std::string& fontFile, int32_t pixelSize);
    bool IsOpen() const;

    // Extent of a UTF-8 line; false for invalid text or no face.
    bool Measure(std::string_view text, int32_t& width, int32_t& height);
    bool Render(std::string_view text, tCoverage& out);

private:
    struct tImpl;
    tImpl* fImpl;
};

std::string TextRasterErrorText();

}  // namespace nPlatform
