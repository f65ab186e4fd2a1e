// Text drawing, each against its baseline in the same run (the counters are ours over the
// baseline in time):
// - tBitmapFont::DrawText of 2,000 characters (25 lines of 80) into an 800 × 600 5-6-5
//   surface, against a naive per-pixel blend (multiply and divide per channel) of the
//   same glyph pixels at the same places;
// - tGLDC drawing the same 2,000 characters in a glyph font, against the same glyphs
//   blitted by a plain bit loop;
// - tFontStore::mGetGlyph of 256 characters of one key already read, against the first
//   lookups of 256 more (each read from its font file): the cache's effect.
#include "BenchGlyphFonts.h"
#include "CORE/vxr3d/glsurface/testing/MemorySurface.h"
#include "Ratio.h"
#include "Vantor/UI/Text/BitmapFont.h"
#include "Vantor/UI/Text/GLDC.h"
#include "Vantor/UI/Text/UniFont.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kLines = 25;
constexpr int kColumns = 80;
constexpr int kLineStep = 16;
constexpr int kAdvance = 10;

// Printable characters without spaces, a different run on each line.
std::vector<std::u16string> Lines()
{
    std::vector<std::u16string> lines;
    for (int line = 0; line < kLines; ++line) {
        std::u16string text;
        for (int i = 0; i < kColumns; ++i)
            text.push_back(static_cast<char16_t>('!' + (line * 7 + i) % 94));
        lines.push_back(text);
    }
    return lines;
}

// Glyphs of 8 × 14 coverage (no pixel left at 0, a few painted at 255), advance 10.
std::vector<tBitmapGlyph> CoverageGlyphs()
{
    std::vector<tBitmapGlyph> glyphs(128);
    for (int c = '!'; c < 127; ++c) {
        tBitmapGlyph& glyph = glyphs[static_cast<size_t>(c)];
        glyph.mResize(8, 14, false);
        glyph.mSetAdvance(kAdvance);
        glyph.mSetOffsetX(1);
        glyph.mSetOffsetY(1);
        for (int i = 0; i < 8 * 14; ++i)
            glyph.fPixels[static_cast<size_t>(i)] = static_cast<uint8_t>(1 + (i * 37 + c * 11) % 255);
    }
    return glyphs;
}

// (c × a + old × (255 − a)) ÷ 255 rounded, per channel of a 5-6-5 pixel.
uint16_t NaiveBlend565(uint16_t colour, uint16_t old, unsigned a)
{
    const auto mix = [a](unsigned c, unsigned o) { return (c * a + o * (255 - a) + 127) / 255; };
    const unsigned r = mix(colour >> 11, old >> 11u);
    const unsigned g = mix((colour >> 5) & 63u, (old >> 5) & 63u);
    const unsigned b = mix(colour & 31u, old & 31u);
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

void BM_BitmapFontText(benchmark::State& state)
{
    tBitmapFontEx font;
    font.mSetGlyphs(CoverageGlyphs(), kLineStep, 0);
    const std::vector<tBitmapGlyph> glyphs = CoverageGlyphs();
    const std::vector<std::u16string> lines = Lines();
    nSurfaceTest::tMemorySurface surface(tGLPixFmt(kPixFmtRGB565), kWidth, kHeight, 0x40);
    std::vector<uint16_t> plain(static_cast<size_t>(kWidth) * kHeight, 0x4040);
    const tGLRect clip{0, 0, kWidth, kHeight};
    constexpr uint16_t kColour = 0xFFE0;
    nBench::Ratio(
        state,
        [&] {
            for (int line = 0; line < kLines; ++line)
                tBitmapFont::DrawText(surface.mGet(), &font, kWidth, 0, line * kLineStep, kColour, 0x80, 4,
                                      lines[static_cast<size_t>(line)].c_str(), kColumns, &clip, nullptr, true);
            benchmark::ClobberMemory();
        },
        [&] {
            for (int line = 0; line < kLines; ++line) {
                int x = 0;
                for (const char16_t c : lines[static_cast<size_t>(line)]) {
                    const tBitmapGlyph& glyph = glyphs[c];
                    const int left = x + glyph.fOffsetX, top = line * kLineStep + glyph.fOffsetY;
                    for (int row = 0; row < glyph.fHeight; ++row) {
                        uint16_t* out = plain.data() + static_cast<size_t>(top + row) * kWidth + left;
                        const uint8_t* coverage = glyph.fPixels.get() + static_cast<size_t>(row) * glyph.fWidth;
                        for (int column = 0; column < glyph.fWidth; ++column)
                            out[column] = NaiveBlend565(kColour, out[column], coverage[column]);
                    }
                    x += glyph.fAdvance;
                }
            }
            benchmark::ClobberMemory();
        },
        "drawtext/naive_blend");
    state.SetItemsProcessed(state.iterations() * kLines * kColumns);
}
BENCHMARK(BM_BitmapFontText)->Unit(benchmark::kMicrosecond);

// The drawing context's font (face 2, style 1, size 8): 8 pixels wide, 14 rows, every
// other pixel of a row ink, shifted by the row and the character.
constexpr uint32_t kContextKey = 0x10208;

nFontGen::tGlyphFontFile ContextFont(uint16_t first, uint16_t last)
{
    return tBenchGlyphFonts::Font(kContextKey, first, last, 8, 14, 11, [](uint32_t c, uint32_t row, uint32_t byte) {
        return byte == 0 ? static_cast<uint8_t>(((c + row) & 1) != 0 ? 0xAA : 0x55) : uint8_t{0};
    });
}

void BM_GlyphFontDrawing(benchmark::State& state)
{
    const tBenchGlyphFonts fonts({ContextFont(32, 126)});
    const std::vector<std::u16string> lines = Lines();
    nSurfaceTest::tMemorySurface surface(tGLPixFmt(kPixFmtRGB565), kWidth, kHeight);
    tGLDC dc;
    dc.mSetSurface(surface.mGet());
    const tGLColor white = tGLColor::FromRGB(255, 255, 255);
    tGLColor previous;
    dc.mSetForeColor(&previous, &white);
    const auto pixel = static_cast<uint16_t>(dc.mGetForePixel());
    // The glyphs the context draws, found once.
    std::vector<const tGlyph*> glyphs(128, nullptr);
    for (int c = 32; c < 127; ++c)
        glyphs[static_cast<size_t>(c)] = dc.mGetFont()->mGetGlyph(static_cast<char16_t>(c));
    if (glyphs['A'] == nullptr) {
        state.SkipWithError("the glyph font did not load");
        return;
    }
    std::vector<uint16_t> plain(static_cast<size_t>(kWidth) * kHeight, 0);
    nBench::Ratio(
        state,
        [&] {
            for (int line = 0; line < kLines; ++line)
                dc.mDrawTextW(0, line * kLineStep, lines[static_cast<size_t>(line)].c_str(), kColumns, true);
            benchmark::ClobberMemory();
        },
        [&] {
            for (int line = 0; line < kLines; ++line) {
                int x = 0;
                for (const char16_t c : lines[static_cast<size_t>(line)]) {
                    const tGlyph& glyph = *glyphs[c];
                    const uint32_t stride = tGlyph::Stride(glyph.fWidth);
                    for (int row = 0; row < glyph.fHeight; ++row) {
                        uint16_t* out = plain.data() + static_cast<size_t>(line * kLineStep + row) * kWidth + x;
                        const uint8_t* bits = glyph.fBitmap + static_cast<size_t>(row) * stride;
                        for (int column = 0; column < glyph.fWidth; ++column)
                            if ((bits[column >> 3] & (0x80u >> (column & 7))) != 0)
                                out[column] = pixel;
                    }
                    x += glyph.fWidth;
                }
            }
            benchmark::ClobberMemory();
        },
        "gldc/bit_loop");
    state.SetItemsProcessed(state.iterations() * kLines * kColumns);
}
BENCHMARK(BM_GlyphFontDrawing)->Unit(benchmark::kMicrosecond);

constexpr uint16_t kFirst = 32;
constexpr int kLookups = 256;

void BM_GlyphCache(benchmark::State& state)
{
    const tBenchGlyphFonts fonts({ContextFont(kFirst, kFirst + 2 * kLookups - 1)});
    tFontStore& store = GetFontStore();
    const tGlyph* found = nullptr;
    size_t missing = 0;
    const auto lookUp = [&](int from) {
        for (int i = from; i < from + kLookups; ++i) {
            found = store.mGetGlyph(static_cast<char16_t>(kFirst + i), kContextKey);
            missing += found == nullptr ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    };
    // The store read afresh, the first 256 characters looked up once.
    nBench::RatioPrepared(
        state,
        [&] {
            store.mClear();
            store.mLoad();
            lookUp(0);
        },
        [&] { lookUp(0); }, [&] { lookUp(kLookups); }, "cached/first");
    if (missing != 0)
        state.SkipWithError("a glyph was not found");
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_GlyphCache)->Unit(benchmark::kMicrosecond);

}  // namespace
