// The network control's message path on a loopback session of six machines.
//
// BM_QueueThroughput: the host queues 200 frames of a 24-byte body a frame for all six
// players (one copy each), flushes them into one transport send per player, and every
// machine splits what it received into its receive queue and pops it, against a plain
// queue of std::vector<std::vector<uint8_t>> doing the same copies (frame into each
// player's queue, the queue packed into a send buffer, the buffer handed to the
// receiver, split into its queue, popped); the plain path writes each frame through the
// field table and reads each header as it splits, as the control must. Goal: 1.5 or
// less. "allocs_per_frame" counts every heap allocation of an iteration per frame
// delivered; "control_allocs_per_frame" those beyond the loopback transport's copy of
// each send (one a send): the pooled nodes and the queues' rings allocate nothing once
// warm, what is left is the loopback's own inbox.
//
// BM_PopDue: 1000 frames waiting, 50 of them due, taken by mPopDueMessage until none
// is due, against a vector sorted by stamp that hands out the same 50 and erases them
// from its front (the plain queue's way of taking them). Goal: 2 or less.
#include "Ratio.h"
#include "app/PauseClock.h"
#include "network/NetControl.h"
#include "network/msg/NetFrame.h"
#include "network/testing/NetControlTestSupport.h"
#include "network/transport/LoopbackNet.h"
#include "platform/testing/CountingNewTestSupport.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace {

constexpr int32_t kPlayers = 6;
constexpr int32_t kFramesPerPlayer = 200;
constexpr std::size_t kBody = 24;
constexpr uint8_t kId = 5;

int64_t Micros()
{
    return 1;
}

// Six machines on a loopback hub, the first hosting; every link is fast.
struct tSession {
    tSession()
    {
        fClock.mSet(5000);
        for (int32_t i = 0; i < kPlayers; ++i)
            fEnds[static_cast<std::size_t>(i)] = fHub.mAddEnd();
        fEnds[0]->mCreateSession("bench", 0, "", kPlayers, nullptr, 0);
        for (int32_t i = 1; i < kPlayers; ++i)
            fEnds[static_cast<std::size_t>(i)]->mJoinSession(nullptr, 0, "");
        for (int32_t i = 0; i < kPlayers; ++i) {
            auto& control = fControls[static_cast<std::size_t>(i)];
            control = std::make_unique<tNetControl>(&fTimer);
            control->SetFastLink(1);
            control->mOpenSession(*fEnds[static_cast<std::size_t>(i)], 1);
        }
        for (auto& control : fControls)
            control->mRefreshPlayers();
    }
    tSteppingNetClock fClock;
    tLoopbackHub fHub{fClock};
    tPauseClock fTimer{Micros};
    std::array<tLoopbackNet*, kPlayers> fEnds{};
    std::array<std::unique_ptr<tNetControl>, kPlayers> fControls;
};

// The same copies through plain queues: one per player, a send buffer, a transport
// buffer and each receiver's queue.
struct tPlainPath {
    std::array<std::vector<std::vector<uint8_t>>, kPlayers> fOut;
    std::array<std::vector<std::vector<uint8_t>>, kPlayers> fIn;
    std::vector<uint8_t> fSend, fWire;

    void Queue(const uint8_t* frame, std::size_t length)
    {
        for (auto& queue : fOut)
            queue.emplace_back(frame, frame + length);
    }
    std::size_t FlushSplitPop()
    {
        std::size_t popped = 0;
        for (std::size_t p = 0; p < kPlayers; ++p) {
            fSend.clear();
            for (const auto& frame : fOut[p]) {
                const auto length = static_cast<uint16_t>(frame.size());
                fSend.push_back(static_cast<uint8_t>(length));
                fSend.push_back(static_cast<uint8_t>(length >> 8));
                fSend.insert(fSend.end(), frame.begin(), frame.end());
            }
            fOut[p].clear();
            fWire.assign(fSend.begin(), fSend.end());
            // Each frame's header is read as it is split off (its stamp orders it).
            tNetFrameSplitter splitter(std::span<const uint8_t>(fWire.data(), fWire.size()));
            tNetFrame frame;
            std::size_t at = 0;
            while (splitter.mNext(frame) == tNetFrameSplitter::tNext::kFrame) {
                const std::size_t length = kNetMinFrame + frame.fBody.size();
                fIn[p].emplace_back(fWire.begin() + static_cast<std::ptrdiff_t>(at + 2),
                                    fWire.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
                at += 2 + length;
            }
            for (const auto& frame : fIn[p])
                popped += frame.size();
            fIn[p].clear();
        }
        return popped;
    }
};

void BM_QueueThroughput(benchmark::State& state)
{
    tSession session;
    tNetControl& host = *session.fControls[0];
    const nNetControlTest::tBlob body = nNetControlTest::Blob(kBody);
    // The plain path's frame: the header and body as the control stages them.
    std::vector<uint8_t> staged(kNetMaxFrameWithLength);
    tNetMsg_Header header;
    header.fTimeStamp = 5000;
    header.fMessageId = kId;
    header.fTarget = -1;
    tPlainPath plain;
    std::size_t sink = 0;
    long allocations = 0;
    long sends = 0;
    long frames = 0;
    const auto ours = [&] {
        const long before = nTesting::ProcessAllocationCount();
        for (int32_t i = 0; i < kFramesPerPlayer; ++i)
            host.QueueMsg(body, kId, -1, -1.0);
        for (auto& control : session.fControls) {
            control->mPollNetwork();
            uint32_t length = 0;
            while (control->mPopDueMessage(&length) != nullptr) {
                sink += length;
                ++frames;
            }
        }
        allocations += nTesting::ProcessAllocationCount() - before;
        sends += kPlayers;
    };
    const auto baseline = [&] {
        // Each frame is written through the message's field table, as the control does.
        for (int32_t i = 0; i < kFramesPerPlayer; ++i) {
            const int32_t length = NetWriteFrame(header, body, staged);
            plain.Queue(staged.data() + 2, static_cast<std::size_t>(length - 2));
        }
        sink += plain.FlushSplitPop();
    };
    // Warm the pools and queues, then measure.
    for (int i = 0; i < 4; ++i) {
        ours();
        baseline();
    }
    allocations = sends = frames = 0;
    nBench::Ratio(state, ours, baseline, "ours_over_plain");
    benchmark::DoNotOptimize(sink);
    state.counters["frames_per_iteration"] = static_cast<double>(kPlayers * kFramesPerPlayer);
    if (frames > 0) {
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
        state.counters["control_allocs_per_frame"] =
            static_cast<double>(allocations - sends) / static_cast<double>(frames);
    }
}
BENCHMARK(BM_QueueThroughput);

constexpr int32_t kWaiting = 1000;
constexpr int32_t kDue = 50;

struct tPlainWaiting {
    double fStamp;
    std::vector<uint8_t> fBytes;
};

void BM_PopDue(benchmark::State& state)
{
    tSession session;
    tNetControl& control = *session.fControls[0];
    const nNetControlTest::tBlob body = nNetControlTest::Blob(kBody);
    // 950 frames later than now stay queued throughout; each round adds the 50 due ones.
    for (int32_t i = 0; i < kWaiting - kDue; ++i)
        control.mQueueMsgToQueue(&body, nNetControlTest::tBlob::mGetFieldTable(), kId, 1, 0, 1000.0 + i);
    control.mPollNetwork();
    std::vector<tPlainWaiting> plain;
    for (int32_t i = 0; i < kWaiting - kDue; ++i)
        plain.push_back({5000.0 + 1000.0 + i, std::vector<uint8_t>(kNetMinFrame + kBody)});
    std::size_t sink = 0;
    // Both refilled untimed, the plain vector first, so that neither side finds its
    // data warmer than the other's for having been refilled last.
    const auto prepare = [&] {
        for (int32_t i = 0; i < kDue; ++i)
            plain.push_back({5000.0, std::vector<uint8_t>(kNetMinFrame + kBody)});
        std::stable_sort(plain.begin(), plain.end(),
                         [](const tPlainWaiting& a, const tPlainWaiting& b) { return a.fStamp < b.fStamp; });
        for (int32_t i = 0; i < kDue; ++i)
            control.mQueueMsgToQueue(&body, nNetControlTest::tBlob::mGetFieldTable(), kId, 1, 0, -1.0);
        control.mPollNetwork();
    };
    const auto ours = [&] {
        uint32_t length = 0;
        while (control.mPopDueMessage(&length) != nullptr)
            sink += length;
    };
    // The plain queue takes the due frames off its front, as ours leaves only the
    // waiting ones queued.
    const auto baseline = [&] {
        const double now = 5000.0;
        std::size_t next = 0;
        while (next < plain.size() && plain[next].fStamp <= now)
            sink += plain[next++].fBytes.size();
        plain.erase(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(next));
    };
    nBench::RatioPrepared(state, prepare, ours, baseline, "ours_over_sorted");
    benchmark::DoNotOptimize(sink);
    state.counters["waiting"] = static_cast<double>(control.mQueued(0));
}
BENCHMARK(BM_PopDue);

}  // namespace
