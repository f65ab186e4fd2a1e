// The game's sound tables and music stream against plain work on the same bytes:
// parsing a 2,000-row sound table against splitting its bytes on tabs and line ends, and
// streaming 10 MB of music through the player (with a track change every 256 KB) against
// reading the same bytes from one plain file. Each pair runs in the same program on the
// same data; the combined benchmarks report the ratios.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "sound/MusicPlayer.h"
#include "sound/SndMgr.h"
#include "sound/SoundTable.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

using tClock = std::chrono::steady_clock;

// ---- the sound table ------------------------------------------------------------

constexpr int kRows = 2000;

// Hands out one shared text, built on the first call and kept until the program ends, so the
// parser and the plain split read the very same bytes.
const std::string& SoundTable()
{
    static const std::string text = [] {
        std::string out;
        // The 20 class rows come first and use up 20 of the 2,000 rows, which leaves 1,980 wave
        // rows. Row c = 7 reads class, class7, an empty cell, 2, never, 2.
        for (int c = 0; c < 20; ++c)
            out += "class\tclass" + std::to_string(c) + "\t\t" + std::to_string(c % 5) + "\tnever\t2\r\n";
        for (int i = 0; i < kRows - 20; ++i) {
            // Each wave names class i % 20, so every class named has a row above and gets 99
            // waves. The long runs of tabs are empty cells.
            out += "wave\tsound" + std::to_string(i) + "\tsound" + std::to_string(i) + ".wav\t0\t\t\t\t\t\t" +
                   (i % 3 ? "no" : "yes") + "\t\t\t3\t" + std::to_string(i) + "\t\t\t5\tclass" +
                   std::to_string(i % 20) + "\t20000\t24000\t1\t80\r\n";
        }
        return out;
    }();
    return text;
}

// A fresh table on every call, so no parse starts from rows already loaded. The returned sum
// depends on the result and also serves the ratio benchmark's row check.
int32_t ParseTable()
{
    ParseVQXSoundTable table;
    table.Parse(SoundTable());
    return table.GetSoundCapacity() + table.GetClassCount();
}

// Baseline: the cells of the same bytes, found and kept as views.
size_t SplitTable()
{
    const std::string& text = SoundTable();
    // The views point into the static text, which outlives them; no characters are copied.
    std::vector<std::string_view> cells;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\t' || c == '\n') {
            // A line ends in \r\n, so the cell stops one byte earlier there. The test i > start
            // keeps i - 1 inside the current cell.
            const size_t end = (c == '\n' && i > start && text[i - 1] == '\r') ? i - 1 : i;
            // Two tabs in a row give end == start and the empty cell is dropped: the class row for
            // c = 7 yields five cells, not six.
            if (end > start)
                cells.emplace_back(text.data() + start, end - start);
            start = i + 1;
        }
    }
    return cells.size();
}

void BM_SoundTableParse(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseTable());
}
BENCHMARK(BM_SoundTableParse)->Unit(benchmark::kMicrosecond);

void BM_SoundTableSplitBaseline(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SplitTable());
}
BENCHMARK(BM_SoundTableSplitBaseline)->Unit(benchmark::kMicrosecond);

// Both in turn; parse_over_split is the table's time over the baseline's.
void BM_SoundTableParseOverSplitRatio(benchmark::State& state)
{
    // Times are summed over all iterations and divided once at the end, so the counter is a ratio
    // of totals, not a mean of ratios.
    tClock::duration parse{}, split{};
    for (auto _ : state) {
        const auto t0 = tClock::now();
        benchmark::DoNotOptimize(ParseTable());
        const auto t1 = tClock::now();
        benchmark::DoNotOptimize(SplitTable());
        const auto t2 = tClock::now();
        parse += t1 - t0;
        split += t2 - t1;
    }
    if (split.count() > 0)
        state.counters["parse_over_split"] = static_cast<double>(parse.count()) / static_cast<double>(split.count());
    // Runs once more outside the timed loop; a sum below 1,980 marks the benchmark as failed.
    if (ParseTable() < kRows - 20)
        state.SkipWithError("the table lost rows");
}
BENCHMARK(BM_SoundTableParseOverSplitRatio)->Unit(benchmark::kMicrosecond);

// ---- the music stream -----------------------------------------------------------

constexpr uint32_t kTrackBytes = 256 * 1024;
constexpr int kTracks = 8;
// Forty tracks' worth, so the eight tracks go round five times.
constexpr uint32_t kStreamBytes = 10 * 1024 * 1024;
// Divides both sizes evenly: 16 reads to a track, 640 to the whole stream.
constexpr uint32_t kBuffer = 16 * 1024;

// Appends the value low byte first, as WAV headers need: 22050 (0x5622) becomes 22 56 00 00 in
// hex.
void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Builds a whole WAV file in memory: a 44-byte header, then the samples.
std::vector<uint8_t> Track(int index)
{
    std::vector<uint8_t> out = nTestFiles::Bytes("RIFF");
    // The RIFF size leaves out its own first 8 bytes, so it is the 44-byte header less 8, plus the
    // samples.
    Put32(out, 36 + kTrackBytes);
    for (uint8_t b : nTestFiles::Bytes("WAVEfmt "))
        out.push_back(b);
    Put32(out, 16);
    // Two 16-bit fields, low byte first: format 1 (PCM) and 2 channels.
    for (uint8_t b : {1, 0, 2, 0})
        out.push_back(b);
    Put32(out, 22050);
    // Bytes per second: 22050 frames of 4 bytes. The next fields must agree with it: 4 bytes a
    // frame, 16 bits a sample.
    Put32(out, 88200);
    for (uint8_t b : {4, 0, 16, 0})
        out.push_back(b);
    for (uint8_t b : nTestFiles::Bytes("data"))
        out.push_back(b);
    Put32(out, kTrackBytes);
    // The cast wraps at 256, and the index shifts the pattern so that tracks differ: track 2
    // starts 2, 9, 16.
    for (uint32_t i = 0; i < kTrackBytes; ++i)
        out.push_back(static_cast<uint8_t>(i * 7 + index));
    return out;
}

// Writes the archive, its track list and the plain file into a folder that lives as long as this
// object.
struct tMusicData {
    nPlatform::tTestFolder fTemp;

    tMusicData()
    {
        // One category whose tracks LOOP round, so the stream never ends.
        std::string list = "M\t1\n" + std::to_string(kTracks) + "\n\tLOOP\n";
        std::vector<nTestFiles::tZipItem> items;
        std::vector<uint8_t> plain;
        for (int i = 0; i < kTracks; ++i) {
            // Each track names its successor, and the modulo sends T7 back to T0.
            list += "T" + std::to_string(i) + "\tT" + std::to_string((i + 1) % kTracks) + "\n";
            std::vector<uint8_t> track = Track(i);
            // Skips the 44 header bytes, leaving samples only. This has to come before the track
            // is moved into the archive's item list below.
            plain.insert(plain.end(), track.begin() + 44, track.end());
            items.push_back({"T" + std::to_string(i) + ".wav", std::move(track), 0, -1});
        }
        nTestFiles::WriteBytes(fTemp / "music.zip", nTestFiles::BuildZip(items));
        nTestFiles::WriteText(fTemp / "music.txt", list);
        // The baseline's file: the samples of the whole stream, back to back.
        std::vector<uint8_t> stream;
        // One round is 2 MB, so five copies reach 10 MB exactly; the resize holds the length to
        // kStreamBytes if the constants stop dividing evenly.
        while (stream.size() < kStreamBytes)
            stream.insert(stream.end(), plain.begin(), plain.end());
        stream.resize(kStreamBytes);
        nTestFiles::WriteBytes(fTemp / "plain.raw", stream);
        // Lets both readers open their files by bare name.
        SetCRTFileRootForTesting(fTemp.Path());
    }
};

tMusicData& MusicData()
{
    static tMusicData data;
    return data;
}

// Returns the bytes read plus the last byte of each piece, a cheap figure to compare with
// ReadPlain; 0 means a failure.
uint64_t StreamMusic(std::vector<uint8_t>& buffer)
{
    MusicData();
    tSndMgr_None manager;
    tMusicPlayer player;
    if (!player.Init(&manager, "music.zip", "music.txt"))
        return 0;
    bool opened = false;
    player.PlayCategory(1, opened);
    uint64_t total = 0;
    uint64_t sum = 0;
    for (uint32_t done = 0; done < kStreamBytes; done += kBuffer) {
        uint32_t got = 0;
        if (!player.Read(buffer.data(), kBuffer, got))
            return 0;
        total += got;
        sum += buffer[got - 1];
    }
    return total + sum;
}

// Baseline: the same bytes from one file, in the same pieces.
uint64_t ReadPlain(std::vector<uint8_t>& buffer)
{
    MusicData();
    tBasicFileCRTNamespace::tBasicFileCRT file;
    if (!file.mOpenRead("plain.raw"))
        return 0;
    uint64_t total = 0;
    uint64_t sum = 0;
    for (uint32_t done = 0; done < kStreamBytes; done += kBuffer) {
        const uint32_t got = file.mRead(buffer.data(), kBuffer);
        // A short read counts as failure, so a full pass covers exactly kStreamBytes.
        if (got != kBuffer)
            return 0;
        total += got;
        sum += buffer[got - 1];
    }
    file.mClose();
    return total + sum;
}

void BM_MusicStream10MB(benchmark::State& state)
{
    // Allocated once and reused, which keeps the buffer's allocation out of the timing.
    std::vector<uint8_t> buffer(kBuffer);
    for (auto _ : state)
        benchmark::DoNotOptimize(StreamMusic(buffer));
}
BENCHMARK(BM_MusicStream10MB)->Unit(benchmark::kMillisecond);

void BM_MusicPlainReadBaseline(benchmark::State& state)
{
    std::vector<uint8_t> buffer(kBuffer);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadPlain(buffer));
}
BENCHMARK(BM_MusicPlainReadBaseline)->Unit(benchmark::kMillisecond);

// Both in turn; stream_over_read is the player's time over the baseline's.
void BM_MusicStreamOverReadRatio(benchmark::State& state)
{
    std::vector<uint8_t> buffer(kBuffer);
    tClock::duration stream{}, plain{};
    for (auto _ : state) {
        const auto t0 = tClock::now();
        benchmark::DoNotOptimize(StreamMusic(buffer));
        const auto t1 = tClock::now();
        benchmark::DoNotOptimize(ReadPlain(buffer));
        const auto t2 = tClock::now();
        stream += t1 - t0;
        plain += t2 - t1;
    }
    if (plain.count() > 0)
        state.counters["stream_over_read"] = static_cast<double>(stream.count()) / static_cast<double>(plain.count());
    // Compared after the timing. The test for 0 is needed because two failed runs would both
    // return 0 and look equal.
    if (StreamMusic(buffer) != ReadPlain(buffer) || ReadPlain(buffer) == 0)
        state.SkipWithError("the stream and the plain file differ");
}
BENCHMARK(BM_MusicStreamOverReadRatio)->Unit(benchmark::kMillisecond);

}  // namespace
