// Opening a 1,000-entry stored archive and reading every entry, against reading the same
// bytes from 1,000 plain files. Both run in the same program on the same data; the
// combined benchmark reports the ratio.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/BasicFileZip.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "Vantor/Base/File/ZipArchive.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 1000;

struct tBenchData {
    nPlatform::tTestFolder fTemp;
    std::vector<std::string> fNames;

    tBenchData()
    {
        std::vector<nTestFiles::tZipItem> items;
        for (int i = 0; i < kEntries; ++i) {
            const std::string name = "data/item" + std::to_string(i) + ".bin";
            // Sizes step by 97 and wrap at 4096, so they stay within 512 to 4607 bytes: item 42
            // gets 512 + 4074 = 4586, item 43 wraps to 512 + 75 = 587.
            std::vector<uint8_t> bytes(512 + (i * 97) % 4096);
            for (size_t b = 0; b < bytes.size(); ++b)
                bytes[b] = static_cast<uint8_t>(b * 31 + i);
            // The plain copy has to be written first, because the next statement moves the bytes
            // away.
            nTestFiles::WriteBytes(fTemp / "plain/" + name, bytes);
            items.push_back({name, std::move(bytes), 0, -1});
            fNames.push_back(name);
        }
        nTestFiles::WriteBytes(fTemp / "archive.zip", nTestFiles::BuildZip(items));
    }
};

tBenchData& Data()
{
    // Built on the first call and then shared, so both readers work on one set of files and names.
    static tBenchData data;
    return data;
}

// Returns the bytes read, or 0 if the open fails, which leaves the caller's total short. The
// caller's buffer is reused from entry to entry, so it seldom has to grow.
size_t ReadAll(tBasicFile& file, const std::string& name, std::vector<uint8_t>& buffer)
{
    if (!file.mOpenRead(name.c_str()))
        return 0;
    buffer.resize(file.mSize());
    size_t got = file.mRead(buffer.data(), static_cast<uint32_t>(buffer.size()));
    file.mClose();
    return got;
}

size_t ReadArchive()
{
    // Set on every call, since ReadPlainFiles points the same root at another folder.
    SetCRTFileRootForTesting(Data().fTemp.Path());
    // A new archive per call keeps the cost of opening it inside the measurement.
    tZipArchive archive;
    if (!archive.mOpen("archive.zip"))
        return 0;
    // Holds a pointer to the archive, so it is declared after it and destroyed before it.
    tBasicFileZipNamespace::tBasicFileZip file(&archive);
    std::vector<uint8_t> buffer;
    size_t total = 0;
    for (const std::string& name : Data().fNames)
        total += ReadAll(file, name, buffer);
    return total;
}

size_t ReadPlainFiles()
{
    // With the root at "plain", the archive's entry names also find the plain files.
    SetCRTFileRootForTesting(Data().fTemp / "plain");
    tBasicFileCRTNamespace::tBasicFileCRT file;
    std::vector<uint8_t> buffer;
    size_t total = 0;
    for (const std::string& name : Data().fNames)
        total += ReadAll(file, name, buffer);
    return total;
}

void BM_ZipArchiveOpenAndReadAll(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadArchive());
}
BENCHMARK(BM_ZipArchiveOpenAndReadAll)->Unit(benchmark::kMillisecond);

// Baseline: the same bytes from plain files.
void BM_PlainFilesReadAll(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadPlainFiles());
}
BENCHMARK(BM_PlainFilesReadAll)->Unit(benchmark::kMillisecond);

// Both in turn; the counter zip_over_plain is the archive's time over the baseline's.
void BM_ZipOverPlainRatio(benchmark::State& state)
{
    using tClock = std::chrono::steady_clock;
    tClock::duration zip{}, plain{};
    for (auto _ : state) {
        auto t0 = tClock::now();
        benchmark::DoNotOptimize(ReadArchive());
        auto t1 = tClock::now();
        benchmark::DoNotOptimize(ReadPlainFiles());
        auto t2 = tClock::now();
        zip += t1 - t0;
        plain += t2 - t1;
    }
    // Guards the division; 30 ms against 20 ms would report 1.5.
    if (plain.count() > 0)
        state.counters["zip_over_plain"] = static_cast<double>(zip.count()) / static_cast<double>(plain.count());
    // Runs after the timed loop, so it adds nothing to the ratio; it compares total byte counts.
    if (ReadArchive() != ReadPlainFiles())
        state.SkipWithError("the archive and the plain files differ");
}
BENCHMARK(BM_ZipOverPlainRatio)->Unit(benchmark::kMillisecond);

}  // namespace
