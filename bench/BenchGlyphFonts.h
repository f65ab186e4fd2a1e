#pragma once
// Glyph fonts for a benchmark: each font written with fontgen's writer into a temporary
// folder that serves as the C runtime file root, listed in the font list there, with the
// framework's test font source; the store is cleared when it goes.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "Vantor/UI/Text/FontStore.h"
#include "Vantor/UI/Text/testing/FontSourceTestSupport.h"
#include "platform/testing/FolderTestSupport.h"
#include "tools/fontgen/FontFileFormat.h"

#include <filesystem>
#include <string>
#include <vector>

class tBenchGlyphFonts {
public:
    explicit tBenchGlyphFonts(const std::vector<nFontGen::tGlyphFontFile>& fonts)
    {
        nFontTest::UseTestFontSource();
        std::filesystem::create_directories(fFolder.Path() + "/assets/fonts");
        std::string list;
        for (const nFontGen::tGlyphFontFile& font : fonts) {
            const std::string name = "f" + std::to_string(font.fKey) + ".fnt";
            nTestFiles::WriteBytes(fFolder.Path() + "/" + name, nFontGen::WriteGlyphFont(font));
            list += name + "\n";
        }
        nTestFiles::WriteText(fFolder.Path() + "/" + FontListPath(), list);
        SetCRTFileRootForTesting(fFolder.Path());
        ResetFontsArchiveForTesting();
    }
    ~tBenchGlyphFonts() { GetFontStore().mClear(); }
    tBenchGlyphFonts(const tBenchGlyphFonts&) = delete;
    tBenchGlyphFonts& operator=(const tBenchGlyphFonts&) = delete;

    // A font of the key whose characters first to last are all width wide, each row's
    // bytes from pattern(character, row, byte).
    template <class tPattern>
    static nFontGen::tGlyphFontFile Font(uint32_t key, uint16_t first, uint16_t last, int32_t width, uint32_t height,
                                         uint32_t baseline, tPattern pattern)
    {
        nFontGen::tGlyphFontFile font;
        font.fKey = key;
        font.fFirst = first;
        font.fLast = last;
        font.fHeight = height;
        font.fBaseline = baseline;
        const uint32_t stride = nFontGen::tGlyphFontFile::Stride(width);
        for (uint32_t c = first; c <= last; ++c) {
            nFontGen::tGlyphBits glyph;
            glyph.fTag = static_cast<uint16_t>(c);
            glyph.fWidth = width;
            glyph.fBitmap.resize(size_t{stride} * height);
            for (uint32_t row = 0; row < height; ++row)
                for (uint32_t byte = 0; byte < stride; ++byte)
                    glyph.fBitmap[row * stride + byte] = pattern(c, row, byte);
            font.fGlyphs.push_back(std::move(glyph));
        }
        return font;
    }

private:
    nPlatform::tTestFolder fFolder;
};
