// Ten seconds of 32 active voices (mono and stereo, 8 and 16 bits, IMA ADPCM, rates from
// 11025 to 44100 Hz) mixed into memory, against copying the same output bytes with
// memcpy. The counters give the render's time over the copy's and the share of one core
// that rendering in real time takes (goal: at most 2 %).
#include "platform/Mixer.h"
#include "platform/testing/ImaAdpcmTestSupport.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

using nPlatform::tMixer;

// Feeds every voice of a memory-output tMixer from prepared sample data and renders in chunks,
// topping up the voices before each chunk. Voices() owns the data and RenderTenSeconds only reads
// it, building a new mixer on each call, so mixer start-up is part of the measured time. Two
// benchmarks time the render and the copy alone; the third times both in one loop and derives the
// counters from the totals.
constexpr uint32_t kFrames = tMixer::kRate * 10;

struct tVoiceData {
    int32_t fFormat;
    uint32_t fRate;
    std::vector<uint8_t> fBytes;
};

// Enough data for ten seconds at the voice's rate, looped by reloading.
std::vector<tVoiceData> MakeVoices()
{
    const int32_t formats[] = {tMixer::kMono16,  tMixer::kStereo16,  tMixer::kMono8,
                               tMixer::kStereo8, tMixer::kAdpcmMono, tMixer::kAdpcmStereo};
    const uint32_t rates[] = {11025, 22050, 44100, 16000};
    std::vector<tVoiceData> voices;
    // The format repeats every 6 voices and the rate every 4, so a pairing recurs after 12. Voice
    // 5, for example, is stereo ADPCM at 22050 Hz.
    for (int32_t i = 0; i < tMixer::kMaxVoices; ++i) {
        tVoiceData voice{formats[i % 6], rates[i % 4], {}};
        if (voice.fFormat == tMixer::kAdpcmMono || voice.fFormat == tMixer::kAdpcmStereo) {
            uint32_t channels = voice.fFormat == tMixer::kAdpcmStereo ? 2 : 1;
            for (int b = 0; b < 64; ++b) {
                // The 1024 here must match the block size RenderTenSeconds gives
                // SetAdpcmBlockSize, since ADPCM is decoded block by block.
                std::vector<uint8_t> block = nImaTest::MakeBlock(1024, channels, static_cast<uint32_t>(b + i));
                voice.fBytes.insert(voice.fBytes.end(), block.begin(), block.end());
            }
        } else {
            // For voice 0, mono 16-bit at 11025 Hz, this is 32768 frames or about 3 seconds, so it
            // must be loaded several times.
            voice.fBytes.resize(65536);
            // The cast wraps the ramp into a byte, and i shifts it for each voice: b = 40 and i =
            // 1 give 281, stored as 25.
            for (size_t b = 0; b < voice.fBytes.size(); ++b)
                voice.fBytes[b] = static_cast<uint8_t>(b * 7 + i);
        }
        voices.push_back(std::move(voice));
    }
    return voices;
}

const std::vector<tVoiceData>& Voices()
{
    // Built on first use and then kept, so later renders spend no time generating samples.
    static std::vector<tVoiceData> voices = MakeVoices();
    return voices;
}

// Renders ten seconds, keeping every voice fed; answers a checksum.
int64_t RenderTenSeconds(std::vector<int16_t>& out)
{
    tMixer mixer;
    mixer.Startup(tMixer::eOutput::kMemory);
    std::vector<int32_t> handles;
    for (const tVoiceData& data : Voices()) {
        int32_t voice = mixer.AllocateVoice();
        mixer.InitVoice(voice);
        mixer.SetAdpcmBlockSize(voice, 1024);
        mixer.SetType(voice, data.fFormat, 1);
        mixer.SetPlaybackRate(voice, data.fRate);
        mixer.SetVolume(voice, 20);
        // handles.size() is still this voice's index, as the push comes after, so 32 voices get
        // pans 0, 4 and so on up to 124.
        mixer.SetPan(voice, static_cast<int32_t>(handles.size() * 4));
        handles.push_back(voice);
    }
    constexpr uint32_t kChunk = 1024;
    for (uint32_t done = 0; done < kFrames; done += kChunk) {
        for (size_t v = 0; v < handles.size(); ++v) {
            int32_t ready = mixer.BufferReady(handles[v]);
            // A negative answer means there is no buffer to fill, so the voice is left alone until
            // the next chunk.
            if (ready >= 0)
                mixer.LoadBuffer(handles[v], ready, Voices()[v].fBytes.data(),
                                 static_cast<uint32_t>(Voices()[v].fBytes.size()));
        }
        // Output is interleaved stereo, so the frame offset is doubled and out must hold 2 *
        // kFrames samples. The min shortens the last chunk to stay inside it.
        mixer.Render(out.data() + size_t{done} * 2, std::min(kChunk, kFrames - done));
    }
    int64_t sum = 0;
    // The odd step makes the checksum take left and right samples in turn while reading few of
    // them.
    for (size_t i = 0; i < out.size(); i += 97)
        sum += out[i];
    return sum;
}

void BM_MixerRenderTenSeconds(benchmark::State& state)
{
    std::vector<int16_t> out(size_t{kFrames} * 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderTenSeconds(out));
}
BENCHMARK(BM_MixerRenderTenSeconds)->Unit(benchmark::kMillisecond);

// Baseline: copying the same output bytes.
void BM_MemcpyTenSeconds(benchmark::State& state)
{
    std::vector<int16_t> from(size_t{kFrames} * 2, 3);
    std::vector<int16_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size() * sizeof(int16_t));
        benchmark::DoNotOptimize(to.data());
        // Makes the compiler treat the copied bytes as read, so it can't drop the memcpy.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyTenSeconds)->Unit(benchmark::kMillisecond);

void BM_MixerOverMemcpyRatio(benchmark::State& state)
{
    using tClock = std::chrono::steady_clock;
    std::vector<int16_t> out(size_t{kFrames} * 2);
    std::vector<int16_t> copy(out.size());
    tClock::duration render{}, memcpyTime{};
    for (auto _ : state) {
        auto t0 = tClock::now();
        benchmark::DoNotOptimize(RenderTenSeconds(out));
        auto t1 = tClock::now();
        std::memcpy(copy.data(), out.data(), out.size() * sizeof(int16_t));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        auto t2 = tClock::now();
        render += t1 - t0;
        memcpyTime += t2 - t1;
    }
    double iterations = static_cast<double>(state.iterations());
    // Guards the division in case the copies were too short for the clock to register.
    if (memcpyTime.count() > 0)
        state.counters["render_over_memcpy"] =
            static_cast<double>(render.count()) / static_cast<double>(memcpyTime.count());
    // Each iteration renders 10 seconds of sound: 0.4 s spent over 2 iterations gives 100 * 0.4 /
    // 20 = 2 percent.
    state.counters["core_share_percent"] = 100.0 * std::chrono::duration<double>(render).count() / (10.0 * iterations);
}
BENCHMARK(BM_MixerOverMemcpyRatio)->Unit(benchmark::kMillisecond);

}  // namespace
