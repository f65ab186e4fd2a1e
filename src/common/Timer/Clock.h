#pragma once
// Millisecond clocks over the platform's 32-bit tick (wraps after about 49.7 days).
#include <cstdint>

class tClock {
public:
    tClock() = default;
    virtual ~tClock() = default;

    virtual uint32_t GetTime() = 0;
    virtual double GetSeconds() = 0;

    tClock(const tClock&) = delete;
    tClock& operator=(const tClock&) = delete;
};

class tWinClock : public tClock {
public:
    // The platform tick in milliseconds.
    uint32_t GetTime() override;
    // GetTime in seconds.
    double GetSeconds() override;
};

// The process-wide millisecond clock.
class tWinClockGlobal : public tWinClock {
public:
    static tWinClockGlobal* Instance();
};
