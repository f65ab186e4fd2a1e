// Models: reading a 20,000-polygon .mod file through the model reader against reading
// the same file's bytes whole; drawing its level through the view's polygon-list front
// end (the recording back end reduced to counting) against the bare transform of its
// vertices.
#include "CountingView3D.h"
#include "Vantor/Base/File/BasicFile.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "fx/ModelFormat.h"
#include "fx/Visual3DModel.h"
#include "platform/LittleEndian.h"

#include <benchmark/benchmark.h>
#include <bit>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a grid model in memory as nested tagged chunks, writes it once into a temporary folder
// and times four loops on it. GridModel assembles the bytes with tFileBytes, and the tFixture
// constructor writes them under the CRT file root. Each benchmark calls Fixture() ahead of its
// timed loop, since the file does not exist before the first such call. The two reading loops
// report their rate in bytes from fSize, the two drawing loops in grid vertices.
constexpr int kSide = 101;  // vertices a side: 100 x 100 cells, two triangles each

// Appends little-endian values to a growing buffer. A chunk is a tag, a 32-bit length and a
// payload; chunks nest, and each mOpen needs an mClose with the offset it returned.
class tFileBytes {
public:
    void mU32(uint32_t v)
    {
        uint8_t b[4];
        nPlatform::PutLittleEndian(b, v);
        fBytes.insert(fBytes.end(), b, b + 4);
    }
    void mU16(uint16_t v)
    {
        uint8_t b[2];
        nPlatform::PutLittleEndian(b, v);
        fBytes.insert(fBytes.end(), b, b + 2);
    }
    void mF32(float v) { mU32(std::bit_cast<uint32_t>(v)); }
    // Writes zero as the length and returns that field's offset. An offset stays good while fBytes
    // grows, where a pointer would dangle after a reallocation.
    size_t mOpen(uint32_t tag)
    {
        mU32(tag);
        mU32(0);
        return fBytes.size() - 4;
    }
    // Counts only what follows the length field: the strings chunk, with its single 32-bit value,
    // gets 4. Bytes appended later are not counted, so inner chunks are closed first.
    void mClose(size_t at) { nPlatform::PutLittleEndian(&fBytes[at], static_cast<uint32_t>(fBytes.size() - at - 4)); }

    std::vector<uint8_t> fBytes;
};

// A grid of 101 x 101 vertices across 640 x 480 pixels, 20,000 triangles, one material.
std::vector<uint8_t> GridModel()
{
    using namespace nModelFormat;
    tFileBytes f;
    const size_t model = f.mOpen(kTagModel);
    f.mU32(kVersion2);
    f.mF32(400.0f);
    f.mU32(1);
    for (int i = 0; i < 6; ++i)
        f.mF32(0.0f);
    const size_t strings = f.mOpen(kTagStrings);
    f.mU32(0);
    f.mClose(strings);
    const size_t materials = f.mOpen(kTagMaterials);
    f.mU32(2);
    f.mU32(0xFFC8B4A0u);
    for (int i = 0; i < 5; ++i)
        f.mU32(0);
    f.mClose(materials);
    const size_t level = f.mOpen(kTagLevel);
    // The vertex count is 101 * 101 = 10,201 and the polygon count 2 * 100 * 100 = 20,000. Both
    // follow kSide, as the loops below do.
    f.mU32(kSide * kSide);
    f.mU32(2 * (kSide - 1) * (kSide - 1));
    const size_t vertices = f.mOpen(kTagVertices);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // The last vertex lands at x = 5 + 6.3 * 100 = 635 and y = 5 + 4.7 * 100 = 475, inside
            // the view BM_DrawModel opens.
            f.mF32(5.0f + 6.3f * static_cast<float>(x));
            f.mF32(5.0f + 4.7f * static_cast<float>(y));
            f.mF32(0.5f);
        }
    f.mClose(vertices);
    // A polygon's payload is 20 bytes ahead of the corners and 28 bytes for each of the three, so
    // mClose stores 104.
    auto triangle = [&](int a, int b, int c) {
        const size_t polygon = f.mOpen(kTagPolygon);
        f.mU32(3);
        f.mU32(0);
        f.mF32(0);
        f.mF32(0);
        f.mF32(-1);
        for (const int index : {a, b, c}) {
            // Indices are cut to 16 bits. The largest here is 10,200; a kSide above 256 would no
            // longer fit.
            f.mU16(static_cast<uint16_t>(index));
            f.mU16(0);
            f.mF32(0);
            f.mF32(0);
            f.mF32(-1);
            f.mF32(0);
            f.mF32(0);
            f.mU32(0);
        }
        f.mClose(polygon);
    };
    for (int y = 0; y + 1 < kSide; ++y)
        for (int x = 0; x + 1 < kSide; ++x) {
            const int i = y * kSide + x;
            // Both halves share the diagonal from i + 1 to i + kSide and run the same way round:
            // cell 0 gives (0, 1, 101) and (1, 102, 101).
            triangle(i, i + 1, i + kSide);
            triangle(i + 1, i + kSide + 1, i + kSide);
        }
    f.mClose(level);
    f.mClose(model);
    return f.fBytes;
}

struct tFixture {
    tFixture()
    {
        SetCRTFileRootForTesting(fFolder.Path());
        const std::vector<uint8_t> bytes = GridModel();
        fSize = bytes.size();
        nTestFiles::WriteBytes(fFolder / "grid.mod", bytes);
    }
    nPlatform::tTestFolder fFolder;
    size_t fSize = 0;
};

tFixture& Fixture()
{
    // A function-local static is built on the first call and lives until the program exits, so the
    // four benchmarks use one file.
    static tFixture fixture;
    return fixture;
}

}  // namespace

static void BM_LoadModel(benchmark::State& state)
{
    Fixture();
    for (auto _ : state) {
        // A fresh model for each iteration, so no load finds data left by the one before; its
        // destruction is timed too.
        t3DVisual_Model model;
        if (!model.mLoadFile("grid.mod"))
            state.SkipWithError("the grid model does not load");
        benchmark::DoNotOptimize(model.mGetLevel(0));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Fixture().fSize));
}
BENCHMARK(BM_LoadModel)->Unit(benchmark::kMillisecond);

// Baseline of the load: the same file's bytes read whole through a basic file.
static void BM_ReadModelBytes(benchmark::State& state)
{
    Fixture();
    // Allocated once ahead of the loop, so the timing leaves the buffer's allocation out.
    std::vector<uint8_t> bytes(Fixture().fSize);
    for (auto _ : state) {
        std::unique_ptr<tBasicFile> file(GetCrtFileSystem());
        file->mOpenRead("grid.mod");
        benchmark::DoNotOptimize(file->mRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
        file->mClose();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Fixture().fSize));
}
BENCHMARK(BM_ReadModelBytes)->Unit(benchmark::kMillisecond);

static void BM_DrawModel(benchmark::State& state)
{
    Fixture();
    t3DVisual_Model model;
    if (!model.mLoadFile("grid.mod")) {
        state.SkipWithError("the grid model does not load");
        return;
    }
    tCountingView3D view;
    view.mOpen(640, 480);
    view.mSetPixelOrtho(-1.0f, 1.0f);
    const tMatrix4 identity(1);
    view.mSetObjectMatrix(&identity);
    for (auto _ : state) {
        model.mDraw(&view, 0.0f, 0);
        benchmark::DoNotOptimize(view.fDrawn);
    }
    // Counts the 10,201 grid vertices, not the 60,000 polygon corners, so the rate compares with
    // the bare transform's.
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_DrawModel)->Unit(benchmark::kMillisecond);

// Baseline of the drawing: the bare transform of the same vertices.
static void BM_BareTransformModelVertices(benchmark::State& state)
{
    Fixture();
    t3DVisual_Model model;
    if (!model.mLoadFile("grid.mod")) {
        state.SkipWithError("the grid model does not load");
        return;
    }
    // A reference into the model, which therefore has to outlive the loop.
    const std::vector<tVector3>& positions = model.mGetLevel(0)->mGetVertices();
    tMatrix4 m(2);
    m.mSetTranslation(1, 2, 3);
    std::vector<float> out(4 * positions.size());
    for (auto _ : state) {
        for (size_t i = 0; i < positions.size(); ++i)
            m.mTransformPoint4(&out[4 * i], &positions[i]);
        // Exposing the pointer and then clobbering memory makes the stores into out count as used;
        // otherwise the compiler could drop the transforms.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(positions.size()));
}
BENCHMARK(BM_BareTransformModelVertices)->Unit(benchmark::kMillisecond);
