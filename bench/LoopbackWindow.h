#pragma once
// Requests of one kind to one server over loopback: a round keeps kOutstanding on their
// way until kPerRound are answered to the asker. The answers of one link come back in
// the order sent, so the n-th answer's time is taken from the n-th send.
#include "Meta/Servers/testing/ServerTestBench.h"
#include "switch/SwitchAccess.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace nBench {

class tLoopbackWindow {
public:
    using tClock = std::chrono::steady_clock;
    static constexpr size_t kOutstanding = 64;
    static constexpr size_t kPerRound = 512;

    // Each send is a copy of the request under the id.
    template <class tRequest>
    tLoopbackWindow(nServerTest::tFakeRelay& asker, tRefPtr<nSwitch::tAddress> to, uint32_t id, const tRequest& request)
        : fAsker(asker),
          fSend([to = std::move(to), id, request] { nSwitch::tSwitchAccess::Get().Send(*to, id, request); })
    {
    }
    void Round()
    {
        const auto began = tClock::now();
        const size_t before = fAsker.Count();
        size_t sent = 0;
        size_t answered = 0;
        std::deque<tClock::time_point> sentAt;
        while (sent < kOutstanding)
            Send(sentAt, sent);
        while (answered < kPerRound) {
            const size_t now = fAsker.Count() - before;
            if (now == answered) {
                std::this_thread::yield();
                continue;
            }
            const auto at = tClock::now();
            for (; answered < now; ++answered) {
                fLatencies.push_back(at - sentAt.front());
                sentAt.pop_front();
                if (sent < kPerRound)
                    Send(sentAt, sent);
            }
        }
        fBusy += tClock::now() - began;
        fAnswered += kPerRound;
    }
    double AnswersPerSecond() const
    {
        const double seconds = std::chrono::duration<double>(fBusy).count();
        return seconds > 0 ? static_cast<double>(fAnswered) / seconds : 0;
    }
    double PercentileMs(double fraction)
    {
        if (fLatencies.empty())
            return 0;
        const size_t at =
            std::min(fLatencies.size() - 1, static_cast<size_t>(fraction * static_cast<double>(fLatencies.size())));
        std::nth_element(fLatencies.begin(), fLatencies.begin() + static_cast<std::ptrdiff_t>(at), fLatencies.end());
        return std::chrono::duration<double, std::milli>(fLatencies[at]).count();
    }

private:
    void Send(std::deque<tClock::time_point>& sentAt, size_t& sent)
    {
        sentAt.push_back(tClock::now());
        fSend();
        ++sent;
    }

    nServerTest::tFakeRelay& fAsker;
    std::function<void()> fSend;
    std::vector<tClock::duration> fLatencies;
    tClock::duration fBusy{};
    size_t fAnswered = 0;
};

}  // namespace nBench
