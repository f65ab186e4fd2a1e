// Audio priorities against sorting: 256 admissions into 8 classes of maximum 32 (rule
// "lower or equal", classes drawn unevenly so that full classes steal and refuse), each
// ranked by its priority as the instances report it, against std::sort of the same 256
// entries by the same priority lookup into per-class vectors, back to back in the same
// run. Every admission first drops the ended sounds by asking each tracked instance its
// status and validity; the baseline does the same before each insertion, over every
// entry it holds (a class's vector takes at most 32, as a class does). The counter is
// ours over the baseline.
#include "Ratio.h"
#include "Vantor/Base/Memory/MemoryPart.h"
#include "engine/sound/AudioPriorityManagerPart.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kSounds = 256;
constexpr int32_t kClasses = 8;
constexpr int32_t kMaxChannels = 32;

struct tEntry {
    int32_t fTrackingNumber;
    int32_t fClass;
};

// Every instance plays; priorities by tracking number.
class tBenchInstances : public tSoundInstanceQueries {
public:
    int32_t mGetInstancePriority(int32_t t) override { return fPriorities[static_cast<size_t>(t)]; }
    int32_t mGetInstanceStatus(int32_t) override
    {
        ++fStatusQueries;
        return 32;
    }
    bool mIsTrackingNumberValid(int32_t) override { return true; }
    void mFadeOutAndRewindInstance(int32_t, double) override { ++fFades; }
    void mStopInstance(int32_t) override {}

    std::vector<int32_t> fPriorities;
    int64_t fFades = 0;
    int64_t fStatusQueries = 0;
};

std::vector<tEntry> Entries(tBenchInstances& instances)
{
    std::vector<tEntry> entries;
    uint32_t state = 7;
    for (int32_t t = 0; t < kSounds; ++t) {
        state = state * 214013u + 2531011u;
        instances.fPriorities.push_back(static_cast<int32_t>((state >> 8) % 200));
        state = state * 214013u + 2531011u;
        // Uneven: the low classes get more than their maximum.
        const uint32_t draw = (state >> 8) % 64;
        entries.push_back({t, static_cast<int32_t>(draw < 32 ? draw % 3 : draw % kClasses)});
    }
    return entries;
}

void BM_SoundPriorityAgainstSort(benchmark::State& state)
{
    tPart::tRegistrySandbox sandbox;
    twMemoryPart memory;
    tPart::mSelectAll();
    tPart::mStartAll();
    // Made after the start: without a sound part it would not be ready, and it needs
    // only the memory part here.
    tAudioPriorityManagerPart priorities;
    tBenchInstances instances;
    const std::vector<tEntry> entries = Entries(instances);
    priorities.mSetInstanceQueries(&instances);
    std::vector<std::vector<int32_t>> perClass(kClasses);
    int64_t admitted = 0;
    int64_t polled = 0;
    int64_t ourPolls = 0;
    // Asked through the interface, as the priorities ask (the library's answer, and
    // the file built without guessing the stub's type, so the calls stay calls).
    tSoundInstanceQueries* const queries = priorities.mGetInstanceQueries();
    nBench::RatioPrepared(
        state,
        [&] {
            priorities.mStop();
            for (int32_t c = 0; c < kClasses; ++c)
                priorities.mAddOrUpdateClass(c, kMaxChannels, tAudioFileClass::kLowerOrEqual, 0.0);
            for (std::vector<int32_t>& list : perClass) {
                list.clear();
                list.reserve(kSounds);
            }
        },
        [&] {
            const int64_t before = instances.fStatusQueries;
            for (const tEntry& entry : entries) {
                uint32_t handle = 0;
                int32_t delay = 0;
                const int32_t priority = instances.fPriorities[static_cast<size_t>(entry.fTrackingNumber)];
                admitted +=
                    priorities.mAdmitSound(entry.fTrackingNumber, 1, priority, 1, &entry.fClass, handle, delay) ? 1 : 0;
            }
            ourPolls += instances.fStatusQueries - before;
            benchmark::ClobberMemory();
        },
        [&] {
            for (const tEntry& entry : entries) {
                for (const std::vector<int32_t>& list : perClass)
                    for (const int32_t t : list)
                        polled += queries->mGetInstanceStatus(t) == 16 || !queries->mIsTrackingNumberValid(t) ? 0 : 1;
                std::vector<int32_t>& list = perClass[static_cast<size_t>(entry.fClass)];
                if (list.size() < static_cast<size_t>(kMaxChannels))
                    list.push_back(entry.fTrackingNumber);
            }
            for (std::vector<int32_t>& list : perClass) {
                std::sort(list.begin(), list.end(), [&](int32_t a, int32_t b) {
                    return instances.mGetInstancePriority(a) > instances.mGetInstancePriority(b);
                });
                benchmark::DoNotOptimize(list.data());
            }
            benchmark::ClobberMemory();
        },
        "priority_over_sort");
    state.SetItemsProcessed(state.iterations() * kSounds);
    state.counters["admitted_per_run"] = static_cast<double>(admitted) / static_cast<double>(state.iterations());
    state.counters["polls_per_run"] = static_cast<double>(ourPolls) / static_cast<double>(state.iterations());
    state.counters["baseline_polls_per_run"] = static_cast<double>(polled) / static_cast<double>(state.iterations());
    state.counters["fades_per_run"] = static_cast<double>(instances.fFades) / static_cast<double>(state.iterations());
    priorities.mStop();
}
BENCHMARK(BM_SoundPriorityAgainstSort)->Unit(benchmark::kMicrosecond);

}  // namespace
