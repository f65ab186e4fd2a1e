// 100,000 plays with every effect channel busy (refused at a lower priority, taking over
// or refused for want of a channel without a waiting replacement at a higher one),
// against the same number of the table look-ups a play makes. The counter gives the
// plays' time over the look-ups'.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "sound/mixer/SndMgrMiles.h"
#include "sound/testing/SoundAssetTestSupport.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int32_t kCalls = 100000;

// Members are destroyed in reverse order, so the manager goes before the folder that holds its
// files.
struct tPlayBench {
    nPlatform::tTestFolder fFolder;
    tSndMgr_Miles fManager;

    tPlayBench()
    {
        std::vector<int16_t> samples(2000, 100);
        std::string table;
        // Ten sounds, 200 to 209, share one wave file and differ in their id and in the number k
        // passed with it, so 203, 205 and 207 carry 3, 5 and 7.
        for (int32_t k = 0; k <= 9; ++k)
            table += nSndTest::Sound(200 + k, "short.wav", std::to_string(k));
        nTestFiles::WriteText(fFolder / "assets/sound/sounds.txt", table);
        nTestFiles::WriteBytes(fFolder / "assets/sound/VQXSounds.zip",
                               nTestFiles::BuildZip({{"short.wav", nSndTest::Wav(nSndTest::Samples(samples)), 0, -1}}));
        SetCRTFileRootForTesting(fFolder.Path());
        // Output and threading are chosen before mInit; with the service thread off, the passes
        // are the ones called for explicitly.
        fManager.mSetOutput(nPlatform::tMixer::eOutput::kMemory);
        fManager.mSetServiceThread(false);
        fManager.mInit(nullptr);
        // Starts at 1, so it makes one play fewer than the channel count, all of sound 205, which
        // lies between the 203 and 207 that Plays asks for.
        for (int32_t i = 1; i < fManager.mGetChannelCount(); ++i)
            fManager.mPlay(205, -1);
        fManager.mServicePass();
    }
};

tPlayBench& Bench()
{
    // Built on the first call and shared by all the benchmarks here, so channel state left by one
    // carries over into the next.
    static tPlayBench bench;
    return bench;
}

uint64_t Plays()
{
    uint64_t handles = 0;
    // Odd i asks for 203 and even i for 207, 50,000 calls each; the non-zero results are counted
    // and returned so the caller can keep the work from being optimised away.
    for (int32_t i = 0; i < kCalls; ++i)
        handles += Bench().fManager.mPlayEx(200 + (i % 2 ? 3 : 7), -1, false, 100) != 0;
    // The take-overs wait as replacements; a service pass would start them.
    return handles;
}

uint64_t LookUps()
{
    ParseVQXSoundTable& table = Bench().fManager.mGetTable();
    uint64_t sum = 0;
    for (int32_t i = 0; i < kCalls; ++i) {
        // The same alternation of ids as in Plays, so both sides look up the same table rows
        // equally often.
        int32_t id = 200 + (i % 2 ? 3 : 7);
        int32_t low = 0, high = 0, first = 0, volume = 0;
        bool mayReplace = true;
        const char* wave = table.GetWaveName(id);
        sum += wave ? static_cast<uint64_t>(wave[0]) : 0;
        sum += static_cast<uint64_t>(table.GetPriority(id)) + table.IsLooping(id);
        sum += table.GetRateRange(id, low, high) + table.GetVolume(id, first, volume);
        sum += static_cast<uint64_t>(table.GetClassLimit(table.GetClassIndex(id), mayReplace));
    }
    return sum;
}

void BM_PlaysWithEveryChannelBusy(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Plays());
}
BENCHMARK(BM_PlaysWithEveryChannelBusy)->Unit(benchmark::kMillisecond);

void BM_TableLookUps(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LookUps());
}
BENCHMARK(BM_TableLookUps)->Unit(benchmark::kMillisecond);

void BM_PlaysOverLookUpsRatio(benchmark::State& state)
{
    using tClock = std::chrono::steady_clock;
    // Totals over all iterations; the ratio is taken once from the sums, so 30 ms against 10 ms
    // gives 3.
    tClock::duration plays{}, lookUps{};
    for (auto _ : state) {
        auto t0 = tClock::now();
        benchmark::DoNotOptimize(Plays());
        // One reading ends the plays and begins the look-ups, so the two spans adjoin without
        // overlapping.
        auto t1 = tClock::now();
        benchmark::DoNotOptimize(LookUps());
        auto t2 = tClock::now();
        plays += t1 - t0;
        lookUps += t2 - t1;
    }
    // With no iterations or no measurable time the divisor is zero, and the counter is left out.
    if (lookUps.count() > 0)
        state.counters["plays_over_lookups"] =
            static_cast<double>(plays.count()) / static_cast<double>(lookUps.count());
}
BENCHMARK(BM_PlaysOverLookUpsRatio)->Unit(benchmark::kMillisecond);

}  // namespace
