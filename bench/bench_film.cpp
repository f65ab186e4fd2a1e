// Films: 20 000 frames of 40 to 300 bytes in dispatches of eight, a mark before each
// dispatch and at its change of sender halfway.
//
// BM_FilmRecord: the network control's dispatch seam records them (marks made from the
// dispatch's time and the sender, each record a length word and the bytes) through the
// film recorder into a film file, opened and closed as a recording is, against fwrite of
// the same bytes (header, marks and frames with their length words) to a file of the
// same kind, opened and closed the same way. Goal: 1.5 or less.
//
// BM_FilmPlayback: the network control plays that film back (every mark due at once):
// each record read and checked, each frame queued under its mark's sender and popped,
// against fread of the same file into one buffer. The plain fread does less than
// playback must, so the baseline also walks the records in the buffer (each length
// checked as the reader does), copies each frame into a queue of
// std::vector<uint8_t> under its mark's sender and pops it. Goal: 2 or less.
#include "Ratio.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "app/PauseClock.h"
#include "network/FilmRecorder.h"
#include "network/NetControl.h"
#include "network/testing/FilmTestSupport.h"
#include "network/transport/NullNet.h"
#include "platform/testing/FolderTestSupport.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kFrames = 20000;
constexpr int32_t kPerDispatch = 8;

int64_t Micros()
{
    return 1;
}

// The frames, 40 to 300 bytes each.
std::vector<std::vector<uint8_t>> Frames()
{
    std::vector<std::vector<uint8_t>> frames;
    for (int32_t i = 0; i < kFrames; ++i)
        frames.push_back(nFilmTest::Frame(1000 + i, 12, -1, 27 + static_cast<std::size_t>(i * 37 % 261)));
    return frames;
}

struct tFilmBench {
    tFilmBench()
    {
        fFolder = std::filesystem::temp_directory_path() / ("qv_bench_film_" + std::to_string(::getpid()));
        std::filesystem::create_directories(fFolder);
        SetCRTFileRootForTesting(fFolder.string());
        fClock.mSet(5000);
        fNull.mCreateSession("bench", 0, "", 1, nullptr, 0);
        fControl.mOpenSession(fNull, kNetConnectionNull);
        fControl.mSetFilm(&fRecorder);
    }
    ~tFilmBench()
    {
        fControl.mSetFilm(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(fFolder, ignored);
    }
    std::string Path(const char* name) const { return (fFolder / name).string(); }

    // Records the frames through the dispatch seam into name.
    void Record(const char* name)
    {
        fRecorder.StartRecording(name, "bench", "DefaultMap", 0);
        for (int32_t i = 0; i < kFrames; ++i) {
            if (i % kPerDispatch == 0)
                fControl.mBeginDispatch();
            const std::vector<uint8_t>& frame = fFrames[static_cast<std::size_t>(i)];
            fControl.mRecordDispatched(frame.data(), static_cast<uint32_t>(frame.size()),
                                       i % kPerDispatch < kPerDispatch / 2 ? 1 : 2);
        }
        fRecorder.Close();
    }

    std::filesystem::path fFolder;
    std::vector<std::vector<uint8_t>> fFrames = Frames();
    tSteppingNetClock fClock;
    tNullNet fNull{fClock};
    tPauseClock fTimer{Micros};
    tNetControl fControl{&fTimer};
    tFilmRecorder fRecorder;
};

void BM_FilmRecord(benchmark::State& state)
{
    tFilmBench bench;
    bench.Record("ours.rec");
    // The same bytes as the recorder writes them.
    const std::vector<uint8_t> bytes = nPlatform::ReadFileAsBytes(bench.Path("ours.rec"));
    const std::string plain = bench.Path("plain.rec");
    const auto ours = [&] { bench.Record("ours.rec"); };
    const auto baseline = [&] {
        std::FILE* file = std::fopen(plain.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    };
    nBench::Ratio(state, ours, baseline, "ours_over_fwrite");
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_FilmRecord);

void BM_FilmPlayback(benchmark::State& state)
{
    tFilmBench bench;
    bench.Record("film.rec");
    const std::string path = bench.Path("film.rec");
    const std::size_t size = std::filesystem::file_size(path);
    std::vector<uint8_t> buffer(size);
    uint64_t sink = 0;
    int64_t frames = 0;
    const auto ours = [&] {
        bench.fControl.mStartPlayback("film.rec");
        frames = 0;
        while (!bench.fRecorder.AtEnd() || bench.fControl.mFilmQueued() > 0) {
            bench.fControl.mPollNetwork();
            uint32_t length = 0;
            while (bench.fControl.mPopDueMessage(&length) != nullptr) {
                sink += length;
                ++frames;
            }
        }
        bench.fControl.mStopPlayback();
    };
    std::deque<std::pair<uint32_t, std::vector<uint8_t>>> queue;
    const auto baseline = [&] {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        sink += std::fread(buffer.data(), 1, size, file);
        std::fclose(file);
        uint32_t sender = 0;
        for (std::size_t at = nFilmFile::kHeaderSize; at + 4 <= size;) {
            const auto length = nPlatform::GetLittleEndian<uint32_t>(buffer.data() + at);
            at += 4;
            if (length < kNetMinFrame || length > nFilmFile::kMaxRecord || size - at < length)
                break;
            const uint8_t* record = buffer.data() + at;
            at += length;
            if (record[8] == tNetMsgId::kFilmMark) {
                sender = nPlatform::GetLittleEndian<uint32_t>(record + 9);
                continue;
            }
            queue.emplace_back(sender, std::vector<uint8_t>(record, record + length));
        }
        while (!queue.empty()) {
            sink += queue.front().second.size() + queue.front().first;
            queue.pop_front();
        }
    };
    nBench::Ratio(state, ours, baseline, "ours_over_plain");
    benchmark::DoNotOptimize(sink);
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_FilmPlayback);

}  // namespace
