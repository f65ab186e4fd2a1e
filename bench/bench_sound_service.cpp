// One regular pass of the sound part over 512 active memory channels, each with one
// queued volume command, against a plain loop over the same 512 channels that applies
// the volume through one virtual call each, back to back in the same run. A command the
// pass runs is found on the channel's list, taken off it and given back to the pool, so
// the loop does the same with a command of its own per channel: it takes the head of a
// command list kept beside the channel, applies its volume, unlinks it and gives it
// back. Both sets of commands are queued untimed before each iteration, and the applied
// volumes the memory channels record are cleared then (their capacity stays, so neither
// side pays for growing them). The counter is ours over the baseline.
#include "Ratio.h"
#include "Vantor/Base/Clock/Clock.h"
#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Memory/MemoryPart.h"
#include "engine/sound/SoundInitInfo.h"
#include "engine/sound/testing/MemorySoundTestSupport.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>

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
    std::vector<nSoundTest::tMemorySoundChannel*> channels;
    std::vector<std::unique_ptr<tSoundCommandList>> queues;
    for (int i = 0; i < kChannels; ++i) {
        const int32_t handle = part.mCreateSoundChannel(tSoundChannelFormat(65000, 1, 22050, 16, 1));
        selections.push_back(std::make_unique<nSoundTest::tBytesSelection>(std::vector<uint8_t>(4410, 0)));
        part.mAttachSoundToChannel(handle, selections.back().get());
        part.mPlayChannel(handle);
        channels.push_back(part.mMemoryChannel(handle));
        queues.push_back(std::make_unique<tSoundCommandList>());
    }
    int32_t volume = 0;
    nBench::RatioPrepared(
        state,
        [&] {
            volume = (volume + 1) % 100;
            for (int i = 0; i < kChannels; ++i) {
                channels[i]->fAppliedVolumes.clear();
                channels[i]->mAddImmediateCommand(part.mAddCommand(kSetVolume, &volume, nullptr));
                queues[i]->mAddLast(part.mAddCommand(kSetVolume, &volume, nullptr));
            }
        },
        [&] { part.mServiceChannels(); },
        [&] {
            for (int i = 0; i < kChannels; ++i) {
                tSoundCommandList& queue = *queues[i];
                auto* command = static_cast<tSoundChannelCommand*>(queue.mGetHeadMember());
                tSoundChannel* channel = channels[i];
                channel->mApplyVolume(command->mGetVolume());
                const int32_t handle = command->mGetHandle();
                if (queue.mRemove(handle))
                    part.mGiveBackCommand(handle);
            }
            benchmark::ClobberMemory();
        },
        "pass_over_loop");
    part.mShutdown();
}
BENCHMARK(BM_SoundServicePassAgainstAPlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
