// tMatrix4::mSetProduct of affine matrices (rows 0-2, three terms, by the hint flags),
// against a naive 4x4 product of the same elements.
#include "CORE/vxr3d/math/Matrix4.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Multiplies 1,024 pairs of matrices per iteration in two ways. MakeAffine builds both operand
// sets from fixed seeds, so the two benchmarks see the same values. The class's own product works
// on the matrix objects, while the naive one works on plain float arrays filled from them before
// timing.
constexpr int kCount = 1024;

std::vector<tMatrix4> MakeAffine(int seed)
{
    std::vector<tMatrix4> matrices;
    matrices.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        tMatrix4 m(1);
        // The products outgrow 16 bits and wrap: i = 1023 with seed 1 gives 37852, stored as
        // -27684. At 8192 units a turn the 65536 lost is eight whole turns, so the angle is
        // unchanged.
        m.mRotateZ(static_cast<int16_t>(i * 37 + seed));
        m.mRotateX(static_cast<int16_t>(i * 91 - seed));
        m.mTranslateLocal(static_cast<float>(i), 0.5f * static_cast<float>(seed), -2.0f);
        matrices.push_back(m);
    }
    return matrices;
}

// Elements are stored row by row, so out[6] is row 1, column 2: a[4]*b[2] + a[5]*b[6] + a[6]*b[10]
// + a[7]*b[14]. out must not overlap a or b, because it is written while they are still being
// read.
void NaiveProduct(const float* a, const float* b, float* out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * r + k] * b[4 * k + c];
            out[4 * r + c] = sum;
        }
}

}  // namespace

static void BM_SetProductAffine(benchmark::State& state)
{
    const std::vector<tMatrix4> a = MakeAffine(1);
    const std::vector<tMatrix4> b = MakeAffine(2);
    std::vector<tMatrix4> out(kCount, tMatrix4(0));
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i)
            a[i].mSetProduct(&out[i], &b[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_SetProductAffine);

// Baseline.
static void BM_NaiveProduct4x4(benchmark::State& state)
{
    std::vector<tMatrix4> a = MakeAffine(1);
    std::vector<tMatrix4> b = MakeAffine(2);
    std::vector<float> elementsA(16 * kCount);
    std::vector<float> elementsB(16 * kCount);
    // Copying the elements out here keeps the accessor's cost out of the timed loop.
    for (int i = 0; i < kCount; ++i)
        for (int e = 0; e < 16; ++e) {
            elementsA[16 * i + e] = a[i].mGetElement(e / 4, e % 4);
            elementsB[16 * i + e] = b[i].mGetElement(e / 4, e % 4);
        }
    std::vector<float> out(16 * kCount);
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i)
            NaiveProduct(&elementsA[16 * i], &elementsB[16 * i], &out[16 * i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_NaiveProduct4x4);
