// The film room's save-as of a 20 MB film over an earlier copy, against a plain loop
// doing the same safe replacement by hand: the same file read and written in blocks of
// 1,024 bytes to a fresh file beside the target, flushed to the disk, renamed over the
// earlier copy, and the folder flushed.
#include "Ratio.h"
#include "network/FilmFile.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"
#include "states/FilmRoom.h"
#include "states/testing/FilmRoomTestSupport.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr size_t kFilmBytes = 20u * 1024u * 1024u;
constexpr uint32_t kBlock = 1024;

void BM_FilmCopy(benchmark::State& state)
{
    nPlatform::tTestFolder folder;
    const auto header = nFilmFile::WriteHeader(nFilmFile::tFilmHeader{});
    std::string bytes(header.begin(), header.end());
    bytes.resize(kFilmBytes, 'f');
    folder.Write("battle.rec", bytes);
    nScreenTest::tQuietFilmRoom services(folder.Path());
    auto& room = tState_Namespace_FilmRoom::tState_FilmRoom::Instance();
    room.Enter();
    const std::string source = folder / "battle.rec";
    const std::string plain = folder / "plain.out";
    const std::string temporary = folder / "plain.tmp";
    folder.Write("plain.out", "earlier");
    nBench::RatioPrepared(
        state,
        [&] {
            room.SelectFilm(0);
            services.mType("copy");
        },
        [&] { benchmark::DoNotOptimize(room.SaveFilm(false)); },
        [&] {
            const int in = nPlatform::OpenFile(source, nPlatform::tOpen::kRead);
            const int out = nPlatform::OpenFile(temporary, nPlatform::tOpen::kCreateNew);
            std::array<uint8_t, kBlock> block{};
            int64_t offset = 0;
            for (int64_t read; (read = nPlatform::ReadAt(in, block.data(), kBlock, offset)) > 0; offset += read)
                nPlatform::WriteAt(out, block.data(), static_cast<uint32_t>(read), offset);
            nPlatform::SyncFile(out);
            nPlatform::CloseFile(out);
            nPlatform::CloseFile(in);
            std::rename(temporary.c_str(), plain.c_str());
            const int dir = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::fsync(dir);
            ::close(dir);
            benchmark::DoNotOptimize(offset);
        },
        "save_over_plain");
    if (nPlatform::ReadFileText(folder / "copy.rec") != bytes || nPlatform::ReadFileText(plain) != bytes)
        state.SkipWithError("a copy differs");
    room.Exit();
}
BENCHMARK(BM_FilmCopy)->Unit(benchmark::kMillisecond);

}  // namespace
