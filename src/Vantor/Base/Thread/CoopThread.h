#pragma once
// One coroutine record of the cooperative-thread part.
#include <cstdint>

class tClientThread;
class tNativeThread;

class tCoopThread {
public:
    static constexpr int32_t kDefaultRate = 50;
    static constexpr double kDefaultPeriod = 20000.0;

    tCoopThread() { mReset(); }
    tCoopThread(const tCoopThread&) = delete;
    tCoopThread& operator=(const tCoopThread&) = delete;
    virtual ~tCoopThread() = default;

    // Back to a free record: no client, no native thread, timed mode at 50 runs a second.
    virtual void mReset();

    // Timed mode: chosen by due time. Share mode: chosen by remaining budget.
    bool mIsShareMode() const { return fShare > 0; }

    tClientThread* fClient;  // null for the main thread
    tNativeThread* fNative;  // owned through the part
    bool fEnded;
    int32_t fSerial;
    int32_t fRate;   // runs per second
    int32_t fShare;  // 0 = timed mode, above 0 = share mode
    double fPeriod;  // microseconds between runs in timed mode
    double fNext;    // timed mode: due clock time; share mode: remaining budget
    double fBudgetStep;
    double fSwitchTime;
    double fRestTime;
};
