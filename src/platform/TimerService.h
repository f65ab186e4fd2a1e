#pragma once
// Periodic and one-shot timers run on one service thread of their own, in place of
// multimedia timers. Callbacks run on that thread; a callback may kill any timer,
// its own included.
#include <cstdint>
#include <functional>

namespace nPlatform {

class tTimerService {
public:
    static constexpr int kMaxTimers = 100;
    using tTimerId = uint32_t;  // 0 is never a valid id
    using tCallback = std::function<void(tTimerId)>;

    static tTimerService& Instance();

    // Starts a timer that fires after periodMs (at least 1) and, when periodic,
    // every periodMs after that. Returns 0 when kMaxTimers are running.
    tTimerId Start(uint32_t periodMs, bool periodic, tCallback callback);

    // Stops a timer; true when it was running. Safe from inside any callback; when
    // called from another thread it returns after a running callback of it ends.
    bool Kill(tTimerId id);

    int ActiveCount() const;

    // Period in milliseconds of a running timer, 0 when it is not running.
    uint32_t PeriodOf(tTimerId id) const;

    tTimerService(const tTimerService&) = delete;
    tTimerService& operator=(const tTimerService&) = delete;
    ~tTimerService();

private:
    tTimerService();
    struct tImpl;
    tImpl* fImpl;
};

}  // namespace nPlatform
