// The scroll box: a log of 30 lines that wrap at the box width, drawn with the sample
// font "Sans8" into a 5-6-5 memory surface, against tBitmapFont::DrawText of the same
// lines at the same places, colours and clip, under one lock of the same surface. The
// clock stands still past the lines' flash, and the hold is long, so no line leaves.
// Ours and the baseline stay out of line, so that callgrind counts each apart.
#include "CORE/vxr3d/glsurface/testing/MemorySurface.h"
#include "QvTestPaths.h"
#include "Ratio.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/UI/Text/BitmapFont.h"
#include "fx/hud/HudFont.h"
#include "fx/hud/ScrollText.h"

#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using nSurfaceTest::tMemorySurface;

constexpr int32_t kLines = 30;
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 1200;
const tGLRect kBox{10, 8, 330, 1190};

int64_t gMicros = 0;
int64_t BenchMicros()
{
    return gMicros;
}

std::string LineText(int32_t i)
{
    return "Message " + std::to_string(i) + ": the fleet reports contact at bearing " + std::to_string(i * 11 % 360) +
           ", shields holding at " + std::to_string(40 + i) + " per cent";
}

uint32_t LineColour(int32_t i)
{
    constexpr std::array<uint32_t, 4> kColours{0xFFFFFFFFu, 0xFF40FF40u, 0xFFFF4040u, 0xFF8080FFu};
    return kColours[static_cast<size_t>(i) % kColours.size()];
}

void BM_ScrollText(benchmark::State& state)
{
    SetCRTFileRootForTesting(QV_SAMPLE_DATA_DIR);
    SetScrollTextRealClock(&BenchMicros);
    gMicros = 0;
    tBitmapFont* font = tBitmapFont::Load("Sans8");
    if (font == nullptr) {
        state.SkipWithError("no Sans8 font under the sample data");
        return;
    }
    tMemorySurface surface(tGLPixFmt(kPixFmtRGB565), kWidth, kHeight);
    const auto box = std::make_unique<tScrollText_VQX>();
    box->mSetRect(kBox.fLeft, kBox.fTop, kBox.fRight, kBox.fBottom);
    box->mSetHoldScale(25.0f * 1000.0f);
    // The baseline's lines: the text, colour and advance the box keeps for each.
    std::vector<std::u16string> texts;
    std::vector<int32_t> advances;
    const int32_t lineHeight = font->mGetLineHeight();
    for (int32_t i = 0; i < kLines; ++i) {
        const std::string text = LineText(i);
        const uint32_t colour = LineColour(i);
        box->mAddLine(text.c_str(), &colour);
        texts.push_back(WidenText(text.c_str()));
        tGLRect bounds;
        tBitmapFont::DrawText(nullptr, font, static_cast<int32_t>(kBox.mWidth()), kBox.fLeft, kBox.fTop, 0, 0, 4,
                              texts.back().c_str(), static_cast<int32_t>(texts.back().size()), &kBox, &bounds, false);
        const int32_t height = bounds.mHeight() != 0 ? static_cast<int32_t>(bounds.mHeight()) : lineHeight;
        advances.push_back(height - lineHeight / 2 + 4);
    }
    // The first draw marks the lines shown; a second past the flash draws them settled.
    box->mDraw(surface.mGet());
    gMicros = 1'000'000;
    box->mDraw(surface.mGet());
    if (box->mLineCount() != kLines || advances.back() <= lineHeight) {
        state.SkipWithError("the 30 lines do not fit the box wrapped");
        return;
    }
    const int32_t gap = lineHeight / 3;
    const auto ours = [&] [[gnu::noinline]] () { box->mDraw(surface.mGet()); };
    const auto plain = [&] [[gnu::noinline]] () {
        tGLSurface& target = *surface.mGet();
        if (!target.mLock())
            return;
        const tGLRect* bounds = target.mGetBounds();
        const tGLRect clip = bounds != nullptr ? kBox.mIntersect(*bounds) : tGLRect{};
        int32_t y = kBox.fTop;
        for (int32_t i = 0; i < kLines; ++i) {
            const size_t at = static_cast<size_t>(i);
            tBitmapFont::DrawText(&target, font, static_cast<int32_t>(kBox.mWidth()), kBox.fLeft, y,
                                  static_cast<uint16_t>(PackTextColour(target, LineColour(i))), 0, 4, texts[at].c_str(),
                                  static_cast<int32_t>(texts[at].size()), &clip, nullptr, true);
            y += advances[at] + gap;
        }
        target.mUnlock();
    };
    nBench::Ratio(state, ours, plain, "box/drawtext");
    state.counters["lines"] = static_cast<double>(box->mLineCount());
    if (font->mRelease())
        delete font;
    SetScrollTextRealClock(nullptr);
}
BENCHMARK(BM_ScrollText)->Unit(benchmark::kMicrosecond);

}  // namespace
