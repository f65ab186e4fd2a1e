// The campaign chat's mailbox under its load: 1,000 lines pushed from another thread
// while the main thread drains, against a std::mutex and std::deque doing the same.
// Goal: at most 1.5 times the baseline, and no single drain above 2 ms (the counter
// max_drain_ms).
#include "MetaClient/MetaClientChat/ClientChatData.h"
#include "Ratio.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr int kLines = 1000;

// The baseline mailbox.
struct tPlainMailbox {
    std::mutex fLock;
    std::deque<tChatLine> fLines;
    void Push(const tChatLine& line)
    {
        std::lock_guard lock(fLock);
        fLines.push_back(line);
    }
    bool Empty()
    {
        std::lock_guard lock(fLock);
        return fLines.empty();
    }
    tChatLine Pop()
    {
        std::lock_guard lock(fLock);
        tChatLine line = std::move(fLines.front());
        fLines.pop_front();
        return line;
    }
};

// Pushes kLines from a thread while this one drains; the longest drain in ms.
template <class tPush, class tEmpty, class tPop>
double Run(tPush push, tEmpty empty, tPop pop)
{
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 0; i < kLines; ++i)
            push(tChatLine{"line " + std::to_string(i), 0xFFFFFF});
        done = true;
    });
    int taken = 0;
    double longest = 0;
    while (taken < kLines) {
        const auto start = std::chrono::steady_clock::now();
        while (!empty()) {
            benchmark::DoNotOptimize(pop());
            ++taken;
        }
        const std::chrono::duration<double, std::milli> drain = std::chrono::steady_clock::now() - start;
        longest = std::max(longest, drain.count());
        if (!done)
            std::this_thread::yield();
    }
    producer.join();
    return longest;
}

void BM_ClientChatDataAgainstMutexDeque(benchmark::State& state)
{
    tClientChatData& data = tClientChatData::Instance();
    tPlainMailbox plain;
    double longest = 0;
    nBench::Ratio(
        state,
        [&] {
            longest = std::max(longest, Run([&](const tChatLine& line) { data.PushLine(line); },
                                            [&] { return data.HasNoLines(); }, [&] { return data.PopLine(); }));
        },
        [&] {
            Run([&](const tChatLine& line) { plain.Push(line); }, [&] { return plain.Empty(); },
                [&] { return plain.Pop(); });
        },
        "ratio");
    state.counters["max_drain_ms"] = longest;
}
BENCHMARK(BM_ClientChatDataAgainstMutexDeque)->Unit(benchmark::kMillisecond);

}  // namespace
