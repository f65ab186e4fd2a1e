#pragma once
// Test support for the text code: small glyph fonts built with fontgen's writer, a
// temporary folder that serves as the C runtime file root (where the font list, the
// fonts archive and the .bft fonts are looked for), and ink finding on 16-bit surfaces.
#include "CORE/vxr3d/glsurface/testing/MemorySurface.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "Vantor/UI/Text/FontStore.h"
#include "platform/testing/FolderTestSupport.h"
#include "tools/fontgen/FontFileFormat.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nFontTest {

// Every glyph of the test fonts: kWidth wide, kHeight rows, baseline kBaseline; a
// printable character other than the space has ink in column kInkColumn from row 0 to
// the row above the baseline, so each glyph drawn shows as one ink column.
constexpr int32_t kWidth = 5;
constexpr uint32_t kHeight = 10;
constexpr uint32_t kBaseline = 8;
constexpr int32_t kInkColumn = 2;

inline nFontGen::tGlyphFontFile MakeFont(uint32_t key, uint16_t first, uint16_t last, int32_t width = kWidth)
{
    nFontGen::tGlyphFontFile font;
    font.fKey = key;
    font.fFirst = first;
    font.fLast = last;
    font.fHeight = kHeight;
    font.fBaseline = kBaseline;
    for (uint32_t c = first; c <= last; ++c) {
        nFontGen::tGlyphBits glyph;
        glyph.fTag = static_cast<uint16_t>(c);
        glyph.fWidth = width;
        const uint32_t stride = nFontGen::tGlyphFontFile::Stride(width);
        glyph.fBitmap.assign(size_t{stride} * kHeight, 0);
        if (c != ' ' && width > kInkColumn) {
            for (uint32_t row = 0; row < kBaseline; ++row)
                glyph.fBitmap[row * stride] = static_cast<uint8_t>(0x80u >> kInkColumn);
        }
        font.fGlyphs.push_back(glyph);
    }
    return font;
}

inline nFontGen::tGlyphFontFile MakeNamedFont(uint32_t key, const std::u16string& name, uint32_t type = 3)
{
    nFontGen::tGlyphFontFile font = MakeFont(key, 'A', 'B');
    font.fType = type;
    font.fName = name;
    return font;
}

// The folder is the file root; the fonts archive is opened afresh from it.
class FontFolder : public testing::Test {
protected:
    void SetUp() override
    {
        SetCRTFileRootForTesting(fTemp.Path());
        ResetFontsArchiveForTesting();
    }
    void TearDown() override { GetFontStore().mClear(); }

    void WriteFont(const std::string& relative, const nFontGen::tGlyphFontFile& font) const
    {
        nTestFiles::WriteBytes(fTemp / relative, nFontGen::WriteGlyphFont(font));
    }
    void WriteList(const std::string& text) const { nTestFiles::WriteText(fTemp / FontListPath(), text); }

    nPlatform::tTestFolder fTemp;
};

// The columns of one row holding the pixel value.
inline std::vector<int> InkColumns(const nSurfaceTest::tMemorySurface& surface, int width, int row, uint32_t ink)
{
    std::vector<int> columns;
    for (int x = 0; x < width; ++x) {
        if (surface.mPixel(x, row) == ink)
            columns.push_back(x);
    }
    return columns;
}

// The rows of one column holding the pixel value.
inline std::vector<int> InkRows(const nSurfaceTest::tMemorySurface& surface, int height, int column, uint32_t ink)
{
    std::vector<int> rows;
    for (int y = 0; y < height; ++y) {
        if (surface.mPixel(column, y) == ink)
            rows.push_back(y);
    }
    return rows;
}

}  // namespace nFontTest
