// 32 streaming platform channels on the sound-buffer layer's fake, each playing 10 s of
// sound: every iteration moves each buffer's play cursor on by 20 ms and refills the ring
// through mUpdateStream (the cursor is read every 250 ms, so the copies come in quarter
// rings), against a memcpy of the same 20 ms of bytes from the same selections into 32
// rings of the same size, back to back in the same run. 500 iterations are the 10 s. The
// counter is ours over the baseline; the goal is 3 at most.
#include "Ratio.h"
#include "Vantor/Base/Clock/Clock.h"
#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Memory/MemoryPart.h"
#include "engine/sound/SoundInitInfo.h"
#include "engine/sound/StandardSoundChannel.h"
#include "engine/sound/testing/MemorySoundTestSupport.h"
#include "platform/testing/FakeSoundDevice.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kChannels = 32;
constexpr int32_t kRing = 65000;
constexpr int32_t kBytesPerPass = 882;  // 20 ms of 22050 Hz 16-bit mono
constexpr int kPasses = 500;            // 10 s

void BM_SoundStreamRefillAgainstMemcpy(benchmark::State& state)
{
    tPart::tRegistrySandbox sandbox;
    twClock clock;
    twDebugPart debug;
    twMemoryPart memory;
    twSoundPart part;
    tPart::mSelectAll();
    tPart::mStartAll();
    nPlatformTest::tFakeSoundDevice* device = nullptr;
    tSoundInitInfo info;
    info.mSetWindowHandle(1);
    info.mSetSoundMemoryBlockCount(4);
    info.mSetDeviceMaker([&](const tSoundInitInfo&) {
        auto made = std::make_unique<nPlatformTest::tFakeSoundDevice>();
        device = made.get();
        return std::unique_ptr<nPlatform::tSoundDevice>(std::move(made));
    });
    if (!part.mInitialize(&info)) {
        state.SkipWithError("the sound part did not initialise");
        return;
    }
    // The log is the tests' and would only measure string formatting.
    device->mSetLogging(false);
    std::vector<std::unique_ptr<nSoundTest::tBytesSelection>> selections;
    std::vector<twStandardSoundChannel*> channels;
    std::vector<nPlatformTest::tFakeSoundBufferState*> buffers;
    for (int i = 0; i < kChannels; ++i) {
        const int32_t handle = part.mCreateSoundChannel(tSoundChannelFormat(kRing, 1, 22050, 16, 2));
        selections.push_back(std::make_unique<nSoundTest::tBytesSelection>(
            std::vector<uint8_t>(static_cast<size_t>(kBytesPerPass) * (kPasses + 100), static_cast<uint8_t>(i))));
        part.mAttachSoundToChannel(handle, selections.back().get());
        channels.push_back(dynamic_cast<twStandardSoundChannel*>(part.mGetSoundChannel(handle)));
        channels.back()->mPlay();
        buffers.push_back(device->mLastBuffer());
    }
    std::vector<std::vector<uint8_t>> rings(kChannels, std::vector<uint8_t>(kRing));
    std::vector<size_t> read(kChannels, 0);
    size_t written = 0;
    double time = 1e6;
    auto ours = [&] {
        time += 20000.0;
        for (int i = 0; i < kChannels; ++i) {
            buffers[static_cast<size_t>(i)]->fPlayCursor =
                (buffers[static_cast<size_t>(i)]->fPlayCursor + kBytesPerPass) % static_cast<uint32_t>(kRing);
            channels[static_cast<size_t>(i)]->mUpdateStream(time);
        }
    };
    auto baseline = [&] {
        for (int i = 0; i < kChannels; ++i) {
            const uint8_t* from = selections[static_cast<size_t>(i)]->fBytes.data() + read[static_cast<size_t>(i)];
            uint8_t* ring = rings[static_cast<size_t>(i)].data();
            const size_t at = written % kRing;
            const size_t first = std::min<size_t>(kBytesPerPass, kRing - at);
            std::memcpy(ring + at, from, first);
            std::memcpy(ring, from + first, kBytesPerPass - first);
            read[static_cast<size_t>(i)] += kBytesPerPass;
        }
        written += kBytesPerPass;
        benchmark::DoNotOptimize(rings.data());
    };
    nBench::Ratio(state, ours, baseline, "ours_over_memcpy");
    // Bytes the first channel took from its selection: the refills did run.
    state.counters["bytes_refilled"] = static_cast<double>(selections.front()->mGetAmountRead());
    part.mShutdown();
}

BENCHMARK(BM_SoundStreamRefillAgainstMemcpy)->Iterations(kPasses);

}  // namespace
