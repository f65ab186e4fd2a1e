// One regular pass of the sound part over 512 active memory channels, each with one
// queued volume command, against a plain loop over the same 512 channels that applies
// the volume through one virtual call each, back to back in the same run. The commands
// are queued untimed before each iteration. The counter is ours over the baseline.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Ratio.h"
#include "Vantor/Base/Clock/Clock.h"
#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Memory/MemoryPart.h"
#include "engine/sound/SoundInitInfo.h"
#include "engine/sound/testing/MemorySoundTestSupport.h"

namespace {

constexpr int kChannels = 512;

void BM_SoundServicePassAgainstAPlainLoop(benchmark::State& state)
{
    tPart::tRegistrySandbox sandbox;
    twClock clock;
    twDebugPart debug;
    twMemoryPart memory;
    nSoundTest::tMemorySoundPart part;
    tPart::mSelectAll();
    tPart::mStartAll();
    tSoundInitInfo info;
    if (!part.mInitialize(&info)) {
        state.SkipWithError("the sound part did not initialise");
        return;
    }
    part.mUseManualClock(0.0);
    std::vector<std::unique_ptr<nSoundTest::tBytesSelection>> selections;
    std::vector<tSoundChannel*> channels;
    for (int i = 0; i < kChannels; ++i) {
        const int32_t handle = part.mCreateSoundChannel(tSoundChannelFormat(65000, 1, 22050, 16, 1));
        selections.push_back(std::make_unique<nSoundTest::tBytesSelection>(std::vector<uint8_t>(4410, 0)));
        part.mAttachSoundToChannel(handle, selections.back().get());
        part.mPlayChannel(handle);
        channels.push_back(part.mGetSoundChannel(handle));
    }
    int32_t volume = 0;
    nBench::RatioPrepared(
        state,
        [&] {
            volume = (volume + 1) % 100;
            for (tSoundChannel* channel : channels)
                channel->mAddImmediateCommand(part.mAddCommand(kSetVolume, &volume, nullptr));
        },
        [&] { part.mServiceChannels(); },
        [&] {
            for (tSoundChannel* channel : channels)
                channel->mApplyVolume(volume);
            benchmark::ClobberMemory();
        },
        "pass_over_loop");
    part.mShutdown();
}
BENCHMARK(BM_SoundServicePassAgainstAPlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
