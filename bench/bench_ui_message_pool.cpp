// A chat text of 500 characters (words of five letters) added to a message pool whose
// box is 200 pixels wide, wrapping it into lines, against one pass summing the same
// text's glyph advances with the same font (the counter is ours over the baseline).
#include "Ratio.h"
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Text/BitmapFont.h"
#include "ui/MessagePool.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Times AddLine on one fixed text and font, and beside it a bare loop over the same glyph
// advances, first as a ratio and then each side alone. The font is built once and shared by the
// benchmarks, while the text and the pool are made afresh in each. Nothing clears the pool between
// timed calls, so later calls add to what earlier ones left there.
constexpr int32_t kBoxWidth = 200;
constexpr int32_t kLength = 500;

tBitmapFontEx& BenchFont()
{
    // Static, so the pointers to it kept in the measuring boxes stay valid after this function
    // returns.
    static tBitmapFontEx font;
    static bool made = false;
    if (!made) {
        std::vector<tBitmapGlyph> glyphs(128);
        // Advances cycle through 6, 7 and 8 by character code: 'a' (97) gets 7, 'b' 8, 'c' 6 and
        // the space (32) 8. The widths therefore differ between letters and have to be looked up
        // one by one.
        for (std::size_t code = 0; code < glyphs.size(); ++code)
            glyphs[code].mSetAdvance(6 + static_cast<int32_t>(code % 3));
        font.mSetGlyphs(std::move(glyphs), 12, 0);
        made = true;
    }
    return font;
}

tString BenchText()
{
    std::string text;
    // Positions 5, 11, 17 and so on become spaces and the letter due there is skipped, giving
    // "abcde ghijk ...". One character is added per pass, so the length ends at exactly kLength,
    // which the summing loops rely on.
    while (static_cast<int32_t>(text.size()) < kLength)
        text += static_cast<int32_t>(text.size()) % 6 == 5 ? ' ' : static_cast<char>('a' + text.size() % 26);
    return tString(text);
}

void BM_AddWrappedLine(benchmark::State& state)
{
    tBitmapFontEx& font = BenchFont();
    const tString text = BenchText();
    tMessagePool pool;
    const tMessagePool::tMeasure box{kBoxWidth, &font};
    pool.AddLine(text, 0, box);
    // The text is roughly 3,500 pixels wide against a box of 200, so a single line would mean that
    // no wrapping is being timed.
    if (pool.GetCount() < 2) {
        state.SkipWithError("the text does not wrap");
        return;
    }
    // Points into the text's own storage, so the text must outlive the loops and stay unchanged.
    const char16_t* units = text.mGetData();
    int64_t sum = 0;
    nBench::Ratio(
        state, [&] { pool.AddLine(text, 0, box); },
        [&] {
            int32_t width = 0;
            // A code without a glyph adds no width.
            for (int32_t i = 0; i < kLength; ++i)
                if (const tBitmapGlyph* glyph = font.mGetGlyph(units[i]))
                    width += glyph->fAdvance;
            benchmark::DoNotOptimize(width);
            sum += width;
        },
        "wrap_over_width_sum");
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_AddWrappedLine);

// Each side alone, for instruction counts.
void BM_AddWrappedLineOnly(benchmark::State& state)
{
    const tString text = BenchText();
    tMessagePool pool;
    const tMessagePool::tMeasure box{kBoxWidth, &BenchFont()};
    for (auto _ : state)
        pool.AddLine(text, 0, box);
}
BENCHMARK(BM_AddWrappedLineOnly);

// Repeats the baseline loop of the ratio above; the two must stay alike for the instruction counts
// to explain that ratio.
void BM_WidthSumOnly(benchmark::State& state)
{
    tBitmapFontEx& font = BenchFont();
    const tString text = BenchText();
    const char16_t* units = text.mGetData();
    for (auto _ : state) {
        int32_t width = 0;
        for (int32_t i = 0; i < kLength; ++i)
            if (const tBitmapGlyph* glyph = font.mGetGlyph(units[i]))
                width += glyph->fAdvance;
        benchmark::DoNotOptimize(width);
    }
}
BENCHMARK(BM_WidthSumOnly);

}  // namespace
