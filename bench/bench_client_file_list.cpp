// The client's checksum list over an installation of a 64 MiB program file, 20 scripts
// and the two ship tables, against tCRC32::FileCRC of the same files in a plain loop.
// Goal: at most 1.1 times the baseline (listing and keying cost nothing beside the CRC);
// bytes_per_second is the CRC rate over both sides' reads.
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/VerificationFiles.h"
#include "Ratio.h"
#include "platform/testing/FolderTestSupport.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr size_t kProgramBytes = size_t(64) << 20;
constexpr int kScripts = 20;
constexpr size_t kScriptBytes = size_t(64) << 10;

std::string Filler(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    uint32_t state = seed;
    for (char& c : bytes) {
        state = state * 214013u + 2531011u;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

struct tInstallation {
    tInstallation()
    {
        fFolder.Write("game/quorvane2", Filler(kProgramBytes, 1));
        fPaths.push_back(fFolder / "game/quorvane2");
        for (int i = 0; i < kScripts; ++i) {
            const std::string name = "game/Assets/Scripts/mission" + std::to_string(i) + ".scr";
            fFolder.Write(name, Filler(kScriptBytes, static_cast<uint32_t>(i) + 2));
            fPaths.push_back(fFolder / name);
        }
        for (const char* table : {"ftrlist.txt", "shiplist.txt"}) {
            fFolder.Write(std::string("game/Assets/specs/") + table, Filler(4096, 99));
            fPaths.push_back(fFolder / (std::string("game/Assets/specs/") + table));
        }
        fBytes = kProgramBytes + kScripts * kScriptBytes + 2 * 4096;
    }
    nPlatform::tTestFolder fFolder;
    std::vector<std::string> fPaths;
    size_t fBytes = 0;
};

void BM_ClientFileList(benchmark::State& state)
{
    static const tInstallation installation;
    const tCRC32 crc;
    uint64_t sink = 0;
    nBench::Ratio(
        state,
        [&] {
            const tVerification list = nVerification::ClientFileList(installation.fPaths.front());
            sink += list.GetFileCRCs().size();
        },
        [&] {
            for (const std::string& path : installation.fPaths)
                sink += crc.FileCRC(path, tVerification::kCRCStart);
        },
        "ratio");
    benchmark::DoNotOptimize(sink);
    // Both sides read every byte once an iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * installation.fBytes * 2));
}

BENCHMARK(BM_ClientFileList)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
