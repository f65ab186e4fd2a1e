// The screenshot writer: a 1920 x 1080 24-bit frame written as a new SCR?????.BMP file
// of a temporary folder, against the same file bytes made and written with one call:
// a name built the same way, a file created new, the headers and the rows turned
// bottom first into one buffer, one write, and the close. The files of an iteration are
// removed, untimed, before the next.
// Ours and the baseline stay out of line, so that callgrind counts each apart.
#include "Ratio.h"
#include "fx/Screenshot.h"
#include "platform/FileAccess.h"
#include "platform/WriteAll.h"
#include "platform/testing/FolderTestSupport.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr size_t kHeaderBytes = 54;

tScreenshotImage Frame()
{
    tScreenshotImage image;
    image.fWidth = kWidth;
    image.fHeight = kHeight;
    image.fPitch = kWidth * 3;
    image.fDepth = 24;
    image.fRedMask = 0xFF0000;
    image.fGreenMask = 0xFF00;
    image.fBlueMask = 0xFF;
    image.fPixels.resize(static_cast<size_t>(image.fPitch) * kHeight);
    for (size_t i = 0; i < image.fPixels.size(); ++i)
        image.fPixels[i] = static_cast<uint8_t>(i * 7 + i / 5760);
    return image;
}

void BM_WriteScreenshot(benchmark::State& state)
{
    const nPlatform::tTestFolder folder;
    RestartScreenshotNumbering(folder.Path());
    const tScreenshotImage image = Frame();
    std::string reason;
    const std::vector<uint8_t> expected = EncodeScreenshot(image, reason);
    if (expected.size() != kHeaderBytes + image.fPixels.size()) {
        state.SkipWithError("the frame does not encode");
        return;
    }
    // The headers the baseline copies: the same for every frame of this size.
    const std::vector<uint8_t> header(expected.begin(), expected.begin() + kHeaderBytes);
    int64_t number = 0;
    bool failed = false;
    const auto clear = [&] {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path(), ignored))
            std::filesystem::remove(entry.path(), ignored);
    };
    const auto ours = [&] [[gnu::noinline]] () { failed |= !WriteScreenshot(image); };
    const auto plain = [&] [[gnu::noinline]] () {
        const std::string name = folder.Path() + "/PLN" + std::to_string(number++) + ".BMP";
        const int fd = nPlatform::OpenFile(name, nPlatform::tOpen::kCreateNew);
        if (fd < 0) {
            failed = true;
            return;
        }
        const size_t row = static_cast<size_t>(image.fPitch);
        std::vector<uint8_t> file(kHeaderBytes + row * kHeight);
        std::copy(header.begin(), header.end(), file.begin());
        for (size_t y = 0; y < static_cast<size_t>(kHeight); ++y) {
            const uint8_t* from = image.fPixels.data() + (kHeight - 1 - y) * row;
            std::copy(from, from + row, file.data() + kHeaderBytes + y * row);
        }
        failed |= !nPlatform::WriteAll(fd, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
        nPlatform::CloseFile(fd);
    };
    nBench::RatioPrepared(state, clear, ours, plain, "writer/one_write");
    clear();
    if (failed)
        state.SkipWithError("a file was not written");
    state.counters["bytes"] = static_cast<double>(expected.size());
}
BENCHMARK(BM_WriteScreenshot)->Unit(benchmark::kMillisecond);

}  // namespace
