#pragma once
// The mission script's timers. A timer is three keys of the script's choosing, a clock
// (0: real seconds since the battle started, 1: game time; any other value never fires)
// and a due time on that clock. Until the first update of a mission the due times count
// from that update; from then on a new timer counts from the moment it is armed. A
// spent or cancelled timer keeps its slot, which the next timer reuses. When a timer
// falls due the update hands its keys to the caller, which posts the script event of
// type 32 on this machine. Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

class tGameClock;

struct tScriptTimer {
    bool fActive = false;
    int32_t fKey1 = 0;
    int32_t fKey2 = 0;
    int32_t fKey3 = 0;
    int32_t fClock = 0;
    float fTime = 0;
};
static_assert(sizeof(tScriptTimer) == 24);

class tScriptTimers {
public:
    static constexpr int32_t kRealClock = 0;
    static constexpr int32_t kGameClock = 1;

    using tDue = std::function<void(int32_t key1, int32_t key2, int32_t key3)>;

    explicit tScriptTimers(tGameClock& clock) : fClock(clock) {}

    // The same keys may be armed more than once.
    void AddTimer(int32_t key1, int32_t key2, int32_t key3, int32_t clock, float seconds);
    // Disarms every timer with the three keys.
    void CancelTimer(int32_t key1, int32_t key2, int32_t key3);
    // Once per battle update: hands each timer due on its clock to due, in slot order.
    void UpdateTimers(const tDue& due);
    // After a load: no timers, not started.
    void Clear();

    const std::vector<tScriptTimer>& Timers() const { return fTimers; }
    bool Started() const { return fStarted; }

private:
    tGameClock& fClock;
    std::vector<tScriptTimer> fTimers;
    bool fStarted = false;
};
