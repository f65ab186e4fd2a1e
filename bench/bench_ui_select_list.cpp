// A select list of 10,000 score rows ("name$score", 40 of them visible, each row filling
// its background) on a stage drawing into memory: a scroll notification (code 8) moves
// its top by one and the stage's dirty-rectangle pass redraws it, at the top of the list
// and at its end (top 9,960), against filling the same 40 row rectangles and drawing the
// same texts (name and score apart) from an array with the same font calls into the same
// surface (the counter is ours over the baseline).
#include "Ratio.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/StaticText/TextRecord.h"
#include "Vantor/UI/Surface/Surface.h"
#include "ui/ListBox.h"
#include "ui/MessagePoolTestSupport.h"
#include "ui/ScrollBar.h"
#include "ui/StateLabels.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int32_t kRows = 10000;
constexpr int32_t kVisible = 40;
constexpr int32_t kRowHeight = 10;
constexpr int32_t kLeft = 20;
constexpr int32_t kTop = 20;
constexpr int32_t kRight = 620;

struct tScores {
    tScores() : fPixels(static_cast<size_t>(kWidth) * kHeight, 0)
    {
        fStage.mInitSurface(fPixels.data(), kWidth, kHeight, kWidth * 2, false);
        fStage.mAddChild(&fList);
        fList.mSetBounds(kLeft, kTop, kRight, kTop + kVisible * kRowHeight);
        fList.mSetFont(fFont.get());
        tListRowStyle style = fList.mGetStyle(tListBox_Base::kDefaultStyle);
        style.fFillNormal = 1;
        style.fFillSelected = 1;
        fList.mSetStyle(tListBox_Base::kDefaultStyle, style);
        fStyle = style;
        for (int32_t i = 0; i < kRows; ++i) {
            const std::string name = "Pilot" + std::to_string(i);
            const std::string score = std::to_string(i * 7 % 10007);
            const tString text((name + "$" + score).c_str());
            fList.mInsertItem(&text, tListBox_Base::kDefaultStyle, 0, -1);
            fNames.emplace_back(name.c_str());
            fScores.emplace_back(score.c_str());
        }
        fStage.mInvalidateRect(MakeRect16(0, 0, kWidth, kHeight));
        fStage.mDrawDirty(false);
    }
    ~tScores() { fStage.mRemoveChild(&fList, false); }

    // The list's top moves by one between top and top + 1 (top - 1 at the end).
    [[gnu::noinline]] void Scroll(int32_t top)
    {
        fUp = !fUp;
        const int32_t next = fUp ? top : (top == fList.mGetMaximumTop() ? top - 1 : top + 1);
        tUIEvent event;
        event.mSetType(nUIEvent::kScroll);
        event.mSetObject(4, &fBar);
        event.mSetWord(5, tScrollBar::kMoved);
        event.mSetWord(6, next);
        event.mSetObject(7, &fList);
        fList.mHandleEvent(event);
        fStage.mDrawDirty(false);
    }
    // The same rows drawn plainly from the arrays.
    [[gnu::noinline]] void Blit(int32_t top)
    {
        fBlitUp = !fBlitUp;
        const int32_t first = fBlitUp ? top : (top == fList.mGetMaximumTop() ? top - 1 : top + 1);
        tSurface* surface = fStage.mGetSurface();
        const tRect16 list = fList.mGetBounds();
        const uint16_t background = tTextRecord::ToPixel16(fStyle.fBackground);
        const uint16_t text = tTextRecord::ToPixel16(fStyle.fText);
        for (int32_t row = 0; row < kVisible; ++row) {
            const size_t i = static_cast<size_t>(first + row);
            const int32_t y = kTop + row * kRowHeight;
            const tRect16 rect = MakeRect16(kLeft, y, kRight, y + kRowHeight);
            surface->mFillFramed(background, &rect, &list, 0, 0, 0);
            DrawFontText(surface, fFont.get(), kLeft, y, kRight - kLeft, text, 0, fNames[i], rect);
            DrawFontText(surface, fFont.get(), kLeft + tListBox_Select::kScoreColumn, y,
                         kRight - kLeft - tListBox_Select::kScoreColumn, text, 0, fScores[i], rect);
        }
    }

    std::vector<uint16_t> fPixels;
    std::unique_ptr<tBitmapFontEx> fFont = nMessagePoolTest::BlockFont(5, kRowHeight);
    tMainStage fStage;
    tListBox_Select fList;
    tScrollBar fBar;
    tListRowStyle fStyle;
    std::vector<tString> fNames;
    std::vector<tString> fScores;
    bool fUp = false;
    bool fBlitUp = false;
};

void RunAt(benchmark::State& state, int32_t top)
{
    tScores scores;
    if (scores.fList.mGetMaximumTop() != kRows - kVisible || scores.fList.mGetVisibleRows() != kVisible) {
        state.SkipWithError("the list does not show 40 of its rows");
        return;
    }
    scores.Scroll(top);
    if (scores.fList.mGetTop() != top) {
        state.SkipWithError("the scroll notification does not move the list");
        return;
    }
    nBench::Ratio(
        state, [&] { scores.Scroll(top); }, [&] { scores.Blit(top); }, "list_over_plain_rows");
    benchmark::DoNotOptimize(scores.fPixels.data());
}

void BM_ScrollAtTheTop(benchmark::State& state)
{
    RunAt(state, 0);
}
BENCHMARK(BM_ScrollAtTheTop);

void BM_ScrollAtTheEnd(benchmark::State& state)
{
    RunAt(state, kRows - kVisible);
}
BENCHMARK(BM_ScrollAtTheEnd);

// Each side alone, for instruction counts (valgrind --tool=callgrind with a filter).
void BM_ListOnlyAtTheEnd(benchmark::State& state)
{
    tScores scores;
    for (auto _ : state)
        scores.Scroll(kRows - kVisible);
    benchmark::DoNotOptimize(scores.fPixels.data());
}
BENCHMARK(BM_ListOnlyAtTheEnd)->Iterations(1000);

void BM_PlainRowsOnlyAtTheEnd(benchmark::State& state)
{
    tScores scores;
    for (auto _ : state)
        scores.Blit(kRows - kVisible);
    benchmark::DoNotOptimize(scores.fPixels.data());
}
BENCHMARK(BM_PlainRowsOnlyAtTheEnd)->Iterations(1000);

}  // namespace
