// HTML pages laid out for real: the input is parsed as a narrow text into the page
// layout with glyph fonts of 10-pixel characters, at a width the first byte picks; the
// page is then drawn onto a small surface with a clip, and links and anchors are looked
// up at points across it.
#include "FuzzSupport.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/UI/Html/DrawHTML.h"
#include "Vantor/UI/Html/HtmlParser.h"
#include "Vantor/UI/Surface/Surface.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "Vantor/UI/Text/testing/FontSourceTestSupport.h"
#include "tools/fontgen/FontFileFormat.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Stands in for the browser window: the bounds stay as constructed, so only the width differs
// between inputs, and text set on it is dropped.
class tTarget : public tHTMLBrowserTarget {
public:
    explicit tTarget(int32_t width) : fBounds(MakeRect16(0, 0, width, 100)) {}
    void mSetText(const char16_t*) override {}
    tRect16 mGetBounds() const override { return fBounds; }
    tRect16 fBounds;
};

// Generates one font file per key and a list with one file name per line, then makes the fuzz
// folder the root for file access. It needs to run before the first page is parsed.
void WriteFonts()
{
    nFontTest::UseTestFontSource();
    std::filesystem::create_directories(nFuzz::InFolder("assets/fonts"));
    std::string list;
    for (const uint32_t key : {0x1010Au, 0x1010Eu, 0x4010Au, 0x2010Au, 0x10114u}) {
        nFontGen::tGlyphFontFile font;
        font.fKey = key;
        font.fFirst = 32;
        font.fLast = 255;
        // The height follows from the key's low byte: 0x0A gives 8 + 5 = 13, 0x0E gives 15 and
        // 0x14 gives 18. The baseline sits two rows above that height.
        font.fHeight = 8 + (key & 0xFF) / 2;
        font.fBaseline = font.fHeight - 2;
        for (uint32_t c = font.fFirst; c <= font.fLast; ++c) {
            nFontGen::tGlyphBits glyph;
            glyph.fTag = static_cast<uint16_t>(c);
            glyph.fWidth = 10;
            // Stride(10) bytes for each row, all rows filled alike. The space is blank but keeps
            // the width of 10, so every character advances equally.
            glyph.fBitmap.assign(size_t{nFontGen::tGlyphFontFile::Stride(10)} * font.fHeight, c == ' ' ? 0 : 0x20);
            font.fGlyphs.push_back(glyph);
        }
        const std::string name = "f" + std::to_string(key) + ".fnt";
        const std::vector<uint8_t> bytes = nFontGen::WriteGlyphFont(font);
        nFuzz::WriteFile(bytes.data(), bytes.size(), name);
        list += name + "\n";
    }
    nFuzz::WriteFile(list.data(), list.size(), FontListPath());
    SetCRTFileRootForTesting(nFuzz::Folder());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A static initialiser, so the setup runs once per process and not for each input. The comma
    // operator keeps the order: debug part first, fonts second, then the value true.
    static const bool kFonts = (nFuzz::StartDebugPart(), WriteFonts(), true);
    nFuzz::Observe(kFonts);

    // Gives even widths from 0 to 510, or 200 for empty input. The byte is not consumed: it is
    // also the first character of the page.
    const int32_t width = size > 0 ? data[0] * 2 : 200;
    std::vector<char16_t> text(data, data + size);
    // mParse receives no length, so this 0 is what marks the end of the text.
    text.push_back(0);
    tTarget target(width);
    tHtmlParser parser;
    parser.mSetTarget(tString(), &target, tDir());
    auto sink = parser.mParse(text.data(), std::make_unique<tDrawHTML>());
    // The cast relies on mParse handing back the layout it was given.
    auto& page = static_cast<tDrawHTML&>(*sink);

    tSurface surface(0, 0, 128, 128, 256, 0, 0);
    const tRect16 clip = MakeRect16(4, 4, 120, 120);
    // The negative origin puts the page's top left corner off the surface, and the parity of the
    // input size picks the last flag.
    page.mDraw(&surface, tPoint16{-3, -5}, &clip, size % 2 == 0);
    // The grid starts at -2 and runs to x = 518 and y = 138, so it also asks for points outside
    // the page, past even the widest one of 510.
    for (int16_t y = -2; y < 140; y += 7) {
        for (int16_t x = -2; x < 520; x += 13) {
            if (const tHTMLLink* link = page.mFindLinkAt(tPoint16{x, y}))
                nFuzz::Observe(static_cast<uint64_t>(link->fHref.mLength()));
        }
    }
    // Adding 1 turns a result of -1 into 0 before the conversion to unsigned.
    nFuzz::Observe(static_cast<uint64_t>(page.mFindAnchorY(tString("end")) + 1));
    nFuzz::Observe(static_cast<uint64_t>(page.mGetHeight()));
    nFuzz::Observe(static_cast<uint64_t>(page.mGetLines().size()));
    return 0;
}
