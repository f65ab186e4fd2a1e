// The software cursor's work per frame against plain copies in the same run: saving the
// background under a 32 × 32 cursor, drawing it with the colour key and restoring the
// background, against copying the same 32 × 32 block three times between surfaces of
// the screen's format.
#include "Ratio.h"
#include "app/MouseMgrEx.h"
#include "app/testing/CursorSurfaceTestSupport.h"

#include <benchmark/benchmark.h>
#include <vector>

static void BM_CursorSaveDrawRestore(benchmark::State& state)
{
    const tGLPixFmt format(kPixFmtRGB565);
    nCursorTest::tCursorOwner owner(format, 800, 600);
    tMouseMgr_Ex cursor;
    int32_t x = 100;
    cursor.mSetPositionSource([&x](int32_t& px, int32_t& py) { return px = x, py = 200, true; });
    if (!cursor.mAttach(nullptr, nullptr, &owner, false, false)) {
        state.SkipWithError("attach failed");
        return;
    }
    constexpr int kSide = tMouseMgr_Ex::kSize;
    std::vector<uint8_t> bits(kSide * kSide);
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<uint8_t>(i % 4);
    std::vector<uint8_t> mask(kSide * 4, 0x0F);
    const uint8_t palette[16] = {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 255, 255, 0};
    cursor.mSetImage(bits.data(), kSide, kSide, kSide, palette, 4, 0, 0, mask.data(), 4);

    nCursorTest::tScreenSurface a(format, kSide, kSide), b(format, kSide, kSide);
    const tGLRect block{0, 0, kSide, kSide};
    const tGLRect onScreen{100, 200, 100 + kSide, 200 + kSide};
    nBench::Ratio(
        state,
        [&] {
            x = 100 + (x + 7) % 400;
            cursor.mShow(true);
            cursor.mShow(false);
        },
        [&] {
            a.mCopyRect(&block, &owner.fFrontSurface, onScreen.fLeft, onScreen.fTop);
            owner.fFrontSurface.mCopyRect(&onScreen, &a, 0, 0);
            b.mCopyRect(&block, &a, 0, 0);
            a.mForget();
            b.mForget();
            owner.fFrontSurface.mForget();
        },
        "cursor_over_three_copies");
    owner.fFrontSurface.mForget();
}
BENCHMARK(BM_CursorSaveDrawRestore);
