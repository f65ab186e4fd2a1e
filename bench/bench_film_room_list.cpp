// The film room's Enter over a folder of 500 films: the listing (each ".rec" file opened
// and its 124-byte header read), the sort and the first film's details, against a
// plain loop opening each of the 500 files and reading the same 124 bytes.
#include "Ratio.h"
#include "network/FilmFile.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"
#include "states/FilmRoom.h"
#include "states/testing/FilmRoomTestSupport.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFilms = 500;
constexpr size_t kBody = 2000;

void BM_FilmRoomList(benchmark::State& state)
{
    nPlatform::tTestFolder folder;
    std::vector<std::string> paths;
    for (int32_t n = 0; n < kFilms; ++n) {
        nFilmFile::tFilmHeader header;
        header.fMission = "Film " + std::to_string(n);
        header.fMap = "Map";
        const auto bytes = nFilmFile::WriteHeader(header);
        const std::string name = "Film" + std::to_string((n * 7919) % kFilms) + ".rec";
        folder.Write(name, std::string(bytes.begin(), bytes.end()) + std::string(kBody, 'f'));
        paths.push_back(folder / name);
    }
    nScreenTest::tQuietFilmRoom services(folder.Path());
    auto& room = tState_Namespace_FilmRoom::tState_FilmRoom::Instance();
    nBench::Ratio(
        state,
        [&] {
            room.Enter();
            benchmark::DoNotOptimize(room.mGetDetails());
            room.Exit();
            services.fAftermath.fLog.clear();
        },
        [&] {
            std::array<uint8_t, nFilmFile::kHeaderSize> header{};
            int64_t total = 0;
            for (const std::string& path : paths) {
                const int fd = nPlatform::OpenFile(path, nPlatform::tOpen::kRead);
                total += nPlatform::ReadAt(fd, header.data(), nFilmFile::kHeaderSize, 0);
                nPlatform::CloseFile(fd);
            }
            benchmark::DoNotOptimize(total);
        },
        "enter_over_plain");
    if (services.mRows().size() != static_cast<size_t>(kFilms))
        state.SkipWithError("not every film listed");
}
BENCHMARK(BM_FilmRoomList)->Unit(benchmark::kMillisecond);

}  // namespace
