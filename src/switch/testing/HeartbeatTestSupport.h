#pragma once
// Test support: the heartbeat clock replaced by one the test moves, for as long as the
// object lives. Advance moves it and pumps the heartbeat timers once.
#include "common/Timer/Clock.h"
#include "common/Timer/HeartbeatTimer.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace nSwitchTest {

class tHeartbeatClock {
public:
    tHeartbeatClock() : fReplaced(tHeartbeatData::Instance()->ReplaceClock(std::make_unique<tManual>(fNow))) {}
    ~tHeartbeatClock() { tHeartbeatData::Instance()->ReplaceClock(std::move(fReplaced)); }

    void Advance(uint32_t milliseconds)
    {
        fNow.fetch_add(milliseconds);
        tHeartbeatTimer::Heartbeat();
    }

    tHeartbeatClock(const tHeartbeatClock&) = delete;
    tHeartbeatClock& operator=(const tHeartbeatClock&) = delete;

private:
    class tManual : public tClock {
    public:
        explicit tManual(std::atomic<uint32_t>& now) : fNow(now) {}
        uint32_t GetTime() override { return fNow.load(); }
        double GetSeconds() override { return fNow.load() / 1000.0; }

    private:
        std::atomic<uint32_t>& fNow;
    };

    std::atomic<uint32_t> fNow{1000};
    std::unique_ptr<tClock> fReplaced;
};

}  // namespace nSwitchTest
