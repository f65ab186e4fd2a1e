// HTML pages: parsing and laying out a 50 KB help page (paragraphs, links, bold and
// italic runs, lists, quotes, entities) in glyph fonts of 10-pixel characters at a width
// of 400, against one pass over the same bytes that counts the tags, in the same run
// (the counter is the ratio, ours over the baseline).
#include "BenchGlyphFonts.h"
#include "Ratio.h"
#include "Vantor/UI/Html/DrawHTML.h"
#include "Vantor/UI/Html/HtmlParser.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kPageBytes = 50 * 1024;

class tTarget : public tHTMLBrowserTarget {
public:
    void mSetText(const char16_t*) override {}
    tRect16 mGetBounds() const override { return MakeRect16(0, 0, 400, 300); }
};

std::u16string MakePage()
{
    static const char* const kWords[] = {"shield",  "the",     "reactor", "of",     "a",
                                         "frigate", "holds",   "energy",  "for",    "weapons",
                                         "and",     "engines", "until",   "combat", "ends"};
    std::string page = "<html><head></head><body text=\"#000000\" link=\"#00001F\">";
    uint32_t n = 1;
    while (page.size() < kPageBytes) {
        n = n * 1103515245u + 12345u;
        switch ((n >> 16) % 9) {
        case 0:
            page += "<p>";
            break;
        case 1:
            page += "<a href=\"page" + std::to_string(n % 50) + ".html#part\">link text</a> ";
            break;
        case 2:
            page += "<b>bold words</b> ";
            break;
        case 3:
            page += "<i>italic</i> &amp; &copy; ";
            break;
        case 4:
            page += "<ul><li>one item<li>another item</ul>";
            break;
        case 5:
            page += "<blockquote>quoted words<br>more</blockquote>";
            break;
        default:
            for (int i = 0; i < 8; ++i) {
                page += kWords[(n >> (i * 3)) % 15];
                page += ' ';
            }
        }
    }
    return std::u16string(page.begin(), page.end());
}

// Three fonts of 10-pixel characters, every row's bytes 0x20.
std::vector<nFontGen::tGlyphFontFile> Fonts()
{
    std::vector<nFontGen::tGlyphFontFile> fonts;
    for (const uint32_t key : {0x1010Au, 0x4010Au, 0x2010Au})
        fonts.push_back(tBenchGlyphFonts::Font(key, 32, 255, 10, 12, 10,
                                               [](uint32_t, uint32_t, uint32_t) { return uint8_t{0x20}; }));
    return fonts;
}

void BM_ParseAndLayOut50K(benchmark::State& state)
{
    const tBenchGlyphFonts fonts(Fonts());
    const std::u16string page = MakePage();
    tTarget target;
    size_t lines = 0;
    size_t tags = 0;
    nBench::Ratio(
        state,
        [&] {
            tHtmlParser parser;
            parser.mSetTarget(tString(), &target, tDir());
            auto layout = parser.mParse(page.c_str(), std::make_unique<tDrawHTML>());
            lines += static_cast<tDrawHTML&>(*layout).mGetLines().size();
        },
        [&] {
            for (const char16_t c : page)
                tags += c == u'<';
            benchmark::DoNotOptimize(tags);
        },
        "layout_over_tag_count");
    benchmark::DoNotOptimize(lines);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_ParseAndLayOut50K)->Unit(benchmark::kMillisecond);

}  // namespace
